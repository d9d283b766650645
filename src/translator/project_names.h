#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

// Names taken from a foreign file become identifiers of the project text. The project
// readers split data lines at blanks, cut them at '#' and '}', take quotes and brackets
// as the limits of values and sections, and stop a sample block at a line holding
// "SampleName"; the copier that cleans a project treats "EXTERN" as a file reference.
// A name is therefore written with
//   - every blank, tab or other control character and every '#', '{', '}', '[', ']',
//     '"', '\'' and '=' replaced by '_';
//   - a '_' put after the first letter of "SampleName" (in any case) and of "EXTERN";
//   - "_" in place of an empty name;
// and, when the result is already a name of the same text, "_2", "_3", ... (the first
// that is free) appended.
std::string safe_project_name(std::string_view raw);

// A title taken from a foreign file, as the project text writes it between double
// quotes: every '"' (which would end the value), '#' (which would start a comment) and
// tab made a blank, every run of blanks one blank and none at either end (as the project
// reader reads them), so that the title reads back as written. The log says when a '"'
// or '#' was replaced.
std::string project_title(std::string_view raw);

// The names of one project text, unique within it; every name that is not written as
// it was read is said in the log.
class ProjectNames {
 public:
  // The name the project text carries for `raw`.
  std::string add(std::string_view raw);

 private:
  std::unordered_set<std::string> used_;
};
