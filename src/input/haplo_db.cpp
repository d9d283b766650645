/*
 * Reads a haplotype list written one definition per line, and writes the list back as a project
 * file block. For each line the reader drops the comment, takes the first word as the identifier,
 * builds the definition text from the rest and lets HaploDef parse it before the list takes it.
 * The identifier set and the locus count carry the checks from line to line, and counter follows
 * the line numbers that the messages give. An unreadable definition or a repeated identifier
 * empties the whole list.
 */
#include "input/haplo_db.h"

#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <unordered_set>

#include "core/message_log.h"
#include "input/project_line_functions.h"
#include "input/read_problem.h"

namespace {

const char* const list_location = "Haplo_DB::NewReadHaplotypeList()";

void skip_blanks_and_tabs(std::istream& is) {
  for (int c = is.peek(); c == ' ' || c == '\t'; c = is.peek()) is.get();
}

// Takes a copy, so the caller's line keeps its case. The markers count anywhere in a line, not
// only at its start.
bool ends_list(my_string upper) {
  upper.to_upper();
  return upper.contains("DISTANCEMATRIX") || upper.contains("[SAMPLES]") ||
         upper.contains("[STRUCTURE]") || upper.contains("[MANTEL]");
}

}  // namespace

Haplo_DB::Haplo_DB() : HaplListName("no_name"), haplotypes(9, 100) {}

void Haplo_DB::clear() {
  HaplListName = "no_name";
  remove_definitions();
}

int Haplo_DB::NewReadHaplotypeList(std::istream& is, const ProfileSettings& project_profile, int external,
                                   int& counter) {
  if (is.fail()) {
    *log_stream << "\tUnable to read haplotype list, aborting reading procedure" << '\n';
    message_log.report(ERROR, list_location, MessageCode::error_reading_haplotype_list);
    return 0;
  }
  int list_loci = -1;  // not set until the first definition
  bool brace_seen = false;
  // Identifiers already in the list (an earlier block included), so that long lists
  // are checked for repeats without a pass over the list per line.
  std::unordered_set<std::string> ids;
  for (long k = 0; k < haplotypes.count(); ++k) ids.insert(haplotypes[k]->id.str());
  my_string line;
  while (!is.fail() && !is.bad()) {
    // Checked before the next read, so that nothing behind the line with the brace is consumed.
    if (brace_seen) return 1;
    skip_blanks_and_tabs(is);
    if (!read_counted_line(is, line, counter, list_location)) return 0;
    line.strip_comment();
    if (ends_list(line)) break;
    if (line.contains('}')) {
      brace_seen = true;
      // Leading blanks were skipped in the stream, so an indented brace is also at position 0.
      if (line[0] == '}') continue;
    }

    std::istringstream words(line.str());
    skip_blanks_and_tabs(words);
    if (words.peek() == std::char_traits<char>::eof()) continue;
    my_string id;
    id.read_word(words);

    if (ids.contains(id.str())) {
      remove_definitions();
      *log_stream << "\tHaplotype \"" << id << "\" listed on line " << counter
                  << " is already defined previously, aborting reading procedure..." << '\n';
      message_log.report(ERROR, list_location, MessageCode::haplotype_already_defined);
      return 0;
    }

    // The definition text: the loci joined by the locus separator (run together when
    // there is none); a repeated blank or tab stands for an empty locus.
    my_string text;
    int words_read = 0;
    while (words.peek() != std::char_traits<char>::eof()) {
      my_string word;
      word.read_word(words);
      if (!word.is_empty()) {
        ++words_read;
        // The separator goes before each word, the first included: with ~ as the separator, A and
        // C give ~A~C.
        text += locus_separator;
        text += word;
      } else if (words_read > 0) {
        // Blanks between the identifier and the first locus add nothing, as words_read is still 0.
        text += locus_separator;
      }
    }
    // With a separator each word is a locus; without one each character is, so AC GT counts 2 or
    // 4.
    const int line_loci = locus_separator != 0 ? words_read : text.length();
    if (list_loci >= 0 && line_loci != list_loci) {
      *log_stream << "\tNumber of loci for haplotype \"" << id << "\" is different (" << line_loci
                  << ") from that previously defined (" << list_loci << ") on line " << counter << '\n';
      message_log.report(ERROR, list_location, MessageCode::phenotypes_different_number_loci);
      return 0;
    }

    HaploDef def;
    def.id = id;
    if (!def.read_data(text.view(), project_profile)) {
      remove_definitions();
      *log_stream << "\tUnable to read haplotype definition on line " << counter
                  << ", aborting reading procedure" << '\n';
      message_log.report(ERROR, list_location, MessageCode::unable_read_haplotype_data);
      // When unquoted_file is set, the identifier is left out, being text from that file.
      const std::string named = unquoted_file.empty() ? "haplotype \"" + id.str() + "\"" : "a haplotype";
      const std::string list = unquoted_file.empty() ? "the haplotype list"
                                                     : "the haplotype list, the external file \"" + unquoted_file + "\",";
      log_read_problem(project_profile, "the definition of " + named + " on line " + std::to_string(counter) + " of " +
                                            list + " cannot be read: " +
                                            definition_problem(text.view(), project_profile));
      return 0;
    }
    if (!haplotypes.add(std::make_unique<HaploDef>(def))) {
      message_log.report(MEMORY, list_location, MessageCode::not_enough_memory);
      return 0;
    }
    // Only accepted definitions enter the set, which keeps it in step with the list.
    ids.insert(id.str());
    list_loci = line_loci;
  }

  // A list in an external file may simply end, while one inside the project must have shown its
  // brace. The loop can also stop on the stream's state right after the brace, which still counts
  // as complete.
  if (external || brace_seen) return 1;
  *log_stream << "\tMissing closing brace in Haplotype definition list, aborting reading procedure" << '\n';
  message_log.report(ERROR, list_location, MessageCode::missing_closing_brace_sampledata_definition);
  return 0;
}

std::ostream& operator<<(std::ostream& os, Haplo_DB& db) {
  if (db.haplotypes.count() == 0) return os;
  os << "\n\t[[HaplotypeDefinition]]\n\n"
     << "\t\tHaplListName=";
  // The name UNKNOWN is replaced by a fixed text, which becomes the list's name if the block is
  // read again.
  if (db.HaplListName == "UNKNOWN")
    os << "\"generated by zelmoran\"" << '\n';
  else
    os << '"' << db.HaplListName << '"' << '\n';
  os << "\t\tHaplList={\n";
  for (long i = 0; i < db.haplotypes.count(); ++i) os << *db.haplotypes[i] << std::endl;
  os << "\t\t}\n" << std::endl;
  return os;
}
