#pragma once

#include <string>
#include <string_view>
#include <vector>

// The sample blocks a project reader met outside a [[Samples]] section (no [[Samples]]
// line before them, or a [[Structure]] or [MANTEL] section before it): they are not
// read as samples, and the failure says where they are. A run of blocks goes from a
// SampleName line to the last line holding text before the next section header.
class SampleBlockLines {
 public:
  // Each line as read, upper-cased and without its comment.
  void see(int line_number, std::string_view upper);
  bool empty() const { return names_ == 0; }
  // "the sample blocks of lines 9 to 26 (4 SampleName lines)"; runs parted by another
  // section are joined by "and" ("lines 9 to 12 and 30 to 34").
  std::string said() const;

 private:
  struct Run {
    int first = 0;
    int last = 0;
  };
  std::vector<Run> runs_;
  bool open_ = false;  // the last run goes on
  int names_ = 0;
};
