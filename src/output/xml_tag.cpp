/*
 * Builds the tags that switch a result file between its data element and other elements. The
 * pieces rely on a data element being open: open_text, the header and the anchor close it first,
 * and xml_close_to_data_text, the header and the anchor open a new one at the end. After open_text
 * the caller has to do that itself.
 */
#include "output/xml_tag.h"

#include <string>

#include "output/text_escape.h"

my_string XmlTag::open_text() const {
  std::string text = "</data> <";
  text += name.view();
  if (!attribute_name.is_empty() && !attribute_value.is_empty()) {
    text.append(" ").append(attribute_name.view()).append("=\"");
    text.append(attribute_escape(attribute_value.view())).append("\"");
  }
  // The time is read at each call, so run_time_tag must be set before the tag is written.
  text.append(" time=\"").append(attribute_escape(run_time_tag.view())).append("\">\n");
  return text;
}

my_string XmlTag::close_text() const {
  std::string text = "</";
  text.append(name.view()).append(">\n");
  return text;
}

my_string xml_close_to_data_text(const my_string& element_name) {
  std::string text = "</";
  text.append(element_name.view()).append("> <data>\n");
  return text;
}

my_string xml_open_tag_text(const my_string& element_name) {
  std::string text = "<";
  text.append(element_name.view()).append(">\n");
  return text;
}

void write_xml_header(std::ostream& out, const my_string& title) {
  out << "\n" << data_tag.close_text() << "\n<header>\n" << markup_escape(title.view()) << "\n</header>"
      << "\n" << xml_open_tag_text(data_tag.name) << "\n";
}

void write_xml_anchor_line(std::ostream& out, const my_string& anchor_name) {
  out << data_tag.close_text() << "\n" << " <A NAME=\"" << anchor_name << "\" id=\"" << anchor_name << "\"></A> " << "\n"
      << xml_open_tag_text(data_tag.name) << "\n";
}
