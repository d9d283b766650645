/*
 * Pins the exact results of the Public helpers, including texts that a standard parser would read
 * differently. The parsing tests walk tables of text and expected value, while each file test
 * works in its own TempDir and looks at what is left on disk, not only at the returned code.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/public_utils.h"
#include "support/run_binary.h"

namespace {

using zeltest::read_file;
using zeltest::TempDir;

TEST(DigitRule, IntegerTexts) {
  struct Case { const char* text; long value; };
  // Characters other than digits do not end the number: "1.5" gives 15, and in "1-2" the minus
  // applies to what follows, 1 * 10 - 2 = 8.
  for (const Case& c : {Case{"12", 12}, Case{"-12", -12}, Case{"1,000", 1000}, Case{" 7 ", 7}, Case{"", 0},
                        Case{"1.5", 15}, Case{"1-2", 8},
                        // Beyond the range of long: saturated, never overflowed.
                        Case{"100000000000000000000", LONG_MAX}, Case{"-99999999999999999999999", -LONG_MAX},
                        Case{"0000000000000000000000000042", 42}}) {
    EXPECT_EQ(Public::my_atoi(c.text), c.value) << c.text;
    EXPECT_EQ(Public::my_atol(c.text), c.value) << c.text;
  }
}

TEST(DigitRule, FloatTexts) {
  struct Case { const char* text; double value; };
  // An unknown character after the point still takes a decimal place: "1.5x" is 1 + 5/100, and
  // "1.5E2" is 1 + 52/1000, since e and d start an exponent but E does not.
  for (const Case& c : {Case{"12.345e-2", 0.12345}, Case{"0.05", 0.05}, Case{"-1.5", -1.5}, Case{"3", 3.0},
                        Case{".5", 0.5}, Case{"", 0.0}, Case{"1.5x", 1.05}, Case{"0.05\r", 0.005},
                        Case{"1.5E2", 1.052}, Case{"2e3", 2000.0}, Case{"1.5d1", 15.0}}) {
    EXPECT_NEAR(Public::my_atof(c.text), c.value, 1e-12 * std::fabs(c.value) + 1e-15) << c.text;
  }
}

TEST(PublicText, ItoaStrrevAndSlashes) {
  char buf[16];
  EXPECT_STREQ(Public::my_itoa(-305, buf, 10), "-305");
  EXPECT_EQ(Public::my_itoa(5, buf, 16), nullptr);
  EXPECT_STREQ(buf, "");
  char text[] = "abc";
  Public::my_strrev(text);
  EXPECT_STREQ(text, "cba");
  // At 3001 characters the text keeps its last character; a reversal would put an 'a' there.
  std::string long_text(3001, 'a');
  long_text.back() = 'b';
  Public::my_strrev(long_text.data());
  EXPECT_EQ(long_text.back(), 'b');
  char path[] = "a\\b\\c";
  Public::backslash_to_slash(path);
  EXPECT_STREQ(path, "a/b/c");
}

TEST(PublicFiles, CopyFileAddsOneEmptyLine) {
  TempDir dir;
  auto src = dir.path() / "in.txt";
  auto dst = dir.path() / "out.txt";
  std::ofstream(src) << "one\ntwo\nthree\n";
  EXPECT_EQ(Public::copy_file(dst.c_str(), src.c_str()), 1);
  EXPECT_EQ(read_file(dst), "one\ntwo\nthree\n\n");
  auto missing_dst = dir.path() / "none_out.txt";
  EXPECT_EQ(Public::copy_file(missing_dst.c_str(), (dir.path() / "none.txt").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(missing_dst));
}

TEST(PublicFiles, MkdirAndDeleteFile) {
  TempDir dir;
  auto sub = dir.path() / "res";
  EXPECT_EQ(Public::my_mkdir(sub.c_str()), 1);
  EXPECT_TRUE(std::filesystem::is_directory(sub));
  // A folder that already exists counts as success, as does deleting a missing file below.
  EXPECT_EQ(Public::my_mkdir(sub.c_str()), 1);
  auto f = sub / "x.txt";
  std::ofstream(f) << "data";
  EXPECT_EQ(Public::delete_file(f.c_str()), 1);
  EXPECT_FALSE(std::filesystem::exists(f));
  EXPECT_EQ(Public::delete_file(f.c_str()), 1);
}

TEST(PublicFiles, FailedDeleteKeepsTheContent) {
  TempDir dir;
  auto f = dir.path() / "kept.txt";
  std::ofstream(f) << "precious";
  // Without write permission on the folder the file cannot be unlinked, though its content could
  // still be truncated.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  Public::delete_file(f.c_str());
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  // A privileged user can delete despite the permissions, so the content is compared only if the
  // file remains.
  if (std::filesystem::exists(f)) {
    EXPECT_EQ(read_file(f), "precious");
  }
}

}  // namespace
