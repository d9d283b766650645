/*
 * Turns the argument list into a CommandLine: silent switches are dropped first, so the other
 * arguments count the same wherever the switch stands. An unusable append value or header mode is
 * reported through `refused`, not thrown, so a caller must test that before using the fields. The
 * switch tests share one upper-casing helper, which makes them blind to case.
 */
#include "driver/command_line.h"

#include <algorithm>

namespace {

std::string upper_cased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// Decimal digits with an optional sign; whether the value is 0, or nothing for
// anything else ("yes", "1.5", "", "1 "). The size of the number does not matter.
enum class Integer { none, zero, other };
Integer read_integer(std::string_view text) {
  // Only one sign goes: "-0" reads as zero, while "+" alone leaves an empty text and "--1" a stray
  // sign, both none.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return Integer::none;
  // Looking for a nonzero digit avoids a conversion, so no length of number can overflow.
  return text.find_first_not_of('0') == std::string_view::npos ? Integer::zero : Integer::other;
}

std::string in_quotes(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  std::vector<std::string> positions;
  for (const std::string& arg : args)
    if (!is_silent_switch(arg)) positions.push_back(arg);
  CommandLine cl;
  if (!positions.empty()) cl.project_path = clean_project_path(positions[0]);
  if (positions.size() > 1) cl.output_file = positions[1];
  if (positions.size() > 2) {
    const Integer append = read_integer(positions[2]);
    if (append == Integer::none)
      cl.refused = "the append value " + in_quotes(positions[2]) +
                   " is not an integer (0 truncates the output file, any other integer appends)";
    cl.append = append == Integer::zero ? 0 : 1;
  }
  // An append value already refused keeps its message; the mode is then not looked at.
  if (positions.size() > 3 && cl.refused.empty()) {
    const std::string& mode = positions[3];
    if (mode == "0" || mode == "1" || mode == "2")
      cl.header_mode = mode[0] - '0';
    else
      cl.refused = "the header mode " + in_quotes(mode) +
                   " is not 0 (the values line), 1 (the header and the values line) or 2 (the header line)";
  }
  return cl;
}

bool is_silent_switch(std::string_view argument) {
  const std::size_t dashes = argument.find_first_not_of('-');
  // An empty argument or one of dashes alone ends here.
  if (dashes == std::string_view::npos) return false;
  argument.remove_prefix(dashes);
  // "RUN_SILENT" has 10 characters, so at this length containing it means equalling it.
  return argument.size() == 10 && argument_contains(argument, "RUN_SILENT");
}

bool is_help_switch(std::string_view argument) {
  const std::string upper = upper_cased(argument);
  return upper == "-HELP" || upper == "--HELP" || upper == "-H" || upper == "HELP";
}

std::string clean_project_path(std::string_view path) {
  std::string cleaned;
  cleaned.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // The neighbours are looked up in the input, not in `cleaned`, so "a/././b" loses both dots
    // and gives "a/b".
    const bool dot_component = i > 0 && path[i] == '.' && path[i - 1] == '/' && i + 1 < path.size() &&
                               path[i + 1] == '/';
    if (dot_component) {
      ++i;  // the '/' after it goes too
      continue;
    }
    cleaned += path[i];
  }
  return cleaned;
}

bool argument_contains(std::string_view argument, std::string_view upper_text) {
  return upper_cased(argument).find(upper_text) != std::string::npos;
}
