#pragma once

#include <ostream>
#include <string>
#include <string_view>

// Texts that come from the data (project file names, sample names, titles) end up
// inside HTML, XML, JavaScript string literals and links of the result browser.
// These helpers make them safe for each context; ordinary names pass unchanged.

// HTML/XML text or attribute value: & < > " ' become character references.
std::string markup_escape(std::string_view text);

// A name from the data written into the result file's text: `out << as_markup(name)`
// takes the stream's width, fill and alignment as `out << name` would, counted on the
// name as it reads (columns stay aligned once the page is shown), and writes the name
// itself escaped with markup_escape.
struct MarkupText {
  std::string_view text;
};
inline MarkupText as_markup(std::string_view text) { return {text}; }
std::ostream& operator<<(std::ostream& out, MarkupText name);

// XML attribute value: as markup_escape, and tab, CR and LF become character
// references too, so the element stays on one line and keeps the value.
std::string attribute_escape(std::string_view text);

// Content of a JavaScript string literal (single or double quoted).
std::string js_string_escape(std::string_view text);

// A link or path written into a page: every blank becomes "%20", NUL characters are
// dropped, and every other byte that is not safe in a URL (controls, quotes, '<',
// '>', '&', '%', '\', non-ASCII ...) is percent-encoded. '/', ':' and '#' stay.
std::string url_escape(std::string_view text);

// Every '\' becomes '/'.
std::string slash_normalised(std::string_view path);

// What follows the last '/' or '\' (the whole text when there is none).
std::string_view file_name_only(std::string_view path);

// Everything up to and including the last '/' or '\' (empty when there is none).
std::string_view directory_part(std::string_view path);

// A name from the data made fit to be one file name inside a folder: '/', '\' and
// control characters become '_', leading dots are dropped; an empty result is "sample".
std::string safe_file_name_component(std::string_view name);
