#pragma once

#include <algorithm>
#include <cassert>
#include <filesystem>

// Whether a path is resolved: absolute, without "." or ".." components.
// std::filesystem::canonical and weakly_canonical give such paths (with every link
// followed, which this cannot tell).
inline bool is_resolved_path(const std::filesystem::path& path) {
  return path.is_absolute() && path == path.lexically_normal();
}

// Whether `path` is `folder` or lies below it, compared component by component ("/data/p2"
// is not in "/data/p"). Both must be resolved by the caller (is_resolved_path, links
// followed): the comparison reads no file and follows no link, so "/data/p/../q" or a
// link inside the folder to elsewhere would be taken as lying in it.
inline bool resolved_path_within(const std::filesystem::path& folder, const std::filesystem::path& path) {
  assert(is_resolved_path(folder) && is_resolved_path(path));
  return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}
