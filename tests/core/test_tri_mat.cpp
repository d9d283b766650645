/*
 * Checks a symmetric matrix that stores one triangle, so (i, j) and (j, i) are the same cell,
 * along with its uniform mode, in which diagonal and off_diagonal answer instead of the stored
 * cells. The tests go from single accesses to operations on whole matrices, and several compare
 * the log file to show that a call reported exactly what it should, or nothing.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/message_log.h"
#include "core/tri_mat.h"
#include "support/log_capture.h"
#include "support/run_binary.h"

namespace {

using zeltest::read_file;
using zeltest::TempDir;

class TriMatTest : public zeltest::LogCaptureTest {
 protected:
};

TEST_F(TriMatTest, SymmetricAccess) {
  TriMat m(3);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(m(i, j), 0.0);
  }
  m(2, 0) = 4.5;
  EXPECT_EQ(m(0, 2), 4.5);
  m(1, 1) = 2.0;
  EXPECT_EQ(m(1, 1), 2.0);
  EXPECT_EQ(read_file(log_name), "");
}

TEST_F(TriMatTest, ConstReadingGivesTheStoredCellEitherWay) {
  TriMat m(3);
  m(2, 0) = 4.5;
  m(1, 1) = 2.0;
  m.uniform = 1;  // the reading is of the stored triangle
  const TriMat& c = m;
  EXPECT_EQ(c.at(2, 0), 4.5);
  EXPECT_EQ(c.at(0, 2), 4.5);
  EXPECT_EQ(c.at(1, 1), 2.0);
  // Through operator() uniform mode would answer 1.0 here, so 0.0 shows that at() ignores the
  // mode.
  EXPECT_EQ(c.at(2, 1), 0.0);
}

TEST_F(TriMatTest, BytesAreTheCellsAndTheRowOffsets) {
  EXPECT_EQ(TriMat::bytes(0), 0u);
  // Order 3: 6 cells and 3 row offsets.
  EXPECT_EQ(TriMat::bytes(3), 6 * sizeof(double) + 3 * sizeof(std::size_t));
}

TEST_F(TriMatTest, UniformModeIgnoresBoundsAndStorage) {
  TriMat m(2);
  m(0, 1) = 7.0;
  m.uniform = 1;
  EXPECT_EQ(m(1, 1), 0.0);
  EXPECT_EQ(m(0, 5), 1.0);
  m(0, 1) = 3.0;  // changes the off-diagonal value of every pair
  EXPECT_EQ(m(4, 2), 3.0);
  // Resizing changes the order but keeps the mode and the value just written.
  m.resize(5);
  EXPECT_EQ(m.uniform, 1);
  EXPECT_EQ(m.off_diagonal, 3.0);
  EXPECT_EQ(m.dim, 5);
  EXPECT_EQ(read_file(log_name), "");
}

TEST_F(TriMatTest, OutOfRangeWarnsAndGivesTheDiagonalCell) {
  TriMat m(2);
  m.diagonal = 9.0;
  EXPECT_EQ(m(2, 0), 9.0);
  EXPECT_EQ(m(0, 2), 9.0);
  // The write lands in diagonal, which stands for any cell out of range, and leaves the stored
  // m(0, 0) at 0.0.
  m(-1, 0) = 5.0;
  EXPECT_EQ(m.diagonal, 5.0);
  EXPECT_EQ(m(0, 0), 0.0);
  const std::string w = " #[WARNING # ";
  const std::string tail = "] from function \"TriMat::operator()\" : array out of bounds\n";
  EXPECT_EQ(read_file(log_name), "   1" + w + "1" + tail + "   2" + w + "2" + tail + "   3" + w + "3" + tail);
}

TEST_F(TriMatTest, EmptyMatrixOperationsDoNothing) {
  TriMat m(0);
  m.free_matrix();
  m.destroy();
  m.zero();
  std::ostringstream out;
  m.print(out);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(m.dim, 0);
}

TEST_F(TriMatTest, SumChecksOrders) {
  TriMat a(3), b(4);
  a(1, 0) = 1.0;
  // Orders 3 and 4 differ, so the sum is refused and a keeps its values.
  a += b;
  EXPECT_EQ(a(1, 0), 1.0);
  EXPECT_EQ(read_file(log_name),
            "   1 #[ERROR # 1] from function \"TriMat::operator+=()\" : "
            "attempt to operate on two matrices of different size\n");
  TriMat u(3);
  u.uniform = 1;
  u.off_diagonal = 2.0;
  u.diagonal = 0.5;
  // The sum takes u's values through its uniform mode: 1.0 + 2.0 gives 3.0 off the diagonal, 0.0 +
  // 0.5 gives 0.5 on it.
  a += u;
  EXPECT_EQ(a(1, 0), 3.0);
  EXPECT_EQ(a(2, 2), 0.5);
}

TEST_F(TriMatTest, AssignmentReadsThroughTheSourceAccess) {
  TriMat u(2);
  u.uniform = 1;
  u.diagonal = 0.25;
  TriMat t(5);
  t.off_diagonal = 8.0;
  // The target takes the source's order and stores what its access answers, 1.0 and 0.25, as
  // ordinary cells. It does not take over the mode, and its own off_diagonal stays 8.0.
  t = u;
  EXPECT_EQ(t.dim, 2);
  EXPECT_EQ(t.uniform, 0);
  EXPECT_EQ(t.off_diagonal, 8.0);
  EXPECT_EQ(t(1, 0), 1.0);
  EXPECT_EQ(t(1, 1), 0.25);
}

TEST_F(TriMatTest, PrintFormat) {
  TriMat m(2);
  m(0, 0) = 1.0;
  m(1, 0) = 2.0;
  m(1, 1) = 3.0;
  std::ostringstream out;
  m.print(out);
  // Each cell is ten wide with five decimals, and line ends come between rows, not after the last.
  EXPECT_EQ(out.str(), "   1.00000\n   2.00000   3.00000");
  // The showpoint flag stays set on the caller's stream after printing.
  EXPECT_TRUE(out.flags() & std::ios::showpoint);
}

}  // namespace
