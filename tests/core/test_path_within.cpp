#include <gtest/gtest.h>

#include <filesystem>

#include "core/path_within.h"

namespace {

// The comparison takes paths as they stand: only resolved ones are compared, and what is
// resolved is said by is_resolved_path, which a caller can check before it asks.
TEST(PathWithin, ResolvedPathsAreComparedComponentByComponent) {
  struct Case {
    const char* path;
    bool resolved;
    bool within_data_p;  // of "/data/p", where resolved
  };
  const Case cases[] = {
      {"/data/p", true, true},       {"/data/p/q.txt", true, true}, {"/data/p2", true, false},
      {"/data", true, false},        {"data/p/q.txt", false, false}, {"/data/p/../q", false, false},
      {"/data/./p/q", false, false}, {"/data//p/q", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(is_resolved_path(c.path), c.resolved);
    if (c.resolved) {
      EXPECT_EQ(resolved_path_within("/data/p", c.path), c.within_data_p);
    }
  }
}

}  // namespace
