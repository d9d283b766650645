#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "core/written_file.h"
#include "driver/private_result_folder.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// The names in a folder, sorted.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::size_t count_of(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Calls that run one project at the same time share its result folder: each reads only
// its own copy of the project, so every call succeeds and appends its whole line, and
// every file left in the result folder is one call's whole file.
TEST(PrivateResultFolder, FortyCallsOnOneProjectEightAtATimeAllSucceed) {
  zeltest::TempDir dir;
  const fs::path examples = fs::path(ZEL_TEST_DATA_DIR) / ".." / ".." / "examples";
  for (const char* file : {"example.zep", "zel_run.zes", "ssdefs.txt"}) fs::copy_file(examples / file, dir.path() / file);
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"example.zep", "one.txt", "0", "0"}).status, 0);
  const std::string line = zeltest::read_file(dir.path() / "one.txt");
  ASSERT_GT(line.size(), 1u);

  const std::string calls =
      "i=0; while [ $i -lt 40 ]; do echo $i; i=$((i+1)); done | "
      "xargs -P 8 -I{} sh -c '\"$0\" example.zep out.txt 1 0 2>>err.txt || echo \"call $1: $?\" >>failed.txt' \"" +
      std::string(ZEL_BINARY) + "\" {}";
  const auto r = zeltest::run_program(dir.path(), {"sh", "-c", calls});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "failed.txt"), "");
  EXPECT_EQ(zeltest::read_file(dir.path() / "err.txt"), "");
  std::string expected;
  for (int k = 0; k < 40; ++k) expected += line;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), expected);

  const fs::path folder = dir.path() / "example.res";
  const std::string log = zeltest::read_file(folder / "Zelmoran_log.txt");
  EXPECT_EQ(count_of(log, "Log file path: "), 1u) << log;
  EXPECT_EQ(log.find('\0'), std::string::npos);
  EXPECT_NE(log.find("\nSuccessful run of example.zep\n"), std::string::npos) << log;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    EXPECT_NE(name.rfind(".run_", 0), 0u) << name;
    EXPECT_NE(e.path().extension(), ".zep") << name;
  }
  const std::string result = zeltest::read_file(folder / "example.htm");
  EXPECT_EQ(count_of(result, "END OF RUN NUMBER"), 1u);
}

void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

ino_t inode_of(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Publishing replaces each file whole, except a small one that already holds the same
// bytes (the browser's constant pages and scripts): that one stays as it is. Same size
// with other bytes, a longer file, or a large file of the same bytes is replaced.
TEST(PrivateResultFolder, PublishLeavesSmallFilesOfTheSameBytesInPlace) {
  zeltest::TempDir dir;
  const std::string folder = (dir.path() / "r.res").string() + "/";
  fs::create_directory(folder);
  const std::string big(40000, 'x');
  const std::map<std::string, std::pair<std::string, std::string>> files = {
      {"same.js", {"var a = 1;\n", "var a = 1;\n"}},
      {"same_big.htm", {big, big}},
      {"same_size.txt", {"abc", "abd"}},
      {"longer.txt", {"abc", "abcd"}},
      {"big_tail.htm", {big + "1", big + "2"}},
  };
  std::map<std::string, ino_t> inodes;
  for (const auto& [name, texts] : files) {
    write_text(folder + name, texts.first);
    inodes[name] = inode_of(folder + name);
  }
  PrivateResultFolder run(folder);
  ASSERT_FALSE(run.path().empty());
  const std::string own = run.path();
  for (const auto& [name, texts] : files) write_text(own + name, texts.second);
  write_text(own + "new.txt", "new");
  EXPECT_EQ(run.publish(), "");

  EXPECT_FALSE(fs::exists(own));
  EXPECT_EQ(zeltest::read_file(folder + "new.txt"), "new");
  for (const auto& [name, texts] : files) {
    EXPECT_EQ(zeltest::read_file(folder + name), texts.second) << name;
    const bool kept = name == "same.js";
    EXPECT_EQ(inode_of(folder + name) == inodes[name], kept) << name;
  }
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, files.size() + 1);
}

// Sub-folders move file by file into folders of the same name, made where missing.
TEST(PrivateResultFolder, PublishMovesNestedFolders) {
  zeltest::TempDir dir;
  const std::string folder = (dir.path() / "r.res").string() + "/";
  fs::create_directories(folder + "bootSFS");
  write_text(folder + "bootSFS/old.txt", "old");
  PrivateResultFolder run(folder);
  const std::string own = run.path();
  ASSERT_FALSE(own.empty());
  fs::create_directories(own + "bootSFS");
  fs::create_directories(own + "PhaseDistribution/deeper");
  write_text(own + "bootSFS/b1.obs", "b1");
  write_text(own + "PhaseDistribution/deeper/p.zep", "p");
  EXPECT_EQ(run.publish(), "");

  EXPECT_FALSE(fs::exists(own));
  EXPECT_EQ(zeltest::read_file(folder + "bootSFS/old.txt"), "old");
  EXPECT_EQ(zeltest::read_file(folder + "bootSFS/b1.obs"), "b1");
  EXPECT_EQ(zeltest::read_file(folder + "PhaseDistribution/deeper/p.zep"), "p");
}

