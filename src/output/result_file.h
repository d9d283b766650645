#pragma once

#include <ostream>
#include <string>

#include "core/my_string.h"

// Head of the result file: the XML declaration, the style sheet of the result folder
// and the root element with its first data element, or the HTML head that opens the
// preformatted text. Both declare the file UTF-8 (see declare_result_charset).
void write_result_head(std::ostream& out, bool xml);

// The text of the head that names the character set: the encoding of the XML
// declaration, or the HTML meta element; UTF-8 or ISO-8859-1.
std::string charset_declaration(bool xml, bool utf8);

// Tail of the result file. An XML file closed this way ends with the closing text
// of the root element and three more newlines, which a continuing run writes over.
void write_result_tail(std::ostream& out, bool xml);

// Anchor name of a result section: the run stamp without tabs and blanks, with ':',
// '\' and '/' turned into '_', followed by the section key.
my_string make_anchor_name(const my_string& run_time_stamp, const my_string& key);

// "<A NAME=\"name\"></A>" and a newline.
void write_html_anchor(std::ostream& out, const my_string& anchor_name);
