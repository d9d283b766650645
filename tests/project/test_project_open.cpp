/*
 * Checks that two project readers, one reached through open_text and open_path and the other
 * through read_text and read_path, fill the same objects. The helper contents() flattens a filled
 * project into one string, kept from the first read and compared after the second. Data type and
 * locus separator are globals outside the project, so they go into that string too. The back-up
 * tests write an opened project to a file, read it back with the other reader, and run the program
 * on both texts to compare the values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "popdata/slot_access.h"
#include "project/project_reader_fixture.h"

namespace {

namespace fs = std::filesystem;
using zeltest::input_data;
using zeltest::ProjectReaderTest;
using zeltest::write_text;

// Everything a reader fills, as one text: two projects read alike give equal texts.
std::string contents(Project& p) {
  std::ostringstream os;
  // The separator is printed as its character code, so a tab shows as 9 and a zero character as 0
  // rather than as an invisible byte.
  os << "type " << data_type_code << " separator " << int(locus_separator) << "\n";
  const ProfileSettings& f = p.profile;
  os << "profile " << f.Title << "|" << f.NbSamples << "|" << f.GenotypicData << "|" << f.GameticPhase << "|"
     << f.MissingData << "|" << f.Frequency << "|" << f.RecessiveData << "\n";
  os << "list " << p.haplo_db.HaplListName << "\n";
  for (long i = 0; i < p.haplo_db.haplotypes.count(); ++i) {
    const HaploDef* d = p.haplo_db.haplotypes[i];
    os << "  " << d->id << " " << d->definition << " " << d->count << "\n";
  }
  os << "matrix " << p.dist_mat.MatrixName << " " << p.dist_mat.MatrixSize << " " << p.dist_mat.LabelPosition << ":";
  for (const my_string& l : p.dist_mat.labels) os << " " << l;
  // Only the lower triangle with its diagonal is printed, row by row: a dimension of 3 gives the
  // six cells (0,0), (1,0), (1,1), (2,0), (2,1), (2,2).
  for (int i = 0; i < p.dist_mat.dim; ++i)
    for (int j = 0; j <= i; ++j) os << " " << p.dist_mat(i, j);
  os << "\n";
  for (long s = 0; s < p.samples->population_count(); ++s) {
    Population* pop = slot_at(p.samples->populations, s);
    os << "sample " << pop->name << " " << pop->number << " " << pop->sample_size << " " << pop->num_entries << ":";
    for (long k = 0; k < pop->hapl_list.count(); ++k)
      os << " " << pop->hapl_list[k]->def->id << "x" << pop->hapl_list[k]->count;
    // Phenotypes follow the haplotypes on the same line. A sample that fills just one of the two
    // lists prints nothing for the other.
    for (long k = 0; k < pop->phen_db.phenotypes.count(); ++k) {
      const TPhenotype* ph = pop->phen_db.phenotypes[k];
      os << " " << ph->name << "x" << ph->count << "[" << ph->data1 << "/" << ph->data2 << "]";
    }
    os << "\n";
  }
  const Structure& st = *p.structure;
  os << "structure " << st.name << " " << st.nb_groups << " " << st.nb_grouped_samples << ":";
  for (std::size_t g = 0; g < st.groups.size(); ++g) {
    os << " {";
    for (long k = 0; k < st.groups[g]->count(); ++k) os << " " << slot_at(*st.groups[g], k)->name;
    // The stored size is printed beside the names, so a wrong total shows up even when the members
    // agree.
    os << " }" << st.group_sizes[g];
  }
  os << "\n";
  const Mantel& m = p.mantel;
  os << "mantel " << m.MatrixSize << " " << m.MatrixNumber << " " << m.YMatrix << ":";
  for (const my_string& l : m.YMatrixLabels) os << " " << l;
  os << " |";
  for (const my_string& l : m.UsedYMatrixLabels) os << " " << l;
  for (int i = 0; i < m.MatrixSize; ++i)
    for (int j = 0; j <= i; ++j) os << " " << const_cast<TriMat&>(m.X1)(i, j);
  os << "\n";
  return os.str();
}

using ProjectOpenTest = ProjectReaderTest;

// The same project written in both grammars fills the same objects.
TEST_F(ProjectOpenTest, BothGrammarsGiveTheSameProject) {
  ASSERT_EQ(read_path(input_data("keyword_grammar_current.zep")), 1) << text();
  const std::string current = contents(*project);
  // Both globals outlive a read. Without this reset, values left by the first reader would make
  // the texts equal even if the second reader had not set them.
  data_type_code = STANDARD;
  locus_separator = '\t';
  ASSERT_EQ(open_path(input_data("keyword_grammar.zep")), 1) << text();
  EXPECT_EQ(contents(*project), current);
  // Traced through contents(): pop3 has number 2, sample size 3 and 2 entries, and the counts of
  // h1 and h4 add up to that size, 1 + 2 = 3.
  EXPECT_NE(current.find("sample pop3 2 3 2: h1x1 h4x2"), std::string::npos) << current;
  // Size 3 and label position 0 come before the labels. The values are the rows 0, then 0.1 0,
  // then 0.3 0.2 0, so cell (2,0) is 0.3 and cell (2,1) is 0.2.
  EXPECT_NE(current.find("matrix dm 3 0: h1 h2 h3 0 0.1 0 0.3 0.2 0"), std::string::npos) << current;
  EXPECT_NE(current.find("mantel 3 2 fst: pop1 pop2 pop3 | pop1 pop2 pop3 0 1.5 0 2 3 0"), std::string::npos)
      << current;
  const std::string log_text = text();
  EXPECT_NE(log_text.find("Reading data section in input file ...\n\tReading haplotype list ...\n\tdone ! ("),
            std::string::npos)
      << log_text;
  EXPECT_NE(log_text.find("\tReading mantel section ...\n\tdone ! ("), std::string::npos) << log_text;
  EXPECT_EQ(log_text.find("#[ERROR"), std::string::npos) << log_text;
}

// Genotypic microsatellite data: the gametes are kept as the line-based reader keeps them.
TEST_F(ProjectOpenTest, GenotypicSamplesMatchTheLineBasedReader) {
  const std::string head =
      "[Profile]\n Title=\"g\"\n NbSamples=1\n GenotypicData=1\n GameticPhase=0\n DataType=MICROSAT\n"
      " LocusSeparator=WHITESPACE\n MissingData='?'\n[Data]\n [[Samples]]\n  SampleName=\"g1\"\n  SampleSize=4\n"
      "  SampleData={\n";
  // The uneven blanks, the trailing comment and the missing allele are deliberate input: each
  // individual takes two lines, one per gamete, and both readers must cut these lines in the same
  // way.
  const std::string data =
      "   i1 1  112 114# first\n        110 114\n   i2 2 112  116\n     112 116\n   i3 1 110 ?\n  110 114\n }\n";
  ASSERT_EQ(read_text(head + data), 1) << text();
  const std::string current = contents(*project);
  ASSERT_EQ(open_text(head + data), 1) << text();
  EXPECT_EQ(contents(*project), current);
  // The size 8 is twice the SampleSize of 4, and the 6 entries are twice the three individuals.
  // Leading blanks come out as one, the double blank inside 112  116 stays, and the comment is
  // gone. Phenotypes start right after the colon, so hapl_list is empty here.
  EXPECT_NE(current.find("sample g1 0 8 6: i1x1[ 112 114/ 110 114] i2x2[ 112  116/ 112 116]"), std::string::npos)
      << current;
}

// Sections may be left out, but order counts: a structure refers to samples by name, so it is
// refused when it comes before them.
TEST_F(ProjectOpenTest, SubsectionCountAndOrder) {
  const std::string profile =
      "[Profile]\nNbSamples=1\nDataType=DNA\nLocusSeparator=NONE\n[Data]\n";
  const std::string samples = "[[Samples]]\nSampleName=\"s\"\nSampleSize=1\nSampleData={\nh1 1 ACGT\n}\n";
  const std::string structure = "[[Structure]]\nStructureName=\"x\"\nNbGroups=1\nGroup={ \"s\" }\n";
  const std::string list = "[[HaplotypeDefinition]]\nHaplListName=\"l\"\nHaplList={\nh2 ACGA\n}\n";
  struct Case {
    std::string text;
    int result;
    // Null for a case that should succeed, which skips the log check.
    const char* message;
  };
  const Case cases[] = {
      {profile + list + samples + structure, 1, nullptr},
      {profile + structure + samples, 0, "\"Project::open()\" : unable to read \"Structure\" section, no samples"},
      {profile, 0, "\"Project::open()\" : no subsections found"},
      {"[Data]\n" + samples, 0, "\"Project::open()\" : unable to read Profile Settings"},
      // One of each kind is read; a sixth subsection is one too many.
      {profile + list + samples + structure + list + structure + list, 0, "too many sub-sections found (max=4)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(open_text(c.text), c.result) << c.text << text();
    if (c.message) {
      EXPECT_TRUE(logged(c.message)) << c.text << text();
    }
  }
  // The last case of the loop fails, so the good text is opened again before the objects are
  // inspected.
  ASSERT_EQ(open_text(profile + list + samples + structure), 1);
  // One definition is h2 from the list; the other is h1, which the sample line defines by carrying
  // its own sequence.
  EXPECT_EQ(project->haplo_db.haplotypes.count(), 2);
  EXPECT_EQ(project->structure->nb_groups, 1);
}

TEST_F(ProjectOpenTest, MissingProjectFileIsAWarning) {
  EXPECT_EQ(open_path(log.dir().path() / "none.zep"), 0);
  EXPECT_TRUE(logged("#[WARNING # 1] from function \"Project::open()\" : unable to open project file"));
}

}  // namespace

namespace {

// Haplotype list, samples and groups in both grammars (the matrix and the Mantel
// section are not part of a back-up that the line-based reader takes back).
const char* const kKeywordProject =
    "[Profile]\n Title=\"Back-up\"\n NbSamples=3\n DataType=DNA\n GenotypicData=0\n LocusSeparator=NONE\n"
    " MissingData='?'\n[Data]\n [[HaplotypeDefinition]]\n  HaplListName=\"haps\"\n  HaplList={\n"
    "   h1 ACGTACGTACGT\n   h2 ACGAACGTACGT\n   h3 TCGAACGTTCGA\n  }\n"
    " [[Samples]]\n  SampleName=\"pop1\"\n  SampleSize=6\n  SampleData={\n   h1 4\n   h2 2\n  }\n"
    "  SampleName=\"pop2\"\n  SampleSize=5\n  SampleData={\n   h2 1\n   h3 3\n   h4 1 ACGTACGTTCGT\n  }\n"
    "  SampleName=\"pop3\"\n  SampleSize=4\n  SampleData={\n   h3 2\n   h4 2\n  }\n"
    " [[Structure]]\n  StructureName=\"two\"\n  NbGroups=2\n  Group={ \"pop1\" \"pop2\" }\n  Group={ \"pop3\" }\n";

using ProjectBackup = ProjectReaderTest;

// Without a request, write() returns 1 and leaves no file, so 1 does not prove that a back-up
// exists. With a request and a folder that does not exist, it returns 0 and logs the reason.
TEST_F(ProjectBackup, NotRequestedWritesNothing) {
  ASSERT_EQ(open_text(kKeywordProject), 1) << text();
  project->www.BackupFileName = (log.dir().path() / "backup.zep").string();
  EXPECT_EQ(project->write(project->www), 1);
  EXPECT_FALSE(fs::exists(log.dir().path() / "backup.zep"));
  project->backup_requested = 1;
  project->www.BackupFileName = (log.dir().path() / "no" / "backup.zep").string();
  EXPECT_EQ(project->write(project->www), 0);
  EXPECT_TRUE(logged("from function \"Project::write()\" : unable to write project back-up file"));
}

// A project read in the keyword-table grammar, written back in the line-based one, runs
// as the same project written in the line-based grammar by hand.
TEST_F(ProjectBackup, BackupOfAKeywordProjectRunsLikeTheLineBasedProject) {
  ASSERT_EQ(open_text(kKeywordProject), 1) << text();
  // Kept as text because project is filled again by read_path below.
  const std::string opened = contents(*project);
  project->backup_requested = 1;
  zeltest::TempDir run;
  project->www.BackupFileName = (run.path() / "backup.zep").string();
  ASSERT_EQ(project->write(project->www), 1);
  EXPECT_TRUE(logged("Back-up file with input data written in " + project->www.BackupFileName + "\n"));
  ASSERT_EQ(read_path(run.path() / "backup.zep"), 1) << text();
  EXPECT_EQ(contents(*project), opened);

  write_text(run.path() / "zel_run.zes",
             "[Setting for Calculations]\nTaskNumber=3\nXMLOutput=0\nDeletionWeight=1.0\nTransitionWeight=1.0\n"
             "TranversionWeight=1.0\nAllowedLevelOfMissingData=0.05\n");
  write_text(run.path() / "ssdefs.txt", "POP_LEVEL\nALL_K ALL_H ALL_S ALL_PI\n");
  // Nothing in it is special to one grammar: the line-based reader takes it as it stands.
  write_text(run.path() / "current.zep", kKeywordProject);
  // Both runs share ss.txt, so their order matters: the checks below expect one leading line, then
  // the values of the back-up, then those of the hand-written project.
  zeltest::run_zelsumstat(run.path(), {"backup.zep", "ss.txt", "0", "1"});
  zeltest::run_zelsumstat(run.path(), {"current.zep", "ss.txt", "1", "0"});
  const std::string lines = zeltest::read_file(run.path() / "ss.txt");
  const std::size_t first_end = lines.find('\n');
  ASSERT_NE(first_end, std::string::npos) << lines;
  const std::string rest = lines.substr(first_end + 1);
  const std::size_t second_end = rest.find('\n');
  ASSERT_NE(second_end, std::string::npos) << lines;
  // For pop1, counts 4 and 2 give K = 2 and H = 6/5 * (1 - 20/36) = 0.533333. Its two haplotypes
  // differ at one site, so S = 1 and pi = 4 * 2 * 1 / 15 pairs = 0.533333. For pop2, counts 1, 3
  // and 1 give H = 5/4 * (1 - 11/25) = 0.7 and pi = (9 + 2 + 9) / 10 = 2.
  const std::string backup_values = rest.substr(0, second_end);
  // Comparing all that remains, final newline included, shows that the second run gave the same
  // values and that no further line follows.
  EXPECT_EQ(rest.substr(second_end + 1), backup_values + "\n") << lines;
  // K, H, S and pi of the three samples, as worked out by hand from the data.
  EXPECT_EQ(backup_values, "2\t3\t2\t0.533333\t0.7\t0.666667\t1\t4\t3\t0.533333\t2\t2\t") << lines;
}

}  // namespace