// A private folder that another process moved away while the call ran, putting
// something else in its place (a link to the caller's own folder, another folder),
// still takes every file of the run, also one written after, and publishes them into
// the result folder; not one file moves into or out of what took its name.
TEST(PrivateResultFolder, PublishTakesTheFilesOfTheFolderMadeWhereverItWent) {
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link" : "another folder");
    zeltest::TempDir dir;
    const std::string folder = (dir.path() / "r.res").string() + "/";
    fs::create_directory(folder);
    const fs::path work = dir.path() / "work";
    fs::create_directories(work / "sub");
    write_text(work / "notes.txt", "notes");
    write_text(work / "sub" / "data.txt", "data");
    PrivateResultFolder run(folder);
    const std::string own = run.path();
    ASSERT_FALSE(own.empty());
    write_text(own + "r.htm", "result");
    const std::string own_folder = own.substr(0, own.size() - 1);
    fs::rename(own_folder, dir.path() / "moved");
    if (link)
      fs::create_directory_symlink(work, own_folder);
    else
      fs::copy(work, own_folder, fs::copy_options::recursive);
    {
      WrittenFile late(own + "late.htm");
      late << "written after";
      EXPECT_EQ(late.close_checked(), "");
    }

    EXPECT_EQ(run.publish(), "");
    EXPECT_EQ(zeltest::read_file(folder + "r.htm"), "result");
    EXPECT_EQ(zeltest::read_file(folder + "late.htm"), "written after");
    EXPECT_EQ(names_in(work), (std::vector<std::string>{"notes.txt", "sub"}));
    EXPECT_EQ(zeltest::read_file(work / "notes.txt"), "notes");
    EXPECT_EQ(zeltest::read_file(own_folder + "/notes.txt"), "notes");
    EXPECT_FALSE(fs::exists(folder + "notes.txt"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "moved"));
  }
}

