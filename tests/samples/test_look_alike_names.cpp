#include <gtest/gtest.h>

#include <string>

#include "samples/look_alike_names.h"

namespace {

// Names alike on screen: blanks (also tab and no-break space) at their ends, and the
// accented letters of Latin-1 written precomposed or as letter and combining accent.
// Other letters, accents or places of a blank make names of their own.
TEST(LookAlikeNames, BlanksAtTheEndsAndUnicodeFormsOnly) {
  struct Case {
    std::string a;
    std::string b;
    bool alike;
  };
  const Case cases[] = {
      {"pop2", "pop2 ", true},
      {" pop2", "pop2", true},
      {"pop2\t", "\u00A0pop2", true},
      {"caf\u00E9", "cafe\u0301", true},            // é: e and the acute accent
      {"\u00C9cole", "E\u0301cole", true},          // É: E and the acute accent
      {"Ni\u00F1o \u00E7a", "Nin\u0303o c\u0327a", true},  // ñ and ç
      {"\u00FF", "y\u0308", true},                  // ÿ: y and the diaeresis
      {"\u00C5 ", "A\u030A", true},                 // Å: A and the ring
      {"caf\u00E9", "cafe", false},
      {"caf\u00E9", "cafe\u0300", false},           // the grave accent is another one
      {"pop 2", "pop2", false},
      {"Pop2", "pop2", false},
      {"\u00E6", "ae", false},                      // æ has no decomposition
      {"a\xC3", "a\xC3", true},                     // a byte that is no UTF-8 is itself
      {"a\xC3", "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(names_look_alike(c.a, c.b), c.alike);
    EXPECT_EQ(names_look_alike(c.b, c.a), c.alike);
  }
}

}  // namespace
