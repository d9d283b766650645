#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/utf8.h"
#include "output/result_charset.h"
#include "output/result_file.h"
#include "support/markup_check.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// The length of the whole UTF-8 sequences of each text, -1 for a text holding a byte
// that no UTF-8 text holds there (the ranges of RFC 3629, section 4).
TEST(Utf8, WholeSequencesAndWhereTheyStop) {
  struct Case {
    const char* what;
    std::string bytes;
    long whole;
  };
  const Case cases[] = {
      {"ASCII", "Zurich, a name of 8 bytes and more", 34},
      {"two-byte u umlaut", "Z\xC3\xBCrich", 7},
      {"three-byte euro sign", "\xE2\x82\xAC", 3},
      {"four-byte emoji after eight ASCII bytes", "abcdefgh\xF0\x9F\x98\x80", 12},
      {"largest code point U+10FFFF", "\xF4\x8F\xBF\xBF", 4},
      {"Latin-1 u umlaut", "Z\xFCrich", -1},
      {"Latin-1 u umlaut after eight ASCII bytes", "abcdefghZ\xFCrich", -1},
      {"overlong two-byte slash", "\xC0\xAF", -1},
      {"overlong three-byte slash", "\xE0\x80\xAF", -1},
      {"overlong four-byte slash", "\xF0\x80\x80\xAF", -1},
      {"surrogate U+D800", "\xED\xA0\x80", -1},
      {"above U+10FFFF", "\xF4\x90\x80\x80", -1},
      {"lone continuation byte", "a\x80", -1},
      {"lead byte F5", "\xF5\x80\x80\x80", -1},
      {"cut two-byte sequence", "ab\xC3", 2},
      {"cut four-byte sequence", "ab\xF0\x9F\x98", 2},
      {"cut sequence with a wrong last byte", "ab\xE2\x82\x41", -1},
      // The ASCII runs are passed 32 and 8 bytes at a time, to the very end.
      {"32 ASCII bytes", std::string(32, 'a'), 32},
      {"64 ASCII bytes", std::string(64, 'a'), 64},
      {"40 ASCII bytes", std::string(40, 'a'), 40},
      {"Latin-1 after 32 ASCII bytes", std::string(32, 'a') + "\xFC", -1},
      {"Latin-1 in the last of 32 bytes", std::string(31, 'a') + "\xFC", -1},
      {"two-byte u umlaut across 32 bytes", std::string(31, 'a') + "\xC3\xBC" + std::string(31, 'a'), 64},
      {"cut sequence after 32 ASCII bytes", std::string(32, 'a') + "\xC3", 32},
  };
  for (const Case& c : cases) {
    const auto whole = utf8_whole_part(c.bytes);
    EXPECT_EQ(whole ? static_cast<long>(*whole) : -1L, c.whole) << c.what;
  }
  // A piece of a larger buffer is read to its end and not past it.
  const std::string buffer = std::string(64, 'a') + "\xFC";
  for (std::size_t length : {8, 32, 40, 64})
    EXPECT_EQ(utf8_whole_part(std::string_view(buffer).substr(0, length)), length) << length;
}

// A text handed over in pieces is judged as the whole text is, wherever the pieces are
// cut: in two at every place, and byte by byte.
TEST(Utf8, ATextInPiecesIsJudgedAsAWhole) {
  const std::string texts[] = {"Zurich", "Z\xC3\xBCrich", "abcdefgh\xF0\x9F\x98\x80!", "\xE2\x82\xAC",
                               "Z\xFCrich", "ab\xE2\x82\x41", "ab\xF0\x9F\x98", "a\x80", "\xF4\x90\x80\x80x"};
  for (const std::string& text : texts) {
    const bool whole = is_utf8(text);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      Utf8Check check;
      check.add(std::string_view(text).substr(0, cut));
      check.add(std::string_view(text).substr(cut));
      EXPECT_EQ(check.whole_utf8(), whole) << text << " cut at " << cut;
    }
    Utf8Check bytes;
    for (const char c : text) bytes.add(std::string_view(&c, 1));
    EXPECT_EQ(bytes.whole_utf8(), whole) << text << " byte by byte";
  }
}

std::string head_of(bool xml) {
  std::ostringstream head;
  write_result_head(head, xml);
  return head.str();
}

