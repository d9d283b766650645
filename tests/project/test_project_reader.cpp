/*
 * Feeds project files and inline texts to the line-based reader and checks its result, the filled
 * project and the captured log. A result of 1 means the project was accepted, possibly with
 * warnings, and 0 that it was refused. Missing keys are reported together by checks at the end of
 * the read, while a bad NbSamples stops it at once. The data type and locus separator live in
 * globals that survive from one read to the next, so tests that depend on them set them first.
 */
#include <gtest/gtest.h>

#include <string>

#include "project/project_reader_fixture.h"

namespace {

using zeltest::input_data;
using zeltest::kProfile;
using zeltest::kSamples;
using zeltest::ProjectReaderTest;

using ProjectReader = ProjectReaderTest;

TEST_F(ProjectReader, ReadsAWholeProject) {
  ASSERT_EQ(read_path(input_data("full_dna.zep")), 1) << text();
  const Project& p = *project;
  EXPECT_EQ(p.profile.Title, "Two DNA samples");
  EXPECT_EQ(p.profile.NbSamples, 2);
  EXPECT_EQ(data_type_code, DNA);
  EXPECT_EQ(p.haplo_db.HaplListName, "haps");
  ASSERT_EQ(p.haplo_db.haplotypes.count(), 3);
  // The element access needs a non-const project, hence the cast; nothing is modified.
  EXPECT_EQ(const_cast<Project&>(p).haplo_db.haplotypes[2]->definition, "TCGA");
  EXPECT_EQ(p.dist_mat.MatrixName, "dm");
  EXPECT_EQ(p.dist_mat.MatrixSize, 3);
  EXPECT_EQ(const_cast<Project&>(p).dist_mat(2, 0), 2.0);
  // The distance matrix and the Mantel part each have a profile member of their own, which must
  // hold the settings of the project as well.
  EXPECT_EQ(p.dist_mat.profile.Title, "Two DNA samples");
  EXPECT_EQ(p.samples->population_count(), 2);
  EXPECT_EQ(p.mantel.profile.Title, "Two DNA samples");
  // The durations differ from run to run, so the expected pieces stop at the opening bracket or
  // start again at the ms that follows the number.
  EXPECT_TRUE(text().starts_with("Reading input file ...\nReading Haplotype List ...\ndone ! ("));
  EXPECT_TRUE(logged("\tReading distance matrix ...\n\tdone ! ("));
  EXPECT_TRUE(logged("\tReading Samples section ...\n\tReading pop1 ... \n"));
  EXPECT_TRUE(logged(" ms)\n\n\tdone reading Samples section! ("));
  EXPECT_TRUE(logged("\tReading genetic structure ...\n\tdone reading genetic structure! ("));
  EXPECT_TRUE(logged("\tReading mantel section ...\n\t\tReading Mantel distance matrix ...\n\t\tdone ! ("));
  EXPECT_TRUE(logged(" ms)\n\n\tdone ! ("));
  EXPECT_EQ(text().find("#["), std::string::npos) << text();  // no report at all
}

// The whole log is compared, so a failed open must leave this one warning and not even the opening
// message of a read.
TEST_F(ProjectReader, FileThatCannotBeOpened) {
  EXPECT_EQ(read_path(log.dir().path() / "missing.zep"), 0);
  EXPECT_EQ(text(), "   1 #[WARNING # 1] from function \"Project::newOpen()\" : unable to open project file\n");
}

// A file that cannot be read is said to be that, whatever its lines read so far lack
// (no key, no data): the system's reason is the reading's. The memory file of this
// process is a file that opens and fails at its first read (nothing is mapped at 0).
TEST_F(ProjectReader, AFileThatFailsToBeReadGivesTheSystemsReason) {
  // The path exists only where the system offers that proc entry, so the test is skipped
  // elsewhere.
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem to fail a read with";
  EXPECT_EQ(read_path("/proc/self/mem"), 0);
  EXPECT_EQ(project->www.diagnostics().read_problem(), "reading it failed: Input/output error");
}

// A missing key does not stop the read: all six texts are logged in a fixed order, and a single
// error then refuses the project. That error is number 1, so the six texts before it are not
// counted as errors.
TEST_F(ProjectReader, EveryEndCheckRunsAndSeveralFire) {
  EXPECT_EQ(read_path(input_data("profile_only.zep")), 0);
  const std::string t = text();
  const std::string expected =
      "Reading input file ...\n"
      "\tKeyword \"NbSamples\" not found. Undefined number of samples to read. Check your project file.\n\n"
      "\tKeyword \"DataType\" not found. Undefined data type. Check your project file.\n\n"
      "\tKeyword \"GenotypicData\" not found. Undefined data type. Check your project file.\n\n"
      "\tKeyword \"LocusSeparator\" not found. Check your project file.\n\n"
      "\tKeyword \"MissingData\" not found. Using default value (\"?\"). Check your project file.\n\n"
      "\tSection \"Samples\" not found in project. At least one sample needs to be defined. Check your project "
      "file.\n\n"
      "done ! (";
  EXPECT_TRUE(t.starts_with(expected)) << t;
  // Matching the end of the log shows that nothing is logged after the error; the duration between
  // the two matched parts is left out.
  EXPECT_TRUE(t.ends_with(" ms)\n   1 #[ERROR # 1] from function \"Project::newOpen()\" : missing required "
                          "keywords definition in project file\n"))
      << t;
}

TEST_F(ProjectReader, MoreEndChecks) {
  // Genotypic data without GameticPhase, recessive data without an allele (a note only),
  // a haplotype section without its list, a matrix without size and data, samples
  // without SampleSize and SampleData.
  EXPECT_EQ(read_text(std::string("[Profile]\nNbSamples=1\nDataType=STANDARD\nGenotypicData=1\n"
                                  "LocusSeparator=WHITESPACE\nRecessiveData=1\nMissingData='?'\n[Data]\n"
                                  "[[HaplotypeDefinition]]\n[[DistanceMatrix]]\n[[Samples]]\nSampleName=\"a\"\n")),
            0);
  const std::string expected[] = {
      "\tKeyword \"GameticPhase\" not found. Undefined gametic phase for genotypic data. Check your project "
      "file.\n\n",
      "\tKeyword \"RecessiveAllele\" not found. Undefined recessive allele for recessive data. \t\tUsing default "
      "value (null). Check your project file.\n\n",
      "\tKeyword \"HaplList\" not found in Haplotype section. Haplotype list not found. Check your project file.\n\n",
      "\tKeyword \"MatrixSize\" not found in Distance Matrix section.Check your project file.\n\n",
      "\tKeyword \"MatrixData\" not found in Distance Matrix section. Distance matrix is undefined. Check your "
      "project file.\n\n",
      "\tKeyword \"SampleSize\" not found in Samples section. Sample size is undefined.\n\t\tUsing sum of genotype "
      "frequencies. Check your project file.\n\n",
      "\tKeyword \"SampleData\" not found in Samples section. Sample data is undefined. Check your project file.\n\n",
  };
  // Each search starts where the previous text was found, so the messages must also appear in the
  // order listed, not just be present.
  std::size_t at = 0;
  for (const std::string& e : expected) {
    const std::size_t found = text().find(e, at);
    ASSERT_NE(found, std::string::npos) << e << "\n---\n" << text();
    at = found;
  }
}

// The profile and samples are complete, so the refusal comes from the two nearly empty sections.
// NbGroups and Group are missing from the first, and five keys from the second.
TEST_F(ProjectReader, StructureAndMantelEndChecks) {
  EXPECT_EQ(read_text(std::string(kProfile) + "[Data]\n" + kSamples + "[[Structure]]\nStructureName=\"x\"\n" +
                      "[Mantel]\n"),
            0);
  const std::string t = text();
  // Each text is searched from the start of the log, so the order of these messages is not checked
  // here.
  for (const char* e : {
           "\tKeyword \"NbGroups\" not found in Structure section. Unknown number of groups to read. Check your "
           "project file.\n\n",
           "\tKeyword \"Group\" not found in Structure section. No groups definition could be read. Check your "
           "project file.\n\n",
           "\tKeyword \"MatrixSize\" not found in Mantel section. Undefined size of matrices to be read. Check your "
           "project file.\n\n",
           "\tKeyword \"MatrixNumber\" not found in Mantel section. Undefined number of matrices to be read. Check "
           "your project file.\n\n",
           "\tKeyword \"YMatrixLabels\" not found in Mantel section. Undefined matrix labels. Check your project "
           "file.\n\n",
           "\tKeyword \"DistMatMantel\" not found in Mantel section. Undefined matrix data. Check your project "
           "file.\n\n",
           "\tKeyword \"UsedYMatrixLabels\" not found in Mantel section. Undefined matrix labels to be used for "
           "Mantel test. Check your project file.\n\n",
       })
    EXPECT_NE(t.find(e), std::string::npos) << e;
  EXPECT_TRUE(logged("missing required keywords definition in project file"));
}

TEST_F(ProjectReader, KeywordChainTakesTheFirstMatchOfTheWholeLine) {
  // kProfile takes six lines, which puts the RecessiveAllele line at 7 and the Title line at 8,
  // the number expected in the message below.
  ASSERT_EQ(read_text(std::string(kProfile) + "RecessiveAllele=\"Subtitle\"\n" +
                      "Title=\"a # b\"\n[Data]\n" + kSamples),
            1);
  // The RecessiveAllele line holds "TITLE": it is a Title line.
  EXPECT_EQ(project->profile.RecessiveAllele, "null");
  // The '#' of the quoted title starts a comment: the quote is not closed.
  EXPECT_EQ(project->profile.Title, "");
  EXPECT_TRUE(logged("\tProject file, Line #8 : Opened quote not closed after keyword 'Title'. Unable to assign "
                     "value to key...\n"));
}

// One row per value under test: the line to add and the state expected after the read. Globals are
// checked for the type and separator, profile members for the rest.
struct ProfileCase {
  const char* line;  // the line under test, added after a complete profile
  int data_type;
  // A zero character stands for no separator.
  char separator;
  char missing;
  int frequency;
  const char* log_piece;  // "" when nothing is logged
};

// Bad values are logged but do not refuse the project, so every row expects a result of 1. Some
// leave the earlier value, as MissingData='ab' keeps the question mark; others bring a
// replacement, as LocusSeparator=ab gives a blank.
TEST_F(ProjectReader, ProfileValues) {
  // DataType and the separator words are accepted in either case, but Frequency is not: REL gives
  // 1, while rel is refused and leaves the 0 set by ABS. RFLPDNA holds two type names and counts
  // as DNA. An unquoted semicolon is reported and still becomes the separator.
  const ProfileCase cases[] = {
      {"DataType=dna", DNA, 0, '?', 0, ""},
      {"DataType=MICROSATELLITE", MICROSAT, 0, '?', 0, ""},
      {"DataType=RFLPDNA", DNA, 0, '?', 0, ""},
      {"DataType=\"FREQUENCY\"", FREQUENCY, 0, '?', 0, ""},
      {"DataType=protein", STANDARD, 0, '?', 0,
       "#[WARNING # 1] from function \"Project::newOpen()\" : invalid value assigned to \"DataType\": setting to "
       "default"},
      {"LocusSeparator=tab", STANDARD, '\t', '?', 0, ""},
      {"LocusSeparator=WhiteSpace", STANDARD, ' ', '?', 0, ""},
      {"LocusSeparator='\\0'", STANDARD, 0, '?', 0, ""},
      {"LocusSeparator=','", STANDARD, ',', '?', 0, ""},
      {"LocusSeparator=;", STANDARD, ';', '?', 0, "No open quote after keyword 'LocusSeparator'"},
      {"LocusSeparator=ab", STANDARD, ' ', '?', 0,
       "\tProject file, Line #9 : Invalid value ('ab\") assigned to keyword \"LocusSeparator\"\n"},
      {"MissingData='? '", STANDARD, 0, '?', 0, ""},
      {"MissingData=\"N\"", STANDARD, 0, 'N', 0, ""},
      {"MissingData='ab'", STANDARD, 0, '?', 0,
       "\tProject file, Line #9 : Invalid value (\"ab\") assigned to keyword \"MissingData\"\n"},
      {"Frequency=REL", STANDARD, 0, '?', 1, ""},
      {"Frequency=rel", STANDARD, 0, '?', 0,
       "\tProject file, Line #9 : Invalid value (\"rel\") assigned to keyword \"Frequency\"\n"},
      {"CompDistMatrix=1", STANDARD, 0, '?', 0,
       "\tProject file, Line #9 : Keyword \"CompDistMatrix\" is now obsolete. Please set "
       "ComputeDistanceMatrixAMOVA in the settings file zel_run.zes instead\n\n"},
  };
  for (const ProfileCase& c : cases) {
    // A new capture for each row keeps a message logged by one case from satisfying the check of
    // another.
    zeltest::LogCapture own_log;
    // Reset for each row, since the globals would otherwise carry the result of the row before.
    data_type_code = STANDARD;
    locus_separator = 0;
    // STANDARD data: the samples reader clears the separator of DNA data.
    ASSERT_EQ(read_text(std::string(kProfile) + "DataType=STANDARD\nFrequency=ABS\n" + c.line + "\n[Data]\n" +
                        kSamples),
              1)
        << c.line;
    EXPECT_EQ(data_type_code, c.data_type) << c.line;
    EXPECT_EQ(locus_separator, c.separator) << c.line;
    EXPECT_EQ(project->profile.MissingData, c.missing) << c.line;
    EXPECT_EQ(project->profile.Frequency, c.frequency) << c.line;
    const std::string t = own_log.text();
    // An empty piece means that no message may name Line #9. That is the tested line: six lines of
    // kProfile, then DataType and Frequency, then the row's own.
    if (*c.log_piece == '\0')
      EXPECT_EQ(t.find("Line #9"), std::string::npos) << c.line << "\n" << t;
    else
      EXPECT_NE(t.find(c.log_piece), std::string::npos) << c.line << "\n" << t;
  }
}

// Mixes accepted and refused numbers in one profile. Blanks around the equal sign are allowed, as
// NbSamples shows.
TEST_F(ProjectReader, NumberValuedProfileKeys) {
  ASSERT_EQ(read_text("[Profile]\nNbSamples = 1\nDataType=DNA\nGenotypicData=2\nGameticPhase=0.5\n"
                      "RecessiveData=1\nRecessiveAllele=\"r 1\"\nLocusSeparator=NONE\nMissingData='?'\n"
                      "FrequencyThreshold=0.01\nEpsilonValue=1e-9\n[Data]\n" +
                      std::string(kSamples)),
            1);
  const ProfileSettings& p = project->profile;
  EXPECT_EQ(p.NbSamples, 1);
  EXPECT_EQ(p.GenotypicData, 0);
  // 0.5 comes out as 0 and not as the default 1 that the value 3 gets in the next test. No warning
  // is logged between those for GenotypicData and RecessiveAllele, numbered 1 and 2.
  EXPECT_EQ(p.GameticPhase, 0);
  EXPECT_EQ(p.RecessiveData, 0);  // switched off by the invalid allele
  EXPECT_EQ(p.RecessiveAllele, "null");
  EXPECT_EQ(p.FrequencyThreshold, 0.01);
  EXPECT_EQ(p.EpsilonValue, 1e-9);
  EXPECT_TRUE(logged("#[WARNING # 1] from function \"Project::newOpen()\" : invalid value assigned to "
                     "\"GenotypicData: setting to default\"\n"));
  // The blank inside the quoted allele makes it invalid. The allele then stays at its default, and
  // recessive data, requested one line earlier, is turned off.
  EXPECT_TRUE(logged("#[WARNING # 2] from function \"Project::newOpen()\" : invalid recessive allele, switching "
                     "off recessive data\n\tProject file, Line #7 : Invalid value (\"r 1\") assigned to keyword "
                     "\"RecessiveAllele\"\n"));
}

TEST_F(ProjectReader, GameticPhaseOutsideZeroAndOne) {
  ASSERT_EQ(read_text(std::string(kProfile) + "GameticPhase=3\n[Data]\n" + kSamples), 1);
  EXPECT_EQ(project->profile.GameticPhase, 1);
  EXPECT_TRUE(logged("invalid value for \"GameticPhase\": setting to default"));
}

// The value is lost and NbSamples stays 0, yet the key counts as found: the end check for it stays
// silent and the project is accepted.
TEST_F(ProjectReader, NbSamplesWithoutEqualSignOnlyWarns) {
  ASSERT_EQ(read_text("[Profile]\nNbSamples 3\nDataType=DNA\nGenotypicData=0\nLocusSeparator=NONE\n"
                      "MissingData='?'\n[Data]\n" +
                      std::string(kSamples)),
            1);
  EXPECT_EQ(project->profile.NbSamples, 0);
  EXPECT_TRUE(logged("\tProject file, Line #2 : Missing equal sign after keyword 'NbSamples'\n"));
  EXPECT_FALSE(logged("Keyword \"NbSamples\" not found"));
}

// The whole value must be a usable count. A trailing blank is enough to refuse it, as are text, a
// negative number, one that is too large and nan.
TEST_F(ProjectReader, UnreadableNbSamplesEndsTheReadAtOnce) {
  for (const char* value : {"3 ", "abc", "-2", "1e12", "nan"}) {
    zeltest::LogCapture own_log;
    EXPECT_EQ(read_text(std::string("[Profile]\nNbSamples=") + value + "\n[Data]\n" + kSamples), 0) << value;
    const std::string t = own_log.text();
    EXPECT_NE(t.find("\tProject file, Line #2 : Bad value after keyword 'NbSamples'\n"), std::string::npos) << t;
    // The error closes the log and is number 1 for each value, so the numbering starts again with
    // each read.
    EXPECT_TRUE(t.ends_with("#[ERROR # 1] from function \"Project::newOpen()\" : invalid value for \"NbSamples\"\n"))
        << t;
    EXPECT_EQ(t.find("done ! ("), std::string::npos) << t;  // no end checks
  }
}

// The two reads must stay in this order. The second is refused for its missing keys, and the
// globals still hold what the first one set; a refusal does not restore defaults.
TEST_F(ProjectReader, GlobalsCarryOverToTheNextProject) {
  ASSERT_EQ(read_text(std::string("[Profile]\nNbSamples=1\nDataType=MICROSAT\nGenotypicData=0\n") +
                      "LocusSeparator=';'\nMissingData='?'\n[Data]\n" + kSamples),
            1);
  EXPECT_EQ(data_type_code, MICROSAT);
  EXPECT_EQ(locus_separator, ';');
  // The next project names neither: both keep their values (and its end checks fail).
  EXPECT_EQ(read_text(std::string("[Profile]\nNbSamples=1\nGenotypicData=0\nMissingData='?'\n[Data]\n") + kSamples,
                      "second.zep"),
            0);
  EXPECT_EQ(data_type_code, MICROSAT);
  EXPECT_EQ(locus_separator, ';');
}

// Writes a profile with the stream operator and reads that text back. Type and separator are not
// set through the ProfileSettings object: the operator has to take them from the globals.
TEST_F(ProjectReader, WriterOutputReadsBack) {
  // RFLP is used with a comma because the samples reader would clear the separator of DNA data,
  // and the comma could not be checked afterwards.
  data_type_code = RFLP;
  locus_separator = ',';
  ProfileSettings written;
  written.Title = "round trip";
  written.NbSamples = 1;
  written.MissingData = 'x';
  written.RecessiveAllele = "r0";
  std::ostringstream os;
  os << written;
  // Cleared between writing and reading, so the values checked at the end can only come from the
  // text.
  data_type_code = STANDARD;
  locus_separator = 0;
  // No [Data] line is added here, unlike in the other tests, so the written text must itself lead
  // up to the samples.
  ASSERT_EQ(read_text(os.str() + kSamples), 1) << text();
  EXPECT_EQ(project->profile.Title, "round trip");
  EXPECT_EQ(project->profile.MissingData, 'x');
  EXPECT_EQ(project->profile.RecessiveAllele, "r0");
  EXPECT_EQ(data_type_code, RFLP);
  EXPECT_EQ(locus_separator, ',');
}

}  // namespace
