/*
 * Checks the pages and the tree menu through which a browser shows a run's results. Settings
 * methods write an anchor into the result file and a menu entry that points to it,
 * write_result_browser writes the frameset, the tree-frame page and the scripts they load, and
 * finish_tree_script ends a menu written through an open file. The order is pages first, then the
 * menu script is opened, filled and finished, so the charset declared in the tree page depends on
 * bytes that come after it. One test runs the whole program; the others fill a settings object by
 * hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/message_log.h"
#include "core/written_file.h"
#include "input/run_result_browser.h"
#include "input/settings.h"
#include "output/xml_tag.h"
#include "support/run_binary.h"

using zeltest::read_file;
using zeltest::TempDir;

TEST(RunResultBrowser, SettingsRegisterSectionsInTheirResultFileAndTreeMenu) {
  TempDir dir;
  const std::string base = (dir.path() / "run1").string();
  settings www;
  www.ResultFileName = base + ".htm";
  www.TreeScriptFileName = base + ".js";
  // Slashes and colons turn into underscores in anchors: 13/12/26at04:33:12 becomes
  // 13_12_26at04_33_12. The visible title keeps its own text.
  www.RunTimeStamp = "13/12/26at04:33:12";
  std::fstream result(www.ResultFileName, std::ios::out | std::ios::trunc);
  www.ResultStream = &result;

  message_log.open(my_string((dir.path() / "Zelmoran_log.txt").string()), false);
  // The entry names the log by its file name alone, which works because the menu script lies in
  // the same folder.
  www.add_log_file_link();
  message_log.close();
  // The folder entry has to come first: it assigns aux1 in the menu script, and the level 1 link
  // that follows is inserted under aux1.
  www.add_result_folder(1, "", "Run of 13/12/26 at 04:33:12");
  www.add_result_link(1, "_run_information", "Settings");
  // Closing the stream puts its buffered anchors on disk before the file is read back.
  result.close();

  EXPECT_EQ(read_file(www.ResultFileName),
            "<A NAME=\"13_12_26at04_33_12\"></A>\n<A NAME=\"13_12_26at04_33_12_run_information\"></A>\n");
  EXPECT_EQ(read_file(www.TreeScriptFileName),
            "insDoc(foldersTree, gLnk(\"R\", \"Zelmoran log file\", \"Zelmoran_log.txt\"))\n"
            "\taux1 = insFld(foldersTree, gFld(\"Run of 13/12/26 at 04:33:12\", "
            "\"run1.htm#13_12_26at04_33_12\"))\n"
            "\tinsDoc(aux1, gLnk(\"R\", \"Settings\", \"run1.htm#13_12_26at04_33_12_run_information\"))\n");
}

TEST(RunResultBrowser, ResultBrowserPagesAreWrittenBesideTheResult) {
  TempDir dir;
  const std::string base = (dir.path() / "run1").string();
  settings www;
  // The right-hand frame takes its source from ResultFileName, so the .xml extension has to show
  // up in the frameset.
  www.ResultFileName = base + ".xml";
  www.MainFileName = base + "_main.htm";
  www.TreeFileName = base + "_tree.htm";
  www.TreeScriptFileName = base + ".js";
  // Nothing puts ftiens4.js or ua.js into the folder beforehand, so finding them afterwards shows
  // that write_result_browser supplies both.
  www.AuxPath5 = (dir.path() / "ftiens4.js").string();
  write_result_browser(www, my_string((dir.path() / "run1.zep").string()));
  const std::string frameset = read_file(www.MainFileName);
  EXPECT_NE(frameset.find("<title> Zelmoran Result Browser - run1.zep\n"), std::string::npos);
  EXPECT_NE(frameset.find("<FRAME src=\"run1_tree.htm\" name=\"treeframe\">"), std::string::npos);
  EXPECT_NE(frameset.find("<FRAME SRC=\"run1.xml\" name=\"basefrm\">"), std::string::npos);
  const std::string tree = read_file(www.TreeFileName);
  EXPECT_NE(tree.find("<script src=\"ua.js\"></script>"), std::string::npos);
  EXPECT_NE(tree.find("<script src=\"ftiens4.js\"></script>"), std::string::npos);
  EXPECT_NE(tree.find("<script src=\"run1.js\" charset=\"UTF-8\"></script>"), std::string::npos);
  // The tree script beside the pages defines what the run's tree-menu script calls.
  const std::string script = read_file(dir.path() / "ftiens4.js");
  for (const char* name : {"function gFld(", "function insFld(", "function gLnk(", "function insDoc(",
                           "function initializeDocument(", "var USETEXTLINKS", "var STARTALLOPEN", "var WRAPTEXT",
                           "var PRESERVESTATE", "var HIGHLIGHT", "var ICONPATH", "var foldersTree"})
    EXPECT_NE(script.find(name), std::string::npos) << name;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "ua.js"));
}

// A call opens its tree-menu script once, entries and all, and the tree-frame page
// declares the charset of the script's bytes, learnt on their way out: ISO-8859-1 where
// the project's file name (the menu's title) or a sample's name is written in Latin-1.
TEST(RunResultBrowser, TheTreeMenuScriptIsOpenedOnceAndDeclaredAsItsBytes) {
  struct Case {
    const char* what;
    std::string stem;
    std::string sample;
    const char* charset;
  };
  // The bytes C3 BC are one letter in UTF-8, and FC is the same letter in Latin-1. FC cannot occur
  // in UTF-8, and E4 would need two continuation bytes where k follows, so each of these bytes
  // rules UTF-8 out.
  const Case cases[] = {
      {"UTF-8 names", "p", "Z\xC3\xBCrich", "UTF-8"},
      {"Latin-1 sample", "p", "Z\xFCrich", "ISO-8859-1"},
      {"Latin-1 project name", "l\xE4kes", "Basel", "ISO-8859-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::ofstream(dir.path() / "zel_run.zes", std::ios::binary) << "TaskNumber=1\nXMLOutput=0\n";
    std::ofstream(dir.path() / "ssdefs.txt", std::ios::binary) << "POP_LEVEL\nALL_K\n";
    // The haplotype counts 2 and 1 add up to SampleSize=3. The stem names the project file here,
    // and the result folder, menu script and tree page below.
    std::ofstream(dir.path() / (c.stem + ".zep"), std::ios::binary)
        << "[Profile]\n  Title=\"lakes\"\n  NbSamples=1\n  DataType=DNA\n  GenotypicData=0\n"
        << "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"" << c.sample
        << "\"\n    SampleSize=3\n    SampleData={\n      h1 2 ACGTACGT\n      h2 1 ACGAACGT\n    }\n";
    const std::filesystem::path record = dir.path() / "opens.txt";
    // The fault setting joins a path pattern and a record file with a colon. The pattern ends in $
    // and starts with a slash, so only the menu script itself matches, and each opening adds one
    // line to opens.txt.
    const auto r = zeltest::run_zelsumstat_with_faults(
        dir.path(), {c.stem + ".zep", "out.txt", "0", "0"},
        {{"ZEL_FAULT_RECORD_OPENS", "/" + c.stem + ".js$:" + record.string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string opens = read_file(record);
    EXPECT_EQ(std::count(opens.begin(), opens.end(), '\n'), 1) << opens;
    const std::filesystem::path folder = dir.path() / (c.stem + ".res");
    EXPECT_NE(read_file(folder / (c.stem + ".js")).find("\"" + c.sample + "\""), std::string::npos);
    const std::string tree = read_file(folder / (c.stem + "_tree.htm"));
    // The Latin-1 byte E4 is written as %E4 in the address, so the link names the same bytes
    // whatever charset the page declares.
    EXPECT_NE(tree.find("<script src=\"" + std::string(c.stem == "p" ? "p" : "l%E4kes") + ".js\" charset=\"" +
                        c.charset + "\"></script>"),
              std::string::npos)
        << tree;
  }
}

// A run that continues an earlier run's tree menu appends to it, and the tree-frame page
// declares the charset of all its bytes: the earlier ones are checked through the
// descriptor the run writes with.
TEST(RunResultBrowser, AContinuedTreeMenuIsDeclaredAsAllItsBytes) {
  struct Case {
    const char* what;
    std::string earlier;  // empty: no earlier menu
    std::string title;
    bool continued;
    const char* charset;
  };
  // Each Latin-1 case has its odd byte in one place only: in the earlier menu with a plain new
  // title, or in the new title after a plain earlier menu. Looking at just one of the two parts
  // would fail one of them.
  const Case cases[] = {
      {"UTF-8 earlier menu", "\tinsDoc(aux1, gLnk(\"R\", \"Z\xC3\xBCrich\", \"r.htm#a\"))\n", "Basel", true, "UTF-8"},
      {"Latin-1 earlier menu", "\tinsDoc(aux1, gLnk(\"R\", \"Z\xFCrich\", \"r.htm#a\"))\n", "Basel", true,
       "ISO-8859-1"},
      {"Latin-1 entry", "\tinsDoc(aux1, gLnk(\"R\", \"Basel\", \"r.htm#a\"))\n", "Z\xFCrich", true, "ISO-8859-1"},
      {"no earlier menu", "", "Z\xC3\xBCrich", false, "UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string base = (dir.path() / "r").string();
    settings www;
    www.ResultFileName = base + ".htm";
    www.TreeFileName = base + "_tree.htm";
    www.TreeScriptFileName = base + ".js";
    www.AuxPath5 = (dir.path() / "ftiens4.js").string();
    www.RunTimeStamp = "s";
    if (!c.earlier.empty()) std::ofstream(www.TreeScriptFileName, std::ios::binary) << c.earlier;
    // The tree page is written before the new entry exists, so its charset can be right only if it
    // is settled once the menu is complete.
    write_result_browser(www, my_string(base + ".zep"));
    WrittenFile menu;
    EXPECT_EQ(open_tree_script(menu, www.TreeScriptFileName, true, true), c.continued);
    // Entries now go through the open menu file. The first test sets no TreeScript, and there they
    // reach the file named by TreeScriptFileName.
    www.TreeScript = &menu;
    www.add_result_link(1, "_k", my_string(c.title));
    finish_tree_script(www, menu);
    // menu is destroyed before www, so the pointer is cleared rather than left to outlive its
    // target.
    www.TreeScript = nullptr;
    EXPECT_EQ(read_file(www.TreeScriptFileName),
              c.earlier + "\tinsDoc(aux1, gLnk(\"R\", \"" + c.title + "\", \"r.htm#s_k\"))\n");
    EXPECT_NE(read_file(www.TreeFileName).find(std::string("<script src=\"r.js\" charset=\"") + c.charset + "\">"),
              std::string::npos);
  }
}
