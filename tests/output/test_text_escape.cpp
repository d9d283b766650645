#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

#include "output/text_escape.h"

namespace {

// A name from the data takes its column as the plain name would: the padding is
// counted on the name as it reads, the name itself goes out escaped.
TEST(TextEscape, MarkupTextKeepsTheColumn) {
  struct Case {
    const char* name;
    int width;
    bool left;
    char fill;
    const char* written;
  } cases[] = {
      {"a<b", 6, false, ' ', "   a&lt;b"},
      {"a<b", 6, true, ' ', "a&lt;b   "},
      {"x&'y", 5, false, '.', ".x&amp;&#39;y"},
      {"\"q\"", 0, false, ' ', "&quot;q&quot;"},
      {"longer", 3, false, ' ', "longer"},
      {"", 2, false, ' ', "  "},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    out << std::setfill(c.fill) << (c.left ? std::left : std::right) << std::setw(c.width) << as_markup(c.name)
        << "|";
    // The width is used up by the name, as by any other field.
    EXPECT_EQ(out.str(), std::string(c.written) + "|") << c.name;
  }
}

}  // namespace
