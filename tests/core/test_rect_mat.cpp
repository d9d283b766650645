#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/message_log.h"
#include "core/ran3.h"
#include "core/rect_mat.h"
#include "support/log_capture.h"
#include "support/run_binary.h"

namespace {

using zeltest::read_file;
using zeltest::TempDir;

class RectMatTest : public zeltest::LogCaptureTest {
 protected:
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
    out.write(reinterpret_cast<const char*>(values.data()),
              static_cast<std::streamsize>(values.size() * sizeof(double)));
    return path;
  }
  // Square matrix from its rows.
  static RectMat square(const std::vector<std::vector<double>>& values) {
    const int n = static_cast<int>(values.size());
    RectMat m(n, n);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) m(i, j) = values[i][j];
    }
    return m;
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
  m(3, 4) = 2.0;
  EXPECT_EQ(m(1, 0), 2.0);
  m.uniform = 0;
  EXPECT_EQ(m(1, 0), 0.0);
  EXPECT_EQ(log(), "");
}

TEST_F(RectMatTest, PrintWritesRowsOrNoDataLine) {
  RectMat m(2, 2);
  m(0, 0) = 1.0;
  m(0, 1) = 2.0;
  m(1, 0) = 3.0;
  m(1, 1) = 4.5;
  std::ostringstream out;
  EXPECT_EQ(m.print(out), 1);
  EXPECT_EQ(out.str(), "   1 2 \n   3 4.5 \n");

  m.free_matrix();
  EXPECT_EQ(m.nrows(), 0);
  std::ostringstream empty;
  m.print(empty);
  EXPECT_EQ(empty.str(), "Matrix contains no data\n");
}

