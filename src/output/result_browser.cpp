/*
 * Builds the HTML pages around a result file and the entries that lead into it. The two page
 * writers compose their text in memory and pass it to write_page, which settles the charset,
 * writes the file and returns the reason for a failure. The frameset page loads the tree page and
 * the result file side by side; the tree page loads the scripts that draw the tree.
 * add_result_entry ties the two sides together by using one anchor name in the result stream and
 * in the menu link.
 */
#include "output/result_browser.h"

#include <sstream>
#include <string>
#include <utility>

#include "core/utf8.h"
#include "core/written_file.h"
#include "output/result_file.h"
#include "output/text_escape.h"
#include "output/tree_menu.h"
#include "output/tree_menu_script.h"
#include "output/xml_tag.h"

namespace {

// A page's own reference to a file beside it.
std::string local_link(const my_string& path) {
  // Slashes are made uniform before the file name is cut off, and escaping comes last, so that it
  // applies to the bare name.
  return url_escape(file_name_only(slash_normalised(path.view())));
}

// Writes a page composed with the UTF-8 declaration in its head: a page whose bytes are
// not UTF-8 (names from a project written in Latin-1) declares ISO-8859-1 instead, as
// the result file does.
std::string write_page(const my_string& path, std::string page) {
  // The charset can be chosen only once all bytes of the page are known. The page must contain the
  // UTF-8 declaration exactly as charset_declaration gives it: find would otherwise return npos
  // and replace would throw. The first match is replaced, which is the one in the head, ahead of
  // the title with the project name.
  if (!is_utf8(page)) {
    const std::string utf8 = charset_declaration(false, true);
    page.replace(page.find(utf8), utf8.size(), charset_declaration(false, false));
  }
  WrittenFile out(path.str());
  out << page;
  // Closing is part of the write: its result is what the page writers return to their callers.
  return out.close_checked();
}

}  // namespace

// The project name is escaped as markup for the title, while the two frame sources are escaped as
// URLs by local_link.
std::string write_frameset_page(const my_string& main_frame_file, const my_string& project_path,
                                const my_string& tree_frame_file, const my_string& result_file) {
  std::ostringstream out;
  out << "\n<html>"
      << "\n<!--Zelmoran results frame file-->\n"
      << "\n<head>"
      << "\n" << charset_declaration(false, true)
      << "\n<title> Zelmoran Result Browser - " << markup_escape(file_name_only(project_path.view()))
      << "\n</title>"
      << "\n<script>"
      << "\nfunction op() { //This function is used with folders that do not open pages "
         "themselves. See online docs."
      << "\n}"
      << "\n</script>"
      << "\n</head>"
      << "\n"
      << "\n<!--"
      << "\n The navigation tree on the left is drawn by the tree-menu script ftiens4.js,"
      << "\n which zelsumstat writes into this result folder with the results; the run's"
      << "\n own script (the .js file named after the project) lists the tree's entries."
      << "\n-->"
      << "\n"
      << "\n<FRAMESET cols=\"200,*\">"
      << "\n  <FRAME src=\"" << local_link(tree_frame_file) << "\" name=\"treeframe\">"
      << "\n  <FRAME SRC=\"" << local_link(result_file) << "\" name=\"basefrm\">"
      << "\n</FRAMESET>"
      << "\n"
      << "\n"
      << "\n</html>";
  return write_page(main_frame_file, std::move(out).str());
}

