#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/my_string.h"
#include "support/self_assignment.h"

namespace {

const int limit = my_string::max_length;

TEST(MyString, ConstructionRefusesTextsAtTheLimit) {
  EXPECT_EQ(my_string(std::string(limit - 1, 'a')).length(), limit - 1);
  EXPECT_TRUE(my_string(std::string(limit, 'a')).is_empty());
}

TEST(MyString, AssignmentAndAppendRespectTheLimit) {
  my_string s("keep");
  s = std::string(limit, 'a');
  EXPECT_EQ(s.length(), limit);
  my_string t("keep");
  t = std::string(limit + 1, 'a');
  EXPECT_EQ(t, "keep");
  t = std::string("ab\0cd", 5);  // the text ends at a 0 byte, moved or copied
  EXPECT_EQ(t, "ab");
  const std::string long_after_nul = "x" + std::string(1, '\0') + std::string(limit, 'a');
  t = std::string(long_after_nul);
  EXPECT_EQ(t, "x");
  my_string u(std::string(limit - 1, 'a'));
  u += "bc";  // would make limit + 1: nothing appended, not even part of it
  EXPECT_EQ(u.length(), limit - 1);
  u += 'b';
  EXPECT_EQ(u.length(), limit);
}

TEST(MyString, ConcatenationBeyondTheLimitIsEmpty) {
  my_string a(std::string(limit - 1, 'a'));
  EXPECT_TRUE((a + my_string("bc")).is_empty());
  EXPECT_EQ((a + "b").length(), limit);
  EXPECT_EQ(my_string("ab") + "cd", "abcd");
}

TEST(MyString, SelfAssignmentAndSelfAppend) {
  my_string s("ab");
  zeltest::assign_to_itself(s);
  EXPECT_EQ(s, "ab");
  s += s;
  EXPECT_EQ(s, "abab");
  s += '\0';
  EXPECT_EQ(s, "abab");
}

TEST(MyString, NumberAndCharacterAssignment) {
  my_string s;
  s = -42;
  EXPECT_EQ(s, "-42");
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
  EXPECT_EQ(s.find(my_string("")), -1);
  EXPECT_EQ(s.last_index_of('a'), 3);
  EXPECT_EQ(s.last_index_of('z'), 5);
  EXPECT_EQ(my_string().last_index_of('z'), 0);
  EXPECT_TRUE(my_string("/x").is_absolute_path());
  EXPECT_FALSE(my_string("x/").is_absolute_path());
}

TEST(MyString, EraseAndRemoveFirst) {
  struct Case { int pos, count; const char* expected; };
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
  s = "aZ\xe9z";
  s.to_upper();
  EXPECT_EQ(s, "AZ\xe9Z");
  s.to_lower();
  EXPECT_EQ(s, "az\xe9z");
  s = "abc";
  s.reverse_string();
  EXPECT_EQ(s, "cba");
  s = "c:\\a/b";
  s.path_to_name();
  EXPECT_EQ(s, "c__a_b");
  s = "a\\b\\c";
  s.to_slashes();
  EXPECT_EQ(s, "a/b/c");
}

TEST(MyString, ExtractToken) {
  my_string s(",,a,b");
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
  EXPECT_EQ(my_string("kv").after('='), "kv");
  EXPECT_EQ(my_string("=v").before('='), "");
  EXPECT_EQ(my_string("k=v").before('='), "k");
  EXPECT_EQ(my_string("a b").spaces_to_url(), "a%20b");
  EXPECT_EQ(my_string("a b c").spaces_to_underscores(), "a_b_c");
}

TEST(MyString, CutAtLastChar) {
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
  s.read_until(line, ',');
  EXPECT_EQ(s, "a");
  EXPECT_EQ(line.get(), 'z');
  std::istringstream word(" a");
  s = "old";
  s.read_word(word);
  EXPECT_TRUE(s.is_empty());
  EXPECT_EQ(word.get(), 'a');
  std::istringstream cr("ab\r cd");
  s.read_word(cr);
  EXPECT_EQ(s, "ab\r");
}

TEST(MyStringReaders, GetlineKeepsCrAndStopsAtTheLineLimit) {
  std::istringstream crlf("ab\r\ncd");
  my_string s;
  EXPECT_EQ(s.getline(crlf), 1);
  EXPECT_EQ(s, "ab\r");
  s.getline(crlf);
  EXPECT_EQ(s, "cd");
  EXPECT_FALSE(crlf.fail());
  s.getline(crlf);
  EXPECT_TRUE(s.is_empty());
  EXPECT_TRUE(crlf.fail());

  std::istringstream exact(std::string(my_string::max_line, 'a') + "\nnext");
  s.getline(exact);
  EXPECT_EQ(s.length(), my_string::max_line);
  EXPECT_TRUE(exact.good());
  std::istringstream over(std::string(my_string::max_line + 1, 'a') + "\n");
  s.getline(over);
  EXPECT_EQ(s.length(), my_string::max_line);
  EXPECT_TRUE(over.fail());
}

// Lines are read in pieces: lengths around the piece size and past it, a line
// ending with the input, and the text stopping at a 0 byte as it always did.
TEST(MyStringReaders, GetlineReadsLinesOfAnyLengthWhole) {
  my_string s;
  for (const std::size_t length : {4095u, 4096u, 4097u, 8192u, 10000u, 100000u}) {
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
  EXPECT_EQ(s, "ab");
  s.getline(nul);
  EXPECT_EQ(s, "ef");
}

TEST(MyStringReaders, ReadLineWithoutBlanks) {
  std::istringstream in("  key=1 x\n");
  my_string s;
  read_line_without_blanks(in, s);
  EXPECT_EQ(s, "key=1");
  EXPECT_EQ(in.get(), 'x');
  std::istringstream empty("\nrest");
  read_line_without_blanks(empty, s);
  EXPECT_TRUE(s.is_empty());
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
  EXPECT_EQ(s, "xabc");
  std::istringstream none("no quote\n\"later\"");
  my_string t;
  EXPECT_EQ(t.read_quoted(none), 0);
  EXPECT_TRUE(t.is_empty());
  std::istringstream open_line("\"ab\ncd\"");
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
