/*
 * Reads a structure section keyword by keyword from a stream, in two ways. open() fills the groups
 * with pointers to the samples, while explore() looks no name up and writes the number of groups
 * and the member names as text. Each loops over identifiers and hands them to a content method
 * that consumes the value. Both ways share nb_groups and old_group_counter, the number of groups
 * read to their closing brace, and succeed when the two are equal at the end. The number of groups
 * has to come before the first group.
 */
#include <cctype>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "core/message_log.h"
#include "input/extern_path.h"
#include "input/get_qstring.h"
#include "input/keyword_table.h"
#include "popdata/slot_access.h"
#include "samples/samples.h"
#include "samples/structure.h"

namespace {

const char* const key_location = "Structure::read_id_content()";
const char* const explore_location = "Structure::explore_content()";

// The 0 is the failure value of the int readers below, so they can report and return in one
// statement.
int fails(const my_string& where, MessageCode code) {
  message_log.report(ERROR, where, code);
  return 0;
}

// For group 2 and key_location this gives "Structure::read_id_content() (group#2)".
my_string group_location(const char* where, int group) {
  return my_string(where) + " (group#" + std::to_string(group).c_str() + ")";
}

// A number of groups from the stream: at least 1 and at most `limit`, and only before
// the first group (the group lists are made for the number known then). False after
// ERROR 47.
bool read_nb_groups(std::istream& is, long limit, bool groups_started, int& nb_groups, const char* where) {
  // The value is read wider than int and compared with the limit before the cast, so a huge number
  // is refused instead of being cut. On failure nb_groups keeps its earlier value.
  long long value = 0;
  is >> value;
  if (is.fail() || is.bad() || groups_started || value < 1 || value > limit) {
    message_log.report(ERROR, where, MessageCode::invalid_value_assigned_nbgroups);
    return false;
  }
  nb_groups = static_cast<int>(value);
  return true;
}

// After the members of a group: white space and comments up to the closing brace
// (consumed); false when something else comes first.
bool group_closes(std::istream& is) {
  for (int c = is.peek(); c != std::char_traits<char>::eof(); c = is.peek()) {
    if (c == '}') {
      is.get();
      return true;
    }
    // A letter or digit ends the search without being consumed; other characters, such as a comma,
    // are skipped like blanks.
    if (std::isalnum(c)) return false;
    if (c == '#')
      discard_line(is);
    else
      is.get();
  }
  return false;
}

// Gives the first sample of that name, or null. read_id_content refuses shared names before it
// calls this, so the first match is not an arbitrary choice.
Population* find_sample(Samples& samples, const my_string& name) {
  for (long i = 0; i < samples.populations.count(); ++i) {
    Population* pop = slot_at(samples.populations, i);
    if (pop && pop->name == name) return pop;
  }
  return nullptr;
}

}  // namespace

int Structure::open(std::istream& is, ProfileSettings& project_profile, Samples& samples) {
  flush_groups();
  profile = project_profile;
  // The count has to restart at 0, because read_id_content makes the group lists while it is 0.
  old_group_counter = 0;
  my_string key;
  while (get_identifier(is, key)) {
    if (!is_keyword(key)) return fails("Structure::open()", MessageCode::invalid_keyword_section_structure);
    if (!read_id_content(is, samples, key)) {
      flush_groups();
      return fails(my_string("Structure::open() (\"") + key + "\")", MessageCode::invalid_value_assigned_keyword);
    }
  }
  // With three groups announced and two read, the section is refused here.
  if (old_group_counter == nb_groups) return 1;
  return fails(explore_location, MessageCode::invalid_value_assigned_nbgroups);
}

