#include <string>

#include "amova/amova.h"
#include "input/settings.h"
#include "output/result_browser.h"

void Amova::add_section_link(int level, settings& www, const my_string& tag, const my_string& label) {
  const std::string key = "_amova_" + std::string(tag.view());
  www.diagnostics().note_unwritten_file(
      www.TreeScriptFileName, add_result_entry(www.ResultStream, www.TreeScriptFileName, www.RunTimeStamp,
                                               www.ResultFileName, level, my_string(key.c_str()), label, false));
}
