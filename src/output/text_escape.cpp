/*
 * Rewrites text for the place it will be written to, and takes paths apart. Each escape walks its
 * input once and builds a new string, so nothing is shared between calls. markup_escape and
 * attribute_escape both run through escape_markup, and the MarkupText output uses markup_escape.
 * file_name_only and directory_part instead return views into the caller's text, which has to
 * outlive them.
 */
#include "output/text_escape.h"

#include <cstdio>

namespace {

// Characters are judged in the source, so the '&' of an added reference is not escaped again. Text
// that is already escaped is: "&lt;" becomes "&amp;lt;", so escape once.
std::string escape_markup(std::string_view text, bool attribute) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // An XML parser turns a literal tab or line break in an attribute value into a blank; as
    // "&#9;" or "&#10;" it survives.
    if (attribute && (c == '\t' || c == '\n' || c == '\r')) {
      out += "&#" + std::to_string(static_cast<int>(c)) + ";";
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string markup_escape(std::string_view text) { return escape_markup(text, false); }

std::ostream& operator<<(std::ostream& out, MarkupText name) {
  // Setting the width to 0 keeps the inserts below from being padded again. "A&B" in width 6 gets
  // 3 fill characters, although "A&amp;B" is longer.
  const std::streamsize width = out.width(0);
  const auto padding = static_cast<std::size_t>(
      width > static_cast<std::streamsize>(name.text.size()) ? width - static_cast<std::streamsize>(name.text.size()) : 0);
  const std::string fill(padding, out.fill());
  // Any adjustment other than left, unset included, puts the fill in front.
  const bool left = (out.flags() & std::ios::adjustfield) == std::ios::left;
  if (!left) out << fill;
  out << markup_escape(name.text);
  if (left) out << fill;
  return out;
}

std::string attribute_escape(std::string_view text) { return escape_markup(text, true); }

std::string js_string_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '/':
        // "</" would end an enclosing script element.
        out += (i > 0 && text[i - 1] == '<') ? "\\/" : "/";
        break;
      default: out += c;
    }
  }
  return out;
}

namespace {

bool is_url_safe(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 'a' && c <= 'z') return true;
  if (c >= '0' && c <= '9') return true;
  switch (c) {
    case '-': case '.': case '_': case '~': case '/': case ':': case '#': case '?':
    case '=': case '+': case ',': case ';': case '@': case '!': case '$': case '(':
    case ')': case '*': case '[': case ']':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string url_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, a byte above 0x7F would otherwise be negative and print as more than
    // two hex digits.
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0) continue;
    if (is_url_safe(c)) {
      out += ch;
    } else {
      // Room for '%', two digits and the closing NUL.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned>(c));
      out += hex;
    }
  }
  return out;
}

std::string slash_normalised(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string_view file_name_only(std::string_view path) {
  const auto pos = path.find_last_of("/\\");
  return pos == std::string_view::npos ? path : path.substr(pos + 1);
}

// Together with file_name_only this gives back the whole path: "runs/a.txt" splits into "runs/"
// and "a.txt".
std::string_view directory_part(std::string_view path) {
  const auto pos = path.find_last_of("/\\");
  return pos == std::string_view::npos ? std::string_view{} : path.substr(0, pos + 1);
}

std::string safe_file_name_component(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Dots are dropped until something is written: "../a" becomes "_a", and ".." ends up empty.
    if (out.empty() && c == '.') continue;
    out += (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) ? '_' : c;
  }
  return out.empty() ? "sample" : out;
}
