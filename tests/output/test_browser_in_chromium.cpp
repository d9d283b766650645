#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// A page of the test's own that shows the result browser in a frame of its own, lists
// the tree as the tree frame shows it, clicks the tree's link to the second sample and
// reports what the result frame then shows. The report is read from the dumped DOM.
const char* const kHarness = R"html(<html><body>
<iframe id="browser" src="example.res/example_main.htm" width="900" height="600"></iframe>
<pre id="report"></pre>
<script>
function say(text) { document.getElementById('report').textContent += text + '\n'; }
window.onload = function () {
  try {
    var main = document.getElementById('browser').contentWindow;
    var tree = main.frames['treeframe'].document;
    var result = main.frames['basefrm'];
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
      say('ANCHORS ' + result.document.getElementsByName(section).length);
      var text = result.document.body.textContent;
      var at = text.indexOf('== Sample : \tpop2');
      say('SECTION ' + (at >= 0 ? 'found' : 'missing'));
    }, 500);
  } catch (e) {
    say('ERROR ' + e);
  }
};
</script></body></html>
)html";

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

// The example's result browser in a real browser, after its folder has been moved: the
// tree shows the run and its sections, and a link of the tree opens its section.
TEST(BrowserInChromium, TheExampleTreeShowsTheRunAndItsLinksOpenTheirSections) {
  const std::string browser = browser_on_path();
  if (browser.empty())
    GTEST_SKIP() << "No Chromium browser on the PATH (Debian package \"chromium\"): the result browser "
                    "was not tried in a browser.";

  zeltest::TempDir dir;
  const fs::path examples = fs::path(ZEL_TEST_DATA_DIR) / ".." / ".." / "examples";
  for (const char* file : {"example.zep", "zel_run.zes", "ssdefs.txt"}) fs::copy_file(examples / file, dir.path() / file);
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"example.zep", "example_ss.txt", "0", "1"}).status, 0);
  const fs::path moved = dir.path() / "moved";
  fs::create_directories(moved);
  fs::rename(dir.path() / "example.res", moved / "example.res");
  for (const char* page : {"example_main.htm", "example_tree.htm", "example.js"})
    EXPECT_EQ(zeltest::read_file(moved / "example.res" / page).find("file:"), std::string::npos) << page;
  std::ofstream(moved / "harness.htm") << kHarness;

  const std::string profile = (dir.path() / "profile").string();
  std::vector<std::string> command{browser, "--headless", "--no-sandbox", "--disable-gpu",
                                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                   "--no-first-run", "--allow-file-access-from-files", "--user-data-dir=" + profile,
                                   "--virtual-time-budget=10000", "--dump-dom",
                                   "file://" + (moved / "harness.htm").string()};
  // A browser that hangs is stopped rather than holding up the whole suite.
  if (zeltest::program_on_path("timeout")) command.insert(command.begin(), {"timeout", "--kill-after=10", "300"});
  const zeltest::RunResult r = zeltest::run_program(moved, command);
  ASSERT_EQ(r.status, 0) << "status " << r.status << " (124: stopped after 300 s)\n" << r.err << r.out;
  const std::string report = report_of(r.out);
  ASSERT_EQ(report.find("ERROR"), std::string::npos) << report;

  const std::string settings = zeltest::read_file(moved / "example.res" / "example.js");
  const auto stamp_at = settings.find("example.htm#");
  ASSERT_NE(stamp_at, std::string::npos) << settings;
  const std::string stamp = settings.substr(stamp_at + 12, settings.find('"', stamp_at) - stamp_at - 12);
  for (const std::string& line : std::initializer_list<std::string>{
           "FOLDER ZELMORAN RESULTS (example.zep) | \n",
           "DOCUMENT Zelmoran log file | Zelmoran_log.txt\n",
           "DOCUMENT Settings | example.htm#" + stamp + "_run_information\n",
           "FOLDER Samples | \n",
           "DOCUMENT pop1 | example.htm#" + stamp + "_group0\n",
           "DOCUMENT pop2 | example.htm#" + stamp + "_group1\n",
           "DOCUMENT Basic indices | example.htm#" + stamp + "_comp_sum_Basic\n",
           "FOLDER Genetic structure (samp=pop) | example.htm#" + stamp + "_pop_gen_struct\n",
           "DOCUMENT Pairwise distances | example.htm#" + stamp + "_pop_pairw_diff\n",
           "OPENED example.htm#" + stamp + "_group1\n",
           "ANCHORS 1\n",
           "SECTION found\n",
       })
    EXPECT_NE(report.find(line), std::string::npos) << line << "\nin\n" << report;
  EXPECT_NE(report.find("FOLDER Run of "), std::string::npos) << report;
}

}  // namespace
