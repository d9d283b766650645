#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/byte_scan.h"

namespace {

// Every position of the wanted characters, in order, against a plain search.
TEST(ByteScan, FinderGivesEveryWantedPositionInOrder) {
  const std::string text = "s1_h1 1 ACGT\tACGTACGTACGTACGTACGT#x y\r\r" + std::string(40, 'A') + " ";
  for (const std::string wanted : {" ", " \t", " \t\r#", "#", "Z"}) {
    ByteFinder finder(text, wanted);
    std::vector<std::size_t> found, expected;
    for (std::size_t i = finder.next(0); i < text.size(); i = finder.next(i + 1)) found.push_back(i);
    for (std::size_t i = text.find_first_of(wanted); i != std::string::npos; i = text.find_first_of(wanted, i + 1))
      expected.push_back(i);
    EXPECT_EQ(found, expected) << wanted;
    EXPECT_EQ(finder.next(text.size()), text.size());
  }
}

TEST(ByteScan, ContainsIgnoringTheCaseOfTheText) {
  EXPECT_TRUE(contains_upper_case("    samplename=\"pop1\"", "SAMPLENAME"));
  EXPECT_TRUE(contains_upper_case("ACGT [Structure]", "[STRUCTURE]"));
  EXPECT_TRUE(contains_upper_case("x[MANTEL]", "[MANTEL]"));
  EXPECT_FALSE(contains_upper_case("SAMPLENAM", "SAMPLENAME"));
  EXPECT_FALSE(contains_upper_case("SSAMPLE NAME", "SAMPLENAME"));
  EXPECT_FALSE(contains_upper_case("[MANTEL", "[MANTEL]"));
  EXPECT_TRUE(contains_upper_case("", ""));
}

// The first byte below 0x20 wherever it lies in a block of 128 (the first, a later one, or
// the rest after the last whole block), after bytes just above it and high bytes; none in
// a text of blanks, letters and bytes of 0x80 or more.
TEST(ByteScan, FindsTheFirstControlCharacter) {
  const std::string part = "ACGT ~ \x7f\x80\xff\xc3\xa9 0123456789abcdefghij";
  std::string plain;
  for (int k = 0; k < 9; ++k) plain += part;
  EXPECT_EQ(find_control_character(plain), std::string_view::npos);
  EXPECT_EQ(find_control_character(""), std::string_view::npos);
  for (std::size_t at = 0; at < plain.size(); ++at)
    for (const char c : {'\0', '\t', '\n', '\r', '\x1f'}) {
      std::string text = plain;
      text[at] = c;
      text += '\x01';  // a later one is not the first
      EXPECT_EQ(find_control_character(text), at) << at << " " << static_cast<int>(c);
    }
}

// The first difference at or after a position, wherever it lies against the blocks of 128
// and the words of eight (checked against a plain search), and the shorter length where
// one text is the start of the other.
TEST(ByteScan, FindsTheNextDifference) {
  std::string base;
  for (int k = 0; k < 300; ++k) base += "ACGT"[(k * 7 + k / 5) % 4];
  const auto plain = [](const std::string& a, const std::string& b, std::size_t from) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = from; i < n; ++i)
      if (a[i] != b[i]) return i;
    return n;
  };
  for (std::size_t at = 0; at < base.size(); ++at) {
    std::string other = base;
    other[at] = 'N';
    other[(at * 13 + 71) % base.size()] = '-';
    for (const std::size_t from : {std::size_t{0}, std::size_t{1}, at, at + 1, std::size_t{129}})
      ASSERT_EQ(next_difference(base, other, from), plain(base, other, from)) << at << " " << from;
  }
  EXPECT_EQ(next_difference(base, base, 0), base.size());
  EXPECT_EQ(next_difference(base, base.substr(0, 200), 0), 200u);
  EXPECT_EQ(next_difference(base.substr(0, 7), base, 3), 7u);
  EXPECT_EQ(next_difference(base, base, 1000), base.size());
}

// Equal texts are passed over in whole blocks of 128 bytes: the scan stops at the start
// of the block that holds the difference, or where less than a block is left.
TEST(ByteScan, PassesOverEqualBlocksWhole) {
  const std::string a(1000, 'A');
  std::string b = a;
  b[700] = 'C';
  EXPECT_EQ(end_of_equal_blocks(a, b, 0), 640u);
  EXPECT_EQ(end_of_equal_blocks(a, b, 10), 650u);
  EXPECT_EQ(end_of_equal_blocks(a, b, 701), 957u);  // 701 + 2 blocks; 43 bytes left
  EXPECT_EQ(end_of_equal_blocks(a, a, 0), 896u);
  EXPECT_EQ(end_of_equal_blocks(a, b, 2000), 1000u);
}

// The blocks of 128 bytes that pass a test of every byte are passed over whole: each scan
// stops at the start of the block that holds the first byte failing it (at 700 here), or
// where less than a block is left; every byte that fails it stops it, none that passes.
TEST(ByteScan, PassesOverBlocksOfBasesUpperCaseOrAscii) {
  struct Case {
    const char* name;
    std::size_t (*scan)(std::string_view, std::size_t);
    std::string passing;
    std::string failing;
  };
  const std::vector<Case> cases = {
      {"bases", end_of_base_blocks, "ACGTacgt", std::string("NnRU-? #\0\xC1\xE3", 11)},
      {"upper case", end_of_upper_case_blocks, "ACGTNZ`-?@[\x80\xE1\xFF", "acgtnz{~\x7F"},
      {"ascii", end_of_ascii_blocks, std::string("ACGT\0\x7F\t <>", 10), "\x80\xC3\xA9\xFF"},
  };
  for (const Case& c : cases) {
    std::string clear;
    for (std::size_t k = 0; k < 1000; ++k) clear += c.passing[k % c.passing.size()];
    EXPECT_EQ(c.scan(clear, 0), 896u) << c.name;
    EXPECT_EQ(c.scan(clear, 10), 906u) << c.name;
    EXPECT_EQ(c.scan(clear, 2000), 1000u) << c.name;
    for (const char bad : c.failing) {
      std::string text = clear;
      text[700] = bad;
      EXPECT_EQ(c.scan(text, 0), 640u) << c.name << " " << static_cast<int>(bad);
      EXPECT_EQ(c.scan(text, 10), 650u) << c.name << " " << static_cast<int>(bad);
      EXPECT_EQ(c.scan(text, 701), 957u) << c.name << " " << static_cast<int>(bad);
    }
  }
}

}  // namespace
