#pragma once

#include <string>

// Where a path leads: the end of its chain of symbolic links, whether or not a file is
// there yet (a file not made yet that a link names is made there, as open(2) without
// O_EXCL would make it), or the path itself when it is no link. A link relative to its
// own folder is read from there.
//
// A link is followed only where the caller owns it or the owner of the folder that holds
// it does, as the system does in a folder with the sticky bit that everybody writes
// (protected_symlinks), here in every folder: another user who may write a shared
// folder (a group's, a scratch space) could otherwise put a link there that sends what
// the call writes into a file of the caller's. The chain then ends at that link.
struct LinkChain {
  std::string end;
  // Why the chain ended before its end, naming the link and its owner; empty where every
  // link was followed.
  std::string refusal;
};
LinkChain follow_links(const std::string& path);
inline std::string link_end(const std::string& path) { return follow_links(path).end; }

// The folder that holds the file at `path`, as a path: "." for a bare name, "/" for a
// file of the root.
std::string folder_of(const std::string& path);
