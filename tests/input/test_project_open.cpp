/*
 * Checks Project::open() on whole project files, mainly by comparing it with the line-based
 * reader. contents() turns a filled project into one text; a test reads a project one way, keeps
 * that text, opens it the other way and compares. Further tests cover the order and number of
 * subsections and a file that does not exist. Every opening goes through open_path, which starts
 * with a new Project, so nothing is carried over except the global data type and separator.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "input/project_reader_fixture.h"
#include "popdata/slot_access.h"

namespace {

namespace fs = std::filesystem;
using zeltest::input_data;
using zeltest::ProjectReaderTest;
using zeltest::write_text;

// Everything a reader fills, as one text: two projects read alike give equal texts.
std::string contents(Project& p) {
  std::ostringstream os;
  // The two globals are part of the text because the readers set them as well. The separator is
  // printed as a number, since it may be a tab or the null character.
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
  // Only the lower triangle with its diagonal is written, so a matrix of size 3 gives six numbers.
  for (int i = 0; i < p.dist_mat.dim; ++i)
    for (int j = 0; j <= i; ++j) os << " " << p.dist_mat(i, j);
  os << "\n";
  for (long s = 0; s < p.samples->population_count(); ++s) {
    Population* pop = slot_at(p.samples->populations, s);
    // The numbers are the population's index, its size and its count of entries, in that order.
    // The expected strings in the tests below rely on it.
    os << "sample " << pop->name << " " << pop->number << " " << pop->sample_size << " " << pop->num_entries << ":";
    for (long k = 0; k < pop->hapl_list.count(); ++k)
      os << " " << pop->hapl_list[k]->def->id << "x" << pop->hapl_list[k]->count;
    for (long k = 0; k < pop->phen_db.phenotypes.count(); ++k) {
      const TPhenotype* ph = pop->phen_db.phenotypes[k];
      // Both gametes are written exactly as stored, so even a difference in blanks between the
      // readers shows up.
      os << " " << ph->name << "x" << ph->count << "[" << ph->data1 << "/" << ph->data2 << "]";
    }
    os << "\n";
  }
  const Structure& st = *p.structure;
  os << "structure " << st.name << " " << st.nb_groups << " " << st.nb_grouped_samples << ":";
  for (std::size_t g = 0; g < st.groups.size(); ++g) {
    os << " {";
    // Groups hold populations, which are written by name so that the text does not depend on
    // addresses.
    for (long k = 0; k < st.groups[g]->count(); ++k) os << " " << slot_at(*st.groups[g], k)->name;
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

class ProjectOpenTest : public ProjectReaderTest {
 protected:
  // open() takes no argument, so the path has to be set first. Replacing the project destroys the
  // previous one, so its contents() must be taken before this call.
  int open_path(const fs::path& path) {
    project = std::make_unique<Project>();
    current_project_path = path.string();
    return project->open();
  }
  // Each call overwrites the same file in the test's folder, so a loop of cases leaves only the
  // last text there.
  int open_text(const std::string& text) {
    write_text(log.dir().path() / "keyword.zep", text);
    return open_path(log.dir().path() / "keyword.zep");
  }
};

// The same project written in both grammars fills the same objects.
TEST_F(ProjectOpenTest, BothGrammarsGiveTheSameProject) {
  ASSERT_EQ(read_path(input_data("keyword_grammar_current.zep")), 1) << text();
  const std::string current = contents(*project);
  // Overwrites what the first read left in the globals, so that open() has to set them itself and
  // cannot pass by inheriting them.
  data_type_code = STANDARD;
  locus_separator = '\t';
  ASSERT_EQ(open_path(input_data("keyword_grammar.zep")), 1) << text();
  EXPECT_EQ(contents(*project), current);
  // Population pop3 has index 2, size 3 and two entries: h1 once and h4 twice, which add up to the
  // size.
  EXPECT_NE(current.find("sample pop3 2 3 2: h1x1 h4x2"), std::string::npos) << current;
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
  // A comment touches the last allele, and blanks vary before and between alleles. The second
  // gamete of an individual stands on a line of its own, without name or count.
  const std::string data =
      "   i1 1  112 114# first\n        110 114\n   i2 2 112  116\n     112 116\n   i3 1 110 ?\n  110 114\n }\n";
  ASSERT_EQ(read_text(head + data), 1) << text();
  const std::string current = contents(*project);
  ASSERT_EQ(open_text(head + data), 1) << text();
  EXPECT_EQ(contents(*project), current);
  // Sizes count gametes: four individuals (1 + 2 + 1) give 8 and three entries give 6. The blanks
  // before a gamete shrink to one, while the two between 112 and 116 are kept.
  EXPECT_NE(current.find("sample g1 0 8 6: i1x1[ 112 114/ 110 114] i2x2[ 112  116/ 112 116]"), std::string::npos)
      << current;
}

TEST_F(ProjectOpenTest, SubsectionCountAndOrder) {
  const std::string profile =
      "[Profile]\nNbSamples=1\nDataType=DNA\nLocusSeparator=NONE\n[Data]\n";
  const std::string samples = "[[Samples]]\nSampleName=\"s\"\nSampleSize=1\nSampleData={\nh1 1 ACGT\n}\n";
  const std::string structure = "[[Structure]]\nStructureName=\"x\"\nNbGroups=1\nGroup={ \"s\" }\n";
  const std::string list = "[[HaplotypeDefinition]]\nHaplListName=\"l\"\nHaplList={\nh2 ACGA\n}\n";
  struct Case {
    std::string text;
    int result;
    const char* message;
  };
  // The list may come before the samples, but a structure needs them already read, because its
  // groups refer to samples by name.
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
  // The loop ended on a failing case, so the good text is opened again before its data are
  // checked.
  ASSERT_EQ(open_text(profile + list + samples + structure), 1);
  // One haplotype is h2 from the list. The other is h1, which the sample defines in its own data.
  EXPECT_EQ(project->haplo_db.haplotypes.count(), 2);
  EXPECT_EQ(project->structure->nb_groups, 1);
}

TEST_F(ProjectOpenTest, MissingProjectFileIsAWarning) {
  // A file that cannot be opened gives 0 and is logged as a warning, not as an error.
  EXPECT_EQ(open_path(log.dir().path() / "none.zep"), 0);
  EXPECT_TRUE(logged("#[WARNING # 1] from function \"Project::open()\" : unable to open project file"));
}

}  // namespace
