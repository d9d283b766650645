#include "core/output_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/link_end.h"
#include "core/user_name.h"

namespace {

// What a thing that is no plain file is, by its type.
std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO (a named pipe)";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "no plain file";
}

// Who can remove what stands at the copy's name, where the caller cannot: in a folder
// with the sticky bit only its owner or the folder's (and the superuser). Empty where
// the caller can.
std::string who_removes(const OutputPlace& place) {
  struct stat st;
  const int folder = place.folder->fd();
  const int found = folder == AT_FDCWD ? ::stat(folder_of(place.kept).c_str(), &st) : ::fstat(folder, &st);
  if (found != 0 || !held_by_sticky_folder(place.kept_status.st_uid, st)) return "";
  return "; in this folder only its owner, " + user_name(place.kept_status.st_uid) + ", or the folder's owner, " +
         user_name(st.st_uid) + ", can remove it";
}

}  // namespace

OutputPlace locate_output(const OutputFolder& folder) {
  OutputPlace place{&folder, folder.file() + ".kept", folder.beside(".kept"), false, {}};
  place.kept_found =
      folder.fd() != -1 && ::fstatat(folder.fd(), place.kept_name.c_str(), &place.kept_status, AT_SYMLINK_NOFOLLOW) == 0;
  return place;
}

bool holds_a_copy(const OutputPlace& place, const struct stat* file) {
  const struct stat& k = place.kept_status;
  if (!place.kept_found || !S_ISREG(k.st_mode)) return false;
  if (file && k.st_dev == file->st_dev && k.st_ino == file->st_ino) return false;
  return k.st_uid == ::geteuid() || (file && k.st_uid == file->st_uid);
}

std::string kept_copy_notice(const OutputPlace& place, const struct stat* file) {
  if (!place.kept_found) return "";
  const std::string beside = "has beside it \"" + place.kept + "\", ";
  const struct stat& k = place.kept_status;
  if (holds_a_copy(place, file))
    return beside + "a copy of its old text that a call stopped while it wrote the file in place left: compare the "
           "two, keep in the file the text you need, and remove the copy" + who_removes(place);
  std::string what;
  if (S_ISLNK(k.st_mode)) {
    std::vector<char> target(static_cast<std::size_t>(k.st_size > 0 ? k.st_size : 255) + 1);
    const ssize_t n = ::readlinkat(place.folder->fd(), place.kept_name.c_str(), target.data(), target.size() - 1);
    what = n >= 0 ? "a symbolic link to \"" + std::string(target.data(), static_cast<std::size_t>(n)) + "\""
                  : "a symbolic link";
  } else if (!S_ISREG(k.st_mode)) {
    what = kind_of(k.st_mode);
  } else if (file && k.st_dev == file->st_dev && k.st_ino == file->st_ino) {
    what = "another name of the file itself (a hard link)";
  } else {
    // Only that user (or the superuser) makes a file of theirs: a call of theirs on the
    // output copies its old text there before it empties it.
    const std::string user = user_name(k.st_uid);
    return beside + "a plain file of " + user + ", neither yours nor the file's owner's: where a call of " + user +
           " was stopped while it wrote the file in place, it holds the file's old text (that call emptied the file "
           "after it made the copy); the program neither reads nor follows it: compare the two, keep in the file the "
           "text you need, and have " + user + " remove it" + who_removes(place);
  }
  return beside + what + ", which is not taken for a copy of its old text: the program neither reads nor follows it; "
         "remove it where it is no longer needed" + who_removes(place);
}
