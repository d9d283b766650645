/*
 * Shared text and error-reporting helpers of the format conversions. A failing step goes through
 * give_up or give_up_export, which write to the log and then let keep_failure record the cause.
 * The other routines read, split, trim and cut text. Cutting and counting characters follow the
 * same rule for UTF-8 continuation bytes, which character_field depends on for its padding.
 */
#include "translator/translator_text.h"

#include <cctype>
#include <fstream>

#include "core/message_log.h"
#include "translator/imp_exp.h"

bool give_up(std::string& failure, const std::string& why) {
  *log_stream << "\n\t" << why;
  keep_failure(failure, why);
  return false;
}

void give_up_export(std::string& failure, const std::string& why) {
  *log_stream << "\t\t" << why << std::endl;
  keep_failure(failure, why);
}

void keep_failure(std::string& failure, const std::string& why) {
  if (failure.empty()) failure = why;
}

std::vector<std::string> read_input_lines(const std::string& path, bool& opened, std::string& failure) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  opened = static_cast<bool>(in);
  if (!opened) {
    give_up(failure, "Unable to open \"" + path + "\"");
    return lines;
  }
  std::string line;
  while (Haplo_DB::imp_exp::read_text_line(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> split_tokens(std::string_view line) {
  std::vector<std::string> tokens;
  std::size_t pos = 0;
  while ((pos = line.find_first_not_of(" \t", pos)) != std::string_view::npos) {
    const std::size_t end = line.find_first_of(" \t", pos);
    tokens.emplace_back(line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    // After a token that runs to the end of the line `end` is npos; a search from there finds
    // nothing, which ends the loop.
    pos = end;
  }
  return tokens;
}

std::string trim_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Without this return a text of blanks would reach substr with npos as its start, which throws.
  if (first == std::string_view::npos) return std::string();
  const std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

bool blank_text(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

std::string upper_text(std::string_view text) {
  std::string upper(text);
  // toupper is undefined for negative values other than EOF, and a plain char above 0x7F may be
  // negative; hence the cast to unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

namespace {

// A byte that continues a UTF-8 character started before it.
bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t taken = 0; end < text.size() && taken < count; ++taken) {
    ++end;
    while (end < text.size() && continues_character(text[end])) ++end;
  }
  return text.substr(0, end);
}

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i == 0 || !continues_character(text[i])) ++count;
  return count;
}

std::string character_field(std::string_view text, std::size_t width) {
  std::string cut(first_characters(text, width));
  // The cut text holds at most `width` characters, so the subtraction cannot wrap. "é" is two
  // bytes but one character: at width 3 it gets two blanks.
  cut.append(width - character_count(cut), ' ');
  return cut;
}

std::string identifier_field(std::string_view field) {
  std::string name(field);
  const std::size_t first = name.find_first_not_of(" \t");
  const std::size_t last = name.find_last_not_of(" \t");
  if (first == std::string::npos) return name;
  // Running from the first to the last non-blank leaves the padding alone: " a b " becomes " a_b
  // ".
  for (std::size_t i = first; i < last; ++i)
    if (name[i] == ' ' || name[i] == '\t') name[i] = '_';
  return name;
}
