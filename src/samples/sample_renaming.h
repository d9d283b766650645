#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A sample whose name, as written, an earlier sample of the project bears, and the name
// it takes instead.
struct SampleRenaming {
  std::size_t sample;  // its index in the order of the project
  std::size_t first;   // the index of the first sample of that name
  std::string name;    // the name it takes
  int appendings;      // digits appended to the written name, one after the other
};

// The samples of `written` (their names in the order of the project) to rename: each
// whose name an earlier one bears gets 0, 1, 2, ... appended one after the other (A, A0,
// A01, ...) until it bears a name that no sample of the project bears, neither as
// written, earlier or later, nor as renamed: a name given must never be another
// sample's, or a group naming that sample would take this one.
std::vector<SampleRenaming> repeated_name_renamings(const std::vector<std::string>& written);
