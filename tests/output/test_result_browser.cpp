/*
 * Checks the text of result files, of the tree-menu script and of the browser's HTML pages, for
 * the most part by exact comparison. Functions that take a stream write into string streams, and
 * the two page writers write real files into a temporary directory that are then read back. A
 * section registered with add_result_entry leaves an anchor in the result and a link to it in the
 * menu, so both texts must carry the same anchor name. Registration takes its HTML or XML form
 * from the global xml_output, which a guard sets and restores.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

#include "output/result_browser.h"
#include "output/result_file.h"
#include "output/tree_menu.h"
#include "output/xml_tag.h"
#include "support/run_binary.h"

using zeltest::read_file;
using zeltest::TempDir;

namespace {

// Sets the global xml_output for one scope. The member initializer of saved runs before the
// constructor body, so it holds the old mode by the time the body overwrites it. The destructor
// puts that mode back on each way out of the scope, so later tests do not inherit it.
struct XmlModeGuard {
  bool saved = xml_output;
  explicit XmlModeGuard(bool xml) { xml_output = xml; }
  ~XmlModeGuard() { xml_output = saved; }
};

}  // namespace

TEST(ResultFile, AnchorNameFromTheRunStamp) {
  // Slashes, backslashes and colons each become an underscore, while blanks and tabs are dropped,
  // so a stamp with a blank and a tab around "at" gives the same anchor. The suffix is appended as
  // it stands.
  EXPECT_EQ(make_anchor_name("13/12/26at04:33:12", "_run_information"),
            "13_12_26at04_33_12_run_information");
  EXPECT_EQ(make_anchor_name("13/12/26 at\t04:33:12", "_SFS"), "13_12_26at04_33_12_SFS");
  EXPECT_EQ(make_anchor_name("a\\b", ""), "a_b");
}

TEST(ResultFile, HtmlHeadAndTail) {
  std::ostringstream out;
  // Both calls share one stream because the head leaves body and PRE open for the results, and the
  // tail closes them.
  write_result_head(out, false);
  write_result_tail(out, false);
  EXPECT_EQ(out.str(),
            "\n<html>\n<!--Zelmoran results file-->\n\n<head>\n<meta charset=\"UTF-8\">\n<style>"
            "\nBODY {background-color: white; font-size: 8pt; font-family: Courier New}"
            "\n</style>\n</head>\n\n<body bgcolor=white>\n\n<PRE>\n"
            "\n</body>\n</PRE>\n</html>\n\n");
}

TEST(ResultFile, XmlHeadAndTail) {
  std::ostringstream out;
  write_result_head(out, true);
  EXPECT_EQ(out.str(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "\n<?xml-stylesheet type=\"text/css\" href=\"ZelmoranStyleSheet.css\"?>"
            "\n<!--Zelmoran results file-->\n\n<Zelmoran>\n\n<data>\n\n");
  // Empties the stream, so that the next comparison sees the tail alone.
  out.str("");
  write_result_tail(out, true);
  EXPECT_EQ(out.str(), "\n</data>\n\n</Zelmoran>\n\n");
  // A continuing run steps back over the closing text of the root element and
  // three more characters: that must land right after "</data>".
  const std::string tail = out.str();
  // The tail has 23 characters and "\n</data>" has 8, so close_text() must be 12 long: 23 - (12 +
  // 3) = 8. A change to the blank lines of the tail or to the closing text shifts the place where
  // a continuing run resumes.
  EXPECT_EQ(tail.size() - static_cast<std::size_t>(root_tag.close_text().length() + 3), std::string("\n</data>").size());
}

TEST(TreeMenu, EntriesAtEachLevelHangUnderTheirParent) {
  std::ostringstream out;
  write_tree_document(out, 0, "Zelmoran log file", "Zelmoran_log.txt");
  // A folder at level n is stored in the script variable aux<n> and hangs under aux<n-1>, or under
  // foldersTree at level 1. A document at level n hangs under aux<n>, so the folder of its level
  // has to be written first. The level is also the number of leading tabs.
  write_tree_folder(out, 1, "Run of 13/12/26 at 04:33:12", "my run.htm#13_12_26at04_33_12");
  write_tree_folder(out, 2, "Samples", "");
  write_tree_document(out, 2, "pop 1", "my run.htm#x_pop_1");
  EXPECT_EQ(out.str(),
            "insDoc(foldersTree, gLnk(\"R\", \"Zelmoran log file\", \"Zelmoran_log.txt\"))\n"
            "\taux1 = insFld(foldersTree, gFld(\"Run of 13/12/26 at 04:33:12\", "
            "\"my%20run.htm#13_12_26at04_33_12\"))\n"
            "\t\taux2 = insFld(aux1, gFld(\"Samples\", \"\"))\n"
            "\t\tinsDoc(aux2, gLnk(\"R\", \"pop 1\", \"my%20run.htm#x_pop_1\"))\n");
}

TEST(TreeMenu, TitlesFromTheDataCannotBreakTheScript) {
  std::ostringstream out;
  // Title and link are escaped differently. In the title, markup characters and quotes become HTML
  // entities and the backslash is doubled for the script string. In the link, the same kinds of
  // characters become percent escapes, such as %22 for the double quote.
  write_tree_document(out, 1, "a\"b\\c</script><b>&'", "x\"y'z<\\.htm");
  EXPECT_EQ(out.str(),
            "\tinsDoc(aux1, gLnk(\"R\", \"a&quot;b\\\\c&lt;/script&gt;&lt;b&gt;&amp;&#39;\", "
            "\"x%22y%27z%3C%5C.htm\"))\n");
}

TEST(TreeMenu, Header) {
  std::ostringstream out;
  write_tree_menu_header(out, "my icons/", "ZELMORAN RESULTS (run 1.zep)", "");
  EXPECT_EQ(out.str(),
            "\nUSETEXTLINKS = 1\nSTARTALLOPEN = 0\nWRAPTEXT = 1\nPRESERVESTATE = 0\nHIGHLIGHT = 1"
            "\nICONPATH = 'my%20icons/'    //change if the gif's folder is a subfolder, "
            "for example: 'images/'\n\n"
            "foldersTree = gFld(\"<i>ZELMORAN RESULTS (run 1.zep)</i>\", \"\")\n");
}

TEST(ResultBrowser, RegisteringASectionAnchorsItAndLinksTheTree) {
  std::ostringstream menu;
  for (bool xml : {false, true}) {
    // The mode is switched anew for each pass, as add_result_entry has no argument for it. The
    // result stream is new in each pass too, while the menu stream collects the entries of both.
    XmlModeGuard guard(xml);
    std::ostringstream result;
    add_result_entry(&result, menu, "13/12/26at04:33:12", "/d/run 1.res/run 1.xml", 1,
                     "_run_information", "Settings", false);
    add_result_entry(&result, menu, "13/12/26at04:33:12", "/d/run 1.res/run 1.xml", 2, "_SFS",
                     "Site Frequency Spectrum", true);
    // In XML the data element is closed before the anchor and opened again after it, so the anchor
    // stands between two data elements. In HTML the bare anchor is enough.
    EXPECT_EQ(result.str(),
              xml ? "</data>\n\n <A NAME=\"13_12_26at04_33_12_run_information\" id=\"13_12_26at04_33_12_run_information\">"
                    "</A> \n<data>\n\n"
                    "</data>\n\n <A NAME=\"13_12_26at04_33_12_SFS\" id=\"13_12_26at04_33_12_SFS\"></A> \n<data>\n\n"
                  : "<A NAME=\"13_12_26at04_33_12_run_information\"></A>\n"
                    "<A NAME=\"13_12_26at04_33_12_SFS\"></A>\n");
  }
  // Without a result stream only the menu entry is written. Level 0 puts it directly under
  // foldersTree.
  add_result_entry(nullptr, menu, "s", "r.htm", 0, "_k", "T", false);
  add_log_file_entry(menu, "/d/run 1.res/Zelmoran_log.txt");
  const std::string doc =
      "\tinsDoc(aux1, gLnk(\"R\", \"Settings\", \"run%201.xml#13_12_26at04_33_12_run_information\"))\n"
      "\t\taux2 = insFld(aux1, gFld(\"Site Frequency Spectrum\", \"run%201.xml#13_12_26at04_33_12_SFS\"))\n";
  // The same two entries appear twice because the menu text does not depend on the mode. Links
  // keep only the file name of the result path, with its blank as %20.
  EXPECT_EQ(menu.str(), doc + doc +
                                 "insDoc(foldersTree, gLnk(\"R\", \"T\", \"r.htm#s_k\"))\n"
                                 "insDoc(foldersTree, gLnk(\"R\", \"Zelmoran log file\", "
                                 "\"Zelmoran_log.txt\"))\n");
}

TEST(ResultBrowser, UnwritablePagesSayWhy) {
  TempDir dir;
  // The parent directory does not exist, so opening the page must fail. The writers return the
  // reason as text, and the last check shows that they do not create the directory themselves.
  const std::string missing = (dir.path() / "no such dir" / "x").string();
  const std::string why = "it cannot be opened: No such file or directory";
  EXPECT_EQ(write_frameset_page(missing + "_main.htm", "p.zep", "t.htm", "r.htm"), why);
  EXPECT_EQ(write_tree_frame_page(missing + "_tree.htm", "/c/ftiens4.js", "m.js"), why);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no such dir"));
}

TEST(ResultBrowser, FramesetPageWithBlanksInThePath) {
  TempDir dir;
  const std::string page = (dir.path() / "my run_main.htm").string();
  write_frameset_page(page, "/d/my run.res/my run.zep", "/d/my run.res/my run_tree.htm",
                      "/d/my run.res/my run.htm");
  const std::string text = read_file(page);
  // Comparing the position with the length of the page's opening checks two things at once: the
  // piece is present, and it starts right after that many characters. The title keeps the blank of
  // the file name, while the frame sources further down escape it.
  EXPECT_EQ(text.find("\n<meta charset=\"UTF-8\">\n<title> Zelmoran Result Browser - my run.zep\n</title>\n<script>"
                      "\nfunction op() { //This function is used with folders that do not open pages "
                      "themselves. See online docs.\n}\n</script>\n</head>\n\n<!--"),
            std::string("\n<html>\n<!--Zelmoran results frame file-->\n\n<head>").size());
  const std::string tail =
      "\n-->\n\n<FRAMESET cols=\"200,*\">"
      "\n  <FRAME src=\"my%20run_tree.htm\" name=\"treeframe\">"
      "\n  <FRAME SRC=\"my%20run.htm\" name=\"basefrm\">"
      "\n</FRAMESET>\n\n\n</html>";
  // A page shorter than the expected tail would make the unsigned subtraction below wrap around,
  // so the test stops here first.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(ResultBrowser, TreeFramePageLoadsTheScripts) {
  TempDir dir;
  const std::string page = (dir.path() / "r_tree.htm").string();
  write_tree_frame_page(page, "/d/my run.res/ftiens4.js", "/d/my run.res/my run.js");
  const std::string text = read_file(page);
  EXPECT_EQ(text.substr(0, 8), "\n   <!--");
  // Each piece is searched for on its own, so the text between two pieces is not compared. The
  // call above leaves out the last argument, and the menu script is then declared as UTF-8.
  for (const char* piece : {
           "\n    -->\n\n<html>\n\n<head>\n<meta charset=\"UTF-8\">\n\n<style>\n   BODY {background-color: white}"
           "\n   TD {font-size: 8pt;\n       font-family: verdana,helvetica;\n\t   text-decoration: none;}"
           "\n   A  {text-decoration: none;\n       color: black}\n"
           "\n    .specialClass {font-family:garamond; font-size:12pt;color:green;font-weight:bold;"
           "text-decoration:underline}\n</style>\n\n"
           "\n<!-- Code for browser detection -->"
           "\n<script src=\"ua.js\"></script>\n"
           "\n<!-- Infrastructure code for the tree -->"
           "\n<script src=\"ftiens4.js\"></script>\n"
           "\n<!-- Execution of the code that actually builds the specific tree."
           "\n     The variable foldersTree creates its structure with calls to"
           "\n\t  gFld, insFld, and insDoc -->"
           "\n<script src=\"my%20run.js\" charset=\"UTF-8\"></script>\n\n</head>\n\n<body topmargin=16 marginheight=16>\n"
           "\n<!-- Link to the tree-menu script of this result folder -->"
           "\n<div style=\"position:absolute; top:0; left:0; \"><table border=0><tr><td><font size=-2><a ",
           " href=\"ftiens4.js\" target=_blank>",
           " target=_blank>JavaScript Tree Menu</a></font></td></tr></table></div>\n"
           "\n<!-- Build the browser's objects and display default view of the tree. -->"
           "\n<script>initializeDocument()</script>\n<noscript>"
           "\nA tree for site navigation will open here if you enable JavaScript in your browser."
           "\n</noscript>\n\n</html>\n"}) {
    EXPECT_NE(text.find(piece), std::string::npos) << piece;
  }
  EXPECT_EQ(text.substr(text.size() - 9), "\n</html>\n");
}

// Each page declares the charset of its own bytes, and the tree-frame page that of the
// tree-menu script: ISO-8859-1 for names written in Latin-1, else UTF-8. The tree-frame
// page names its files only in URL escapes: its own bytes are plain.
TEST(ResultBrowser, PagesDeclareTheCharsetOfTheirNames) {
  TempDir dir;
  // The same name in two encodings: the u umlaut is the two bytes C3 BC in UTF-8 and the single
  // byte FC in Latin-1. std::pair deduces plain character pointers here, which gives both elements
  // the one type that the braced list needs.
  for (const auto& [name, charset] : {std::pair{"Z\xC3\xBCrich", "UTF-8"}, std::pair{"Z\xFCrich", "ISO-8859-1"}}) {
    SCOPED_TRACE(charset);
    const std::string stem = (dir.path() / name).string();
    write_frameset_page(stem + "_main.htm", stem + ".zep", stem + "_tree.htm", stem + ".htm");
    const std::string frameset = read_file(stem + "_main.htm");
    EXPECT_NE(frameset.find(std::string("\n<head>\n<meta charset=\"") + charset + "\">\n<title>"), std::string::npos)
        << frameset;
    // Both values are tried with both names, which shows that this flag alone, and not the
    // spelling of the file name, decides the charset declared for the script.
    for (const bool menu_utf8 : {true, false}) {
      write_tree_frame_page(stem + "_tree.htm", "/d/ftiens4.js", stem + ".js", menu_utf8);
      const std::string tree = read_file(stem + "_tree.htm");
      EXPECT_NE(tree.find("\n<head>\n<meta charset=\"UTF-8\">\n\n<style>"), std::string::npos) << tree;
      EXPECT_NE(tree.find(std::string(".js\" charset=\"") + (menu_utf8 ? "UTF-8" : "ISO-8859-1") + "\"></script>"),
                std::string::npos)
          << tree;
    }
  }
}
