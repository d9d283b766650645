/*
 * Registers a link to an AMOVA section, its key being "_amova_" followed by the tag.
 */
#include <string>

#include "amova/amova.h"
#include "input/settings.h"

void Amova::add_section_link(int level, settings& www, const my_string& tag, const my_string& label) {
  const std::string key = "_amova_" + std::string(tag.view());
  www.add_result_link(level, my_string(key.c_str()), label);
}
