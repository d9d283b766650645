#include <gtest/gtest.h>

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

}  // namespace
