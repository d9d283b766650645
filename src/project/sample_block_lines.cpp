/*
 * Gathers runs of sample block lines from lines fed in file order, and words them for a message.
 */
#include "project/sample_block_lines.h"

#include "input/section_lines.h"

void SampleBlockLines::see(int line_number, std::string_view upper) {
  if (starts_section(upper)) {
    open_ = false;
    return;
  }
  if (upper.find("SAMPLENAME") != std::string_view::npos) {
    ++names_;
    if (!open_) runs_.push_back({line_number, line_number});
    open_ = true;
  }
  if (open_ && upper.find_first_not_of(" \t\r") != std::string_view::npos) runs_.back().last = line_number;
}

std::string SampleBlockLines::said() const {
  std::string text = names_ == 1 && runs_.size() == 1 ? "the sample block of lines " : "the sample blocks of lines ";
  for (std::size_t k = 0; k < runs_.size(); ++k) {
    if (k > 0) text += " and ";
    text += std::to_string(runs_[k].first) + " to " + std::to_string(runs_[k].last);
  }
  return text + " (" + std::to_string(names_) + (names_ == 1 ? " SampleName line)" : " SampleName lines)");
}
