/*
 * Compares the XML fragments that tags and the free writer functions produce with exact expected
 * strings, spaces and line breaks included. Opening texts embed the process-wide run_time_tag, so
 * tests expecting "not set yet" depend on its initial value still being in place. The test that
 * changes it therefore restores it on exit.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "output/xml_tag.h"

namespace {

// Restores the process-wide run time after a test that sets it.
struct RunTimeGuard {
  // Read when the guard is constructed, so declare the guard before assigning run_time_tag.
  my_string saved = run_time_tag;
  ~RunTimeGuard() { run_time_tag = saved; }
};

}  // namespace

TEST(XmlTag, OpenTextBeforeAnyRunCarriesNotSetYet) {
  EXPECT_EQ(run_time_tag, "not set yet");
  EXPECT_EQ(XmlTag("hapDistMatrix").open_text(),
            "</data> <hapDistMatrix time=\"not set yet\">\n");
}

TEST(XmlTag, AttributeWrittenOnlyWhenNameAndValueAreBothSet) {
  RunTimeGuard guard;
  run_time_tag = "13/12/26 at 04:33:12";
  struct Case {
    const char* attribute_name;
    const char* attribute_value;
    const char* expected;
  };
  // With either half empty, the whole attribute goes, its leading space included, while time
  // stays.
  const Case cases[] = {
      {"pop", "sample 1", "</data> <obsHapFreq pop=\"sample 1\" time=\"13/12/26 at 04:33:12\">\n"},
      {"pop", "", "</data> <obsHapFreq time=\"13/12/26 at 04:33:12\">\n"},
      {"", "sample 1", "</data> <obsHapFreq time=\"13/12/26 at 04:33:12\">\n"},
  };
  for (const auto& c : cases) {
    XmlTag tag("obsHapFreq");
    tag.attribute_name = c.attribute_name;
    tag.attribute_value = c.attribute_value;
    EXPECT_EQ(tag.open_text(), c.expected) << c.attribute_name << "/" << c.attribute_value;
  }
}

TEST(XmlTag, SampleNameIsEscapedInTheAttribute) {
  XmlTag tag("obsHapFreq");
  tag.attribute_name = "pop";
  // The line break must become &#10; because an XML parser turns a raw one inside an attribute
  // into a space.
  tag.attribute_value = "a<b & \"c\"\nd";
  EXPECT_EQ(tag.open_text(),
            "</data> <obsHapFreq pop=\"a&lt;b &amp; &quot;c&quot;&#10;d\" time=\"not set yet\">\n");
}

TEST(XmlTag, ElementTexts) {
  EXPECT_EQ(xml_close_to_data_text("pairDistPopLabels"), "</pairDistPopLabels> <data>\n");
  EXPECT_EQ(xml_open_tag_text("Zelmoran"), "<Zelmoran>\n");
  EXPECT_EQ(root_tag.close_text(), "</Zelmoran>\n");
  EXPECT_EQ(data_tag.name, "data");
  EXPECT_EQ(header_tag.name, "header");
  EXPECT_EQ(reference_tag.name, "reference");
  EXPECT_TRUE(root_tag.attribute_name.is_empty());
}

TEST(XmlTag, HeaderAndAnchorLineStandBetweenDataElements) {
  std::ostringstream out;
  write_xml_header(out, "Zelmoran results");
  EXPECT_EQ(out.str(), "\n</data>\n\n<header>\nZelmoran results\n</header>\n<data>\n\n");
  // Empties the buffer so that the next comparison sees the anchor line alone.
  out.str("");
  write_xml_anchor_line(out, "13_12_26at04_33_12_run_information");
  EXPECT_EQ(out.str(),
            "</data>\n\n <A NAME=\"13_12_26at04_33_12_run_information\" id=\"13_12_26at04_33_12_run_information\"></A> "
            "\n<data>\n\n");
}
