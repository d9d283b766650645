/*
 * Reads the haplotype section in its keyword form. ReadHaplotypeList copies the project's profile
 * and empties the list; get_settings then feeds keywords to read_id_content one by one, and
 * hapllist leads to read_haplotype, on the same stream or on an opened external file. A keyword
 * whose content cannot be read costs the list its definitions, while an unknown keyword only stops
 * the reading.
 */
#include <cctype>
#include <memory>
#include <string>
#include <unordered_set>

#include "core/message_log.h"
#include "input/extern_path.h"
#include "input/get_qstring.h"
#include "input/haplo_db.h"
#include "input/keyword_table.h"

int Haplo_DB::ReadHaplotypeList(std::istream& is, const ProfileSettings& project_profile) {
  profile = project_profile;
  remove_definitions();
  return get_settings(is);
}

int Haplo_DB::get_settings(std::istream& is) {
  const char* const location = "Haplo_DB::get_settings(ifstream& ifs)";
  my_string key;
  for (;;) {
    if (!get_identifier(is, key)) return 1;
    if (!is_keyword(key)) {
      message_log.report(WARNING, location, MessageCode::invalid_keyword_section_haplotypedefinition);
      return 0;
    }
    if (!read_id_content(is, key)) {
      message_log.report(WARNING, location, MessageCode::invalid_keyword_section_haplotypedefinition);
      remove_definitions();
      return 0;
    }
  }
}

int Haplo_DB::read_id_content(std::istream& is, const my_string& key) {
  const char* const location = "Haplo_DB::read_id_content()";
  auto fails = [location](MessageType level, MessageCode code) {
    message_log.report(level, location, code);
    return 0;
  };
  if (key == "hapllistname") {
    if (!get_qstring(is, HaplListName)) return fails(ERROR, MessageCode::bad_value_assigned_hapllistname);
    return 1;
  }
  if (!(key == "hapllist")) {
    // Other keywords go to the copied profile, the one read_haplotype parses with, so they must
    // stand before hapllist to affect its definitions.
    if (!profile.read_profile_id_content(is, key))
      return fails(WARNING, MessageCode::invalid_keyword_section_haplotypedefinition);
    return 1;
  }
  // The end of input gets no report of its own here; get_settings adds the warning.
  if (!skip_space_and_comments(is)) return 0;
  const int first = is.peek();
  if (first == '{') {
    is.get();
    if (!read_haplotype(is)) return fails(ERROR, MessageCode::error_reading_haplotype_list);
    // Still in the stream, because get_qstring puts back a character that cannot begin a value.
    is.get();  // the closing brace
    return 1;
  }
  if (!std::isalnum(first)) return fails(ERROR, MessageCode::missing_braces_hapllist);
  my_string word;
  if (!get_qstring(is, word)) return fails(ERROR, MessageCode::invalid_keyword_assigned_hapllist);
  word.to_upper();
  if (!(word == "EXTERN")) return fails(ERROR, MessageCode::invalid_keyword_assigned_hapllist);
  my_string name;
  if (!get_qstring(is, name)) return 1;
  message_log.report(INFO, location, MessageCode::reading_haplotype_list_external_file);
  ReadFile file;
  if (!open_regular_file(file, resolve_extern_name(name, profile.run_settings), profile.run_settings))
    return fails(ERROR, MessageCode::unable_open_external_haplotype_file);
  if (!read_haplotype(file)) return fails(ERROR, MessageCode::error_reading_external_haplotype_file);
  return 1;
}

int Haplo_DB::read_haplotype(std::istream& is) {
  // The list may already hold definitions from an earlier hapllist in the section, so their
  // identifiers count as taken.
  std::unordered_set<std::string> ids;
  for (long k = 0; k < haplotypes.count(); ++k)
    if (haplotypes[k]) ids.insert(haplotypes[k]->id.str());
  for (;;) {
    skip_comments(is);
    my_string id;
    // A closing brace or the end of input gives no identifier, and that is the normal end of the
    // list.
    if (!get_qstring(is, id)) return 1;
    const my_string named = my_string("Haplo_DB::read_haplotype() (\"") + id + "\")";
    if (ids.contains(id.str())) {
      // One repeat drops the whole list: h1, h2, h1 leaves none.
      remove_definitions();
      message_log.report(ERROR, named, MessageCode::haplotype_already_defined);
      return 0;
    }
    // get_qstring leaves the line end after a bare identifier in the stream, so an identifier with
    // nothing behind it is caught before read_data.
    if (is_end_of_line(is)) {
      message_log.report(ERROR, named, MessageCode::missing_haplotype_data);
      return 0;
    }
    HaploDef def;
    def.id = id;
    if (!def.read_data(is, profile)) {
      message_log.report(ERROR, "Haplo_DB::read_haplotype()", MessageCode::unable_read_haplotype_data);
      remove_definitions();
      return 0;
    }
    if (!haplotypes.add(std::make_unique<HaploDef>(def))) {
      message_log.report(MEMORY, "Haplo_DB::read_haplotype()", MessageCode::not_enough_memory);
      return 0;
    }
    ids.insert(id.str());
  }
}
