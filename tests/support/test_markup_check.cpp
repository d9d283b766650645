/*
 * Pins down two markup helpers on short literals: one returns an empty string for well-formed XML
 * and otherwise a message, the other gathers the tag names of an HTML text into a set.
 */
#include <gtest/gtest.h>

#include "support/markup_check.h"

namespace {

TEST(MarkupCheck, XmlWellFormedness) {
  struct Case {
    const char* document;
    bool well_formed;
  } cases[] = {
      {"<?xml version=\"1.0\"?>\n<!--c-->\n<r a=\"1\" b='&lt;'><d>x &amp; y &#39; &#x41;</d><e/></r>\n", true},
      {"<r><![CDATA[a < b & c]]></r>", true},
      {"<r>a < b</r>", false},
      {"<r>a & b</r>", false},
      {"<r>&nbsp;</r>", false},
      {"<r a=\"<\"></r>", false},
      {"<r a=\"1\" a=\"2\"></r>", false},
      {"<r a=1></r>", false},
      {"<r><d></r></d>", false},
      {"<r><d></r>", false},
      {"<r></r><r></r>", false},
      {"text<r></r>", false},
      {"<r><!-- a -- b --></r>", false},
      {"<r>]]></r>", false},
      {"", false},
      {"<r></data>3</r>", false},
      {"<r>a\fb</r>", false},
      {"<r a=\"\x1b\"/>", false},
      {"<r>\ta\r\n</r>", true},
  };
  // Only the emptiness of the message is compared, so its wording is free here.
  for (const Case& c : cases)
    EXPECT_EQ(zeltest::xml_well_formedness_error(c.document).empty(), c.well_formed) << c.document;
  EXPECT_EQ(zeltest::xml_well_formedness_error("<r>\n\n<d>\n</r>"), "line 4: end tag </r> closes <d>");
}

TEST(MarkupCheck, HtmlTagNames) {
  // Names come back in lower case, so PRE and pre are one entry; the commented <zz>, the escaped b
  // and the bare "< 3" give none.
  EXPECT_EQ(zeltest::html_tag_names("<HTML><!-- <zz> --><PRE>a &lt;b&gt; < 3 <A NAME=\"x\"></A></pre>"),
            (std::set<std::string>{"a", "html", "pre"}));
  // An end tag counts without its start tag, and a name may hold digits.
  EXPECT_EQ(zeltest::html_tag_names("1 <zz2> </data>"), (std::set<std::string>{"data", "zz2"}));
}

}  // namespace