TEST_F(RectMatTest, ReadsACompleteFile) {
  const std::vector<double> values = {0, 1, 2, 1, 0, 3, 2, 3, 0.25};
  RectMat m(write_matrix_file("m.bin", 3, 3, values).c_str());
  ASSERT_EQ(m.nrows(), 3);
  ASSERT_EQ(m.ncols(), 3);
  for (int i = 0; i < 3; ++i) {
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
  m.read_from_file(write_matrix_file("m.bin", 2, 2, {0.5, 3, 4, 0.75}).c_str());
  EXPECT_EQ(m.diagonal, 0.75);
  EXPECT_EQ(m.off_diagonal, 4.0);
}

TEST_F(RectMatTest, BadHeadersAreRefusedBeforeAnyValue) {
  struct Case {
    std::int32_t rows;
    std::int32_t cols;
  };
  const Case cases[] = {{2, 3}, {-3, -5}, {-1, 0}};
  for (const Case& c : cases) {
    RectMat m(write_matrix_file("bad.bin", c.rows, c.cols, {1, 2, 3, 4, 5, 6}).c_str());
    EXPECT_FALSE(m.has_storage());
    EXPECT_EQ(m.nrows(), 0);
  }
  // A file too short for its two counts.
  const std::string path = (dir.path() / "short.bin").string();
  std::ofstream(path, std::ios::binary) << "abc";
  RectMat m(path.c_str());
  EXPECT_FALSE(m.has_storage());
  std::string expected;
  for (int k = 1; k <= 4; ++k) expected += error_line(k, "operator>>(istream& is, RectMat& S)", kBadRead);
  EXPECT_EQ(log(), expected);
}

TEST_F(RectMatTest, FilesEndingInsideTheValuesAreRefused) {
  RectMat m(2, 2);
  m(1, 1) = 7.0;
  // Five values of nine, then counts that claim far more than the file holds.
  m.read_from_file(write_matrix_file("short.bin", 3, 3, {1, 2, 3, 4, 5}).c_str());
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
  EXPECT_EQ(m.read_from_file((dir.path() / "absent.bin").string()), 1);
  std::istringstream failed;
  failed.setstate(std::ios::failbit);
  failed >> m;
  EXPECT_EQ(log(), error_line(1, "RectMat::read_from_file()", "unable to open matrix file") +
                       error_line(2, "RectMat::read_from_file()", "unable to open matrix file") +
                       error_line(3, "RectMat::read_from_file()", "unable to open matrix file") +
                       error_line(4, "operator>>(ifstream& is, RectMat& S)", "unable to open matrix file"));
}

TEST_F(RectMatTest, SSXOfTheStrictLowerTriangle) {
  // Lower triangle 1, 2, 3: mean 2, squared deviations 1 + 0 + 1. Upper part and diagonal ignored.
  RectMat m = square({{9, 9, 9}, {1, 9, 9}, {2, 3, 9}});
  EXPECT_EQ(m.compute_SSX(), 2.0);
  EXPECT_EQ(m.mean, 2.0);
  EXPECT_EQ(m.SSX, 2.0);
  // Constant mode does not change what is summed.
  m.uniform = 1;
  EXPECT_EQ(m.compute_SSX(), 2.0);

  RectMat wide(2, 3);
  wide.mean = 5.0;
  EXPECT_EQ(wide.compute_SSX(), 0.0);
  EXPECT_EQ(wide.mean, 5.0);
  EXPECT_EQ(log(), "RectMat::compute_SSX() : unable to proceed on non-square matrix\n");
}

TEST_F(RectMatTest, SumOfProductsWithItselfIsSSX) {
  RectMat m = square({{0, 4, 1, 3}, {4, 0, 2, 7}, {1, 2, 0, 5}, {3, 7, 5, 0}});
  // Lower triangle 4, 1, 2, 3, 7, 5: mean 11/3, sum of squares 104.
  m.compute_SSX();
  EXPECT_NEAR(m.mean, 11.0 / 3.0, 1e-12);
  EXPECT_NEAR(m.SSX, 104.0 - 6.0 * (11.0 / 3.0) * (11.0 / 3.0), 1e-12);
  ASSERT_EQ(m.create_index(), 1);
  EXPECT_NEAR(m.sum_of_products(m), m.SSX, 1e-12);
  EXPECT_EQ(m.Z_value, 104.0);
  EXPECT_EQ(log(), "");
}

TEST_F(RectMatTest, ZUsesThePermutedRowsAndColumns) {
  // Asymmetric on purpose: a permutation can bring upper elements into the sum.
  RectMat x = square({{0, 1, 2}, {3, 0, 4}, {5, 6, 0}});
  RectMat y = square({{0, 0, 0}, {10, 0, 0}, {100, 1000, 0}});
  x.create_index();
  long seed = -97;
  ran3(&seed);
  x.permute_index();
  const std::vector<int>& p = *x.index();
  const double expected = x(p[1], p[0]) * 10 + x(p[2], p[0]) * 100 + x(p[2], p[1]) * 1000;
  EXPECT_EQ(x.Z(y), expected);
  EXPECT_EQ(x.Z_value, expected);
}

TEST_F(RectMatTest, MantelOperationsRefuseWhatTheyCannotCompute) {
  RectMat a = square({{0, 1, 2}, {1, 0, 3}, {2, 3, 0}});
  RectMat small = square({{0, 1}, {1, 0}});
  RectMat wide(2, 3);
  a.Z_value = 8.0;
  EXPECT_EQ(a.Z(a), 0.0);  // no index yet
  EXPECT_EQ(a.Z_value, 8.0);
  a.create_index();
  EXPECT_EQ(a.Z(small), 0.0);  // the other matrix is smaller
  EXPECT_EQ(a.sum_of_products(small), 0.0);
  EXPECT_EQ(wide.Z(a), 0.0);
  EXPECT_EQ(wide.sum_of_products(a), 0.0);
  EXPECT_EQ(a.Z_value, 8.0);
  EXPECT_EQ(log(),
            "RectMat::Z(const RectMat& M) : index matrix not available, Z value cannot be computed\n"
            "RectMat::Z(const RectMat& M) : unable to compute correlation between matrices of different size\n"
            "RectMat::sum_of_products(const RectMat& M) : unable to compute correlation between matrices "
            "of different size\n"
            "RectMat::Z(const RectMat& M) : unable to proceed on non-square matrix\n"
            "RectMat::sum_of_products(const RectMat& M) : unable to proceed on non-square matrix\n");
}

// The draws after seeding, as random indices below the given bounds.
std::vector<long> indices_after_seeding(long seed, const std::vector<long>& bounds) {
  ran3(&seed);
  std::vector<long> r;
  for (long b : bounds) {
    long bound = b;
    r.push_back(random_index(&bound));
  }
  return r;
}

TEST_F(RectMatTest, PermuteIndexMakesOneDrawPerRowFromTheLastDown) {
  struct Case {
    int n;
    long seed;
  };
  for (const Case& c : {Case{4, -31}, Case{1, -5}}) {
    std::vector<long> bounds;
    for (long m = c.n; m >= 1; --m) bounds.push_back(m);
    const std::vector<long> r = indices_after_seeding(c.seed, bounds);
    long one = 1;
    const double following = ran3(&one);
    std::vector<int> expected(static_cast<std::size_t>(c.n));
    for (int k = 0; k < c.n; ++k) expected[k] = k;
    for (int m = c.n; m >= 1; --m) std::swap(expected[r[c.n - m]], expected[m - 1]);

    RectMat x(c.n, c.n);
    x.create_index();
    long seed = c.seed;
    ran3(&seed);
    EXPECT_EQ(x.permute_index(), 1);
    EXPECT_EQ(*x.index(), expected) << "n=" << c.n;
    EXPECT_EQ(ran3(&one), following) << "n=" << c.n;
  }
}

}  // namespace
