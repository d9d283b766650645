/*
 * Checks a matrix of doubles through access by row and column, the mode in which two values answer
 * for all cells, and reading from binary files. Every test but the one that reads in constant mode
 * ends by comparing the whole log, so a missing or extra report fails it just as a wrong value
 * does. The files come from write_matrix_file and the expected reports from error_line, whose
 * numbers start at 1 in each test and follow the order of the failing calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/message_log.h"
#include "core/rect_mat.h"
#include "support/log_capture.h"
#include "support/run_binary.h"

namespace {

using zeltest::read_file;
using zeltest::TempDir;

class RectMatTest : public zeltest::LogCaptureTest {
 protected:
  // Pads the number to four places and repeats it in the brackets: report 1 begins "   1 #[ERROR #
  // 1]". The number may have at most four digits, since 4 - n.size() is unsigned and would wrap to
  // a huge length.
  static std::string error_line(int number, const std::string& location, const std::string& text) {
    std::string n = std::to_string(number);
    return std::string(4 - n.size(), ' ') + n + " #[ERROR # " + std::to_string(number) +
           "] from function \"" + location + "\" : " + text + "\n";
  }
  // A binary matrix file: the two counts, then the values.
  std::string write_matrix_file(const std::string& name, std::int32_t rows, std::int32_t cols,
                                const std::vector<double>& values) const {
    const std::string path = (dir.path() / name).string();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&rows), sizeof rows);
    out.write(reinterpret_cast<const char*>(&cols), sizeof cols);
    // The number of values is not checked against rows * cols, which lets tests make files that
    // end too early.
    out.write(reinterpret_cast<const char*>(values.data()),
              static_cast<std::streamsize>(values.size() * sizeof(double)));
    // The stream closes as the function returns, so the bytes are in the file before the caller
    // opens it.
    return path;
  }
};

const char* const kBadRead = "error while reading matrix";

TEST_F(RectMatTest, NewMatrixIsZeroFilled) {
  RectMat m(2, 3);
  EXPECT_EQ(m.nrows(), 2);
  EXPECT_EQ(m.ncols(), 3);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(m(i, j), 0.0);
  }
  m(1, 2) = 4.5;
  EXPECT_EQ(m(1, 2), 4.5);
  EXPECT_EQ(m.uniform, 0);
  EXPECT_EQ(m.diagonal, 0.0);
  EXPECT_EQ(m.off_diagonal, 1.0);
  EXPECT_EQ(log(), "");
}

TEST_F(RectMatTest, OutOfRangeAccessReportsAndTouchesNoElement) {
  RectMat m(2, 3);
  m(0, 0) = 1.0;
  m(1, 2) = 2.0;
  const std::pair<int, int> outside[] = {{2, 0}, {0, 3}, {-1, 0}, {0, -1}};
  for (const auto& [i, j] : outside) {
    // The 99.0 must not survive until the next line's read, which gives 0.0 again. Each pair is
    // accessed twice, so four pairs make the eight reports expected below.
    m(i, j) = 99.0;
    EXPECT_EQ(m(i, j), 0.0);
  }
  double sum = 0.0;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) sum += m(i, j);
  }
  EXPECT_EQ(sum, 3.0);
  std::string expected;
  for (int k = 1; k <= 8; ++k) expected += error_line(k, "RectMat::operator()", "array out of bounds");
  EXPECT_EQ(log(), expected);
}

TEST_F(RectMatTest, ConstantModeAnswersEveryElement) {
  RectMat m(2, 2);
  m.uniform = 1;
  m.diagonal = 0.5;
  EXPECT_EQ(m(7, 7), 0.5);
  EXPECT_EQ(m(0, 9), 1.0);
  // No cell is stored for this write: it changes the one value shared by all pairs with i != j, so
  // m(1, 0) reads 2.0 until the mode is switched off.
  m(3, 4) = 2.0;
  EXPECT_EQ(m(1, 0), 2.0);
  m.uniform = 0;
  EXPECT_EQ(m(1, 0), 0.0);
  EXPECT_EQ(log(), "");
}

TEST_F(RectMatTest, ReadsACompleteFile) {
  const std::vector<double> values = {0, 1, 2, 1, 0, 3, 2, 3, 0.25};
  RectMat m(write_matrix_file("m.bin", 3, 3, values).c_str());
  ASSERT_EQ(m.nrows(), 3);
  ASSERT_EQ(m.ncols(), 3);
  for (int i = 0; i < 3; ++i) {
    // Values lie row by row: m(2, 1) is values[2 * 3 + 1], which is 3.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(m(i, j), values[i * 3 + j]);
  }
  // More rows than columns is accepted.
  RectMat tall(0, 0);
  EXPECT_EQ(tall.read_from_file(write_matrix_file("tall.bin", 3, 2, {1, 2, 3, 4, 5, 6}).c_str()), 1);
  EXPECT_EQ(tall.nrows(), 3);
  EXPECT_EQ(tall.ncols(), 2);
  EXPECT_EQ(tall(2, 1), 6.0);
  // A matrix of another size is replaced by the file's.
  RectMat other(1, 1);
  other.read_from_file(write_matrix_file("m2.bin", 2, 2, {5, 6, 7, 8}).c_str());
  EXPECT_EQ(other.nrows(), 2);
  EXPECT_EQ(other(1, 1), 8.0);
  EXPECT_EQ(log(), "");
}

TEST_F(RectMatTest, ReadingInConstantModeSetsTheTwoValues) {
  RectMat m(0, 0);
  m.uniform = 1;
  // Each value read overwrites the one before it of its kind, so the last of each stays: 0.75 from
  // (1, 1) and 4 from (1, 0).
  m.read_from_file(write_matrix_file("m.bin", 2, 2, {0.5, 3, 4, 0.75}).c_str());
  EXPECT_EQ(m.diagonal, 0.75);
  EXPECT_EQ(m.off_diagonal, 4.0);
}

TEST_F(RectMatTest, BadHeadersAreRefusedBeforeAnyValue) {
  struct Case {
    std::int32_t rows;
    std::int32_t cols;
  };
  // The first has fewer rows than columns, though all its six values are there. The second has
  // more rows than columns (-3 > -5), so only its signs give it away.
  const Case cases[] = {{2, 3}, {-3, -5}, {-1, 0}};
  for (const Case& c : cases) {
    RectMat m(write_matrix_file("bad.bin", c.rows, c.cols, {1, 2, 3, 4, 5, 6}).c_str());
    EXPECT_FALSE(m.has_storage());
    EXPECT_EQ(m.nrows(), 0);
  }
  // A file too short for its two counts.
  const std::string path = (dir.path() / "short.bin").string();
  // The temporary stream closes at the end of this statement, before the matrix reads the file.
  std::ofstream(path, std::ios::binary) << "abc";
  RectMat m(path.c_str());
  EXPECT_FALSE(m.has_storage());
  std::string expected;
  // Refused counts are reported with the parameter name S, values that end early with M, so the
  // log text tells the two stages apart.
  for (int k = 1; k <= 4; ++k) expected += error_line(k, "operator>>(istream& is, RectMat& S)", kBadRead);
  EXPECT_EQ(log(), expected);
}

TEST_F(RectMatTest, FilesEndingInsideTheValuesAreRefused) {
  RectMat m(2, 2);
  m(1, 1) = 7.0;
  // Five values of nine, then counts that claim far more than the file holds.
  m.read_from_file(write_matrix_file("short.bin", 3, 3, {1, 2, 3, 4, 5}).c_str());
  // These counts ask for 4e18 cells, or 3.2e19 bytes, which is more than 64 bits can hold.
  m.read_from_file(write_matrix_file("huge.bin", 2000000000, 2000000000, {1, 2}).c_str());
  // The matrix is left as it was.
  EXPECT_EQ(m.nrows(), 2);
  EXPECT_EQ(m(1, 1), 7.0);
  EXPECT_EQ(log(), error_line(1, "operator>>(istream& is, RectMat& M)", kBadRead) +
                       error_line(2, "operator>>(istream& is, RectMat& M)", kBadRead));
}

TEST_F(RectMatTest, UnopenableFilesAndStreams) {
  RectMat m(0, 0);
  EXPECT_EQ(m.read_from_file(), 0);  // empty name
  m.file_name = (dir.path() / "absent.bin").string();
  EXPECT_EQ(m.read_from_file(), 0);
  // Given a name, the call returns 1 here although the file is absent; the failure shows in the
  // log as report 3.
  EXPECT_EQ(m.read_from_file((dir.path() / "absent.bin").string()), 1);
  std::istringstream failed;
  failed.setstate(std::ios::failbit);
  failed >> m;
  EXPECT_EQ(log(), error_line(1, "RectMat::read_from_file()", "unable to open matrix file") +
                       error_line(2, "RectMat::read_from_file()", "unable to open matrix file") +
                       error_line(3, "RectMat::read_from_file()", "unable to open matrix file") +
                       error_line(4, "operator>>(ifstream& is, RectMat& S)", "unable to open matrix file"));
}

}  // namespace
