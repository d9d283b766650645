/*
 * Writes the frame of a result file, as XML or as HTML, chosen by one flag. The head leaves
 * elements open that the tail closes, so both calls need the same flag, with the sections written
 * between them. The anchor helpers serve those sections: make_anchor_name builds the name that
 * write_html_anchor prints.
 */
#include "output/result_file.h"

#include <string>

#include "output/result_style_sheet.h"
#include "output/xml_tag.h"

void write_result_head(std::ostream& out, bool xml) {
  if (xml) {
    out << "<?xml version=\"1.0\" " << charset_declaration(true, true) << "?>"
        << "\n<?xml-stylesheet type=\"text/css\" href=\"" << result_style_sheet_name << "\"?>"
        << "\n<!--Zelmoran results file-->\n"
        << "\n"
        << xml_open_tag_text(root_tag.name) << "\n"
        << xml_open_tag_text(data_tag.name) << std::endl;
  } else {
    out << "\n<html>"
        << "\n<!--Zelmoran results file-->\n"
        << "\n<head>"
        << "\n" << charset_declaration(false, true)
        << "\n<style>"
        << "\nBODY {background-color: white; font-size: 8pt; font-family: Courier New}"
        << "\n</style>"
        << "\n</head>\n"
        << "\n<body bgcolor=white>\n"
        << "\n<PRE>" << std::endl;
  }
}

std::string charset_declaration(bool xml, bool utf8) {
  const char* const charset = utf8 ? "UTF-8" : "ISO-8859-1";
  return xml ? std::string("encoding=\"") + charset + "\"" : std::string("<meta charset=\"") + charset + "\">";
}

void write_result_tail(std::ostream& out, bool xml) {
  if (xml) {
    out << "\n" << data_tag.close_text() << "\n" << root_tag.close_text() << std::endl;
  } else {
    out << "\n</body>"
        << "\n</PRE>"
        << "\n</html>\n"
        << std::endl;
  }
}

// The stamp "12:30 a/b" with the key "_x" gives "12_30a_b_x": the blank is dropped, while the
// colon and the slash become underscores.
my_string make_anchor_name(const my_string& run_time_stamp, const my_string& key) {
  std::string name;
  for (char c : run_time_stamp.view()) {
    if (c == '\t' || c == ' ') continue;
    name += (c == ':' || c == '\\' || c == '/') ? '_' : c;
  }
  // The key is copied unfiltered, so a blank or slash in it stays in the name.
  name += key.view();
  return name;
}

void write_html_anchor(std::ostream& out, const my_string& anchor_name) {
  out << "<A NAME=\"" << anchor_name << "\"></A>\n";
}
