#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/message_log.h"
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
  www.RunTimeStamp = "13/12/26at04:33:12";
  std::fstream result(www.ResultFileName, std::ios::out | std::ios::trunc);
  www.ResultStream = &result;

  message_log.open(my_string((dir.path() / "Zelmoran_log.txt").string()), false);
  www.add_log_file_link();
  message_log.close();
  www.add_result_folder(1, "", "Run of 13/12/26 at 04:33:12");
  www.add_result_link(1, "_run_information", "Settings");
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
  www.ResultFileName = base + ".xml";
  www.MainFileName = base + "_main.htm";
  www.TreeFileName = base + "_tree.htm";
  www.TreeScriptFileName = base + ".js";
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
