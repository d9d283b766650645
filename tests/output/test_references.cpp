#include <gtest/gtest.h>

#include <sstream>

#include "output/references.h"
#include "output/xml_tag.h"

namespace {

struct XmlModeGuard {
  bool saved = xml_output;
  explicit XmlModeGuard(bool xml) { xml_output = xml; }
  ~XmlModeGuard() { xml_output = saved; }
};

std::string reference(bool xml, const char* key, int mode) {
  XmlModeGuard guard(xml);
  std::ostringstream out;
  write_reference(out, key, mode);
  return out.str();
}

std::string labelled(bool xml, const char* key) {
  XmlModeGuard guard(xml);
  std::ostringstream out;
  write_labelled_reference(out, key);
  return out.str();
}

}  // namespace

TEST(References, LookUpIsExactAndCaseSensitive) {
  EXPECT_EQ(get_reference_citation("Tajima_1989"), "Tajima, F. (1989).");
  EXPECT_EQ(get_reference_citation("Weir_and_Cockerham_1984"), "Weir, B.S. and C.C. Cockerham (1984).");
  EXPECT_EQ(get_reference_citation("Broyden_1965"), "Broyden, C.G. (1965).");
  EXPECT_EQ(get_reference_citation("tajima_1989"), "");
  EXPECT_EQ(get_reference_citation("TAJIMA_1989"), "");
  EXPECT_EQ(get_reference_citation("Tajima_198"), "");
  EXPECT_EQ(get_reference_citation("Tajima_19899"), "");
  EXPECT_EQ(get_reference_citation(""), "");
  EXPECT_EQ(get_reference_citation("Quux_2000"), "");
}

TEST(References, WriteReferenceInHtmlAndEachXmlMode) {
  const std::string c = "Fu, Y.-X. (1997).";
  EXPECT_EQ(reference(false, "Fu_1997", 0), "           <i>" + c + "</i>\n");
  EXPECT_EQ(reference(false, "Fu_1997", 7), "           <i>" + c + "</i>\n");
  EXPECT_EQ(reference(true, "Fu_1997", 0), "</data>\n<Reference>" + c + "</Reference>\n");
  EXPECT_EQ(reference(true, "Fu_1997", 1), "<Reference>" + c + "</Reference>\n");
  EXPECT_EQ(reference(true, "Fu_1997", 2), "<Reference>" + c + "</Reference>\n<data>\n");
  EXPECT_EQ(reference(true, "Fu_1997", 3), "");
  EXPECT_EQ(reference(true, "Fu_1997", -1), "");
}

TEST(References, ReferenceLineIsTheMiddleOfABlock) {
  for (const bool xml : {false, true}) {
    XmlModeGuard guard(xml);
    std::ostringstream line;
    write_reference_line(line, "Kimura_1980");
    EXPECT_EQ(line.str(), xml ? "<Reference>Kimura, M. (1980).</Reference>\n" : "           <i>Kimura, M. (1980).</i>\n");
  }
}

TEST(References, UnknownKeyWritesTheFrameAroundAnEmptyCitation) {
  EXPECT_EQ(reference(false, "fu_1997", 0), "           <i></i>\n");
  EXPECT_EQ(reference(true, "fu_1997", 1), "<Reference></Reference>\n");
  EXPECT_EQ(labelled(false, ""), "Reference: <i></i>\n");
}

TEST(References, LabelledReference) {
  EXPECT_EQ(labelled(false, "Prim_1957"), "Reference: <i>Prim, R.C. (1957).</i>\n");
  EXPECT_EQ(labelled(true, "Prim_1957"),
            "Reference: </data>\n<Reference>Prim, R.C. (1957).</Reference>\n<data>\n");
}
