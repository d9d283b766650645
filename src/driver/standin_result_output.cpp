/*
 * Keeps the XML flag, time text and distance names that the program shares, and builds the text
 * that leaves a data section for a named element and the text that returns to it.
 */
#include "driver/standin_result_output.h"

unsigned char xml_output = 0;

my_string run_time_text("not set yet");

my_string XmlTag::open_text() const {
  std::string text = "</data> <" + name.str();
  // The attribute needs both its name and its value; with either one empty, only the time
  // attribute is written.
  if (!attribute_name.str().empty() && !attribute_value.str().empty())
    text += " " + attribute_name.str() + "=\"" + attribute_value.str() + "\"";
  text += " time=\"" + run_time_text.str() + "\">\n";
  return my_string(text);
}

my_string xml_close_to_data_text(const my_string& name) {
  return my_string("</" + name.str() + "> <data>\n");
}

std::array<std::string, 9> distance_method_names = {
    "Pairwise difference",   "Jukes and Cantor",
    "Kimura 2P",             "Proportion of difference",
    "Tajima and Nei",        "Tamura",
    "Tamura and Nei",        "No. of different alleles (FST)",
    "Sum of squared size difference (RST)",
};
