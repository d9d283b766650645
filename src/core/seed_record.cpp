#include "core/seed_record.h"

#include <sys/stat.h>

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
  struct stat record {};
  struct stat folder {};
  if (::lstat(seed_record_name, &record) != 0 || ::stat(".", &folder) != 0 ||
      !held_by_sticky_folder(record.st_uid, folder))
    return "";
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
