/*
 * Recognises section headers by searching an upper-cased line for fixed names, and words the
 * warning for a block of lines passed over.
 */
#include "input/section_lines.h"

#include <string>

namespace {

// A blank line gives npos, which has to be ruled out before it is used as an index.
bool begins_with_bracket(std::string_view upper) {
  const std::size_t first = upper.find_first_not_of(" \t");
  return first != std::string_view::npos && upper[first] == '[';
}

}  // namespace

bool starts_samples(std::string_view upper) { return upper.find("[SAMPLES]") != std::string_view::npos; }

bool starts_structure(std::string_view upper) { return upper.find("[STRUCTURE]") != std::string_view::npos; }

bool starts_mantel(std::string_view upper) { return upper.find("[MANTEL]") != std::string_view::npos; }

// The name is searched for without its brackets, so the leading '[' is what tells a header from a
// line that only mentions it: "  [[DISTANCEMATRIX]]" passes, "X=DISTANCEMATRIX" does not.
bool starts_distance_matrix(std::string_view upper) {
  return begins_with_bracket(upper) && upper.find("DISTANCEMATRIX") != std::string_view::npos;
}

bool starts_section(std::string_view upper) {
  for (const std::string_view name : {"[PROFILE]", "[DATA]"})
    if (upper.find(name) != std::string_view::npos) return true;
  return starts_samples(upper) || starts_structure(upper) || starts_mantel(upper) || starts_distance_matrix(upper) ||
         (begins_with_bracket(upper) && upper.find("HAPLOTYPEDEFINITION") != std::string_view::npos);
}

std::string lines_not_read(int first, int last, std::string_view where, std::string_view head) {
  // Only equality selects the singular wording, so first must not exceed last.
  std::string text = first == last ? "line " + std::to_string(first)
                                   : "lines " + std::to_string(first) + " to " + std::to_string(last);
  text.append(where).append(" (\"").append(head).append("\"");
  text.append(first == last ? ") was not read" : " and what follows it) were not read");
  return text;
}
