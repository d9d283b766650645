/*
 * Lists each path once, letting the set's insert decide what is new.
 */
#include "input/files_read.h"

void FilesRead::note(const std::string& path) {
  if (noted_.insert(path).second) paths_.push_back(path);
}
