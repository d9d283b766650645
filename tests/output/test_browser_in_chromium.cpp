#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// A page of the test's own that shows the result browser in a frame of its own, lists
// the tree as the tree frame shows it, says how the result frame shows the samples'
// sections, clicks the tree's link to the second sample and reports what the result
// frame then shows. The report is read from the dumped DOM. A text is "in view" when it
// is drawn inside the frame's window, "drawn" when it is drawn elsewhere on the page.
const char* const kHarness = R"html(<html><body>
<iframe id="browser" src="example.res/example_main.htm" width="900" height="600"></iframe>
<pre id="report"></pre>
<script>
function say(text) { document.getElementById('report').textContent += text + '\n'; }
function shown(frame, text) {
  var doc = frame.document;
  var walker = doc.createTreeWalker(doc.documentElement, NodeFilter.SHOW_TEXT);
  for (var n = walker.nextNode(); n; n = walker.nextNode()) {
    var at = n.data.indexOf(text);
    if (at < 0) continue;
    var range = doc.createRange();
    range.setStart(n, at);
    range.setEnd(n, at + text.length);
    var box = range.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return 'not drawn';
    return box.top >= 0 && box.bottom <= frame.innerHeight ? 'in view' : 'drawn';
  }
  return 'missing';
}
window.onload = function () {
  try {
    var main = document.getElementById('browser').contentWindow;
    var tree = main.frames['treeframe'].document;
    var result = main.frames['basefrm'];
    say('ROOT ' + result.document.documentElement.nodeName);
    var first = shown(result, '== Sample : \tpop1');
    say('SAMPLE pop1 ' + (first == 'in view' ? 'drawn' : first));
    var entries = tree.querySelectorAll('#tree .treeFolder, #tree .treeDocument');
    var target = null;
    for (var i = 0; i < entries.length; ++i) {
      var title = entries[i].querySelector('.treeTitle');
      say((entries[i].className == 'treeFolder' ? 'FOLDER ' : 'DOCUMENT ') + title.textContent + ' | ' +
          (title.getAttribute('href') || ''));
      if (title.textContent == 'pop2') target = title;
    }
    target.click();
    setTimeout(function () {
      var section = result.location.hash.substring(1);
      say('OPENED ' + result.location.pathname.split('/').pop() + '#' + section);
      var doc = result.document;
      say('TARGET ' + (doc.getElementById(section) || doc.getElementsByName(section).length ? 'found' : 'missing'));
      say('SECTION ' + shown(result, '== Sample : \tpop2'));
    }, 500);
  } catch (e) {
    say('ERROR ' + e);
  }
};
</script></body></html>
)html";

// A page of the test's own that shows a project's result browser in a frame and lists
// the title of the frameset page and the titles of the tree's entries. It declares no
// charset, so that the frames it shows take none from it, as pages opened on their own.
std::string names_harness(const std::string& main_page) {
  return R"html(<html><body>
<iframe id="browser" src=")html" +
         main_page + R"html(" width="900" height="600"></iframe>
<pre id="report"></pre>
<script>
function say(text) { document.getElementById('report').textContent += text + '\n'; }
window.onload = function () {
  try {
    var main = document.getElementById('browser').contentWindow;
    say('PAGE ' + main.document.title);
    var tree = main.frames['treeframe'].document;
    var titles = tree.querySelectorAll('#tree .treeTitle');
    for (var i = 0; i < titles.length; ++i) say('ENTRY ' + titles[i].textContent);
  } catch (e) {
    say('ERROR ' + e);
  }
};
</script></body></html>
)html";
}

std::string browser_on_path() {
  for (const char* name : {"chromium", "chromium-browser", "google-chrome", "google-chrome-stable"})
    if (zeltest::program_on_path(name)) return name;
  return "";
}

