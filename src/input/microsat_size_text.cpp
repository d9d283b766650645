/*
 * Copies the text token by token, separators and blanks unchanged, and shortens only the tokens
 * made wholly of digits, so that equal sizes compare equal as text.
 */
#include "input/microsat_size_text.h"

#include <algorithm>

std::string canonical_microsat_text(std::string_view text, char separator, char missing) {
  const auto apart = [separator](char c) { return c == separator || c == ' ' || c == '\t'; };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    if (apart(text[at])) {
      out.push_back(text[at++]);
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && !apart(text[end])) ++end;
    std::string_view token = text.substr(at, end - at);
    at = end;
    // "095" becomes "95"; "000" becomes "0" when missing is '0' and stays "000" otherwise; "0" and
    // "09a" pass through.
    if (token.size() > 1 && token[0] == '0' && std::all_of(token.begin(), token.end(), digit)) {
      const std::size_t first = token.find_first_not_of('0');
      if (first != std::string_view::npos)
        token.remove_prefix(first);
      else if (missing == '0')
        token = token.substr(0, 1);
    }
    out.append(token);
  }
  return out;
}
