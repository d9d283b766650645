/*
 * Checks generated markup without an XML or HTML library. The XML side is a single pass with a
 * cursor: run looks at the next characters, hands over to the parser for that construct, and stops
 * at the first fault. A stack of open elements ties start tags to end tags and tells whether the
 * cursor is inside the root. The HTML side is only a tolerant scan that collects tag names and
 * judges nothing.
 */
#include "support/markup_check.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace zeltest {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Bytes from 0x80 up count as name characters, so UTF-8 names pass without being decoded. The cast
// matters: std::isalpha is undefined for a negative char.
bool name_start(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalpha(u) || c == '_' || c == ':' || u >= 0x80;
}
bool name_char(char c) { return name_start(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.'; }

// The parsing methods share one contract: they return "" with the cursor past what they read, or a
// fault text with the cursor at or near the fault, from which the line number is taken. The
// checker keeps only a view, so the document must outlive it.
class XmlChecker {
 public:
  explicit XmlChecker(std::string_view document) : d_(document) {}

  std::string run() {
    // XML holds no control character but tab, line feed and carriage return.
    const auto control = std::find_if(d_.begin(), d_.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
    });
    if (control != d_.end()) {
      i_ = static_cast<std::size_t>(control - d_.begin());
      return at_line("a control character (" + std::to_string(static_cast<int>(*control)) + ")");
    }
    while (i_ < d_.size()) {
      std::string fault;
      // The order matters: comments and CDATA also start with "<!" and must be tried before that
      // general case, as must "</" before the plain '<'.
      if (starts("<?"))
        fault = skip_past("?>", "processing instruction");
      else if (starts("<!--"))
        fault = comment();
      else if (starts("<![CDATA["))
        fault = open_.empty() ? "CDATA outside the root element" : skip_past("]]>", "CDATA section");
      else if (starts("<!"))
        fault = "unexpected declaration";
      else if (starts("</"))
        fault = end_tag();
      else if (d_[i_] == '<')
        fault = start_tag();
      else
        fault = text();
      if (!fault.empty()) return at_line(fault);
    }
    // Reached only at the end of the document: what is left on the stack was never closed, and the
    // innermost element is reported.
    if (!open_.empty()) return at_line("element <" + open_.back() + "> is not closed");
    if (!root_seen_) return at_line("no root element");
    return "";
  }

 private:
  bool starts(std::string_view s) const { return d_.substr(i_, s.size()) == s; }

  std::string at_line(const std::string& fault) const {
    const auto line = 1 + std::count(d_.begin(), d_.begin() + static_cast<std::ptrdiff_t>(std::min(i_, d_.size())), '\n');
    return "line " + std::to_string(line) + ": " + fault;
  }

  std::string skip_past(std::string_view end, const char* what) {
    // The search starts after the first two characters, so that the '?' of "<?>" cannot serve as
    // part of its own end.
    const std::size_t found = d_.find(end, i_ + 2);
    if (found == std::string_view::npos) return std::string(what) + " is not closed";
    i_ = found + end.size();
    return "";
  }

  std::string comment() {
    // XML forbids "--" within a comment, so the first one found must already begin the "-->".
    // Starting after the 4 opening characters keeps "<!-->" from closing itself.
    const std::size_t found = d_.find("--", i_ + 4);
    if (found == std::string_view::npos || d_.substr(found, 3) != "-->") return "comment holds \"--\" or is not closed";
    i_ = found + 3;
    return "";
  }

  std::string name(std::string& out) {
    if (i_ >= d_.size() || !name_start(d_[i_])) return "a name is expected";
    const std::size_t start = i_;
    while (i_ < d_.size() && name_char(d_[i_])) ++i_;
    out = std::string(d_.substr(start, i_ - start));
    return "";
  }

  void skip_spaces() {
    while (i_ < d_.size() && is_space(d_[i_])) ++i_;
  }

  // At '&': a character reference or one of the five predefined entities.
  std::string reference() {
    const std::size_t semicolon = d_.find(';', i_);
    // Bounds how far a stray '&' looks for its semicolon. The longest usual form, "&#x10FFFF;",
    // has it at offset 9.
    if (semicolon == std::string_view::npos || semicolon - i_ > 12) return "'&' starts no reference";
    const std::string_view body = d_.substr(i_ + 1, semicolon - i_ - 1);
    bool ok = body == "amp" || body == "lt" || body == "gt" || body == "quot" || body == "apos";
    if (!ok && body.size() > 1 && body[0] == '#') {
      const bool hex = body[1] == 'x';
      // "&#x;" leaves no digits and is refused, since all_of alone would accept an empty range.
      const std::string_view digits = body.substr(hex ? 2 : 1);
      ok = !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char c) {
        return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : std::isdigit(static_cast<unsigned char>(c)) != 0;
      });
    }
    if (!ok) return "unknown reference &" + std::string(body) + ";";
    i_ = semicolon + 1;
    return "";
  }

  // Reads a tag from '<' to '>' or "/>". Only the '>' form pushes the element on the stack;
  // "<br/>" pushes nothing and so expects no end tag.
  std::string start_tag() {
    ++i_;
    std::string element;
    if (std::string fault = name(element); !fault.empty()) return "'<' in text or a bad element name";
    // An empty stack means a root is starting here. The flag outlives the element's closing and so
    // catches a second root, even after a self-closed first one.
    if (open_.empty()) {
      if (root_seen_) return "a second root element <" + element + ">";
      root_seen_ = true;
    }
    std::vector<std::string> attributes;
    while (true) {
      const std::size_t before = i_;
      skip_spaces();
      if (i_ >= d_.size()) return "start tag <" + element + "> is not closed";
      if (d_[i_] == '>') {
        ++i_;
        open_.push_back(element);
        return "";
      }
      if (starts("/>")) {
        i_ += 2;
        return "";
      }
      // Tested only after both tag ends, which need no blank before them. In <a b="1"c="2"> the
      // cursor has not moved when c is reached, and that is the fault.
      if (i_ == before) return "attributes of <" + element + "> are not separated by blanks";
      std::string attribute;
      if (std::string fault = name(attribute); !fault.empty()) return "bad attribute in <" + element + ">";
      if (std::find(attributes.begin(), attributes.end(), attribute) != attributes.end())
        return "attribute " + attribute + " twice in <" + element + ">";
      attributes.push_back(attribute);
      skip_spaces();
      if (i_ >= d_.size() || d_[i_] != '=') return "attribute " + attribute + " has no value";
      ++i_;
      skip_spaces();
      if (i_ >= d_.size() || (d_[i_] != '"' && d_[i_] != '\'')) return "value of " + attribute + " is not quoted";
      const char quote = d_[i_++];
      // Only the quote that opened the value ends it, so the other kind may stand inside. A
      // reference moves the cursor itself.
      while (i_ < d_.size() && d_[i_] != quote) {
        if (d_[i_] == '<') return "'<' in the value of " + attribute;
        if (d_[i_] == '&') {
          if (std::string fault = reference(); !fault.empty()) return fault;
        } else {
          ++i_;
        }
      }
      if (i_ >= d_.size()) return "value of " + attribute + " is not closed";
      ++i_;
    }
  }

  std::string end_tag() {
    i_ += 2;
    std::string element;
    if (std::string fault = name(element); !fault.empty()) return "bad end tag";
    skip_spaces();
    if (i_ >= d_.size() || d_[i_] != '>') return "end tag </" + element + "> is not closed";
    ++i_;
    // Elements must close in reverse order of opening: in "<a><b></a>" the top of the stack is b,
    // so "</a>" is a fault.
    if (open_.empty() || open_.back() != element)
      return "end tag </" + element + "> closes " + (open_.empty() ? std::string("nothing") : "<" + open_.back() + ">");
    open_.pop_back();
    return "";
  }

  // Stops at '<' without consuming it, for run to choose the next parser. Outside the root only
  // white space passes, so a reference there is refused as well.
  std::string text() {
    while (i_ < d_.size() && d_[i_] != '<') {
      if (open_.empty() && !is_space(d_[i_])) return "text outside the root element";
      if (starts("]]>")) return "\"]]>\" in text";
      if (d_[i_] == '&') {
        if (std::string fault = reference(); !fault.empty()) return fault;
      } else {
        ++i_;
      }
    }
    return "";
  }

  std::string_view d_;
  std::size_t i_ = 0;
  std::vector<std::string> open_;
  bool root_seen_ = false;
};

}  // namespace

std::string xml_well_formedness_error(std::string_view document) { return XmlChecker(document).run(); }

std::set<std::string> html_tag_names(std::string_view html) {
  std::set<std::string> names;
  for (std::size_t i = html.find('<'); i != std::string_view::npos; i = html.find('<', i + 1)) {
    if (html.substr(i, 4) == "<!--") {
      i = html.find("-->", i + 4);
      // Without this exit the search would go on from npos + 1, which wraps to 0, and start the
      // text over without end.
      if (i == std::string_view::npos) break;
      continue;
    }
    std::size_t k = i + 1;
    // An end tag is entered under the same name as its start tag.
    if (k < html.size() && html[k] == '/') ++k;
    // A letter must come first and digits may follow: "<H1>" gives "h1", while "<3" and
    // "<!DOCTYPE" give no name and are passed over.
    std::string name;
    while (k < html.size() && std::isalnum(static_cast<unsigned char>(html[k])) &&
           (!name.empty() || std::isalpha(static_cast<unsigned char>(html[k]))))
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[k++])));
    if (!name.empty()) names.insert(name);
  }
  return names;
}

}  // namespace zeltest
