/*
 * Feeds the text of a Mantel section straight to Mantel::get_settings through a string stream,
 * with no project file around it, then checks the fields it filled and the log it wrote. The tests
 * go through the fixture's read(), which replaces the Mantel object, so the fields looked at
 * afterwards belong to the last text read. A result of 1 stands for a section that was read, 0 for
 * one that was refused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "comparisons/mantel.h"
#include "input/log_capture.h"
#include "input/settings.h"
#include "project/project_reader_fixture.h"

namespace {

class MantelKeywords : public ::testing::Test {
 protected:
  // An EXTERN file named without a folder is found beside this path, which is why x2.txt is
  // written to the same folder. The fixture does not create p.zep itself.
  MantelKeywords() { run.current_project_path = (log.dir().path() / "p.zep").string(); }

  int read(const std::string& text) {
    owned = std::make_unique<Mantel>();
    // The reader keeps a pointer to run, which is declared before owned and so is destroyed after
    // it.
    owned->profile.run_settings = &run;
    std::istringstream is(text);
    return owned->get_settings(is);
  }
  // Writes the lower triangle with its diagonal, each row closed by a semicolon. The number of
  // rows comes from the object of the last read(), so a read must come first.
  std::string values(TriMat& m) const {
    std::ostringstream os;
    for (int i = 0; i < owned->MatrixSize; ++i)
      for (int j = 0; j <= i; ++j) os << m(i, j) << (j == i ? ";" : " ");
    return os.str();
  }
  bool logged(const std::string& piece) const { return log.text().find(piece) != std::string::npos; }

  zeltest::LogCapture log;
  settings run;  // of a project in the test's folder
  std::unique_ptr<Mantel> owned;  // a fresh one per read
};

TEST_F(MantelKeywords, SectionWithAColumnBlockMatrix) {
  // Five rows of at most three values, then rows 3 and 4 with columns 3 and 4.
  ASSERT_EQ(read("  MatrixSize=5\n  YMatrix=\"Log_FST\"\n  YMatrixLabels= \"a\" \"b\" \"c\" \"d\" \"e\"\n"
                 "  DistMatMantel={\n"
                 "0\n1 0\n2 3 0\n4 5 6\n7 8 9\n# second block\n0\n10 0\n}\n"
                 "  UsedYMatrixLabels={ \"a\" \"c\"\n \"e\" }\n[[Other]]\n"),
            1)
      << log.text();
  EXPECT_EQ(owned->YMatrix, "log_fst");
  EXPECT_EQ(owned->MatrixNumber, 2);  // taken from the matrices defined: a computed Y and X1
  ASSERT_EQ(owned->YMatrixLabels.size(), 5u);
  EXPECT_EQ(owned->YMatrixLabels[4], "e");
  ASSERT_EQ(owned->UsedYMatrixLabels.size(), 3u);
  EXPECT_EQ(owned->UsedYMatrixLabels[2], "e");
  // The second block goes on at column 3: its 0 completes row 3 as 4 5 6 0, and its 10 0 completes
  // row 4 as 7 8 9 10 0.
  EXPECT_EQ(values(owned->X1), "0;1 0;2 3 0;4 5 6 0;7 8 9 10 0;");
}

// With YMatrix=custom the three definitions fill custom_Y, X1 and X2 in the order given, whether
// block or external file.
TEST_F(MantelKeywords, CustomMatricesAndExternalFiles) {
  zeltest::write_text(log.dir().path() / "x2.txt", "0\n0.5 0\n1.5 2.5 0\n");
  ASSERT_EQ(read("MatrixSize=3\nMatrixNumber=3\nYMatrix=custom\nDistMatMantel={\n0\n1 0\n2 3 0\n}\n"
                 "DistMatMantel={\n0\n4 0\n5 6 0\n}\nDistMatMantel=EXTERN \"x2.txt\"\n"),
            1)
      << log.text();
  EXPECT_EQ(values(owned->custom_Y), "0;1 0;2 3 0;");
  EXPECT_EQ(values(owned->X1), "0;4 0;5 6 0;");
  EXPECT_EQ(values(owned->X2), "0;0.5 0;1.5 2.5 0;");
  EXPECT_TRUE(logged("#[INFO # 1] from function \"Mantel::read_id_content()\" : reading distance matrix in external"));
}

TEST_F(MantelKeywords, Faults) {
  const std::string head = "MatrixSize=3\nYMatrix=fst\n";
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {head + "DistMatMantel={\n0\n1 0\n2 -3 0\n}\n", "\"Mantel::read_MatrixData()->line 3, column 2\""},
      {head + "DistMatMantel={\n0\n.5 0\n2 3 0\n}\n", "invalid character in input file"},
      {head + "DistMatMantel={\n0\n1 0\n2 3 0 \n}\n", "\"Mantel::read_id_content()\" : error while reading haplotype labels"},
      {head + "DistMatMantel={\n0\n1 0\n2 3 0\n }\n", "\"Mantel::read_id_content()\" : error while reading haplotype labels"},
      {head + "DistMatMantel={\n0\n1 0\n2\n}\n", "\"Mantel::read_MatrixData()->Line 2 contains more than 2 distances.\""},
      {head + "DistMatMantel={\n0\n1x 0\n2 3 0\n}\n", "\"Mantel::read_MatrixData() (line 2, column 1)\""},
      {head + "DistMatMantel=EXTERN \"none.txt\"\n", "error while reading distance matrix in external file"},
      {head + "MatrixNumber=3\nDistMatMantel={\n0\n1 0\n2 3 0\n}\n", "Unable to read specified number of Mantel Matrices"},
      {"MatrixNumber=4\n", "\"Mantel::read_id_content()\" : invalid value assigned to \"MatrixNumber\""},
      {"MatrixSize=2\n", "\"Mantel::read_id_content()\" : invalid value assigned to \"MatrixSize\""},
      {"YMatrix=slatkin\n", "\"Mantel::read_id_content()\" : invalid data or output"},
      {head + "YMatrixLabels= \"a\" \"b\"\n", "\"Mantel::read_MatrixData()\" : missing haplotype label(s)"},
      {head + "YMatrixLabels= \"a\" \"b\" \"c\" # note\n", "\"Mantel::read_MatrixData()\" : error while reading haplotype labels"},
      {"Colour=red\n", "#[WARNING # 1] from function \"Mantel::get_settings( ifstream& ifs)\""},
  };
  for (const Case& c : cases) {
    // A capture for each case, so that a message logged by an earlier case cannot satisfy a later
    // one.
    zeltest::LogCapture own;
    EXPECT_EQ(read(c.text), 0) << c.text;
    EXPECT_NE(own.text().find(c.message), std::string::npos) << c.text << "\n" << own.text();
  }
}

}  // namespace
