#include <gtest/gtest.h>

#include <string_view>

#include "input/section_lines.h"

namespace {

// Which upper-cased lines open a section: the samples' header is found as every other
// header is, with its brackets, wherever the line holds it.
TEST(SectionLines, HeadersAreFoundWithTheirBrackets) {
  struct Case {
    std::string_view line;
    bool samples;
    bool section;
  } const cases[] = {
      {"  [[SAMPLES]]", true, true},
      {"[SAMPLES] # THE DATA", true, true},
      {"SAMPLENAME=\"SAMPLES\"", false, false},
      {"  [[STRUCTURE]]", false, true},
      {"  [[DISTANCEMATRIX]]", false, true},
      {"  MATRIXDATA=EXTERN \"DISTANCEMATRIX.TXT\"", false, false},
      {"[DATA]", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(starts_samples(c.line), c.samples) << c.line;
    EXPECT_EQ(starts_section(c.line), c.section) << c.line;
  }
}

}  // namespace