// What the harness reported, as text (the dump escapes '<', '>' and '&').
std::string report_of(const std::string& dom) {
  const auto open = dom.find("<pre id=\"report\">");
  const auto close = dom.find("</pre>", open);
  if (open == std::string::npos || close == std::string::npos) return "";
  std::string text = dom.substr(open + 17, close - open - 17);
  for (const auto& [entity, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
    for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::string(entity).size(), c);
  }
  return text;
}

// Shows the page through the harness in a real browser; gives the harness's report, or
// "" (and a failed test) when the browser cannot be run.
std::string browse(const fs::path& folder, const std::string& browser, const std::string& harness) {
  const fs::path page = folder / "harness.htm";
  std::ofstream(page) << harness;
  const std::string profile = (folder / "profile").string();
  std::vector<std::string> command{browser, "--headless", "--no-sandbox", "--disable-gpu",
                                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                   "--no-first-run", "--allow-file-access-from-files", "--user-data-dir=" + profile,
                                   "--virtual-time-budget=10000", "--dump-dom", "file://" + page.string()};
  // A browser that hangs is stopped rather than holding up the whole suite.
  if (zeltest::program_on_path("timeout")) command.insert(command.begin(), {"timeout", "--kill-after=10", "300"});
  const zeltest::RunResult r = zeltest::run_program(folder, command);
  EXPECT_EQ(r.status, 0) << "status " << r.status << " (124: stopped after 300 s)\n" << r.err << r.out;
  if (r.status != 0) return "";
  return report_of(r.out);
}

// Runs the example with the given XMLOutput, moves its result folder, and shows the
// result browser through the harness in a real browser; gives the harness's report.
// Fails the test (and gives "") when the browser cannot be run.
std::string browse_moved_example(const zeltest::TempDir& dir, const std::string& browser, bool xml) {
  const fs::path examples = fs::path(ZEL_TEST_DATA_DIR) / ".." / ".." / "examples";
  for (const char* file : {"example.zep", "ssdefs.txt"}) fs::copy_file(examples / file, dir.path() / file);
  std::string settings = zeltest::read_file(examples / "zel_run.zes");
  const auto at = settings.find("XMLOutput=0");
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos && xml) settings.replace(at, 11, "XMLOutput=1");
  std::ofstream(dir.path() / "zel_run.zes") << settings;
  EXPECT_EQ(zeltest::run_zelsumstat(dir.path(), {"example.zep", "example_ss.txt", "0", "1"}).status, 0);
  const fs::path moved = dir.path() / "moved";
  fs::create_directories(moved);
  fs::rename(dir.path() / "example.res", moved / "example.res");
  for (const char* page : {"example_main.htm", "example_tree.htm", "example.js", xml ? "example.xml" : "example.htm"})
    EXPECT_EQ(zeltest::read_file(moved / "example.res" / page).find("file:"), std::string::npos) << page;
  return browse(moved, browser, kHarness);
}

