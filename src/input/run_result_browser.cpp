#include "input/run_result_browser.h"

#include <string>

#include "core/message_log.h"
#include "core/read_file.h"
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

bool open_tree_script(WrittenFile& menu, const std::string& path, bool append, bool continuing) {
  menu.watch_utf8();
  if (!append) {
    menu.open(path, std::ios::out | std::ios::trunc);
    return false;
  }
  const bool earlier = menu.open_to_continue(path);
  if (menu.is_open()) return continuing && earlier;
  // A script that cannot be both read and written: continued where it can be read, as
  // its entries would each be appended to it.
  const bool readable = continuing && ReadFile(path, false).is_open();
  menu.open(path, std::ios::out | std::ios::app);
  return readable;
}

void finish_tree_script(const settings& www, WrittenFile& menu) {
  if (menu.is_open()) www.diagnostics().note_unwritten_file(www.TreeScriptFileName, menu.close_checked());
  // A script whose earlier bytes could not be read (nor then written) is read by name:
  // nothing of this run's reached it.
  if (!(menu.knows_its_bytes() ? menu.holds_only_utf8() : file_is_utf8(www.TreeScriptFileName)))
    www.diagnostics().note_unwritten_file(
        www.TreeFileName, write_tree_frame_page(www.TreeFileName, www.AuxPath5, www.TreeScriptFileName, false));
}

namespace {

// Appends one entry to the run's tree-menu script, or without one to the file by name.
// An entry reaches the file at once, as when each opened it: the first failure is noted
// then, and the script takes nothing more.
template <typename Entry>
void add_menu_entry(const settings& www, Entry entry) {
  if (WrittenFile* menu = www.TreeScript) {
    // A script closed by a failure takes nothing: the entry's anchor still goes to the
    // result file.
    entry(static_cast<std::ostream&>(*menu));
    if (menu->is_open() && !menu->flush())
      www.diagnostics().note_unwritten_file(www.TreeScriptFileName, menu->close_checked());
    return;
  }
  WrittenFile menu(www.TreeScriptFileName, std::ios::out | std::ios::app);
  entry(static_cast<std::ostream&>(menu));
  www.diagnostics().note_unwritten_file(www.TreeScriptFileName, menu.close_checked());
}

}  // namespace

void settings::add_result_link(int level, const my_string& key, const my_string& title) {
  if (!pass_options.result_sections_linked) return;
  add_menu_entry(*this, [&](std::ostream& menu) {
    add_result_entry(ResultStream, menu, RunTimeStamp, ResultFileName, level, key, title, false);
  });
}

void settings::add_result_folder(int level, const my_string& key, const my_string& title) {
  if (!pass_options.result_sections_linked) return;
  add_menu_entry(*this, [&](std::ostream& menu) {
    add_result_entry(ResultStream, menu, RunTimeStamp, ResultFileName, level, key, title, true);
  });
}

void settings::add_tree_folder(int level, const my_string& title) {
  if (!pass_options.result_sections_linked) return;
  add_menu_entry(*this, [&](std::ostream& menu) { write_tree_folder(menu, level, title, my_string("")); });
}

void settings::add_log_file_link() {
  add_menu_entry(*this, [&](std::ostream& menu) { add_log_file_entry(menu, message_log.file_name()); });
}
