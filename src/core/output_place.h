#pragma once

#include <sys/stat.h>

#include <string>

#include "core/opened_output_folder.h"

// Where an output path leads (the end of its symbolic links): the place of its new files
// (`<file>.part-...`) and of the copy of its old text that writing it in place keeps,
// `<file>.kept`, and what stands at that copy's name.
struct OutputPlace {
  const OutputFolder* folder = nullptr;
  std::string kept;
  std::string kept_name;  // relative to the folder
  // Whether something is at `kept`, and what (as lstat tells it, links not followed).
  bool kept_found = false;
  struct stat kept_status {};
};
OutputPlace locate_output(const OutputFolder& folder);

// Whether what stands at the copy's name is a copy of the old text that a call left: a
// plain file of the caller or of the output's owner (`file`, where the output is there;
// null where it is missing), and not the output itself under another name. Anything
// else (a link, a FIFO, a folder, another user's file) is not taken for one.
bool holds_a_copy(const OutputPlace& place, const struct stat* file);

// What a call on the output says of what stands at the copy's name: what it is, what to
// do with it, and who can remove it; empty when nothing is there.
std::string kept_copy_notice(const OutputPlace& place, const struct stat* file);
