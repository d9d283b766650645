#pragma once
// Stand-in for the result-output services (XML flag, XML element texts, distance-method
// names) until the result writers provide them; replace this file by theirs.

#include <array>
#include <string>

#include "core/my_string.h"

// Non-zero makes the writers produce XML text.
extern unsigned char xml_output;

// Value of the time attribute of XML elements.
extern my_string run_time_text;

// An XML element name with one optional attribute.
struct XmlTag {
  my_string name;
  my_string attribute_name;
  my_string attribute_value;

  // "</data> <name attr="value" time="...">" and a line feed.
  my_string open_text() const;
};

// "</name> <data>" and a line feed.
my_string xml_close_to_data_text(const my_string& name);

// Names of the molecular distances, by index.
extern std::array<std::string, 9> distance_method_names;
