#pragma once

#include <algorithm>
#include <filesystem>

// Whether `path` is `folder` or lies below it, compared component by component ("/data/p2"
// is not in "/data/p"); both resolved by the caller, as the comparison follows no link.
inline bool path_within(const std::filesystem::path& folder, const std::filesystem::path& path) {
  return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}