void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The result file of a call is written once and not read again to learn its character
// set: its bytes are checked on their way out. One that holds other bytes is read again,
// and declares the charset they are in (above).
TEST(ResultCharset, TheResultFileIsOpenedOnceByTheCallThatWritesIt) {
  zeltest::TempDir dir;
  write_bytes(dir.path() / "p.zep",
              "[Profile]\n  Title=\"lakes\"\n  NbSamples=1\n  DataType=DNA\n  GenotypicData=0\n"
              "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
              "    SampleName=\"Z\xC3\xBCrich\"\n    SampleSize=3\n    SampleData={\n"
              "      h1 2 ACGTACGT\n      h2 1 ACGAACGT\n    }\n");
  write_bytes(dir.path() / "zel_run.zes", "TaskNumber=1\nXMLOutput=0\n");
  write_bytes(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K\n");
  const fs::path record = dir.path() / "opens.txt";
  const auto r = zeltest::run_zelsumstat_with_faults(dir.path(), {"p.zep", "out.txt", "0", "0"},
                                                     {{"ZEL_FAULT_RECORD_OPENS", "/p.htm$:" + record.string()}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(zeltest::read_file(dir.path() / "p.res" / "p.htm").find("<meta charset=\"UTF-8\">"), std::string::npos);
  const std::string opens = zeltest::read_file(record);
  EXPECT_EQ(std::count(opens.begin(), opens.end(), '\n'), 1) << opens;
}

// A finished file is read in pieces of 16 KiB: a sequence cut by the end of a piece is
// still UTF-8, and one byte of Latin-1 at the very end turns the head to ISO-8859-1,
// every other byte kept.
TEST(ResultCharset, TheHeadDeclaresTheCharsetOfTheBytes) {
  zeltest::TempDir dir;
  for (const bool xml : {true, false}) {
    SCOPED_TRACE(xml ? "XML" : "HTML");
    const std::string head = head_of(xml);
    ASSERT_NE(head.find(charset_declaration(xml, true)), std::string::npos) << head;
    const std::string body = std::string(16384 - head.size() - 1, 'a') + "Z\xC3\xBCrich\n";
    const fs::path file = dir.path() / (xml ? "r.xml" : "r.htm");
    write_bytes(file, head + body);
    EXPECT_TRUE(declare_result_charset(file.string(), xml));
    EXPECT_EQ(zeltest::read_file(file), head + body);

    write_bytes(file, head + body + "Z\xFCrich\n");
    EXPECT_TRUE(declare_result_charset(file.string(), xml));
    std::string latin1_head = head;
    latin1_head.replace(head.find(charset_declaration(xml, true)), charset_declaration(xml, true).size(),
                        charset_declaration(xml, false));
    EXPECT_EQ(zeltest::read_file(file), latin1_head + body + "Z\xFCrich\n");
  }
  EXPECT_EQ(charset_declaration(true, true), "encoding=\"UTF-8\"");
  EXPECT_EQ(charset_declaration(true, false), "encoding=\"ISO-8859-1\"");
  EXPECT_EQ(charset_declaration(false, true), "<meta charset=\"UTF-8\">");
  EXPECT_EQ(charset_declaration(false, false), "<meta charset=\"ISO-8859-1\">");
}

// A sample named "Zürich" as an editor writes it in UTF-8, and as one writes it in
// Latin-1: the result file holds the name's bytes as the project does, declares the
// charset they are in, and the XML file stays well-formed (also for xmllint, which
// decodes the bytes by the declaration, when it is there).
TEST(ResultCharset, ASampleNamedZurichInUtf8AndInLatin1) {
  struct Case {
    const char* what;
    std::string name;
    const char* charset;
  };
  for (const Case& c : {Case{"UTF-8", "Z\xC3\xBCrich", "UTF-8"}, Case{"Latin-1", "Z\xFCrich", "ISO-8859-1"}}) {
    for (const bool xml : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (xml ? " XML" : " HTML"));
      zeltest::TempDir dir;
      write_bytes(dir.path() / "p.zep",
                  "[Profile]\n  Title=\"lakes\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n"
                  "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
                  "    SampleName=\"" + c.name + "\"\n    SampleSize=3\n    SampleData={\n"
                  "      h1 2 ACGTACGT\n      h2 1 ACGAACGT\n    }\n"
                  "    SampleName=\"Basel\"\n    SampleSize=2\n    SampleData={\n      h3 2 TCGAACGT\n    }\n");
      write_bytes(dir.path() / "zel_run.zes", std::string("TaskNumber=1\nXMLOutput=") + (xml ? "1" : "0") + "\n");
      write_bytes(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K\n");
      const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
      ASSERT_EQ(r.status, 0) << r.err;
      const fs::path result = dir.path() / "p.res" / (xml ? "p.xml" : "p.htm");
      const std::string text = zeltest::read_file(result);
      EXPECT_NE(text.find("== Sample : \t" + c.name + "\n"), std::string::npos) << text.substr(0, 2000);
      if (xml) {
        EXPECT_EQ(text.rfind(std::string("<?xml version=\"1.0\" encoding=\"") + c.charset + "\"?>\n", 0), 0u)
            << text.substr(0, 200);
        EXPECT_EQ(zeltest::xml_well_formedness_error(text), "");
        if (zeltest::program_on_path("xmllint")) {
          const auto lint = zeltest::run_program(dir.path(), {"xmllint", "--noout", result.string()});
          EXPECT_EQ(lint.status, 0) << lint.err;
        }
      } else {
        EXPECT_EQ(text.rfind(std::string("\n<html>\n<!--Zelmoran results file-->\n\n<head>\n<meta charset=\"") +
                                 c.charset + "\">\n<style>",
                             0),
                  0u)
            << text.substr(0, 200);
      }
      // The tree of the result browser lists the samples in its script: the page that
      // loads it declares the script's charset; the pages' own bytes are plain.
      const std::string tree = zeltest::read_file(dir.path() / "p.res" / "p_tree.htm");
      EXPECT_NE(tree.find(std::string("<script src=\"p.js\" charset=\"") + c.charset + "\"></script>"),
                std::string::npos)
          << tree;
      for (const char* page : {"p_tree.htm", "p_main.htm"})
        EXPECT_NE(zeltest::read_file(dir.path() / "p.res" / page).find("\n<head>\n<meta charset=\"UTF-8\">\n"),
                  std::string::npos)
            << page;
    }
  }
}

}  // namespace
