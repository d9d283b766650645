#pragma once

#include <ios>
#include <vector>

// The line numbers, in the user's project file, of the lines of its cleaned copy. The
// copy leaves out empty and comment-only lines, so counting the copy's lines would name
// lines the user cannot find.
class SourceLineNumbers {
 public:
  void add(int source_line) { lines_.push_back(source_line); }
  void clear() { lines_.clear(); }
  // The number of the line that follows the line numbered `line`: the next kept line of
  // the user's file, or simply line + 1 past the last kept line or without numbers.
  int after(int line) const;

 private:
  std::vector<int> lines_;  // ascending
};

// The user's line numbers of the project copy that the run reads; empty when the run
// reads the user's own file.
inline SourceLineNumbers project_copy_lines;

// Makes the lines read from `stream` count by `numbers` (nullptr: one by one again).
// The numbers must outlive the attachment.
void attach_source_lines(std::ios_base& stream, const SourceLineNumbers* numbers);
// The number of the line read from `stream` after the line numbered `line`.
int next_line_number(std::ios_base& stream, int line);
