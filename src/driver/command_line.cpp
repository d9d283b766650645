#include "driver/command_line.h"

#include <climits>
#include <cmath>
#include <cstdlib>

CommandLine parse_command_line(const std::vector<std::string>& args) {
  std::vector<std::string> positions;
  for (const std::string& arg : args)
    if (!is_silent_switch(arg)) positions.push_back(arg);
  CommandLine cl;
  if (!positions.empty()) cl.project_path = clean_project_path(positions[0]);
  if (positions.size() > 1) cl.output_file = positions[1];
  if (positions.size() > 2) cl.append = command_line_number(positions[2]);
  if (positions.size() > 3) cl.header_mode = command_line_number(positions[3]);
  return cl;
}

bool is_silent_switch(std::string_view argument) {
  const std::size_t dashes = argument.find_first_not_of('-');
  if (dashes == std::string_view::npos) return false;
  argument.remove_prefix(dashes);
  return argument.size() == 10 && argument_contains(argument, "RUN_SILENT");
}

int command_line_number(const std::string& text) {
  const double value = std::strtod(text.c_str(), nullptr);
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

std::string clean_project_path(std::string_view path) {
  std::string cleaned;
  cleaned.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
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
  std::string upper(argument);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper.find(upper_text) != std::string::npos;
}
