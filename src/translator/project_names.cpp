/*
 * Turns text from foreign files into names and titles that the project text can carry, logging
 * what it changes. A raw name first has its unwanted characters replaced and its reserved words
 * broken up; ProjectNames::add then makes the result unique among the names the same object has
 * handed out. Titles take a separate path and are not made unique.
 */
#include "translator/project_names.h"

#include <cctype>

#include "core/message_log.h"
#include "translator/translator_text.h"

namespace {

bool hostile(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x20 || u == 0x7f || c == ' ') return true;
  return std::string_view("#{}[]\"'=").find(c) != std::string_view::npos;
}

// Puts a '_' after the first letter of every occurrence of `word` (found in `upper`, the
// name upper-cased when `any_case`, else the name itself).
void break_word(std::string& name, std::string_view word, bool any_case) {
  // Each insertion breaks one match and the search restarts on the changed name, so the loop ends
  // once no match is left. Upper-casing keeps the length, so `at` fits `name` too.
  for (;;) {
    const std::string text = any_case ? upper_text(name) : name;
    const std::size_t at = text.find(word);
    if (at == std::string::npos) return;
    name.insert(at + 1, 1, '_');
  }
}

}  // namespace

std::string safe_project_name(std::string_view raw) {
  std::string name(raw);
  for (char& c : name)
    if (hostile(c)) c = '_';
  break_word(name, "SAMPLENAME", true);
  break_word(name, "EXTERN", false);
  if (name.empty()) name.push_back('_');
  return name;
}

std::string project_title(std::string_view raw) {
  std::string title;
  for (char c : raw) {
    if (c == '"' || c == '#' || c == '\t') c = ' ';
    if (c != ' ' || (!title.empty() && title.back() != ' ')) title += c;
  }
  if (!title.empty() && title.back() == ' ') title.pop_back();
  if (raw.find_first_of("\"#") != std::string_view::npos)
    *log_stream << "\n\tTitle \"" << raw << "\" is written as \"" << title << "\"";
  return title;
}

std::string ProjectNames::add(std::string_view raw) {
  const std::string safe = safe_project_name(raw);
  std::string name = safe;
  // The check is against the final names: "A", "A", "A_2" become "A", "A_2", "A_2_2".
  for (int k = 2; used_.contains(name); ++k) name = safe + "_" + std::to_string(k);
  used_.insert(name);
  if (name != raw) *log_stream << "\n\tName \"" << raw << "\" is written as \"" << name << "\"";
  return name;
}
