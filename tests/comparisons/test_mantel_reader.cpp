/*
 * Reads [[Mantel]] sections as part of whole projects, through Project::newOpen or the base
 * fixture's read_text, and checks the fields of project->mantel and the exact wording and line
 * numbers in the log. Most sections are short strings put behind a fixed project head, so a line
 * number in an expected message follows from the place of the keyword in its string. The last test
 * leaves the project out and calls Mantel::newReadmatrixData on a bare stream, to pin down how
 * many lines a block takes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "comparisons/mantel.h"
#include "project/project_reader_fixture.h"

namespace {

using zeltest::write_text;

// Turns the labels into std::string, so that a whole list can be compared with an expected one in
// a single check.
std::vector<std::string> texts(const std::vector<my_string>& v) {
  std::vector<std::string> r;
  for (const my_string& s : v) r.push_back(s.str());
  return r;
}

class MantelReader : public zeltest::ProjectReaderTest {
 protected:
  // Reads `path` into a fresh project whose profile reaches run settings.
  int read_with_settings(const std::filesystem::path& path) {
    // Starts from 0, so that the 1 the test expects afterwards can only have been set while
    // reading. The settings belong to the project itself, and both the profile and newOpen get the
    // same object.
    project = std::make_unique<Project>();
    project->www.ComputeDistanceMatrixAMOVA = 0;
    project->profile.run_settings = &project->www;
    project->www.current_project_path = path.string();
    return project->newOpen(project->www);
  }
  // A project of one sample "s" followed by a [MANTEL] section.
  int read_section(const std::string& section) {
    return read_text(std::string(zeltest::kProfile) + "[Data]\n" + zeltest::kSamples + "[[Mantel]]\n" + section);
  }
};

TEST_F(MantelReader, ReadsTheSectionOfTheFixture) {
  ASSERT_EQ(read_with_settings(std::filesystem::path(ZEL_TEST_DATA_DIR) / "comparisons" / "mantel_section.zep"), 1)
      << text();
  const Mantel& m = project->mantel;
  EXPECT_EQ(m.YMatrix, "fst");
  EXPECT_EQ(m.MatrixSize, 4);
  EXPECT_EQ(m.MatrixNumber, 2);
  // The YMatrix line counts as one matrix and the X1 block as the other.
  EXPECT_EQ(m.matrix_count, 2);
  EXPECT_EQ(texts(m.YMatrixLabels), (std::vector<std::string>{"north", "east", "south", "w"}));
  // The used labels may be a subset: here three of the four rows.
  EXPECT_EQ(texts(m.UsedYMatrixLabels), (std::vector<std::string>{"north", "east", "south"}));
  TriMat x1 = m.X1;
  // Both halves are compared, as the triangle answers for (i, j) and (j, i) alike: 40 is found at
  // (0, 3) and at (3, 0).
  const double expected[4][4] = {{0, 10, 20, 40}, {10, 0, 30, 50}, {20, 30, 0, 60}, {40, 50, 60, 0}};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(x1(i, j), expected[i][j]) << i << " " << j;
  }
  // Was set to 0 before the project was opened.
  EXPECT_EQ(project->www.ComputeDistanceMatrixAMOVA, 1);
  EXPECT_EQ(m.profile.run_settings, &project->www);
  EXPECT_TRUE(logged("\tReading mantel section ...\n\t\tReading Mantel distance matrix ...\n\t\tdone ! ("));
}

TEST_F(MantelReader, SectionErrors) {
  // Valid pieces that the cases put together. MatrixSize has to come before the labels and the
  // blocks, whose lengths are checked against it, so the order of the pieces is part of a case.
  // The block takes four lines, its brace closing the last row.
  const std::string size = "MatrixSize=3\n";
  const std::string number = "MatrixNumber=2\n";
  const std::string labels = "YMatrixLabels={a b c}\n";
  const std::string block = "DistMatMantel={\n0\n1 0\n2 3 0}\n";
  const std::string used = "UsedYMatrixLabels={a b c}\n";
  const std::string fst = "YMatrix=\"fst\"\n";
  struct Case {
    std::string section;
    const char* logged;
  };
  const Case cases[] = {
      {"MatrixSize=2.9\n", "\tInvalid value assigned to MatrixSize on line 15. Value of MatrixSize needs to be at "
                           "least 3. Aborting reading project.\n   1 #[ERROR # 1] from function "
                           "\"Mantel::NewReadMantel()\" : invalid value assigned to \"MatrixSize\"\n"},
      {"MatrixSize=3 # a blank before the comment\n",
       "Bad value (\"3\") assigned to MatrixSize on line 15. Aborting reading project.\n"},
      {"MatrixNumber=1\n",
       "Invalid value (1) assigned to MatrixNumber on line 15. Value needs to be either 2 or 3. Aborting reading "
       "project.\n"},
      {"MatrixNumber=3.5\n", "Invalid value (3) assigned to MatrixNumber on line 15."},
      {"YMatrix= fst\n", "\tInvalid YMatrix type (\" fst\")defined on line 15. Aborting reading project.\n"},
      {labels, "\tKeyword YMatrixLabels found on line 15 before MatrixSize has been defined. Abort reading matrix.\n"},
      {fst + block + size, "\tKeyword DistMatMantel found on line 16 before MatrixSize has been defined. Abort reading "
                           "matrix.\n"},
      {size + "YMatrixLabels={a b}\n",
       "\tInsufficient number of labels defined in YMatrixLabels section (2 instead of 3). Aborting reading project\n"},
      {size + "YMatrixLabels={a b c d}\n",
       "\tToo many labels found on line 16. Check YMatrixLabels definition. Abort reading project.\n"},
      {size + "YMatrixLabels={a b c\nDistMatMantel={\n",
       "\tMissing closing brace in YMatrixLabels definition. Aborting reading project.\n"},
      {fst + size + number + labels + block + "UsedYMatrixLabels={a b}\n",
       "\tToo few labels (2) defined in UsedYMatrixLabels section. At least 2 labels need to be defined. Aborting "
       "reading project.\n"},
      {fst + size + number + labels + block + "UsedYMatrixLabels={a\nb a}\n",
       "\tError: Label \"a\" of UsedYMatrixLabels on line 24 is given twice: each row of the matrices needs a label "
       "of its own\n"},
      {size + "YMatrixLabels={a b \"c}\n", "\tError: YMatrixLabels on line 16: \"c} is no label (its quote is not "
                                            "closed)\n"},
      {fst + size + number + labels + "DistMatMantel={\n0\n\n1 0\n",
       "\tUnable to read distance #1 on line 21. Aborting reading distance matrix.\n"},
      {fst + size + number + labels + "DistMatMantel={\n0\n1 x\n",
       "\tBad value (\"x\") for distance #2 on line 21. Aborting reading distance matrix.\n"},
      {fst + size + number + labels + "DistMatMantel={\n0\n1 0\n2 3 0\n",
       "\tNo closing brace in distance matrix definition up to line 23. Aborting reading project.\n"},
      // Without a YMatrix line the first block is the custom Y matrix.
      {size + number + labels + block + used,
       "\tUnexpected number of matrices defined (1 instead of 2). Aborting reading project.\n"},
      // A fourth block is announced but not read: its rows are skipped.
      {"YMatrix=\"custom\"\n" + size + "MatrixNumber=3\n" + labels + block + block + block + block + used,
       "\tUnexpected number of matrices defined (4 instead of 3). Aborting reading project.\n"},
      {fst + size + number + labels + "DistMatMantel=EXTERN \"missing.txt\"\n",
       "\tWarning: External file \"missing.txt\" listed on line 19 cannot be open. Check that it exists. Aborting "
       "reading project\n"},
  };
  for (const Case& c : cases) {
    zeltest::LogCapture own;
    // A refused section fails the whole project, not just the Mantel part.
    EXPECT_EQ(read_section(c.section), 0) << c.section;
    EXPECT_NE(own.text().find(c.logged), std::string::npos) << c.section << "\n" << own.text();
  }
}

TEST_F(MantelReader, AcceptedVariants) {
  // Has to exist before the last case is read. The fourth line shows that an external matrix ends
  // after MatrixSize rows, whatever follows.
  write_text(log.dir().path() / "y.txt", "0\n1 0\n2 3 0\nnot read\n");
  // The labels are expected in both lists, YMatrixLabels and UsedYMatrixLabels.
  struct Case {
    std::string section;
    int size;
    int number;
    std::vector<std::string> labels;
  };
  const std::string block = "DistMatMantel={\n0\n1 0\n2 3 0}\n";
  // Fractions are cut, not rounded: 3.7 gives 3 rows and 2.5 gives 2 matrices. In the last case
  // the external file comes first and so becomes the custom Y, and the block after it is X1.
  const Case cases[] = {
      // Truncated numbers; an unquoted type right after '='.
      {"YMatrix=log_fst\nMatrixSize=3.7\nMatrixNumber=2.5\nYMatrixLabels={a b c}\n" + block +
           "UsedYMatrixLabels={a b c}\n",
       3, 2, {"a", "b", "c"}},
      // Labels as the names of a group are written: quotes of both kinds, commas,
      // semicolons; a used label that is none of YMatrixLabels leaves the test out when
      // it runs, not the project.
      {"YMatrix=\"fst\"\nMatrixSize=3\nMatrixNumber=2\nYMatrixLabels={'a', \"b\"; c}\n" + block +
           "UsedYMatrixLabels={a,b;c}\n",
       3, 2, {"a", "b", "c"}},
      // The brace of a list on the line after its key; the key text is no label.
      {"YMatrix=\"custom\"\nMatrixSize=3\nMatrixNumber=2\nYMatrixLabels=\n{\"a b\" c\nd}\n"
       "DistMatMantel=EXTERN \"y.txt\"\n" + block + "UsedYMatrixLabels=\n{\"a b\" c d}\n",
       3, 2, {"a b", "c", "d"}},
  };
  for (const Case& c : cases) {
    // Stops the test at a failed read, since the checks that follow look into the project it
    // should have filled.
    ASSERT_EQ(read_section(c.section), 1) << c.section << text();
    const Mantel& m = project->mantel;
    EXPECT_EQ(m.MatrixSize, c.size);
    EXPECT_EQ(m.MatrixNumber, c.number);
    EXPECT_EQ(texts(m.YMatrixLabels), c.labels);
    EXPECT_EQ(texts(m.UsedYMatrixLabels), c.labels);
  }
  // The project is still that of the last case, so the case with the external file must stay last.
  // The block holds the same numbers as the file, and the log line is what shows that the file was
  // read.
  TriMat y = project->mantel.custom_Y;
  EXPECT_EQ(y(2, 1), 3.0);
  EXPECT_TRUE(logged("\tReading Distance Matrix in external file \"y.txt\"\n"));
}

// Blocks read alone: rows of a lower triangle, the diagonal optional.
TEST_F(MantelReader, MatrixBlocks) {
  // The field lines is how far the line counter moves, not the number of rows: a brace on a line
  // of its own adds one.
  struct Case {
    const char* text;
    bool external;
    int result;
    int lines;
    const char* logged;
  };
  // Three rows take 3 lines when the brace ends the last row and 4 when it stands alone. A value
  // too many is only warned about, while nan is refused as a number. An external matrix needs no
  // brace and leaves the line after its last row unread.
  const Case cases[] = {
      {"0\n0.1 0\n0.2 0.3 0}\nnext\n", false, 1, 3, ""},
      {"  0\n0.1\n0.2 0.3\n}\n", false, 1, 4, ""},
      {"0\n0.1 0 0.5\n0.2 0.3 0}\n", false, 1, 3,
       "\tWarning:  Too many distances are defined on line 12(3 instead of 2)\n"},
      {"0\n0.1 nan\n", false, 0, 2, "\tBad value (\"nan\") for distance #2 on line 12."},
      {"", true, 0, 0, "\tInvalid dimension for distance matrix: 3 rows were expected, but only 0 were found."},
      {"0\n0.1 0\n0.2 0.3 0\nanything\n", true, 1, 3, ""},
  };
  for (const Case& c : cases) {
    zeltest::LogCapture own;
    Mantel m;
    // Set by hand, as no section is read here; it has to match the size of target.
    m.MatrixSize = 3;
    TriMat target(3);
    std::istringstream in(c.text);
    int counter = c.external ? 0 : 10;
    EXPECT_EQ(m.newReadmatrixData(in, target, c.external, counter), c.result) << c.text;
    EXPECT_EQ(counter - (c.external ? 0 : 10), c.lines) << c.text;
    // An empty piece is found in any text, so the cases with "" check no message.
    EXPECT_NE(own.text().find(c.logged), std::string::npos) << c.text << "\n" << own.text();
    // The values are looked at only after a complete read, as a refused block may have stopped
    // before these rows.
    if (c.result == 1) {
      EXPECT_EQ(target(1, 0), 0.1);
      EXPECT_EQ(target(2, 1), 0.3);
    }
  }
}

}  // namespace
