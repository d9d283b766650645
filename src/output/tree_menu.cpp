/*
 * Writes the script statements that build the menu tree, one call per entry. The header has to
 * come first because it defines foldersTree, and a folder before its entries, because they name
 * its variable. Titles are escaped for HTML first and for the script string second, the reverse of
 * the order in which the browser undoes them.
 */
#include "output/tree_menu.h"

#include <string>

#include "output/text_escape.h"

namespace {

// A title goes into a script string whose text the tree shows as HTML.
std::string tree_title(const my_string& title) { return js_string_escape(markup_escape(title.view())); }

}  // namespace

void write_tree_menu_header(std::ostream& out, const my_string& icon_dir, const my_string& title,
                            const my_string& root_link) {
  out << "\nUSETEXTLINKS = 1"
      << "\nSTARTALLOPEN = 0"
      << "\nWRAPTEXT = 1"
      << "\nPRESERVESTATE = 0"
      << "\nHIGHLIGHT = 1"
      << "\nICONPATH = '" << url_escape(slash_normalised(icon_dir.view()))
      << "'    //change if the gif's folder is a subfolder, for example: 'images/'"
      << "\n\n"
      << "foldersTree = gFld(\"<i>" << tree_title(title) << "</i>\", \"" << url_escape(root_link.view())
      << "\")\n";
}

void write_tree_folder(std::ostream& out, int level, const my_string& title,
                       const my_string& link) {
  // A negative level counts as 0, since the cast would make it a huge length.
  std::string line(static_cast<std::size_t>(level > 0 ? level : 0), '\t');
  line += "aux" + std::to_string(level) + " = insFld(";
  // Level 2 writes "aux2 = insFld(aux1, ...". A later folder of the same level reassigns aux2, so
  // finish one folder before starting the next.
  line += level == 1 ? std::string("foldersTree") : "aux" + std::to_string(level - 1);
  line += ", gFld(\"" + tree_title(title) + "\", \"" + url_escape(link.view()) + "\"))\n";
  out << line;
}

void write_tree_document(std::ostream& out, int level, const my_string& title,
                         const my_string& link) {
  std::string line(static_cast<std::size_t>(level > 0 ? level : 0), '\t');
  line += "insDoc(";
  line += level == 0 ? std::string("foldersTree") : "aux" + std::to_string(level);
  line += ", gLnk(\"R\", \"" + tree_title(title) + "\", \"" + url_escape(link.view()) + "\"))\n";
  out << line;
}