// A file that cannot take its place is named with the reason; it stays in the private
// folder, which is kept, and every other file still moves.
TEST(PrivateResultFolder, PublishSaysWhatDidNotMoveAndKeepsIt) {
  struct Case {
    const char* what;
    const char* in_the_way;  // with a '/' at its end a folder, else a plain file
    const char* written;     // the file the run wrote, relative to its folder
    const char* reason;
  };
  const Case cases[] = {
      {"a folder where the file goes", "r.htm/", "r.htm", "Is a directory"},
      {"a file where a sub-folder goes", "bootSFS", "bootSFS/b1.obs", "Not a directory"},
      // A link is no folder to move files into, wherever it leads.
      {"a link where a sub-folder goes", "bootSFS@", "bootSFS/b1.obs", "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zeltest::TempDir dir;
    const std::string folder = (dir.path() / "r.res").string() + "/";
    fs::create_directory(folder);
    const std::string in_the_way = c.in_the_way;
    const std::string elsewhere = (dir.path() / "elsewhere").string();
    fs::create_directory(elsewhere);
    if (in_the_way.back() == '/')
      fs::create_directory(folder + in_the_way.substr(0, in_the_way.size() - 1));
    else if (in_the_way.back() == '@')
      fs::create_directory_symlink(elsewhere, folder + in_the_way.substr(0, in_the_way.size() - 1));
    else
      write_text(folder + in_the_way, "in the way");
    PrivateResultFolder run(folder);
    const std::string own = run.path();
    ASSERT_FALSE(own.empty());
    fs::create_directories(fs::path(own + c.written).parent_path());
    write_text(own + c.written, "result");
    write_text(own + "Zelmoran_log.txt", "log");

    const std::string problem = run.publish();
    const std::string target = folder + in_the_way.substr(0, in_the_way.find_first_of("/@"));
    EXPECT_NE(problem.find("\"" + target + "\""), std::string::npos) << problem;
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    EXPECT_NE(problem.find(own), std::string::npos) << problem;
    EXPECT_EQ(zeltest::read_file(own + c.written), "result");
    EXPECT_EQ(zeltest::read_file(folder + "Zelmoran_log.txt"), "log");
    EXPECT_FALSE(fs::exists(own + "Zelmoran_log.txt"));
    EXPECT_TRUE(fs::is_empty(elsewhere));
  }
}


// Copies the example project and its settings into `dir`.
void copy_example(const fs::path& dir) {
  const fs::path examples = fs::path(ZEL_TEST_DATA_DIR) / ".." / ".." / "examples";
  for (const char* file : {"example.zep", "zel_run.zes", "ssdefs.txt"}) fs::copy_file(examples / file, dir / file);
}

// A result file that cannot take its place fails the call: the reason and the log on
// standard error, the reason in the log, which ends saying the run failed, the file
// kept in the private folder, the other files in the result folder, and no summary
// line appended (a pipeline that runs the call again gets one line, not two).
TEST(PrivateResultFolder, ACallWhoseResultFileCannotMoveFails) {
  zeltest::TempDir dir;
  copy_example(dir.path());
  const fs::path folder = dir.path() / "example.res";
  fs::create_directories(folder / "example.htm");
  write_text(dir.path() / "out.txt", "header\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"example.zep", "out.txt", "1", "0"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "header\n");
  EXPECT_EQ(r.err.rfind("zelsumstat: \"example.res/example.htm\" cannot take its place in the result folder: ", 0), 0u)
      << r.err;
  EXPECT_TRUE(r.err.ends_with("; the log is example.res/Zelmoran_log.txt\n")) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(".run_", 0) == 0) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(r.err.find(kept[0].filename().string()), std::string::npos) << r.err;
  EXPECT_NE(zeltest::read_file(kept[0] / "example.htm").find("END OF RUN NUMBER"), std::string::npos);
  const std::string log = zeltest::read_file(folder / "Zelmoran_log.txt");
  EXPECT_EQ(log.find("Successful run of"), std::string::npos) << log;
  EXPECT_NE(log.find("\nError: \"example.res/example.htm\" cannot take its place in the result folder: "),
            std::string::npos)
      << log;
  EXPECT_TRUE(log.ends_with("\nError during run of example.zep\n")) << log;
}

// A project folder where no result folder can be made still gives the summary line and
// status 0, with a warning that names the folder.
TEST(PrivateResultFolder, NoResultFolderIsWarnedAbout) {
  struct Case {
    const char* what;
    bool read_only_folder;  // else a plain file takes the result folder's name
  };
  for (const Case c : {Case{"a file named as the result folder", false}, Case{"a read-only project folder", true}}) {
    SCOPED_TRACE(c.what);
    if (c.read_only_folder && ::geteuid() == 0) continue;  // permissions do not bind the superuser
    zeltest::TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directory(data);
    copy_example(dir.path());
    fs::rename(dir.path() / "example.zep", data / "example.zep");
    if (c.read_only_folder)
      fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    else
      write_text(data / "example.res", "");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"data/example.zep", "out.txt", "0", "0"});
    fs::permissions(data, fs::perms::owner_all);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.rfind("zelsumstat: \"data/example.zep\": WARNING: the result folder \"data/example.res/\" cannot be made (", 0), 0u)
        << r.err;
    EXPECT_NE(r.err.find("; no result files were written\n"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_GT(zeltest::read_file(dir.path() / "out.txt").size(), 1u);
    // No result file, browser page or script, nor a file of an analysis, lies beside
    // the project or in the working directory instead.
    EXPECT_EQ(names_in(data), (std::vector<std::string>{"example.res", "example.zep"}));
    EXPECT_EQ(names_in(dir.path()),
              (std::vector<std::string>{"data", "out.txt", "randseed.txt", "ssdefs.txt", "zel_run.zes"}));
  }
}

// The result file names no folder of its own call: two calls on one project write
// result files that differ only in dates, times, timings and the P-values of the chain
// drawn from the clock seed, and the LD histogram file is named where it is. Each call's
// histogram file holds its own two samples' blocks alone, none of the call before.
TEST(PrivateResultFolder, TwoCallsOnOneProjectWriteTheSameResultFileButForTimesAndDraws) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / "ld_two_passes.zep", dir.path() / "p.zep");
  write_text(dir.path() / "zel_run.zes", "TaskNumber=16\nMakeExactTestLD=1\nXMLOutput=0\n");
  write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\nMEAN_ALL_R2\n");
  const std::regex varying(
      R"(\d\d/\d\d/\d\d at \d\d:\d\d:\d\d|\d\d_\d\d_\d\dat\d\d_\d\d_\d\d|computing time for this run : [^\n]*)"
      R"(|P=[0-9.]+  \+-  [0-9.]+)");
  std::string first;
  for (int call = 0; call < 2; ++call) {
    ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"}).status, 0);
    const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
    ASSERT_NE(result.find("Exact P="), std::string::npos);
    EXPECT_EQ(count_of(result, "Remark: All these results can be found in the file: p.res/ld_dis.xl\n"), 2u);
    EXPECT_EQ(count_of(zeltest::read_file(dir.path() / "p.res" / "ld_dis.xl"), "Histogram for population : "), 2u);
    const std::string masked = std::regex_replace(result, varying, "#");
    if (call == 0)
      first = masked;
    else
      EXPECT_EQ(masked, first);
  }
  EXPECT_NE(zeltest::read_file(dir.path() / "p.res" / "ld_dis.xl").find("y\\Locus:"), std::string::npos);
}

}  // namespace
