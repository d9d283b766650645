/*
 * Checks my_string, which holds a text of any length up to its first zero byte: making and joining
 * strings, searching, editing in place, taking paths apart and reading from streams. Many cases
 * fix what happens when nothing is found or the input is empty, since the return values differ
 * from method to method. The reader tests also check where the stream stands afterwards, because
 * the next read goes on from there. Each test builds its own strings and streams.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/my_string.h"
#include "support/self_assignment.h"

namespace {

// Longer than any line of a project used to be: a sequence of a simulated chromosome.
const std::size_t long_length = 1200000;

// Every way of making a string keeps a long text whole.
TEST(MyString, LongTextsAreKeptWhole) {
  const std::string text(long_length, 'a');
  EXPECT_EQ(my_string(text).str(), text);
  my_string s("keep");
  s = text;
  EXPECT_EQ(s.str(), text);
  my_string moved("keep");
  // Here the source is a temporary, while the assignment above took a named string; both must keep
  // the whole text.
  moved = std::string(text);
  EXPECT_EQ(moved.str(), text);
  my_string copy("keep");
  copy = s;
  EXPECT_EQ(copy.str(), text);
  copy += "bc";
  copy += 'd';
  EXPECT_EQ(copy.str(), text + "bcd");
  // s still equals text, so the appends to copy did not reach it. The line after shows that +
  // leaves its left side unchanged too.
  EXPECT_EQ((s + my_string("bc")).str(), text + "bc");
  EXPECT_EQ((s + "b").str(), text + "b");
  EXPECT_EQ(my_string("ab") + "cd", "abcd");
}

TEST(MyString, ATextEndsAtItsFirstZeroByte) {
  my_string t("keep");
  // The length 5 is given because a std::string made from the literal alone would already stop at
  // the zero byte.
  t = std::string("ab\0cd", 5);  // moved or copied
  EXPECT_EQ(t, "ab");
  const std::string long_after_nul = "x" + std::string(1, '\0') + std::string(long_length, 'a');
  t = std::string(long_after_nul);
  EXPECT_EQ(t, "x");
  t = long_after_nul;
  EXPECT_EQ(t, "x");
}

TEST(MyString, SelfAssignmentAndSelfAppend) {
  my_string s("ab");
  zeltest::assign_to_itself(s);
  EXPECT_EQ(s, "ab");
  // The text being appended belongs to the string that grows, so it must not be lost or read twice
  // over while growing.
  s += s;
  EXPECT_EQ(s, "abab");
  // Appending a zero byte adds nothing, in keeping with the rule that a text ends at its first
  // one.
  s += '\0';
  EXPECT_EQ(s, "abab");
}

TEST(MyString, NumberAndCharacterAssignment) {
  my_string s;
  s = -42;
  EXPECT_EQ(s, "-42");
  // A char is taken as a character and not as a number; as an int, 'x' would give "120" in ASCII.
  s = 'x';
  EXPECT_EQ(s, "x");
}

TEST(MyString, Searches) {
  my_string s("abcab");
  EXPECT_EQ(s.contains('c'), 1);
  EXPECT_EQ(s.contains('z'), 0);
  EXPECT_EQ(s.contains("ca"), 1);
  EXPECT_EQ(s.contains(""), 0);
  EXPECT_EQ(s.contains("abcabx"), 0);
  EXPECT_EQ(s.index_of('b'), 1);
  EXPECT_EQ(my_string().index_of('a'), -1);
  EXPECT_EQ(s.find(my_string("ab")), 0);
  // An empty pattern counts as not found, unlike with std::string::find, which would give 0.
  EXPECT_EQ(s.find(my_string("")), -1);
  EXPECT_EQ(s.last_index_of('a'), 3);
  // A missing character gives the length, here 5, and not -1 as index_of does. For an empty string
  // that is 0, so a caller has to compare with the length.
  EXPECT_EQ(s.last_index_of('z'), 5);
  EXPECT_EQ(my_string().last_index_of('z'), 0);
  EXPECT_TRUE(my_string("/x").is_absolute_path());
  EXPECT_FALSE(my_string("x/").is_absolute_path());
}

TEST(MyString, EraseAndRemoveFirst) {
  struct Case { int pos, count; const char* expected; };
  // A count past the end is cut to what is there, so 10 from position 2 leaves "ab". A negative
  // position, a position at the length (6) or a count of 0 changes nothing.
  for (const Case& c : {Case{2, 10, "ab"}, Case{1, 2, "adef"}, Case{1, 0, "abcdef"}, Case{-1, 2, "abcdef"},
                        Case{6, 1, "abcdef"}}) {
    my_string s("abcdef");
    s.erase(c.pos, c.count);
    EXPECT_EQ(s, c.expected) << c.pos << "," << c.count;
  }
  my_string s("xabyab");
  EXPECT_EQ(s.remove_first(my_string("ab")), 1);
  EXPECT_EQ(s, "xyab");
  EXPECT_EQ(s.remove_first(my_string("zz")), 0);
}

TEST(MyString, InPlaceEdits) {
  my_string s("key=1 # note");
  s.strip_comment();
  EXPECT_EQ(s, "key=1 ");
  s = "a b\tc";
  s.remove_blanks();
  EXPECT_EQ(s, "abc");
  s = "a\r\nb";
  s.remove_newlines();
  EXPECT_EQ(s, "ab");
  // Only ASCII letters change case; the byte 0xe9 stays as it is in both directions.
  s = "aZ\xe9z";
  s.to_upper();
  EXPECT_EQ(s, "AZ\xe9Z");
  s.to_lower();
  EXPECT_EQ(s, "az\xe9z");
  s = "abc";
  s.reverse_string();
  EXPECT_EQ(s, "cba");
  // The colon, the backslash and the slash each become one underscore, hence two in a row after
  // "c".
  s = "c:\\a/b";
  s.path_to_name();
  EXPECT_EQ(s, "c__a_b");
  s = "a\\b\\c";
  s.to_slashes();
  EXPECT_EQ(s, "a/b/c");
}

TEST(MyString, ExtractToken) {
  my_string s(",,a,b");
  // Leading separators are skipped, but the one that ends the token stays in the string: "b" is
  // left as ",b", and the next call skips that comma.
  EXPECT_EQ(s.extract_token(','), "a");
  EXPECT_EQ(s, ",b");
  EXPECT_EQ(s.extract_token(','), "b");
  EXPECT_TRUE(s.is_empty());
  my_string d(",,,");
  EXPECT_TRUE(d.extract_token(',').is_empty());
  EXPECT_TRUE(d.is_empty());
}

TEST(MyString, PathPieces) {
  struct Case { const char* in; const char* file; const char* dir; const char* no_ext; };
  // Both slashes separate folders, and the folder part keeps its last one. Only the last dot
  // starts an extension, so "a.b.c" gives "a.b", and a dot in a folder name, as in "v1.2/proj",
  // starts none.
  for (const Case& c : {Case{"dir/", "", "dir/", "dir/"}, Case{"a\\b", "b", "a\\", "a\\b"},
                        Case{"dir/name.zep", "name.zep", "dir/", "dir/name"}, Case{"a.b.c", "a.b.c", "", "a.b"},
                        Case{"name", "name", "", "name"}, Case{"v1.2/proj", "proj", "v1.2/", "v1.2/proj"},
                        Case{"v1.2\\proj", "proj", "v1.2\\", "v1.2\\proj"}}) {
    my_string f(c.in), d(c.in), e(c.in);
    f.keep_file_name();
    d.keep_directory();
    e.remove_extension();
    EXPECT_EQ(f, c.file) << c.in;
    EXPECT_EQ(d, c.dir) << c.in;
    EXPECT_EQ(e, c.no_ext) << c.in;
  }
  my_string p("dir/name.zep");
  p.remove_extension();
  EXPECT_EQ(p.length(), 8);
  my_string long_path(std::string(600, 'd') + "/name.zep");
  long_path.remove_extension();
  EXPECT_EQ(long_path, std::string(600, 'd') + "/name");
}

TEST(MyString, Pieces) {
  EXPECT_EQ(my_string("k=v").after('='), "v");
  EXPECT_EQ(my_string("k=").after('='), "");
  // Without the separator the whole text comes back, whereas a separator at the end gives an empty
  // one.
  EXPECT_EQ(my_string("kv").after('='), "kv");
  EXPECT_EQ(my_string("=v").before('='), "");
  EXPECT_EQ(my_string("k=v").before('='), "k");
  EXPECT_EQ(my_string("a b").spaces_to_url(), "a%20b");
  EXPECT_EQ(my_string("a b c").spaces_to_underscores(), "a_b_c");
}

TEST(MyString, CutAtLastChar) {
  // An array and not a pointer to a literal, because the function shortens the text in place.
  char text[] = "run.x.zes";
  cut_at_last_char(text, '.');
  EXPECT_STREQ(text, "run.x");
  char plain[] = "run";
  cut_at_last_char(plain, '.');
  EXPECT_STREQ(plain, "run");
}

TEST(MyStringReaders, ReadTokenSkipsWhitespaceAndKeepsLastToken) {
  std::istringstream in("  ab\tcd\n\nef");
  my_string s;
  s.read_token(in);
  EXPECT_EQ(s, "ab");
  s.read_token(in);
  EXPECT_EQ(s, "cd");
  s.read_token(in);
  EXPECT_EQ(s, "ef");
  // With no token left the string is emptied, so the "ef" of the call before does not linger.
  s.read_token(in);
  EXPECT_TRUE(s.is_empty());
  std::istringstream blanks("x   ");
  s.read_token(blanks);
  s.read_token(blanks);
  EXPECT_TRUE(s.is_empty());
}

TEST(MyStringReaders, ReadUntilAndReadWord) {
  std::istringstream in("a,b");
  my_string s;
  s.read_until(in, ',');
  EXPECT_EQ(s, "a");
  s.read_until(in, ',');
  EXPECT_EQ(s, "b");
  std::istringstream line("a\nz");
  // The end of a line stops the read as the separator does, and is consumed, so 'z' comes next.
  s.read_until(line, ',');
  EXPECT_EQ(s, "a");
  EXPECT_EQ(line.get(), 'z');
  std::istringstream word(" a");
  s = "old";
  // Leading blanks are not skipped: the first one ends an empty word and is consumed.
  s.read_word(word);
  EXPECT_TRUE(s.is_empty());
  EXPECT_EQ(word.get(), 'a');
  std::istringstream cr("ab\r cd");
  s.read_word(cr);
  EXPECT_EQ(s, "ab\r");
}

TEST(MyStringReaders, GetlineKeepsCr) {
  std::istringstream crlf("ab\r\ncd");
  my_string s;
  EXPECT_EQ(s.getline(crlf), 1);
  EXPECT_EQ(s, "ab\r");
  s.getline(crlf);
  EXPECT_EQ(s, "cd");
  // A last line without a newline is a successful read; only the next call, with nothing left,
  // sets fail.
  EXPECT_FALSE(crlf.fail());
  s.getline(crlf);
  EXPECT_TRUE(s.is_empty());
  EXPECT_TRUE(crlf.fail());
}

// Lines of every length are read whole, around the sizes of stream buffers and past
// the longest line once read (1001099); a line ending with the input; the text
// stopping at a 0 byte as it always did.
TEST(MyStringReaders, GetlineReadsLinesOfAnyLengthWhole) {
  my_string s;
  for (const std::size_t length : {std::size_t{4095}, std::size_t{4096}, std::size_t{8192}, std::size_t{100000},
                                   std::size_t{1001099}, std::size_t{1001100}, long_length}) {
    const std::string body(length, 'G');
    std::istringstream in(body + "\n" + "next");
    s.getline(in);
    EXPECT_EQ(s.str(), body) << length;
    EXPECT_TRUE(in.good()) << length;
    s.getline(in);
    EXPECT_EQ(s, "next");
    EXPECT_TRUE(in.eof() && !in.fail()) << length;
    std::istringstream at_end(body);
    s.getline(at_end);
    EXPECT_EQ(s.length(), static_cast<int>(length));
    EXPECT_TRUE(at_end.eof() && !at_end.fail()) << length;
  }
  std::istringstream nul(std::string("ab\0cd\nef\n", 9));
  s.getline(nul);
  // The rest of the line after the zero byte is dropped from the text but still consumed, so the
  // next call starts at "ef" and not at "cd".
  EXPECT_EQ(s, "ab");
  s.getline(nul);
  EXPECT_EQ(s, "ef");
}

TEST(MyStringReaders, ReadLineWithoutBlanks) {
  std::istringstream in("  key=1 x\n");
  my_string s;
  // Leading blanks are skipped and the first blank after the text ends the read and is consumed,
  // so 'x' is next.
  read_line_without_blanks(in, s);
  EXPECT_EQ(s, "key=1");
  EXPECT_EQ(in.get(), 'x');
  std::istringstream empty("\nrest");
  read_line_without_blanks(empty, s);
  EXPECT_TRUE(s.is_empty());
  // Unlike that blank, the newline stays in the stream for the caller to take; a tab, below, is
  // part of the text.
  EXPECT_EQ(empty.get(), '\n');
  std::istringstream tab("a\tb\n");
  read_line_without_blanks(tab, s);
  EXPECT_EQ(s, "a\tb");
  EXPECT_EQ(tab.get(), '\n');
}

TEST(MyStringReaders, ReadQuoted) {
  std::istringstream in("Title = \"abc\"\n");
  my_string s("x");
  EXPECT_EQ(s.read_quoted(in), 1);
  // The quoted text is appended to what the string already holds.
  EXPECT_EQ(s, "xabc");
  std::istringstream none("no quote\n\"later\"");
  my_string t;
  // The search for an opening quote ends with the line, so the quoted text on the second line is
  // not taken.
  EXPECT_EQ(t.read_quoted(none), 0);
  EXPECT_TRUE(t.is_empty());
  std::istringstream open_line("\"ab\ncd\"");
  // A quote left open at the end of its line gives 0, yet the part read so far stays in the
  // string; the result has to be checked, not the text.
  EXPECT_EQ(t.read_quoted(open_line), 0);
  EXPECT_EQ(t, "ab");
}

TEST(MyString, ComparisonAndOutput) {
  EXPECT_TRUE(my_string("a") < my_string("b"));
  EXPECT_TRUE(my_string("a") != "b");
  std::ostringstream out;
  out << my_string("text");
  EXPECT_EQ(out.str(), "text");
}

}  // namespace