// The result browser in a real browser, after its folder has been moved, with the
// result file in HTML and in XML: the result frame draws the samples' sections, the
// tree shows the run and its sections, and a link of the tree brings its section into
// view.
TEST(BrowserInChromium, TheExampleTreeShowsTheRunAndItsLinksOpenTheirSections) {
  const std::string browser = browser_on_path();
  if (browser.empty())
    GTEST_SKIP() << "No Chromium browser on the PATH (Debian package \"chromium\"): the result browser "
                    "was not tried in a browser.";

  for (const bool xml : {false, true}) {
    SCOPED_TRACE(xml ? "XML result file" : "HTML result file");
    zeltest::TempDir dir;
    const std::string report = browse_moved_example(dir, browser, xml);
    ASSERT_FALSE(report.empty());
    ASSERT_EQ(report.find("ERROR"), std::string::npos) << report;

    const std::string result = xml ? "example.xml" : "example.htm";
    const std::string menu = zeltest::read_file(dir.path() / "moved" / "example.res" / "example.js");
    const auto stamp_at = menu.find(result + "#");
    ASSERT_NE(stamp_at, std::string::npos) << menu;
    const std::size_t from = stamp_at + result.size() + 1;
    const std::string stamp = menu.substr(from, menu.find('"', from) - from);
    for (const std::string& line : std::initializer_list<std::string>{
             std::string("ROOT ") + (xml ? "Zelmoran" : "HTML") + "\n",
             "SAMPLE pop1 drawn\n",
             "FOLDER ZELMORAN RESULTS (example.zep) | \n",
             "DOCUMENT Zelmoran log file | Zelmoran_log.txt\n",
             "DOCUMENT Settings | " + result + "#" + stamp + "_run_information\n",
             "FOLDER Samples | \n",
             "DOCUMENT pop1 | " + result + "#" + stamp + "_group0\n",
             "DOCUMENT pop2 | " + result + "#" + stamp + "_group1\n",
             "DOCUMENT Basic indices | " + result + "#" + stamp + "_comp_sum_Basic\n",
             "FOLDER Genetic structure (samp=pop) | " + result + "#" + stamp + "_pop_gen_struct\n",
             "DOCUMENT Pairwise distances | " + result + "#" + stamp + "_pop_pairw_diff\n",
             "OPENED " + result + "#" + stamp + "_group1\n",
             "TARGET found\n",
             "SECTION in view\n",
         })
      EXPECT_NE(report.find(line), std::string::npos) << line << "\nin\n" << report;
    EXPECT_NE(report.find("FOLDER Run of "), std::string::npos) << report;
  }
}

// A sample named "Zürich" as an editor writes it in UTF-8 (in a project of that name
// and in one of a plain name), and as one writes it in Latin-1: the browser shows the names as written, on the
// frameset page and in the tree, whose entries the run's script holds.
TEST(BrowserInChromium, NamesShowAsTheProjectWritesThem) {
  const std::string browser = browser_on_path();
  if (browser.empty())
    GTEST_SKIP() << "No Chromium browser on the PATH (Debian package \"chromium\"): the result browser "
                    "was not tried in a browser.";
  struct Case {
    const char* what;
    std::string stem;      // of the project file
    std::string url_stem;  // the same as a URL writes it
    std::string sample;
  };
  const Case cases[] = {
      {"UTF-8", "Z\xC3\xBCrich", "Z%C3%BCrich", "Z\xC3\xBCrich"},
      {"UTF-8 in a project of a plain name", "lakes", "lakes", "Z\xC3\xBCrich"},
      {"Latin-1", "lakes", "lakes", "Z\xFCrich"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zeltest::TempDir dir;
    std::ofstream(dir.path() / (c.stem + ".zep"), std::ios::binary)
        << "[Profile]\n  Title=\"lakes\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n"
           "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
           "    SampleName=\"" + c.sample + "\"\n    SampleSize=3\n    SampleData={\n"
           "      h1 2 ACGTACGT\n      h2 1 ACGAACGT\n    }\n"
           "    SampleName=\"Basel\"\n    SampleSize=2\n    SampleData={\n      h3 2 TCGAACGT\n    }\n";
    std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=1\nXMLOutput=0\n";
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nALL_K\n";
    ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {c.stem + ".zep", "out.txt", "0", "0"}).status, 0);
    const std::string report =
        browse(dir.path(), browser, names_harness(c.url_stem + ".res/" + c.url_stem + "_main.htm"));
    ASSERT_FALSE(report.empty());
    ASSERT_EQ(report.find("ERROR"), std::string::npos) << report;
    // The report is the harness's page, in UTF-8.
    const std::string file = (c.stem == "lakes" ? c.stem : std::string("Z\xC3\xBCrich")) + ".zep";
    EXPECT_NE(report.find("PAGE Zelmoran Result Browser - " + file + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find("ENTRY ZELMORAN RESULTS (" + file + ")\n"), std::string::npos) << report;
    EXPECT_NE(report.find("ENTRY Z\xC3\xBCrich\n"), std::string::npos) << report;
    EXPECT_NE(report.find("ENTRY Basel\n"), std::string::npos) << report;
  }
}

}  // namespace
