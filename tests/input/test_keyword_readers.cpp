/*
 * Runs the keyword-grammar readers for distance matrices, haplotype definitions and haplotype
 * lists on short texts in string streams, and checks the return code, the data stored and the
 * messages logged. The log capture also supplies the folder that stands for the project's own, so
 * external files are written there and found through the run settings. The data type and the locus
 * separator are globals shared by the readers, which is why the fixture sets them before a test
 * and puts them back after it. Fault cases look at the log text of their own read, not at what
 * earlier cases left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "input/dist_mat.h"
#include "input/haplo_db.h"
#include "input/haplo_def.h"
#include "input/log_capture.h"
#include "input/settings.h"
#include "project/project_reader_fixture.h"

namespace {

namespace fs = std::filesystem;

// Readers of the keyword-table subsections, with run settings of a project in the test's
// folder (EXTERN names are resolved beside it) and the data type restored afterwards.
class KeywordReaders : public ::testing::Test {
 protected:
  // Only the folder of this path matters here: no test writes p.zep itself, while m.txt, haps.txt
  // and twice.txt are looked up beside it.
  KeywordReaders() {
    run.current_project_path = (log.dir().path() / "p.zep").string();
    data_type_code = DNA;
    locus_separator = 0;
  }
  ~KeywordReaders() override {
    data_type_code = saved_type_;
    locus_separator = saved_separator_;
  }
  // A profile that reaches the run settings.
  ProfileSettings run_profile() {
    // The returned profile points at the fixture's run member, so it must not be used after the
    // test object is gone.
    ProfileSettings profile;
    profile.run_settings = &run;
    return profile;
  }
  bool logged(const std::string& piece) const { return log.text().find(piece) != std::string::npos; }
  // The argument is a log length noted earlier. It may not exceed the present length, or substr
  // throws.
  std::string logged_since(std::size_t from) const { return log.text().substr(from); }

  zeltest::LogCapture log;
  settings run;

 private:
  // These initialisers run before the constructor body assigns DNA and 0. Saved any later, they
  // would hold the test's values and the destructor would restore nothing.
  int saved_type_ = data_type_code;
  char saved_separator_ = locus_separator;
};

TEST_F(KeywordReaders, DistanceMatrixInline) {
  DistMat m;
  // With LINE the labels form one row ahead of the numbers. Row i then holds i+1 distances,
  // diagonal included, so "0.1 0" gives m(1, 0) = 0.1 and "2 3 0" gives m(2, 1) = 3.
  std::istringstream is(
      "  MatrixName=\"dm\"\n  MatrixSize=3\n  LabelPosition=LINE\n  MatrixData={\n    A B C  # labels\n"
      "    0\n    0.1 0\n    2 3 0\n  }\n[[Samples]]\n");
  ASSERT_EQ(m.get_settings(is), 1) << log.text();
  EXPECT_EQ(m.MatrixName, "dm");
  ASSERT_EQ(m.labels.size(), 3u);
  EXPECT_EQ(m.labels[2], "C");
  EXPECT_EQ(m(1, 0), 0.1);  // kept as read, as the line-based reader keeps it
  EXPECT_EQ(m(2, 1), 3.0);
  // Reading has to stop in front of the next header, since whoever reads the following subsection
  // needs that line intact.
  std::string rest;
  std::getline(is, rest);
  EXPECT_EQ(rest, "[[Samples]]");

  DistMat c;
  // With the column layout each row starts with its own label. The closing brace may share the
  // last row's line, and the position keyword is accepted in lower case.
  std::istringstream column("MatrixSize=2\nLabelPosition=column\nMatrixData={\n h1 0\n h2 1.5 0 }\n");
  ASSERT_EQ(c.get_settings(column), 1) << log.text();
  EXPECT_EQ(c.labels[1], "h2");
  EXPECT_EQ(c(1, 0), 1.5);
}

TEST_F(KeywordReaders, DistanceMatrixFaults) {
  struct Case {
    const char* text;
    const char* message;
  };
  // A size of 0 counts as no size at all and is reported once the data are reached, while 20001 is
  // refused as a value. Too many distances in a row, too few labels and a missing closing brace
  // each have their own message.
  const Case cases[] = {
      {"MatrixSize=0\nMatrixData={ }\n", "\"DistMat::read_id_content()\" : no value assigned to \"MatrixSize\""},
      {"MatrixSize=20001\n", "\"DistMat::read_id_content()\" : invalid value assigned to \"MatrixSize\""},
      {"LabelPosition=DIAGONAL\n", "invalid value assigned to \"LabelPosition\""},
      {"Colour=red\n", "#[WARNING # 1] from function \"DistMat::get_settings( ifstream& ifs)\" : unexpected keyword"},
      {"MatrixSize=2\nMatrixData={\nA B\n0\nx 0\n}\n", "\"DistMat::read_MatrixData()->line 2, column 1\""},
      // A distance is the whole token: "1,5" is no number (it is not 15).
      {"MatrixSize=2\nMatrixData={\nA B\n0\n1,5 0\n}\n", "\"DistMat::read_MatrixData() (line 2, column 1)\""},
      {"MatrixSize=2\nMatrixData={\nA B\n0 1\n1 0\n}\n",
       "\"DistMat::read_MatrixData()->Line 1 contains more than 1 distances.\""},
      {"MatrixSize=2\nMatrixData={\nA\n0\n1 0\n}\n", "\"DistMat::read_MatrixData()\" : missing haplotype label(s)"},
      {"MatrixSize=2\nMatrixData={\nA B\n0\n1 0\n[[Samples]]\n", "\"DistMat::read_id_content()\" : error while reading haplotype labels"},
      {"MatrixSize=2\nMatrixData= FILE \"m.txt\"\n", "unexpected keyword after \"MatrixData\""},
      {"MatrixSize=2\nMatrixData= EXTERN \"absent.txt\"\n", "error while reading distance matrix in external file"},
  };
  for (const Case& c : cases) {
    DistMat m;
    std::istringstream is(c.text);
    // The capture is shared by the whole loop, so the length is noted first. Otherwise a message
    // from an earlier case could satisfy a later one.
    const std::size_t before = log.text().size();
    EXPECT_EQ(m.get_settings(is), 0) << c.text;
    const std::string added = logged_since(before);
    EXPECT_NE(added.find(c.message), std::string::npos) << c.text << "\n" << added;
  }
}

TEST_F(KeywordReaders, DistanceMatrixInAnExternalFile) {
  // An external matrix has the same rows as an inline one but no braces around them.
  zeltest::write_text(log.dir().path() / "m.txt", "A B\n0\n0.25 0\n");
  DistMat m;
  m.profile = run_profile();
  std::istringstream is("MatrixSize=2\nMatrixData= extern \"m.txt\"\n");
  ASSERT_EQ(m.get_settings(is), 1) << log.text();
  // Without a MatrixName key the name comes from the file, here as the full resolved path. The
  // exploring read below keeps it as written, "m.txt".
  EXPECT_EQ(m.MatrixName, (log.dir().path() / "m.txt").string());
  EXPECT_EQ(m(1, 0), 0.25);

  DistMat e;
  // No run settings are given to this matrix, and the exploring read still succeeds.
  std::istringstream explore("MatrixSize=2\nMatrixData= EXTERN \"m.txt\"\n[[Samples]]\n");
  EXPECT_EQ(e.get_settings_explore(explore), 1);
  EXPECT_EQ(e.MatrixName, "m.txt");
  // MatrixSize follows the data here, so the rows must be skipped without knowing their number.
  // The given name "x" gives way to a fixed text that tells where the matrix is.
  std::istringstream inline_data("MatrixName=\"x\"\nMatrixData={\nA B\n0\n1 0\n}\nMatrixSize=2\n");
  e.get_settings_explore(inline_data);
  EXPECT_EQ(e.MatrixName, "Defined In project file");
  EXPECT_FALSE(logged("#[WARNING"));  // the rows are passed over, not taken for keys
}

TEST_F(KeywordReaders, HaplotypeDefinitionFromAStream) {
  struct Case {
    int type;
    const char* text;
    int result;
    const char* definition;
    const char* rest;
  };
  ProfileSettings profile;
  const Case cases[] = {
      {DNA, " AC GT # see notes\nnext", 1, "ACGT", "next"},
      {DNA, " ACGT # 5 loci\n", 0, "", nullptr},  // 5 is no DNA character, even in a comment
      {DNA, "ACG-?}\n", 1, "ACG-?", "}\n"},        // a closing brace ends it, for the block reader
      {DNA, "ACGT", 1, "ACGT", ""},                // the end of input ends it
      {RFLP, "0110-\n", 1, "0110-", ""},
      {RFLP, "0120\n", 0, "", nullptr},
      {STANDARD, " a b  # c\n", 1, " a b", ""},
      {DNA, "\t\n", 0, "", nullptr},
  };
  for (const Case& c : cases) {
    // The type must be set before the read because it decides which characters are valid: "0110-"
    // passes as RFLP and "0120" does not.
    data_type_code = c.type;
    HaploDef def;
    std::istringstream is(c.text);
    EXPECT_EQ(def.read_data(is, profile), c.result) << c.text;
    if (c.result) {
      EXPECT_EQ(def.definition, c.definition) << c.text;
    }
    if (c.rest) {
      is.clear();
      // Buffer iterators skip no blanks, so this is exactly what the reader left. In the first
      // case the comment and its newline are gone and "next" remains.
      std::string rest((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
      EXPECT_EQ(rest, c.rest) << c.text;
    }
  }
}

TEST_F(KeywordReaders, HaplotypeListInlineAndExternal) {
  // The last line has no newline and its quoted name contains a blank. Both must still give a
  // complete haplotype.
  zeltest::write_text(log.dir().path() / "haps.txt", "# external list\nh3 TTGA\n\"h 4\" TTGG");
  Haplo_DB db;
  ProfileSettings project = run_profile();
  // Two HaplList keys add to one list: h1 and h2 come from the braces as entries 0 and 1, h3 and
  // "h 4" from the file as entries 2 and 3, four in all.
  std::istringstream is(
      "  HaplListName=\"haps\"\n  UsedHaplList=\"other\"\n  HaplList={\n    h1 ACGA\n    h2   ACG-\n  }\n"
      "  HaplList= extern \"haps.txt\"\n[[Samples]]\n");
  ASSERT_EQ(db.ReadHaplotypeList(is, project), 1) << log.text();
  EXPECT_EQ(db.HaplListName, "haps");
  EXPECT_EQ(db.profile.UsedHaplList, "other");  // a [Profile] key of the list's own profile
  ASSERT_EQ(db.haplotypes.count(), 4);
  EXPECT_EQ(db.haplotypes[1]->definition, "ACG-");
  EXPECT_EQ(db.haplotypes[3]->id, "h 4");
  EXPECT_EQ(db.haplotypes[3]->definition, "TTGG");
  EXPECT_TRUE(logged("#[INFO # 1] from function \"Haplo_DB::read_id_content()\" : reading haplotype list in external"));
}

TEST_F(KeywordReaders, HaplotypeListFaults) {
  zeltest::write_text(log.dir().path() / "twice.txt", "h1 ACGT\nh1 ACGA\n");
  struct Case {
    const char* text;
    long left;  // definitions left in the list
    const char* messages;
  };
  // In the first two cases a good h1 is read before the fault, yet the list must end up empty: a
  // failed list keeps no partial content.
  const Case cases[] = {
      {"HaplList={\n h1 ACGT\n h2\n}\n", 0,
       "\"Haplo_DB::read_haplotype() (\"h2\")\" : missing haplotype data\n"
       "   2 #[ERROR # 2] from function \"Haplo_DB::read_id_content()\" : error while reading haplotype list\n"
       "   3 #[WARNING # 1] from function \"Haplo_DB::get_settings(ifstream& ifs)\" : invalid keyword in section"},
      {"HaplList=EXTERN \"twice.txt\"\n", 0,
       "\"Haplo_DB::read_haplotype() (\"h1\")\" : haplotype already defined\n"
       "   3 #[ERROR # 2] from function \"Haplo_DB::read_id_content()\" : error while reading external haplotype file"},
      {"HaplList=LIST\n", 0, "invalid keyword assigned to \"HaplList\""},
      {"HaplList=(h1)\n", 0, "missing braces after HaplList"},
      {"HaplList=EXTERN \"absent.txt\"\n", 0, "unable to open external haplotype file"},
      {"HaplList={\n h1 AC7T\n}\n", 0, "\"HaploDef::read_data()\" : invalid DNA data"},
      {"HaplListName=\"a\"\nColour=red\n", 0, "invalid keyword in section [HaplotypeDefinition]"},
  };
  for (const Case& c : cases) {
    // Expected texts include running numbers, such as "2 #[ERROR # 2]", so each case needs a
    // capture that counts from the start. The external file is still found, because run_profile()
    // names the fixture's folder and not this one's.
    zeltest::LogCapture own;
    Haplo_DB db;
    std::istringstream is(c.text);
    EXPECT_EQ(db.ReadHaplotypeList(is, run_profile()), 0) << c.text;
    EXPECT_EQ(db.haplotypes.count(), c.left) << c.text;
    EXPECT_NE(own.text().find(c.messages), std::string::npos) << c.text << "\n" << own.text();
  }
}

}  // namespace
