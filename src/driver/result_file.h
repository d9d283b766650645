#pragma once

#include <ostream>
#include <string>
#include <string_view>

// Head of the result file: the XML declaration, style sheet and root element with
// its first data element, or the HTML head that opens the preformatted text.
// `tree_style_file` lies in the core program directory, where the style sheet is.
void write_result_head(std::ostream& out, bool xml, std::string_view tree_style_file);

// Tail of the result file. An XML file closed this way ends with the closing text
// of the root element and three more newlines, which a continuing run writes over.
void write_result_tail(std::ostream& out, bool xml);

// Anchor name of a result section: the run stamp without tabs and blanks, with ':',
// '\' and '/' turned into '_', followed by the section key.
std::string make_anchor_name(std::string_view run_time_stamp, std::string_view key);

// "<A NAME=\"name\"></A>" and a newline.
void write_html_anchor(std::ostream& out, std::string_view anchor_name);
