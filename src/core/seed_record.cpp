#include "core/seed_record.h"

#include <sys/stat.h>
#include <unistd.h>

#include "core/user_name.h"
#include "core/whole_file.h"

namespace {

std::string kind_of(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a FIFO (a named pipe)";
  if (S_ISDIR(mode)) return "a folder";
  return "a file";
}

// Where another user's entry at the record's name stands in a folder with the sticky
// bit, which lets only that user or the folder's owner replace it: whose it is and what
// to do; otherwise empty.
std::string other_users_record() {
  const uid_t caller = ::geteuid();
  struct stat record {};
  struct stat folder {};
  if (caller == 0 || ::lstat(seed_record_name, &record) != 0 || record.st_uid == caller) return "";
  if (::stat(".", &folder) != 0 || (folder.st_mode & S_ISVTX) == 0 || folder.st_uid == caller) return "";
  return ": \"" + std::string(seed_record_name) + "\" in the current directory is " + kind_of(record.st_mode) +
         " of " + user_name(record.st_uid) + ", which in this folder only that user or the folder's owner, " +
         user_name(folder.st_uid) + ", can replace; start the call in a working folder of your own, or have "
         "one of them remove it";
}

}  // namespace

std::string write_seed_record(const std::string& line) {
  std::string why = replace_file_whole(seed_record_name, line, Flush::none);
  if (!why.empty()) why += other_users_record();
  return why;
}
