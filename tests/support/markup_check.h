#pragma once

#include <set>
#include <string>
#include <string_view>

namespace zeltest {

// Checks that `document` is well-formed XML (no control character but tab, line feed
// and carriage return, one root element, matching tags, quoted
// and unique attributes, every '&' a character or entity reference, no '<' in text or
// attribute values, comments, processing instructions and CDATA closed). Gives "" when
// it is, else the first fault with its line number.
std::string xml_well_formedness_error(std::string_view document);

// Names (lower case) of every start and end tag in an HTML text, comments left out.
std::set<std::string> html_tag_names(std::string_view html);

}  // namespace zeltest
