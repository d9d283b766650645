#include "input/run_result_browser.h"

#include <string>

#include "core/message_log.h"
#include "core/written_file.h"
#include "output/result_browser.h"
#include "output/result_charset.h"
#include "output/result_style_sheet.h"
#include "output/text_escape.h"
#include "output/tree_menu.h"
#include "output/tree_menu_script.h"
#include "output/xml_tag.h"

void write_result_browser(const settings& www, const my_string& project_path) {
  Diagnostics& diagnostics = www.diagnostics();
  diagnostics.note_unwritten_file(
      www.MainFileName, write_frameset_page(www.MainFileName, project_path, www.TreeFileName, www.ResultFileName));
  diagnostics.note_unwritten_file(www.TreeFileName,
                                  write_tree_frame_page(www.TreeFileName, www.AuxPath5, www.TreeScriptFileName));
  const std::string folder(directory_part(www.TreeFileName));
  diagnostics.note_unwritten_file(write_tree_menu_scripts(folder));
  if (xml_output) diagnostics.note_unwritten_file(folder + result_style_sheet_name, write_result_style_sheet(folder));
}

void declare_tree_menu_charset(const settings& www) {
  if (!file_is_utf8(www.TreeScriptFileName))
    www.diagnostics().note_unwritten_file(
        www.TreeFileName, write_tree_frame_page(www.TreeFileName, www.AuxPath5, www.TreeScriptFileName, false));
}

void settings::add_result_link(int level, const my_string& key, const my_string& title) {
  if (!pass_options.result_sections_linked) return;
  diagnostics().note_unwritten_file(TreeScriptFileName, add_result_entry(ResultStream, TreeScriptFileName, RunTimeStamp,
                                                                         ResultFileName, level, key, title, false));
}

void settings::add_result_folder(int level, const my_string& key, const my_string& title) {
  if (!pass_options.result_sections_linked) return;
  diagnostics().note_unwritten_file(TreeScriptFileName, add_result_entry(ResultStream, TreeScriptFileName, RunTimeStamp,
                                                                         ResultFileName, level, key, title, true));
}

void settings::add_tree_folder(int level, const my_string& title) {
  if (!pass_options.result_sections_linked) return;
  WrittenFile menu(TreeScriptFileName, std::ios::out | std::ios::app);
  write_tree_folder(menu, level, title, my_string(""));
  diagnostics().note_unwritten_file(TreeScriptFileName, menu.close_checked());
}

void settings::add_log_file_link() {
  diagnostics().note_unwritten_file(TreeScriptFileName, add_log_file_entry(TreeScriptFileName, message_log.file_name()));
}
