/*
 * Exercises reading a lower-triangular distance matrix from text, writing it back to a stream, and
 * copying and clearing it. Each reading test sets LabelPosition and calls resize before
 * ReadDistanceMatrix, then checks the returned 1 or 0, the line counter and the symmetric entries.
 * Tests that expect messages, or none, hold a LogCapture while they run, so the log starts afresh
 * and report numbers begin at 1. The writer tests compare the whole text, blanks included.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "input/dist_mat.h"
#include "input/log_capture.h"
#include "output/xml_tag.h"

namespace {

using zeltest::LogCapture;

// The label position and the order must be set before the read, since the text carries neither.
// The counter comes in as the number of lines already read and goes out increased. The stream is
// local, so a test that checks what is left unread builds its own.
int read_matrix(DistMat& m, int size, int position, const std::string& text, int external, int& counter) {
  m.LabelPosition = position;
  m.resize(size);
  std::istringstream in(text);
  return m.ReadDistanceMatrix(in, external, counter);
}

TEST(DistMatReader, LinePositionWithClosingBraceLine) {
  LogCapture log;
  DistMat m;
  // Starting at 20 shows that lines are added to the caller's count: one label line, three rows
  // and the brace line give 25.
  int counter = 20;
  std::istringstream in("  A B C\n0\n1 0 # row two\n2 3 0\n}\nnext\n");
  m.LabelPosition = DistMat::LINE;
  m.resize(3);
  EXPECT_EQ(m.ReadDistanceMatrix(in, 0, counter), 1);
  EXPECT_EQ(counter, 25);
  ASSERT_EQ(m.labels.size(), 3u);
  EXPECT_EQ(m.labels[0], "A");
  EXPECT_EQ(m.labels[2], "C");
  // The text gives only the lower triangle, so (1, 2) must answer with the 3 read for (2, 1).
  EXPECT_EQ(m(2, 1), 3.0);
  EXPECT_EQ(m(1, 2), 3.0);
  EXPECT_EQ(m(1, 0), 1.0);
  EXPECT_EQ(log.text(), "");
  // The reader must stop right after the brace line, so that whatever follows the matrix in the
  // same stream can still be read.
  std::string rest;
  std::getline(in, rest);
  EXPECT_EQ(rest, "next");
}

// A closing brace may share the last row: the count is then 3, one label line and two rows, and
// the line after it is not counted. With COLUMN each row starts with its own label, so there is no
// separate label line.
TEST(DistMatReader, BraceOnLastRowAndColumnPosition) {
  DistMat m;
  int counter = 0;
  EXPECT_EQ(read_matrix(m, 2, DistMat::LINE, "A B\n0\n0.5 0.25 }\nnot read\n", 0, counter), 1);
  EXPECT_EQ(counter, 3);
  EXPECT_EQ(m(1, 1), 0.25);

  DistMat c;
  counter = 0;
  EXPECT_EQ(read_matrix(c, 3, DistMat::COLUMN, "x 0\ny 1.5 0\nz 2 3 0\n}\n", 0, counter), 1);
  EXPECT_EQ(c.labels[1], "y");
  EXPECT_EQ(c(2, 0), 2.0);
  EXPECT_EQ(c(1, 0), 1.5);
}

// The same text with external 0 is one of the failures below, for want of a closing brace;
// external 1 lets the end of the input close the matrix.
TEST(DistMatReader, ExternalFileNeedsNoBrace) {
  DistMat m;
  int counter = 0;
  EXPECT_EQ(read_matrix(m, 2, DistMat::LINE, "A B\n0\n1 0\n", 1, counter), 1);
  EXPECT_EQ(m(1, 0), 1.0);
}

// One faulty text and what it must give: result 0 where reading is aborted, 1 where only a warning
// is logged. Both log texts are searched for as substrings, so a row may hold just the start of a
// message.
struct FailureCase {
  int size;
  int position;
  const char* text;
  int result;
  const char* log_line;
  const char* report;  // "LEVEL # 1] ... : text" part of the report
};

TEST(DistMatReader, FailuresAndWarnings) {
  const FailureCase cases[] = {
      {3, DistMat::LINE, "A B\n", 0,
       "\tMissing labels on line 1. Only 2 labels were found while 3 were expected. Last correctly read label "
       "was \"B\". Aborting reading Distance Matrix\n",
       "ERROR # 1] from function \"DistMat::ReadDistanceMatrix()\" : error while reading haplotype labels"},
      {2, DistMat::LINE, "A B }\n", 0, "\tUnexpected closing brace found on line 1. Aborting reading distance matrix.\n",
       "ERROR # 1] from function \"DistMat::ReadDistanceMatrix()\" : error while reading haplotype labels"},
      {2, DistMat::LINE, "A B\n0\n0.5 x\n}\n", 0,
       "\tBad value (\"x\") for distance #2 on line 3. Aborting reading distance matrix.\n",
       "ERROR # 1] from function \"DistMat::ReadDistanceMatrix()\" : error while reading distance matrix"},
      {2, DistMat::LINE, "A B\n0\n0.5 nan\n}\n", 0,
       "\tBad value (\"nan\") for distance #2 on line 3. Aborting reading distance matrix.\n",
       "ERROR # 1] from function \"DistMat::ReadDistanceMatrix()\" : error while reading distance matrix"},
      {2, DistMat::LINE, "A B\n0\n0.5\n}\n", 0,
       "\tUnable to read distance #2 on line 3. Aborting reading distance matrix.\n",
       "ERROR # 1] from function \"DistMat::ReadDistanceMatrix()\" : error while reading distance matrix"},
      {2, DistMat::LINE, "A B\n0\n", 0, "\tUnable to read distance #1 on line 3. Aborting reading distance matrix.\n",
       "ERROR # 1]"},
      {2, DistMat::COLUMN, "a 0\n\n", 0, "\tUnable to read label #2 on line 2. Aborting reading Distance Matrix\n",
       "ERROR # 1] from function \"DistMat::ReadDistanceMatrix()\" : error while reading haplotype labels"},
      {2, DistMat::COLUMN, "", 0, "\tUnable to read label #1 on line 1. Aborting reading Distance Matrix\n",
       "ERROR # 1]"},
      {2, DistMat::LINE, "A B\n0\n1 0\n[[Samples]]\n", 0,
       "\tNo closing brace in Matrix Data \"m\"definition. Aborting reading project.\n",
       "ERROR # 1] from function \"DistMat::ReadDistanceMatrix()\" : error while reading distance matrix data"},
      {2, DistMat::LINE, "A B\n0\n1 0\n", 0, "\tNo closing brace in Matrix Data \"m\"definition.", "ERROR # 1]"},
      {2, DistMat::LINE, "A B C\n0\n0.5 0 7\n}\n", 1,
       "\tWarning: More labels than anticipated (2) are declared on line 1\n",
       "WARNING # 1] from function \"DistMat::ReadDistanceMatrix()\" : invalid value assigned to \"MatrixSize\""},
      {2, DistMat::LINE, "A B\n0\n0.5 0 7\n}\n", 1, "\tWarning:  Too many distances are defined on line 3(3 instead of 2)\n",
       "WARNING # 1]"},
  };
  for (const FailureCase& c : cases) {
    // A new capture for each case restarts the report counters; without it the second case would
    // no longer log "ERROR # 1]".
    LogCapture log;
    DistMat m;
    // The messages about a missing closing brace quote this name.
    m.MatrixName = "m";
    int counter = 0;
    EXPECT_EQ(read_matrix(m, c.size, c.position, c.text, 0, counter), c.result) << c.text;
    const std::string text = log.text();
    EXPECT_NE(text.find(c.log_line), std::string::npos) << text;
    EXPECT_NE(text.find(c.report), std::string::npos) << text;
  }
}

TEST(DistMatReader, ColumnPositionWithEmptyInputLogsInvalidDimensionForNoRows) {
  LogCapture log;
  DistMat m;
  int counter = 0;
  std::istringstream in("");
  // The stream has already failed before the first row, unlike the empty text in the table above,
  // which starts from a good stream. This takes another path, whose message reports the number of
  // rows found, here 0.
  in.setstate(std::ios::failbit);
  m.LabelPosition = DistMat::COLUMN;
  m.resize(2);
  EXPECT_EQ(m.ReadDistanceMatrix(in, 0, counter), 0);
  EXPECT_NE(log.text().find("but only 0 were found"), std::string::npos);
}

// A matrix without content writes nothing at all. One read with COLUMN is still written with
// LabelPosition=LINE, its labels on one line above the triangle.
TEST(DistMatWriter, WritesBlockAndUniformForm) {
  DistMat empty;
  std::ostringstream none;
  none << empty;
  EXPECT_EQ(none.str(), "");

  DistMat m;
  int counter = 0;
  read_matrix(m, 2, DistMat::COLUMN, "x 0\ny 1.5 0\n}\n", 0, counter);
  m.MatrixName = "dm";
  // This is a global, not a member of the matrix; the plain text expected below is the form
  // without XML.
  xml_output = false;
  std::ostringstream os;
  os << m;
  EXPECT_EQ(os.str(),
            "\t[[DistanceMatrix]]\n\n\t\tMatrixName= \"dm\"\n\t\tMatrixSize= 2\n\t\tLabelPosition=LINE\n"
            "\t\tMatrixData={\n\nx y \n   0.00000\n   1.50000   0.00000\n\t\t}\n");

  // With uniform set, a fixed sentence takes the place of the rows, while the header and the
  // labels stay as they were.
  m.uniform = 1;
  std::ostringstream u;
  u << m;
  EXPECT_EQ(u.str(),
            "\t[[DistanceMatrix]]\n\n\t\tMatrixName= \"dm\"\n\t\tMatrixSize= 2\n\t\tLabelPosition=LINE\n"
            "\t\tMatrixData={\n\nx y \n\nConventional FST Matrix: Dij=1 if i!=j and O else:\n\n\n\t\t}\n");
}

// An order of 1 with an emptied label list makes the writer miss a label. That is reported at INFO
// level, and the log must hold this one report and nothing else.
TEST(DistMatWriter, MissingLabelsGiveAnInfoReport) {
  LogCapture log;
  DistMat m;
  m.resize(1);
  m.labels.clear();
  std::ostringstream os;
  os << m;
  EXPECT_EQ(log.text(),
            "   1 #[INFO # 1] from function \"operator <<(ostream& os, DistMat& DM)\" : missing haplotype label(s)\n");
}

TEST(DistMat, CopyClearAndResize) {
  DistMat source;
  int counter = 0;
  read_matrix(source, 2, DistMat::COLUMN, "x 0\ny 4 0\n}\n", 0, counter);
  source.MatrixName = "s";
  DistMat copy;
  copy = source;
  EXPECT_EQ(copy.MatrixSize, 2);
  EXPECT_EQ(copy.LabelPosition, DistMat::COLUMN);
  EXPECT_EQ(copy.MatrixName, "s");
  EXPECT_EQ(copy.labels[1], "y");
  EXPECT_EQ(copy(0, 1), 4.0);

  // The triangle read above gave 4 at (1, 0), so the 7 found in the copy shows that assignment
  // takes off_diagonal from a uniform source, and that it replaces what the copy held before.
  source.uniform = 1;
  source.off_diagonal = 7.0;
  copy = source;
  EXPECT_EQ(copy.uniform, 0);
  EXPECT_EQ(copy(1, 0), 7.0);  // the uniform source gives a filled triangle
  EXPECT_EQ(copy(1, 1), 0.0);

  // Clearing resets the name, the labels, MatrixSize and the values, but not dim, so entries can
  // still be addressed and read as 0.
  copy.clear();
  EXPECT_EQ(copy.MatrixSize, 0);
  EXPECT_EQ(copy.MatrixName, "");
  EXPECT_FALSE(copy.has_labels());
  EXPECT_EQ(copy.dim, 2);  // the order stays
  EXPECT_EQ(copy(1, 0), 0.0);
}

}  // namespace
