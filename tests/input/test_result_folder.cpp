/*
 * Checks how a project path leads to a result folder: its name, its creation on disk, the marker
 * file left when the project cannot be opened, and the file names that settings derives inside it.
 * The disk tests give make_result_dir_name a core directory, a project path and the project as
 * read, and get back a folder name and a problem text. Its return value follows whether the
 * project could be opened: it is 1 even when the folder cannot be made, and then only the problem
 * text tells of the failure.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/read_file.h"
#include "input/result_folder.h"
#include "input/settings.h"
#include "output/xml_tag.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

TEST(ResultFolder, NamesCutTheExtensionFromTheFileNameOnly) {
  // The cut is made at the last dot after the last separator: run.x.zep loses .zep alone, and run
  // inside set.2 has nothing to lose. A backslash stays as written.
  const std::pair<const char*, const char*> cases[] = {
      {"/data/run1.zep", "/data/run1.res/"},
      {"/data/set.2/run", "/data/set.2/run.res/"},
      {"/data/set.2/run.x.zep", "/data/set.2/run.x.res/"},
      {"run1.zep", "run1.res/"},
      {"dir\\run1.zep", "dir\\run1.res/"},
  };
  for (const auto& [project, folder] : cases) EXPECT_EQ(result_folder_name(project), folder) << project;
}

TEST(ResultFolder, CreatedBesideAnOpenableProject) {
  zeltest::TempDir dir;
  // Paths far longer than any fixed buffer of 400 or 800 characters.
  const std::string long_name(200, 'p');
  // Each name stays at 204 characters or fewer, within the 255 bytes that common file systems
  // allow for one name, while the second path as a whole passes 800.
  for (const std::string& name : {std::string("run1"), long_name}) {
    const fs::path sub = dir.path() / long_name / long_name / long_name;
    fs::create_directories(sub);
    const std::string project = (sub / (name + ".zep")).string();
    // The project has to exist before ReadFile looks at it, or the call would take the failure
    // path.
    std::ofstream(project) << "[Profile]\n";
    my_string folder;
    // Old text in the variable shows that success clears it.
    std::string problem = "left from before";
    EXPECT_EQ(make_result_dir_name(my_string(dir.path().string() + "/"), my_string(project), ReadFile(project), folder,
                                   problem),
              1);
    EXPECT_EQ(folder.str(), (sub / name).string() + ".res/");
    EXPECT_EQ(problem, "");
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // umask can be read only by setting it, so it is set to 0 and put back at once. A mask of 022
    // leaves 0755 as the expected mode, a mask of 077 leaves 0700.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0755u & ~mask);
    // An existing folder is no error.
    EXPECT_EQ(make_result_dir_name(my_string(dir.path().string() + "/"), my_string(project), ReadFile(project), folder,
                                   problem),
              1);
    EXPECT_EQ(problem, "");
  }
  // The marker belongs to projects that cannot be opened, so neither round may leave one in the
  // core directory.
  EXPECT_FALSE(fs::exists(dir.path() / "zel_pro.txt"));
}

TEST(ResultFolder, UnopenableProjectLeavesTheFailureMarker) {
  zeltest::TempDir dir;
  const std::string core = dir.path().string() + "/";
  // Both outputs start with a known text, which tells an output left alone (folder) from one that
  // is cleared (problem).
  my_string folder("unchanged");
  std::string problem = "unchanged";
  EXPECT_EQ(make_result_dir_name(my_string(core), my_string(core + "missing.zep"), ReadFile(core + "missing.zep"),
                                 folder, problem),
            0);
  EXPECT_EQ(folder.str(), "unchanged");
  // The marker was written: nothing to say of it.
  EXPECT_EQ(problem, "");
  EXPECT_EQ(zeltest::read_file(dir.path() / "zel_pro.txt"), "error\n");
  EXPECT_FALSE(fs::exists(dir.path() / "missing.res"));
  // This text is longer than the marker, so a write that did not truncate the file would leave its
  // tail behind.
  std::ofstream(dir.path() / "zel_pro.txt") << "profile summary\nmore\n";
  EXPECT_EQ(make_result_dir_name(my_string(core), my_string(core + "missing.zep"), ReadFile(core + "missing.zep"),
                                 folder, problem),
            0);
  EXPECT_EQ(zeltest::read_file(dir.path() / "zel_pro.txt"), "error\n");
  // A link of the marker's name, as another user can put into a shared folder, is
  // replaced by the marker; the file it names keeps its text.
  fs::remove(dir.path() / "zel_pro.txt");
  std::ofstream(dir.path() / "precious.txt") << "precious\n";
  // A relative link target is resolved from the link's own folder, so this one leads to the file
  // written just above.
  fs::create_symlink("precious.txt", dir.path() / "zel_pro.txt");
  EXPECT_EQ(make_result_dir_name(my_string(core), my_string(core + "missing.zep"), ReadFile(core + "missing.zep"),
                                 folder, problem),
            0);
  EXPECT_EQ(zeltest::read_file(dir.path() / "precious.txt"), "precious\n");
  EXPECT_FALSE(fs::is_symlink(dir.path() / "zel_pro.txt"));
  EXPECT_EQ(zeltest::read_file(dir.path() / "zel_pro.txt"), "error\n");
}

// The reason a result folder is missing comes from the one attempt to make it.
TEST(ResultFolder, SaysWhyTheFolderCannotBeMade) {
  zeltest::TempDir dir;
  const std::string core = dir.path().string() + "/";
  std::ofstream(dir.path() / "p.zep") << "[Profile]\n";
  // A plain file already holds the name p.res, so the folder cannot be created, yet the call
  // returns 1 because p.zep itself opens.
  std::ofstream(dir.path() / "p.res") << "a file of the folder's name\n";
  my_string folder;
  std::string problem;
  EXPECT_EQ(make_result_dir_name(my_string(core), my_string(core + "p.zep"), ReadFile(core + "p.zep"), folder, problem),
            1);
  EXPECT_EQ(problem, "File exists");
  // A link in the folder's place, wherever it leads, is not written through.
  fs::create_directory(dir.path() / "elsewhere");
  std::ofstream(dir.path() / "l.zep") << "[Profile]\n";
  fs::create_directory_symlink("elsewhere", dir.path() / "l.res");
  EXPECT_EQ(make_result_dir_name(my_string(core), my_string(core + "l.zep"), ReadFile(core + "l.zep"), folder, problem),
            1);
  EXPECT_EQ(problem, "a symbolic link takes its name");
  if (::geteuid() == 0) return;  // permissions do not bind the superuser
  fs::create_directory(dir.path() / "locked");
  std::ofstream(dir.path() / "locked" / "q.zep") << "[Profile]\n";
  // Read and execute rights let q.zep be opened, while the missing write right forbids a new entry
  // beside it.
  fs::permissions(dir.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(make_result_dir_name(my_string(core), my_string(core + "locked/q.zep"), ReadFile(core + "locked/q.zep"),
                                 folder, problem),
            1);
  // The rights come back before the folder is cleaned up, since entries cannot be removed from a
  // folder without write permission.
  fs::permissions(dir.path() / "locked", fs::perms::owner_all);
  EXPECT_EQ(problem, "Permission denied");
}

TEST(ResultFolder, ResultFileNamesFromAProjectPath) {
  // xml_output is a global that decides between .htm and .xml, so its value is kept and put back
  // for the tests that run later.
  const bool saved = xml_output;
  settings www;
  xml_output = false;
  www.make_result_file_names(my_string("/data/run1.zep"));
  EXPECT_EQ(www.ResultDir, "/data/run1.res/");
  EXPECT_EQ(www.ResultFileName, "/data/run1.res/run1.htm");
  EXPECT_EQ(www.ResultFileNameAlt, "/data/run1.res/run1.htm");
  EXPECT_EQ(www.TreeFileName, "/data/run1.res/run1_tree.htm");
  EXPECT_EQ(www.TreeScriptFileName, "/data/run1.res/run1.js");
  EXPECT_EQ(www.MainFileName, "/data/run1.res/run1_main.htm");
  EXPECT_EQ(www.GraphicsDir, "/data/run1.res/Graphics/");
  EXPECT_EQ(www.ProjectDir, "/data/");
  EXPECT_EQ(www.current_project_path, "/data/run1.res/run1.zep");
  xml_output = true;
  // The same object is used again: a path without a folder must also clear the ProjectDir that the
  // first call set.
  www.make_result_file_names(my_string("run2.zep"));
  xml_output = saved;
  EXPECT_EQ(www.ResultFileName, "run2.res/run2.xml");
  EXPECT_EQ(www.ProjectDir, "");

  www.make_null_distrib_file_names();
  EXPECT_EQ(www.NullDistribFileVa, "run2.res/run2.va");
  // The four names follow ResultFileName as it stands at the call, with its extension replaced, so
  // they have to be made again whenever it changes.
  www.ResultFileName = "/data/x.res/x.htm";
  www.make_null_distrib_file_names();
  EXPECT_EQ(www.NullDistribFileVa, "/data/x.res/x.va");
  EXPECT_EQ(www.NullDistribFileVb, "/data/x.res/x.vb");
  EXPECT_EQ(www.NullDistribFileVc, "/data/x.res/x.vc");
  EXPECT_EQ(www.NullDistribFileVd, "/data/x.res/x.vd");
}

}  // namespace
