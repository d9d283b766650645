/*
 * Checks how get_qstring takes one value from a stream, whether in double quotes, in single quotes
 * or bare, and where it leaves the stream. Each case compares the result, the value if one was
 * read, and the exact remaining text.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "input/get_qstring.h"
#include "input/log_capture.h"

namespace {

struct QCase {
  const char* input;
  int result;
  const char* value;  // expected value when read
  const char* rest;   // what the stream still holds
};

// A closing brace stops the read and stays in the stream, whereas a slash ends the value and the
// rest of that word is dropped: "word2/cut more" leaves "more".
TEST(GetQString, ValueKinds) {
  const QCase cases[] = {
      {"  \"pop A\" \"B\"", 1, "pop A", " \"B\""},
      {"\t\r\n# comment\n  \"x\"\n", 1, "x", "\n"},
      {"# only a comment\n'c' rest", 1, "c", " rest"},
      {"word2/cut more\n", 1, "word2", "more\n"},
      {"abc}\n", 1, "abc", "}\n"},
      {"} \"A\"", 0, "", "} \"A\""},
      {"\"unclosed", 0, "", ""},
      {"last", 0, "", ""},  // a bare value must end before the input does
  };
  for (const QCase& c : cases) {
    std::istringstream is(c.input);
    my_string value;
    EXPECT_EQ(get_qstring(is, value), c.result) << c.input;
    if (c.result) {
      EXPECT_EQ(value, c.value) << c.input;
    }
    is.clear();
    // Raw buffer iterators keep blanks and line ends, which >> would skip.
    std::string rest((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rest, c.rest) << c.input;
  }
}

TEST(GetQString, QuotedCharacterLongerThanOneIsAnError) {
  zeltest::LogCapture log;
  std::istringstream is("'ab' x");
  my_string value;
  EXPECT_EQ(get_qstring(is, value), 0);
  EXPECT_NE(log.text().find("from function \"get_qstring(ifstream& ifs, my_string& s)\" : unable to read a "
                            "character in input file"),
            std::string::npos)
      << log.text();
}

}  // namespace
