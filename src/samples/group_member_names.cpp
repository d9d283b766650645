/*
 * Reads the names in one left-to-right scan. Each pass either skips a separator, ends at the
 * closing brace, or takes a quoted or a bare name and moves past it. The first text that fits none
 * of these ends the scan through `refuse`, which returns the names gathered so far with that text
 * and the reason.
 */
#include "samples/group_member_names.h"

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ';'; }

// The text from `from` up to the next separator: what the user sees as one piece.
std::string_view piece_at(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && !is_separator(text[end])) ++end;
  return text.substr(from, end - from);
}

std::string_view trimmed(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && is_separator(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && is_separator(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace

GroupMemberNames read_group_member_names(std::string_view text) {
  GroupMemberNames read;
  const auto refuse = [&read](std::string_view piece, const char* why) {
    read.not_a_name = piece;
    read.why = why;
    return read;
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (is_separator(c)) {
      ++at;
      continue;
    }
    if (c == '}') {
      const std::string_view rest = trimmed(text.substr(at + 1));
      if (!rest.empty()) return refuse(rest, "it follows the '}' that closes the group");
      return read;
    }
    if (c == '{') return refuse(piece_at(text, at), "the group is opened already");
    if (c == '"' || c == '\'') {
      // Only the same quote character closes the name, so separators, braces and the other quote
      // may stand inside it; a pair with nothing between gives an empty name.
      const std::size_t close = text.find(c, at + 1);
      if (close == std::string_view::npos) return refuse(trimmed(text.substr(at)), "its quote is not closed");
      const std::size_t next = close + 1;
      // The refused text runs from the opening quote to the next separator: for "ab"cd at 0,
      // `close` is 3 and piece_at counts 3 characters from there, 6 in all.
      if (next < text.size() && !is_separator(text[next]) && text[next] != '}')
        return refuse(text.substr(at, close - at + piece_at(text, close).size()),
                      "text follows its closing quote with no blank, comma or semicolon between");
      read.names.emplace_back(text.substr(at + 1, close - at - 1));
      at = next;
      continue;
    }
    // A '}' ends a bare name but is not consumed: the next pass sees it and closes the group.
    std::size_t end = at;
    while (end < text.size() && !is_separator(text[end]) && text[end] != '}' && text[end] != '{' &&
           text[end] != '"' && text[end] != '\'')
      ++end;
    if (end < text.size() && (text[end] == '"' || text[end] == '\'' || text[end] == '{'))
      return refuse(piece_at(text, at), "a quote or a brace stands in it");
    read.names.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return read;
}
