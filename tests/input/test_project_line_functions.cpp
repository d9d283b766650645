/*
 * Tests the helpers that take a project file apart line by line: finding the '=', taking the
 * quoted text or the number after it, narrowing a double to an int and reading lines with a
 * running count. The functions that complain about a line are given its number and the keyword,
 * and put both in the message. Several of them write to their target even when they report
 * failure, so the tests check the target and the return code separately.
 */
#include <gtest/gtest.h>

#include <ios>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>

#include "input/log_capture.h"
#include "input/project_line_functions.h"

namespace {

using zeltest::LogCapture;

TEST(ProjectLineFunctions, EqualSignPositionAndMissingSign) {
  LogCapture log;
  // The result is the index of the sign: nine letters and a blank come before it, hence 10.
  // Because 0 also stands for a missing sign, only the log separates that from a line starting
  // with '='.
  EXPECT_EQ(checkForPresenceOfEqualSign("NbSamples = 3", "NbSamples", 4), 10);
  EXPECT_EQ(checkForPresenceOfEqualSign("=3", "NbSamples", 5), 0);
  EXPECT_EQ(log.text(), "");  // a leading '=' gives 0 without a message
  EXPECT_EQ(checkForPresenceOfEqualSign("NbSamples 3", "NbSamples", 7), 0);
  EXPECT_EQ(log.text(),
            "   1 #[WARNING # 1] from function \"checkForPresenceOfEqualSign(...)\" : missing '=' sign in keyword "
            "definition in project file\n"
            "\tProject file, Line #7 : Missing equal sign after keyword 'NbSamples'\n");
}

struct StringCase {
  const char* line;
  int result;
  const char* value;
  const char* log_tail;  // the "Project file" line, or "" when none
};

TEST(ProjectLineFunctions, StringForm) {
  // A failed read still replaces the target: "Title=abc" returns 0 and leaves "abc". A
  // single-quoted value ends at the next single quote, so doubling the quote does not escape it
  // and 'it''s' gives "it".
  const StringCase cases[] = {
      {"Title=\"a b\"", 1, "a b", ""},
      {"Title = \"\"", 1, "", ""},
      {"Title='x' \"y\"", 1, "y", ""},  // the double quote wins
      {"Title='it''s'", 1, "it", ""},
      {"Title=abc", 0, "abc", "\tProject file, Line #9 : No open quote after keyword 'Title'\n"},
      {"Title=\"abc", 0, "abc",
       "\tProject file, Line #9 : Opened quote not closed after keyword 'Title'. Unable to assign value to "
       "key...\n"},
      // The value starts after the first '=', even one inside the quotes.
      {"Title \"k=v\"", 0, "",
       "\tProject file, Line #9 : Opened quote not closed after keyword 'Title'. Unable to assign value to "
       "key...\n"},
  };
  for (const StringCase& c : cases) {
    // A new capture for each case makes the warning number 1 every time, as the expected text
    // requires.
    LogCapture log;
    my_string target = "old";
    EXPECT_EQ(readStringContent(c.line, target, "Title", 9), c.result) << c.line;
    EXPECT_EQ(target, c.value) << c.line;
    const std::string text = log.text();
    if (*c.log_tail == '\0') {
      EXPECT_EQ(text, "") << c.line;
    } else {
      EXPECT_NE(text.find("#[WARNING # 1] from function \"readStringContent(...)\" : bad value assigned to "
                          "keyword in project file\n"),
                std::string::npos)
          << c.line;
      EXPECT_TRUE(text.ends_with(c.log_tail)) << text;
    }
  }
}

struct NumberCase {
  const char* line;
  int result;
  double value;
};

TEST(ProjectLineFunctions, NumberForm) {
  // Anything after the number makes the result 0 but keeps the number, as with "3 " or a carriage
  // return left by a DOS line end. Text, overflow, nan and infinity give 0.0. Nothing after the
  // '=' counts as a valid 0.
  const NumberCase cases[] = {
      {"NbSamples=3", 1, 3.0},     {"NbSamples = 3", 1, 3.0},   {"NbSamples=2.5e1", 1, 25.0},
      {"NbSamples=-4", 1, -4.0},   {"NbSamples=3 ", 0, 3.0},    {"NbSamples=3\r", 0, 3.0},
      {"NbSamples=abc", 0, 0.0},   {"NbSamples=1e999", 0, 0.0}, {"NbSamples=nan", 0, 0.0},
      {"NbSamples=-inf", 0, 0.0},  {"NbSamples=", 1, 0.0},
  };
  for (const NumberCase& c : cases) {
    LogCapture log;
    // No case expects 99, so the comparison shows that the target is written on failure too.
    double target = 99.0;
    // The type of the target picks the overload: a double here, a my_string in the test above.
    EXPECT_EQ(readStringContent(my_string(c.line), target, "NbSamples", 12), c.result) << c.line;
    EXPECT_EQ(target, c.value) << c.line;
    const std::string text = log.text();
    if (c.result == 1)
      EXPECT_EQ(text, "") << c.line;
    else
      EXPECT_TRUE(text.ends_with("\tProject file, Line #12 : Bad value after keyword 'NbSamples'\n")) << text;
  }
}

TEST(ProjectLineFunctions, ContentAfterEqualSign) {
  my_string target;
  // The blank after the sign is kept. Without a sign the whole line is handed back, also with
  // result 1, so the result does not tell the two apart.
  EXPECT_EQ(readContentAfterEqualSign("DATATYPE = DNA", target, "DataType", 1), 1);
  EXPECT_EQ(target, " DNA");
  EXPECT_EQ(readContentAfterEqualSign("DATATYPE DNA", target, "DataType", 1), 1);
  EXPECT_EQ(target, "DATATYPE DNA");
}

TEST(ProjectLineFunctions, TruncationRefusesWhatAnIntCannotHold) {
  int out = 7;
  // The fraction is cut off towards zero, so -2.9 becomes -2 and not -3.
  EXPECT_TRUE(truncate_to_int(2.9, out));
  EXPECT_EQ(out, 2);
  EXPECT_TRUE(truncate_to_int(-2.9, out));
  EXPECT_EQ(out, -2);
  // 3e9 lies beyond the largest 32-bit int, 2147483647. A refused value leaves the output as it
  // was, still -2 at the end.
  EXPECT_FALSE(truncate_to_int(3e9, out));
  EXPECT_FALSE(truncate_to_int(-3e9, out));
  EXPECT_EQ(out, -2);
}

TEST(ProjectLineFunctions, CountedLineReadsALongLineWhole) {
  LogCapture log;
  // Longer than the longest line once read (1001099 characters).
  const std::string long_line(1200000, 'x');
  // The short line after the long one shows that no remainder is taken for a line of its own: the
  // third read gives "last" and the count is 3.
  std::istringstream in("short\n" + long_line + "\nlast\n");
  my_string line;
  int counter = 0;
  EXPECT_TRUE(read_counted_line(in, line, counter, "Test()"));
  EXPECT_EQ(line, "short");
  EXPECT_TRUE(read_counted_line(in, line, counter, "Test()"));
  EXPECT_EQ(line.str(), long_line);
  EXPECT_TRUE(read_counted_line(in, line, counter, "Test()"));
  EXPECT_EQ(line, "last");
  EXPECT_EQ(counter, 3);
  EXPECT_EQ(log.text(), "");
}

// A stream buffer whose file fails on reading, as a disk that reports an I/O error.
struct FailingBuffer : std::streambuf {
  // Input functions of std::istream catch an exception from the buffer and set badbit unless the
  // stream was told to rethrow. The test therefore expects a false result and not an exception.
  int_type underflow() override { throw std::ios_base::failure("I/O error"); }
};

TEST(ProjectLineFunctions, CountedLineFailsOnAReadErrorOfTheFile) {
  LogCapture log;
  FailingBuffer buffer;
  std::istream in(&buffer);
  my_string line;
  int counter = 0;
  EXPECT_FALSE(read_counted_line(in, line, counter, "Test()"));
  EXPECT_EQ(counter, 1);
  const std::string text = log.text();
  EXPECT_NE(text.find("\tLine #1 cannot be read from the file. Aborting reading.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("#[ERROR # 1] from function \"Test()\" : unable to read a character in input file"),
            std::string::npos)
      << text;
}

}  // namespace
