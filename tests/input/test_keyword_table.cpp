/*
 * Checks the small stream readers under the keyword grammar: values, words, line ends, comments,
 * keys, section headers and braced lists. Besides the return code and the value, many cases
 * compare what is left in the stream, because the readers work in a chain and each starts where
 * the one before it stopped. A typical path is get_identifier up to the '=', a value reader right
 * after it, and discard_line for a value nobody wants. The position functions move through whole
 * sections in the same way.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "input/keyword_table.h"
#include "input/log_capture.h"

namespace {

// Clears the end or fail state and then takes everything unread, blanks and newlines included.
// This uses up the stream, so checks of its state or further reads must come first.
std::string rest_of(std::istream& is) {
  is.clear();
  return std::string((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
}

bool logged(const zeltest::LogCapture& log, const std::string& piece) {
  return log.text().find(piece) != std::string::npos;
}

TEST(KeywordTable, IntegerAndCharacterValues) {
  struct Case {
    const char* input;
    int result;
    int value;
    const char* rest;
  };
  const Case ints[] = {
      {"5\nNext", 1, 5, "\nNext"},
      {"\t\r42 x", 1, 42, " x"},  // tabs and carriage returns before it are passed over
      {" 5\n", 0, -1, "5\n"},     // a blank ends the read (consumed)
      {"-3\n", 0, -1, "3\n"},
      {"\n7", 0, -1, "7"},        // the line ends first
      {"12", 0, 12, ""},          // the stream is no longer good after it
  };
  for (const Case& c : ints) {
    std::istringstream is(c.input);
    // No case expects -1 from a successful read, so it shows that a failed read left the target
    // alone. The input "12" is the exception: 12 is stored although the result is 0.
    int value = -1;
    EXPECT_EQ(read_int_value(is, value), c.result) << c.input;
    EXPECT_EQ(value, c.value) << c.input;
    EXPECT_EQ(rest_of(is), c.rest) << c.input;
  }

  const Case chars[] = {
      {"'?' x", 1, '?', " x"},
      {"  \"-\"\n", 1, '-', "\n"},
      {"?\n", 0, 0, "?\n"},   // a bare character is left to be read again
      {"'ab'", 0, 0, "ab'"},  // no closing quote after one character: both put back
      {"\n'x'", 0, 0, "'x'"},
  };
  for (const Case& c : chars) {
    std::istringstream is(c.input);
    char value = 0;
    EXPECT_EQ(read_char_value(is, value), c.result) << c.input;
    if (c.result) {
      EXPECT_EQ(value, static_cast<char>(c.value)) << c.input;
    }
    EXPECT_EQ(rest_of(is), c.rest) << c.input;
  }
}

TEST(KeywordTable, EndOfLineAndWords) {
  struct Case {
    const char* input;
    int result;
    const char* rest;
  };
  // On success the newline is consumed and the next line is ready. On failure only the leading
  // blanks are gone and "x" can still be read. An empty input counts as a line end.
  const Case ends[] = {
      {"   \nKey", 1, "Key"}, {"  # comment\nKey", 1, "Key"}, {"  x\n", 0, "x\n"}, {"", 1, ""}};
  for (const Case& c : ends) {
    std::istringstream is(c.input);
    EXPECT_EQ(is_end_of_line(is), c.result) << c.input;
    EXPECT_EQ(rest_of(is), c.rest) << c.input;
  }

  // Words are returned in lower case and end at the first blank.
  std::istringstream words("  One_By_One rest\n");
  my_string word;
  EXPECT_EQ(read_word_value(words, word), 1);
  EXPECT_EQ(word, "one_by_one");
  // The newline stays in the stream: a missing word must not be filled from the following line,
  // here "TABLE".
  std::istringstream none("   \nTABLE");
  EXPECT_EQ(read_word_value(none, word), 0);
  EXPECT_EQ(rest_of(none), "\nTABLE");
}

TEST(KeywordTable, SkipCommentsStopsAtExpectedCharactersOnly) {
  zeltest::LogCapture log;
  // The character that stops the skipping is not consumed, so it must be the first one left: the
  // start of a key, a bracket, a closing brace or a quote. If nothing were left, rest[0] would be
  // the null character and the search would fail cleanly.
  for (const char* input : {"# a comment line\n  Key=1", "#\nKey", "\n\n[Data]", "  }", "  \"x\"", "  'x'"}) {
    std::istringstream is(input);
    EXPECT_EQ(skip_comments(is), 1) << input;
    const std::string rest = rest_of(is);
    EXPECT_NE(std::string("K[}\"'").find(rest[0]), std::string::npos) << input << " -> " << rest;
  }
  // An unexpected character gives 0 and two log entries, a plain line naming it and a numbered
  // message.
  std::istringstream bad("\n%Key=1\n");
  EXPECT_EQ(skip_comments(bad), 0);
  EXPECT_TRUE(logged(log, " ** skip_comments:the character is not the expected one c:%\n"));
  EXPECT_TRUE(logged(log, "from function \"skip_comments(ifstream& ifs) (\"%\")\" : invalid character in input file"));
}

TEST(KeywordTable, GetIdentifier) {
  // The blank between the key and its '=' is not part of the key, and the comment line before the
  // second key is passed over.
  std::istringstream is("  NbSamples =3\n# comment\n\tDataType=DNA\n[Data]\n");
  my_string key;
  ASSERT_EQ(get_identifier(is, key), 1);
  EXPECT_EQ(key, "nbsamples");
  int value = 0;
  EXPECT_EQ(read_int_value(is, value), 1);  // the stream is right after the '='
  EXPECT_EQ(value, 3);
  ASSERT_EQ(get_identifier(is, key), 1);
  EXPECT_EQ(key, "datatype");
  // "DNA" has not been read yet. Without this call the next get_identifier would start at the
  // value instead of the next line.
  discard_line(is);
  EXPECT_EQ(get_identifier(is, key), 0);  // the next section's '[' stays in the stream
  EXPECT_EQ(key, "datatype");
  EXPECT_EQ(rest_of(is), "[Data]\n");

  // A name cut off by the end of input gives "*", whereas stopping at a section header above left
  // the key as it was.
  std::istringstream unfinished("Title");  // no '=' before the end of input
  EXPECT_EQ(get_identifier(unfinished, key), 0);
  EXPECT_EQ(key, "*");
  std::istringstream empty("  \n");
  key = "unchanged";
  EXPECT_EQ(get_identifier(empty, key), 0);
}

TEST(KeywordTable, KeywordTableHoldsTheGrammarsKeys) {
  // Pins the size of the table, so adding or removing a key means changing this number too.
  EXPECT_EQ(project_keywords.size(), 40u);
  for (const char* key : {"recessiveallele", "group", "nbsamples", "ymatrixlabels", "distmatmantel"})
    EXPECT_EQ(is_keyword(my_string(key)), 1) << key;
  // The lookup is exact and the table is in lower case. "NbSamples" is therefore no keyword until
  // it has been lower-cased, as get_identifier does.
  for (const char* word : {"NbSamples", "samplelocation", "", "ymatrixlabel"}) EXPECT_EQ(is_keyword(my_string(word)), 0) << word;
}

TEST(KeywordTable, NextSubsection) {
  zeltest::LogCapture log;
  // Words after a header and lines that are no header are passed over on the way to the next one.
  // An unknown name and the end of input both give NO_SUBSECTION, and only the logged message
  // tells them apart.
  std::istringstream is(
      "  # the samples\n  [[Samples]] trailing words\n SampleName=\"a\"\n[[Mantel]]\n [Structure]\n [[Things]]\nx\n");
  my_string name;
  EXPECT_EQ(get_next_subsection(is, name), SAMPLES_SUBSECTION);
  EXPECT_EQ(name, "samples");
  EXPECT_EQ(get_next_subsection(is, name), MANTEL_SUBSECTION);
  EXPECT_EQ(get_next_subsection(is, name), STRUCTURE_SUBSECTION);  // a known name between single brackets
  EXPECT_EQ(get_next_subsection(is, name), NO_SUBSECTION);
  EXPECT_TRUE(logged(log, "from function \"get_next_subsection() (\"things\"\" : numerical error"));
  EXPECT_EQ(get_next_subsection(is, name), NO_SUBSECTION);  // end of input: the state is cleared
  EXPECT_TRUE(is.good());
}

TEST(KeywordTable, PositionAfterSectionSubsectionAndKey) {
  zeltest::LogCapture log;
  const std::string text =
      "[Profile]\n Title=\"x\"\n[Data]\n [[Samples]]\n  SampleName=\"a\"\n  SampleSize=4\n [[Structure]]\n";
  std::istringstream is(text);
  // The search is nested: past [Profile] to the section, then to the subsection within it, then
  // over SampleName to the key. It stops right after the '=', so the 4 can be read at once.
  my_string section("DATA"), subsection("Samples"), key("SampleSize");
  ASSERT_EQ(position_after(is, section, subsection, key), 1) << log.text();
  EXPECT_EQ(section, "data");  // the arguments are lower-cased in place
  int value = 0;
  EXPECT_EQ(read_int_value(is, value), 1);
  EXPECT_EQ(value, 4);

  std::istringstream missing(text);
  // The section is found but the subsection is not, so the message carries stage 2. The section
  // search below fails at stage 1. The stream is left good after the failure.
  my_string s("Data"), b("Mantel"), k;
  EXPECT_EQ(position_after(missing, s, b, k), 0);
  EXPECT_TRUE(missing.good());
  EXPECT_TRUE(logged(log, "from function \"position_after() (2)\" : unable to find section in profile"));
  std::istringstream no_section(text);
  EXPECT_EQ(position_after_section(no_section, "mantel"), 0);
  EXPECT_TRUE(logged(log, "from function \"position_after() (1)\""));
}

// A line is discarded whole whatever its length: nothing of it is read as a key.
TEST(KeywordTable, LongLinesAreDiscardedWhole) {
  const std::string long_value(5000, 'A');
  // The "=y" at the end matters: if the line were dropped in pieces, the last piece would look
  // like a key with a value.
  std::istringstream is("[Other]\nx=" + long_value + "=y\n[Data]\n[[Samples]]\n");
  ASSERT_EQ(position_after_section(is, "data"), 1);
  my_string name;
  EXPECT_EQ(get_next_subsection(is, name), SAMPLES_SUBSECTION);

  std::istringstream comment("# " + long_value + "\nKey=1\n");
  my_string key;
  ASSERT_EQ(get_identifier(comment, key), 1);
  EXPECT_EQ(key, "key");
}

TEST(KeywordTable, BracedLists) {
  std::vector<my_string> values;
  // Items may be in double quotes, in single quotes or bare, and may be spread over lines. Reading
  // stops right after the closing brace.
  std::istringstream is(" {\n \"a b\"  c # note\n 'd' }\nNext");
  ASSERT_TRUE(read_braced_list(is, values));
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], "a b");
  EXPECT_EQ(values[1], "c");
  EXPECT_EQ(values[2], "d");
  EXPECT_EQ(rest_of(is), "\nNext");
  // These lack the opening brace, the closing brace after a quoted item, and the closing brace
  // after a bare one.
  for (const char* input : {" \"a\" }", "{ \"a\" \"b\"", "{ a"}) {
    std::istringstream bad(input);
    values.clear();
    EXPECT_FALSE(read_braced_list(bad, values)) << input;
  }
}

}  // namespace
