#include "core/link_end.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>

#include "core/user_name.h"

namespace {

// A link as it was when looked at: its owner and its text. Where the system opens a link
// itself (O_PATH), owner and text come from that one link, which another user cannot
// swap for another between the two looks.
struct LinkSeen {
  bool link = false;
  uid_t owner = 0;
  std::string target;
};

LinkSeen look_at(const std::string& path) {
  LinkSeen seen;
  struct stat st;
  // Most paths are no link: they take no more than this look.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return seen;
#ifdef O_PATH
  const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return seen;
  const bool link = ::fstat(fd, &st) == 0 && S_ISLNK(st.st_mode);
#else
  const bool link = true;
#endif
  if (link) {
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
#ifdef O_PATH
    const ssize_t n = ::readlinkat(fd, "", target.data(), target.size());
#else
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
#endif
    if (n >= 0 && static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      seen = {true, st.st_uid, target};
    }
  }
#ifdef O_PATH
  ::close(fd);
#endif
  return seen;
}

// Whether a link of `owner` at `path` is followed: the caller's, or that of the owner of
// its folder, who could put any file there anyway.
bool followed(const std::string& path, uid_t owner) {
  if (owner == ::geteuid()) return true;
  struct stat folder;
  return ::stat(folder_of(path).c_str(), &folder) == 0 && folder.st_uid == owner;
}

}  // namespace

LinkChain follow_links(const std::string& path) {
  LinkChain chain{path, ""};
  // As many links as the system follows in one path.
  for (int hop = 0; hop < 40; ++hop) {
    const LinkSeen seen = look_at(chain.end);
    if (!seen.link) break;
    if (!followed(chain.end, seen.owner)) {
      chain.refusal = "\"" + chain.end + "\" is a symbolic link of " + user_name(seen.owner) +
                      ", neither yours nor its folder's owner's, which is not followed";
      break;
    }
    const std::size_t slash = chain.end.rfind('/');
    chain.end = seen.target.starts_with('/') || slash == std::string::npos
                    ? seen.target
                    : chain.end.substr(0, slash + 1) + seen.target;
  }
  return chain;
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}
