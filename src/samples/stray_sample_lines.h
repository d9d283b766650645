#pragma once

#include <string>

#include "core/my_string.h"

class ProfileSettings;

// The lines of the [[Samples]] section that are neither a key nor data of a sample:
// none is passed over without a word. A block of another section (from a line opening
// with '[' up to the next key) is not read, with a warning that names its lines (a
// [[DistanceMatrix]] after the last sample is left to the project reader); any
// other text fails the reading with its line number. A line of blanks, a comment or
// closing braces only loses nothing and passes.
class StraySampleLines {
 public:
  explicit StraySampleLines(const ProfileSettings& profile) : profile_(profile) {}

  // After the data of a sample, with the line buffer as its reader left it: a '}' after
  // data on their last line ends them there, which the failure then names.
  void data_ended(const my_string& line, int line_number, bool external, const std::string& sample);
  // A line that is neither a key nor data: false, after the log lines, an ERROR report
  // and the reason, when it fails the reading.
  bool pass_over(const my_string& line, int line_number);
  // A key line or the end of the section: the warning of the block passed over, if any.
  void section_goes_on();
  // Whether the last lines passed over are a [[DistanceMatrix]] block, begun on the
  // line numbered `line_number`: one after the last sample is no stray, but a section
  // of its own, which the project reader reads.
  bool matrix_begins(int line_number) const { return block_first_ == line_number && block_is_matrix_; }
  bool matrix_trails() const { return block_first_ > 0 && block_is_matrix_; }
  // The block is handed to the project reader: nothing to say about it.
  void hand_over_block() { block_first_ = 0; }

 private:
  const ProfileSettings& profile_;
  int data_end_line_ = 0;  // of the '}' that ended the last data after text, or 0
  std::string data_end_sample_;
  int block_first_ = 0;  // lines of the block of another section passed over, or 0
  int block_last_ = 0;
  std::string block_head_;
  bool block_is_matrix_ = false;
  bool block_is_samples_header_ = false;
};

// Whether a line holds anything but blanks, a '#' comment and closing braces.
bool holds_text(const my_string& line);
