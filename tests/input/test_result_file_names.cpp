/*
 * Runs set_result_file_names over a table of project paths and checks that the result and backup
 * names swap the extension for .htm and .bac, while ProjectDir keeps its closing slash.
 */
#include <gtest/gtest.h>

#include "input/result_file_names.h"
#include "input/settings.h"

TEST(ResultFileNames, NamesDerivedFromTheProjectPath) {
  struct Case {
    const char* project;
    const char* result;
    const char* backup;
    const char* dir;
  };
  // The dot in set.2 belongs to a folder, so run only gains an extension.
  const Case cases[] = {
      {"/data/run1.zep", "/data/run1.htm", "/data/run1.bac", "/data/"},
      {"run1.zep", "run1.htm", "run1.bac", ""},
      {"/data/set.2/run", "/data/set.2/run.htm", "/data/set.2/run.bac", "/data/set.2/"},
      {"/data/my run.v2.zep", "/data/my run.v2.htm", "/data/my run.v2.bac", "/data/"},
  };
  for (const auto& c : cases) {
    settings www;
    set_result_file_names(www, c.project);
    EXPECT_EQ(www.ResultFileName, c.result) << c.project;
    EXPECT_EQ(www.BackupFileName, c.backup) << c.project;
    EXPECT_EQ(www.ProjectDir, c.dir) << c.project;
  }
}
