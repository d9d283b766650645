/*
 * Turns a user number into words for messages by scanning the password file, and tests whether a
 * sticky folder bars the caller.
 */
#include "core/user_name.h"

#include <unistd.h>

#include <fstream>

std::string user_name(uid_t uid) {
  std::ifstream users("/etc/passwd");
  for (std::string line; std::getline(users, line);) {
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    const std::size_t third = second == std::string::npos ? second : line.find(':', second + 1);
    // The whole third field is compared as text: uid 10 matches `ann:x:10:` but not `bob:x:100:`;
    // a line with under three colons is skipped.
    if (third == std::string::npos || line.compare(second + 1, third - second - 1, std::to_string(uid)) != 0) continue;
    return "user \"" + line.substr(0, first) + "\"";
  }
  // Also reached when the file cannot be opened, as the loop then reads no line.
  return "user number " + std::to_string(uid);
}

bool held_by_sticky_folder(uid_t entry_owner, const struct stat& folder) {
  const uid_t caller = ::geteuid();
  return caller != 0 && entry_owner != caller && (folder.st_mode & S_ISVTX) != 0 && folder.st_uid != caller;
}