// The order of the script elements matters: the menu script calls functions of the tree script,
// and initializeDocument() in the body needs the tree that the menu script has built. The charset
// attribute of the menu script comes from menu_utf8 alone; write_page judges this page's own bytes
// and leaves that attribute as it is.
std::string write_tree_frame_page(const my_string& tree_frame_file, const my_string& tree_script_file,
                                  const my_string& tree_menu_file, bool menu_utf8) {
  // Both scripts lie beside the page: the folder can be moved or served as it is.
  const std::string script = local_link(tree_script_file);
  const std::string browser_detection = browser_detection_name;
  std::ostringstream out;
  out << "\n   <!--"
      << "\n     The navigation tree below is drawn by the tree-menu script ftiens4.js,"
      << "\n     which zelsumstat writes into this result folder with the results; the"
      << "\n     run's own script (the .js file named after the project) lists its entries."
      << "\n    -->"
      << "\n"
      << "\n<html>"
      << "\n"
      << "\n<head>"
      << "\n" << charset_declaration(false, true)
      << "\n"
      << "\n<style>"
      << "\n   BODY {background-color: white}"
      << "\n   TD {font-size: 8pt;"
      << "\n       font-family: verdana,helvetica;"
      << "\n\t   text-decoration: none;}"
      << "\n   A  {text-decoration: none;"
      << "\n       color: black}"
      << "\n"
      << "\n    .specialClass {font-family:garamond; font-size:12pt;color:green;font-weight:bold;"
         "text-decoration:underline}"
      << "\n</style>"
      << "\n"
      << "\n"
      << "\n<!-- Code for browser detection -->"
      << "\n<script src=\"" << browser_detection << "\"></script>"
      << "\n"
      << "\n<!-- Infrastructure code for the tree -->"
      << "\n<script src=\"" << script << "\"></script>"
      << "\n"
      << "\n<!-- Execution of the code that actually builds the specific tree."
      << "\n     The variable foldersTree creates its structure with calls to"
      << "\n\t  gFld, insFld, and insDoc -->"
      << "\n<script src=\"" << local_link(tree_menu_file) << "\" charset=\"" << (menu_utf8 ? "UTF-8" : "ISO-8859-1")
      << "\"></script>"
      << "\n"
      << "\n</head>"
      << "\n"
      << "\n<body topmargin=16 marginheight=16>"
      << "\n"
      << "\n<!-- Link to the tree-menu script of this result folder -->"
      << "\n<div style=\"position:absolute; top:0; left:0; \"><table border=0><tr><td><font "
         "size=-2><a "
      << "style=\"font-size:7pt;text-decoration:none;color:silver\" href=\"" << script << "\""
      << " target=_blank>JavaScript Tree Menu</a></font></td></tr></table></div>"
      << "\n"
      << "\n<!-- Build the browser's objects and display default view of the tree. -->"
      << "\n<script>initializeDocument()</script>"
      << "\n<noscript>"
      << "\nA tree for site navigation will open here if you enable JavaScript in your browser."
      << "\n</noscript>"
      << "\n"
      << "\n</html>"
      << "\n";
  return write_page(tree_frame_file, std::move(out).str());
}

void add_result_entry(std::ostream* result_stream, std::ostream& menu, const my_string& run_time_stamp,
                      const my_string& result_file, int level, const my_string& key, const my_string& title,
                      bool folder) {
  // Made once and used twice, as the anchor in the result stream and as the fragment of the menu
  // link; if the two differed, the tree entry would not find its section.
  const my_string anchor = make_anchor_name(run_time_stamp, key);
  // Without a result stream the menu entry is still written, with the same link.
  if (result_stream) {
    if (xml_output)
      write_xml_anchor_line(*result_stream, anchor);
    else
      write_html_anchor(*result_stream, anchor);
  }
  // For a result file out/run.htm and an anchor a1 the link is run.htm#a1, which holds wherever
  // the folder is moved.
  std::string link(file_name_only(result_file.view()));
  link.append("#").append(anchor.view());
  if (folder)
    write_tree_folder(menu, level, title, link);
  else
    write_tree_document(menu, level, title, link);
}

// The link has no fragment, so the entry opens the log from its start; it stands at level 0 of the
// tree.
void add_log_file_entry(std::ostream& menu, const my_string& log_file) {
  write_tree_document(menu, 0, "Zelmoran log file", std::string(file_name_only(log_file.view())));
}
