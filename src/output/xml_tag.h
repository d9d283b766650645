#pragma once

#include <ostream>

#include "core/my_string.h"

// Process-wide choice of the result-file form: XML when set, HTML otherwise.
// Each run sets it from its XMLOutput setting.
inline bool xml_output = false;

// Value of the time attribute of every section element: the date of the current
// run, "not set yet" before the first run.
inline my_string run_time_tag = "not set yet";

// An XML element name with one optional attribute. Callers that want the attribute
// assign both strings after construction.
class XmlTag {
 public:
  explicit XmlTag(const my_string& tag_name) : name(tag_name) {}

  // "</data> <name attr=\"value\" time=\"...\">" and a newline: closes the current
  // data element and opens this one. The attribute appears only when both its name
  // and its value are non-empty.
  my_string open_text() const;
  // "</name>" and a newline.
  my_string close_text() const;

  my_string name;
  my_string attribute_name;
  my_string attribute_value;
};

// The process-wide element names of the result file.
inline const XmlTag root_tag{"Zelmoran"};
inline const XmlTag reference_tag{"reference"};
inline const XmlTag data_tag{"data"};
inline const XmlTag header_tag{"header"};

// "</name> <data>" and a newline: ends a section element and reopens a data element.
my_string xml_close_to_data_text(const my_string& element_name);

// "<name>" and a newline.
my_string xml_open_tag_text(const my_string& element_name);

// A header element between two data elements.
void write_xml_header(std::ostream& out, const my_string& title);

// A named anchor on a line of its own between two data elements.
void write_xml_anchor_line(std::ostream& out, const my_string& anchor_name);
