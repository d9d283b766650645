#include <gtest/gtest.h>

#include <string>

#include "input/microsat_size_text.h"

namespace {

// Sizes lose their leading zeros; zeros alone are the missing allele only where '0' is
// the missing-data character; what is no whole number stays for the check to name; the
// separators and blanks stay where they are.
TEST(MicrosatSizeText, SizesAreWrittenWithoutLeadingZeros) {
  struct Case {
    const char* text;
    char separator;
    char missing;
    const char* canonical;
  };
  const Case cases[] = {
      {"095 120", ' ', '?', "95 120"},
      {"95  0120\t007", ' ', '?', "95  120\t7"},
      {"095/100", '/', '?', "95/100"},
      {"00 095", ' ', '0', "0 95"},
      {"000 0", ' ', '0', "0 0"},
      {"00 095", ' ', '?', "00 95"},
      {"-095 0A9 ? 0", ' ', '?', "-095 0A9 ? 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(canonical_microsat_text(c.text, c.separator, c.missing), c.canonical) << c.text;
}

}  // namespace
