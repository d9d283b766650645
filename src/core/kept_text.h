#pragma once

#include <sys/types.h>

#include <string>
#include <utility>

class StopSignalsHeld;

// Where the old text of a file written over in place is kept while the new text is
// written: "<name>.kept-<inode>" beside the file (`named_file`, its path with its links
// followed), or in the working directory where the file's folder takes no new file.
struct KeptCopyPlaces {
  std::string beside;
  std::string in_working_directory;
};
KeptCopyPlaces kept_copy_places(const std::string& named_file, ino_t inode);

// The old text of a file written over in place (a file with other hard links, of another
// owner, in a folder that takes no new file), kept whole in a copy of its own until the
// new text is whole: a call killed at any moment leaves the old text whole, in the file
// or in the copy, and the next call on the file puts it back (put_back_kept_text). The
// copy is written as "<copy>.part-<process id>-<n>" and takes its name only once whole,
// so that a copy of that name is always whole. Texts are copied in blocks, whatever their
// size. Nothing is removed when the object goes: a copy not dropped stays for the next call.
class KeptText {
 public:
  KeptText() = default;
  // A copy left by an earlier call.
  explicit KeptText(std::string name) : name_(std::move(name)) {}

  // Copies the text of the file open for reading at `fd`, with what others append to it
  // meanwhile, into a copy in the first of `places` that takes one: empty, or why it cannot
  // be kept (no copy stays then). A stop signal that comes meanwhile ends the copy.
  std::string keep(int fd, const KeptCopyPlaces& places, const StopSignalsHeld& signals);
  // The copy; empty while there is none.
  const std::string& name() const { return name_; }
  // The bytes kept.
  off_t size() const { return size_; }
  // Writes the kept text over the whole file open for appending at `fd`: 0, or the error
  // that stopped it (the copy stays whole).
  int put_back(int fd) const;
  // Removes the copy: 0, or the error (the copy stays).
  int drop();

 private:
  std::string name_;
  off_t size_ = 0;
};

// What putting back a copy left by an earlier call did.
struct PutBack {
  std::string notice;   // that the file's old text was put back
  std::string problem;  // why it was not (the copy stays whole)
};

// Puts back the old text of the file open for appending at `fd`, left in one of `places`
// by a call stopped while it wrote the file in place, and removes the copy: nothing where
// there is none. Where a stop signal has come, the copy stays for the next call.
PutBack put_back_kept_text(int fd, const KeptCopyPlaces& places, const StopSignalsHeld& signals);
