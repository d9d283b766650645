/*
 * Builds the tags that switch the result file between its `data` element and other elements.
 * XmlTag::open_text() closes `data` before it opens its element, and xml_close_to_data_text()
 * opens `data` again after closing one, so the two belong together; close_text() and
 * xml_open_tag_text() write a single tag.
 */
#include "driver/xml_tag.h"

#include "driver/text_escape.h"

std::string XmlTag::open_text() const {
  std::string text = "</data> <";
  text += name;
  // The attribute is left out unless both its name and its value are set.
  if (!attribute_name.empty() && !attribute_value.empty())
    text += " " + attribute_name + "=\"" + attribute_escape(attribute_value) + "\"";
  text += " time=\"" + attribute_escape(run_time_tag) + "\">";
  return text + "\n";
}

std::string XmlTag::close_text() const {
  std::string text = "</";
  text.append(name).append(">\n");
  return text;
}

std::string xml_close_to_data_text(std::string_view element_name) {
  std::string text = "</";
  text.append(element_name).append("> <data>\n");
  return text;
}

std::string xml_open_tag_text(std::string_view element_name) {
  std::string text = "<";
  text.append(element_name).append(">\n");
  return text;
}

void write_xml_header(std::ostream& out, std::string_view title) {
  out << "\n" << data_tag.close_text() << "\n<header>\n" << markup_escape(title) << "\n</header>"
      << "\n" << xml_open_tag_text(data_tag.name) << "\n";
}

void write_xml_anchor_line(std::ostream& out, std::string_view anchor_name) {
  out << data_tag.close_text() << "\n" << " <A NAME=\"" << anchor_name << "\"></A> " << "\n"
      << xml_open_tag_text(data_tag.name) << "\n";
}