// Returns 1 once the value of the keyword is consumed, or 0 after reporting the error; open() then
// empties the groups and adds a report that names the keyword.
int Structure::read_id_content(std::istream& is, Samples& samples, const my_string& key) {
  if (key == "structurename") {
    my_string value;
    if (!get_qstring(is, value)) return fails(key_location, MessageCode::invalid_value_assigned_structurename);
    if (!(value == "EXTERN")) {
      name = value;
      return 1;
    }
    my_string file_name("EXTERN");
    get_qstring(is, file_name);
    strip_name_quotes(file_name);
    ReadFile file;
    const settings* run = profile.run_settings;
    if (!open_regular_file(file, resolve_extern_name(file_name, run), run))
      return fails(key_location, MessageCode::unable_open_external_structure_file);
    *log_stream << "\t\tMust read External AMOVA Group file...\n";
    name = file_name;
    return 1;
  }
  if (key == "nbgroups")
    return read_nb_groups(is, samples.population_count(), !groups.empty(), nb_groups, key_location) ? 1 : 0;
  if (key == "distmatlabel") {
    my_string value;
    if (!get_qstring(is, value)) return fails(key_location, MessageCode::invalid_value_assigned_distmatlabel);
    profile.DistMatLabel = value;
    return 1;
  }
  if (!(key == "group")) {
    // A keyword that is none of the structure's own goes to the profile, which tells whether it
    // accepts it.
    if (!profile.read_profile_id_content(is, key))
      return fails(key_location, MessageCode::invalid_keyword_section_structure);
    return 1;
  }

  // Without the number, the lists below could not be made.
  if (nb_groups == 0) return fails(key_location, MessageCode::unknown_number_groups);
  // The first group makes the lists and sizes of all announced groups at once, so index g below is
  // valid in both.
  if (old_group_counter == 0) {
    try {
      groups.clear();
      group_sizes.assign(static_cast<std::size_t>(nb_groups), 0);
      for (int g = 0; g < nb_groups; ++g)
        groups.push_back(std::make_unique<PopulationList>(group_capacity, group_step, false));
    } catch (const std::bad_alloc&) {
      flush_groups();
      message_log.report(MEMORY, key_location, MessageCode::not_enough_memory);
      return 0;
    }
  }
  if (old_group_counter >= nb_groups) {
    flush_groups();
    return fails(key_location, MessageCode::too_many_groups_defined_structure);
  }
  // Messages count groups from 1, while the index g counts from 0.
  const int group = old_group_counter + 1;
  my_string skipped;
  skipped.read_until(is, '{');
  if (!is.good()) return fails(group_location(key_location, group), MessageCode::missing_opening_brace_group_definition);
  const auto g = static_cast<std::size_t>(old_group_counter);
  group_sizes[g] = 0;
  my_string member;
  while (get_qstring(is, member)) {
    // A name that more than one sample bears cannot say which one is meant.
    Population* pop = samples.shared_names.contains(member.str()) ? nullptr : find_sample(samples, member);
    if (!pop) {
      flush_groups();
      old_group_counter = 0;
      return fails(my_string(key_location) + " (\"" + member + "\")", MessageCode::unknown_sample_name);
    }
    if (!groups[g]->push_back(pop)) {
      flush_groups();
      message_log.report(MEMORY, key_location, MessageCode::not_enough_memory);
      return 0;
    }
    // Both counts rise after push_back has succeeded, so they agree with what the list holds.
    ++group_sizes[g];
    ++nb_grouped_samples;
  }
  // The read that ends the member loop can leave the fail or end bit set, and peek() would then
  // give no character. Both are cleared so that the closing brace can be looked for; the bad bit
  // stays.
  is.clear(is.rdstate() & std::ios::badbit);
  if (!group_closes(is)) return fails(group_location(key_location, group), MessageCode::missing_closing_brace_group_definition);
  // The group counts only once its closing brace is found.
  ++old_group_counter;
  return 1;
}

int Structure::explore(std::istream& is, std::ostream& out) {
  // No number of groups carries over from an earlier project.
  flush_groups();
  old_group_counter = 0;
  my_string key;
  while (get_identifier(is, key)) {
    if (!is_keyword(key)) return fails("Structure::explore(ifstream& ifs)", MessageCode::invalid_keyword_section_structure);
    if (!explore_content(is, key, out))
      return fails(my_string("Structure::explore(ifstream& ifs) (\"") + key + "\")",
                   MessageCode::invalid_value_assigned_keyword);
  }
  if (old_group_counter == nb_groups) return 1;
  return fails(explore_location, MessageCode::invalid_value_assigned_nbgroups);
}

int Structure::explore_content(std::istream& is, const my_string& key, std::ostream& out) {
  my_string value;
  if (key == "structurename") {
    if (!get_qstring(is, value)) return fails(explore_location, MessageCode::invalid_value_assigned_structurename_2);
    return 1;
  }
  if (key == "distmatlabel") {
    if (!get_qstring(is, value)) return fails(explore_location, MessageCode::invalid_value_assigned_distmatlabel_2);
    return 1;
  }
  if (key == "nbgroups") {
    // No sample list is at hand here, so the number of samples stated in the profile is the limit.
    if (!read_nb_groups(is, profile.NbSamples, old_group_counter > 0, nb_groups, explore_location)) return 0;
    out << nb_groups << std::endl;
    return 1;
  }
  if (!(key == "group")) {
    if (!profile.read_profile_id_content(is, key))
      return fails(explore_location, MessageCode::invalid_keyword_section_structure);
    return 1;
  }
  if (nb_groups == 0) return fails(explore_location, MessageCode::unknown_number_groups);
  if (old_group_counter >= nb_groups) {
    // Groups beyond the announced number are not listed; their members are passed over.
    is.ignore(std::numeric_limits<std::streamsize>::max(), '}');
    // The counter is not raised: with two groups announced and three present it stays at 2, and
    // explore() still succeeds. read_id_content refuses such a section.
    return 1;
  }
  const int group = old_group_counter + 1;
  // A group is written as an opening brace, one name to a line, and a closing brace.
  out << "{" << std::endl;
  my_string skipped;
  skipped.read_until(is, '{');
  if (!is.good()) return fails(group_location(explore_location, group), MessageCode::missing_opening_brace_group_definition);
  while (get_qstring(is, value)) out << value << std::endl;
  is.clear(is.rdstate() & std::ios::badbit);
  if (!group_closes(is)) return fails(group_location(explore_location, group), MessageCode::missing_closing_brace_group_definition);
  out << "}" << std::endl;
  ++old_group_counter;
  return 1;
}
