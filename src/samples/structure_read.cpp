/*
 * Reads the [[Structure]] section of a project line by line and fills the groups with samples
 * already read. NewReadStructure recognises the keyword of a line and passes number and group
 * lines to a StructureReader. Both work on the same line buffer and line counter, so reading one
 * group can consume many lines before control returns. The step that comes back says whether to go
 * on, end with success or fail. The number of groups has to precede the first group, since the
 * lists are made for it; when the loop ends by itself, that number is compared with the groups
 * read.
 */
#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "core/read_file.h"
#include "core/message_log.h"
#include "input/project_line_functions.h"
#include "input/read_problem.h"
#include "input/section_lines.h"
#include "popdata/slot_access.h"
#include "samples/group_member_names.h"
#include "samples/look_alike_names.h"
#include "samples/samples.h"
#include "samples/structure.h"

namespace {

// A line that opens a group definition: "Group" and its equal sign before anything else.
bool starts_group(const my_string& upper) {
  // Expects upper-case text. "  GROUP = {" is cut to "GROUP = {", then to "= {", and gives true;
  // "GROUPS=" leaves "S=" and gives false.
  std::string_view text = upper.view();
  // On a blank text the search gives npos, which is larger than the size; min() turns that into
  // removing the whole text, since removing more than the size is undefined.
  text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
  if (!text.starts_with("GROUP")) return false;
  text.remove_prefix(5);
  text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
  return text.starts_with('=');
}

const char* const structure_location = "Structure::NewReadStructure";
const char* const line_location = "Structure::NewReadStructure()";

// Most lines of the section read outside the group definitions.
constexpr int max_section_lines = 9999;

// The reading of one [[Structure]] section: the groups read so far and the shared
// line state of the project reader.
class StructureReader {
 public:
  // The reader keeps references and owns nothing, so the objects passed in have to outlive it;
  // NewReadStructure uses it as a local object.
  StructureReader(Structure& s, Samples& samples, ReadFile& is, int& counter, my_string& line)
      : s_(s), samples_(samples), is_(is), counter_(counter), line_(line) {}

  // go_on asks for the next line. success makes NewReadStructure return 1 at once, before its
  // comparison of the group counts, and failure makes it return 0.
  enum class Step { go_on, success, failure };

  Step read_nb_groups();
  Step read_group();
  int groups_read() const { return r_; }

 private:
  bool make_groups();
  bool add_names(std::string_view text);
  bool add_name(const my_string& n);
  Population* find_sample(const my_string& n);
  // "; sample \"<name>\" differs from it only ..." for a sample whose name looks like
  // `n` (the first one), or an empty text.
  std::string look_alike_sample(const my_string& n);

  Structure& s_;
  Samples& samples_;
  ReadFile& is_;
  // This is the caller's own counter, so messages name the current line even while a group is
  // reading on.
  int& counter_;
  my_string& line_;
  // Serves both as the number of groups completed and as the index of the group being filled;
  // messages show r_ + 1.
  int r_ = 0;
};

StructureReader::Step StructureReader::read_nb_groups() {
  // A line without an equal sign is passed over and nb_groups stays as it was; if that is 0, the
  // first group is refused later.
  if (!checkForPresenceOfEqualSign(line_, "NbGroups", counter_)) return Step::go_on;
  double value = 0.0;
  if (!readStringContent(line_, value, "NbGroups", counter_)) {
    // Read on without its number, the section would be refused for lacking groups it
    // does define: the number is what is wrong.
    message_log.report(ERROR, structure_location, MessageCode::invalid_value_assigned_nbgroups);
    log_read_problem(s_.profile, "NbGroups=" + value_as_written(line_) + " on line " + std::to_string(counter_) +
                                     " is not a number of groups");
    return Step::failure;
  }
  // The group arrays are made at the first group for the number known then, and a
  // group needs a sample of its own: any other number cannot be used.
  const long samples = samples_.populations.count();
  // The lists exist from the first group on. Before that, a second number simply replaces the
  // first.
  if (!s_.groups.empty()) {
    *log_stream << "\tError: \"NbGroups\" defined on line " << counter_
                << " after the first group definition. Aborting reading project." << std::endl;
    message_log.report(ERROR, structure_location, MessageCode::invalid_value_assigned_nbgroups);
    note_read_problem(s_.profile, "\"NbGroups\" on line " + std::to_string(counter_) +
                                      " comes after the first group: give it before the groups");
    return Step::failure;
  }
  // The negated test also refuses a NaN. The upper bound allows for the cast below, which drops
  // the fraction: with 5 samples, 5.9 passes and becomes 5, while 6.0 is refused. Testing before
  // the cast also keeps values that do not fit an int away from it.
  if (!(value >= 1.0) || value >= static_cast<double>(samples) + 1.0) {
    *log_stream << "\tError: Invalid number of groups (" << value << ") on line " << counter_
                << ": between 1 and the number of samples (" << samples
                << ") expected. Aborting reading project." << std::endl;
    message_log.report(ERROR, structure_location, MessageCode::invalid_value_assigned_nbgroups);
    note_read_problem(s_.profile, "NbGroups=" + value_as_written(line_) + " on line " + std::to_string(counter_) +
                                      " is not a number of groups from 1 to the number of samples (" +
                                      std::to_string(samples) + ")");
    return Step::failure;
  }
  s_.nb_groups = static_cast<int>(value);
  return Step::go_on;
}

// Makes the sizes and the lists of all groups together, so that r_ is a valid index in both as
// long as it is below nb_groups. If memory runs out halfway, the partial set is flushed.
bool StructureReader::make_groups() {
  try {
    s_.group_sizes.assign(static_cast<std::size_t>(s_.nb_groups), 0);
    s_.groups.reserve(static_cast<std::size_t>(s_.nb_groups));
    for (int g = 0; g < s_.nb_groups; ++g)
      s_.groups.push_back(std::make_unique<PopulationList>(Structure::group_capacity, Structure::group_step, false));
  } catch (const std::bad_alloc&) {
    s_.flush_groups();
    message_log.report(MEMORY, structure_location, MessageCode::not_enough_memory);
    return false;
  }
  return true;
}

// Compares names exactly and gives the first match or null. add_name refuses shared names
// beforehand, so the first match stands for one sample.
Population* StructureReader::find_sample(const my_string& n) {
  PopulationList& list = samples_.populations;
  for (long i = 0; i < list.count(); ++i) {
    Population* pop = list[i];
    if (pop && pop->name == n) return pop;
  }
  return nullptr;
}

// Serves the error message alone: the sample found is named as a hint after the exact search has
// failed, and does not join the group in place of the written name.
std::string StructureReader::look_alike_sample(const my_string& n) {
  PopulationList& list = samples_.populations;
  for (long i = 0; i < list.count(); ++i)
    if (const Population* pop = list[i]; pop && names_look_alike(pop->name.view(), n.view()))
      return "; sample \"" + pop->name.str() +
             "\" differs from it only in blanks at its ends or in the Unicode form of its letters";
  return "";
}

// Adds one name to group r_, or reports why not and returns false. The checks run in order: the
// name has to belong to a single sample, that sample has to exist, and it may not be in a group
// yet. Nothing is changed before all three have passed.
bool StructureReader::add_name(const my_string& n) {
  const int g = r_ + 1;
  if (samples_.shared_names.contains(n.str())) {
    message_log.report(ERROR, structure_location, MessageCode::unknown_sample_name);
    log_read_problem(s_.profile, "sample \"" + n.str() + "\" of group #" + std::to_string(g) + " on line " +
                                     std::to_string(counter_) +
                                     " is the name of more than one sample: give each sample a name of its own");
    return false;
  }
  Population* pop = find_sample(n);
  if (!pop) {
    *log_stream << "\tError: Sample \"" << n << "\" defined in Group #" << g << " on line " << counter_
                << " has not been defined in the [Samples] section.\n"
                << "\tAborting reading project." << std::endl;
    message_log.report(ERROR, structure_location, MessageCode::unknown_sample_name);
    note_read_problem(s_.profile, "sample \"" + n.str() + "\" of group #" + std::to_string(g) + " on line " +
                                      std::to_string(counter_) + " is not defined in the [[Samples]] section" +
                                      look_alike_sample(n));
    return false;
  }
  // The search runs up to and including the current group, so a repeat within it is found too;
  // later groups are still empty. With r_ = 1, a match at h = 0 is reported as already in group
  // #1, and a match at h = 1 as listed twice.
  for (int h = 0; h <= r_; ++h) {
    PopulationList& group = *s_.groups[static_cast<std::size_t>(h)];
    for (long k = 0; k < group.count(); ++k) {
      // Samples are compared by address, which is enough because each list holds pointers to the
      // same sample objects.
      if (slot_at(group, k) != pop) continue;
      *log_stream << "\tError: Sample \"" << n << "\" defined in Group #" << g << " on line " << counter_
                  << " has been alredy included in group #" << h + 1 << ".\n"
                  << "\tAborting reading project." << std::endl;
      message_log.report(ERROR, structure_location, MessageCode::sample_included_twice_group);
      note_read_problem(s_.profile, "sample \"" + n.str() + "\" of group #" + std::to_string(g) + " on line " +
                                        std::to_string(counter_) +
                                        (h == r_ ? " is listed twice in that group"
                                                 : " is already in group #" + std::to_string(h + 1) +
                                                       ": a sample belongs to one group"));
      return false;
    }
  }
  if (!s_.groups[static_cast<std::size_t>(r_)]->push_back(pop)) {
    *log_stream << "\tError: Not enough memory to add sample \"" << n << "\" to Group #" << g
                << ". Aborting reading project." << std::endl;
    message_log.report(ERROR, structure_location, MessageCode::not_enough_memory);
    return false;
  }
  // The two counts follow a successful push_back, so they stay equal to what the lists hold.
  ++s_.group_sizes[static_cast<std::size_t>(r_)];
  ++s_.nb_grouped_samples;
  return true;
}

// Every name of the text joins the group, or the project is refused: a name dropped
// would leave its sample out of the structure, and the analyses would run without it.
bool StructureReader::add_names(std::string_view text) {
  // The whole text is split into names first, so a piece that is no name refuses the line before
  // any of its names joins the group.
  const GroupMemberNames read = read_group_member_names(text);
  if (!read.not_a_name.empty()) {
    message_log.report(ERROR, structure_location, MessageCode::unknown_sample_name);
    log_read_problem(s_.profile, "group #" + std::to_string(r_ + 1) + " on line " + std::to_string(counter_) + ": " +
                                     read.not_a_name + " is no sample name (" + read.why + ")");
    return false;
  }
  for (const std::string& n : read.names)
    if (!add_name(my_string(n))) return false;
  return true;
}

StructureReader::Step StructureReader::read_group() {
  const int g = r_ + 1;
  // Kept because counter_ moves on as lines are read, while later messages have to name the line
  // where the group began.
  const int group_line = counter_;
  if (s_.nb_groups == 0) {
    *log_stream << "\tError: Unexpected \"Group\" section found on line " << counter_
                << ". Expected number of group is zero. Check that \"NbGroups\" has "
                << "been previously defined. Aborting reading project." << std::endl;
    message_log.report(ERROR, structure_location, MessageCode::unknown_number_groups);
    note_read_problem(s_.profile, "the group on line " + std::to_string(counter_) +
                                      " comes before \"NbGroups\": give the number of groups first");
    return Step::failure;
  }
  // The lists are empty at the first group only, since make_groups leaves at least one.
  if (s_.groups.empty() && !make_groups()) return Step::failure;
  // Has to come before groups[r_] is used, as the index would be past the end. With NbGroups=2,
  // the third group arrives here with r_ = 2.
  if (r_ >= s_.nb_groups) {
    // The groups NbGroups counts are read: this one and any after it are not.
    my_string upper = line_;
    upper.to_upper();
    // NewReadStructure sends every line that merely contains the word and no earlier keyword, so
    // the warning is kept for a line that does open a group. The section ends with success either
    // way.
    if (starts_group(upper))
      warn_user(s_.profile, "[[Structure]]: NbGroups=" + std::to_string(s_.nb_groups) + ", but group #" +
                                std::to_string(r_ + 1) + " begins on line " + std::to_string(counter_) +
                                ": it and any group after it are not read");
    return Step::success;
  }

  // A line with the word but no equal sign skips this block, leaves the group empty and is refused
  // by the count test below.
  if (checkForPresenceOfEqualSign(line_, "Group", counter_)) {
    const int opened_on = counter_;
    s_.group_sizes[static_cast<std::size_t>(r_)] = 0;
    // Names stand after the opening brace, or after the equal sign on a line without it.
    bool brace_seen = line_.contains('{');
    // For a line such as Group={"A" "B"} the names are taken here and the loop below does not run,
    // as the closing brace is on the same line.
    if (!add_names(line_.after(brace_seen ? '{' : '=').view())) return Step::failure;
    bool complete = line_.contains('}');
    while (!complete && is_.is_open() && is_.good()) {
      if (!read_counted_line(is_, line_, counter_, line_location)) return Step::failure;
      // Comments go before the brace tests, so that a brace inside a comment does not open or
      // close the group.
      line_.strip_comment();
      // Keywords are looked for in an upper-case copy, because names have to keep their case in
      // line_.
      my_string upper = line_;
      upper.to_upper();
      // The heading stays in line_, the caller's own buffer, so it can still be read there after
      // the return.
      if (starts_section(upper.view())) return Step::success;
      // Another group begins: this one lacks its closing brace, and reading on would
      // give its samples to it.
      if (starts_group(upper)) {
        *log_stream << "\tError: Group #" << g << " opened on line " << opened_on
                    << " has no closing brace before the next group on line " << counter_
                    << ". Aborting reading project." << std::endl;
        message_log.report(ERROR, structure_location, MessageCode::missing_closing_brace_group_definition);
        note_read_problem(s_.profile, "group #" + std::to_string(g) + " opened on line " +
                                          std::to_string(opened_on) +
                                          " has no closing \"}\" before the next group on line " +
                                          std::to_string(counter_));
        return Step::failure;
      }
      // Tested before the closing brace, so a line with both, such as { "A" }, opens and closes
      // the group in one step.
      if (line_.contains('{')) {
        complete = line_.contains('}');
        if (!add_names(line_.after('{').view())) return Step::failure;
        brace_seen = true;
      } else if (line_.contains('}')) {
        // Happens when the group line had no opening brace and a closing one comes before any was
        // found.
        if (!brace_seen) {
          *log_stream << "\tError: Missing opening brace in Group #" << g << ". Aborting reading project"
                      << std::endl;
          message_log.report(ERROR, structure_location, MessageCode::missing_opening_brace_group_definition);
          note_read_problem(s_.profile, "group #" + std::to_string(g) + " of line " + std::to_string(group_line) +
                                            " has no opening \"{\" before its \"}\" on line " +
                                            std::to_string(counter_));
          return Step::failure;
        }
        complete = true;
        // Names in front of the closing brace, as in "C" }, still belong to the group.
        if (!add_names(line_.view())) return Step::failure;
      } else if (brace_seen && !add_names(line_.view())) {
        return Step::failure;
      }
    }
  }
  if (s_.groups[static_cast<std::size_t>(r_)]->count() == 0) {
    *log_stream << "\t\tError while exploring structure of Group # " << g
                << ". It does not contain any population sample\n"
                << "\t\t\tCheck your [[Structure]] section, for unquoted sample names\n"
                << "\t\tAborting reading project." << std::endl;
    message_log.report(ERROR, structure_location, MessageCode::group_not_contain_any_population_sample);
    note_read_problem(s_.profile, "group #" + std::to_string(g) + " on line " + std::to_string(group_line) +
                                      " holds no sample");
    return Step::failure;
  }
  // Raised once the group holds a sample, which makes the next list the current one.
  ++r_;
  return Step::go_on;
}

}  // namespace

// Returns 1 when the section is accepted and 0 when it is refused. The four flags are set to true
// when their keyword is met and are not reset here, so the caller has to give them their first
// value.
int Structure::NewReadStructure(ReadFile& is, ProfileSettings& project_profile, Samples& samples, int& counter,
                                my_string& line, bool& structure_name_seen, bool& nb_groups_seen,
                                bool& individual_level_seen, bool& group_seen) {
  // The reader relies on this: it takes an empty group list as the sign that no group has begun.
  flush_groups();
  profile = project_profile;
  StructureReader reader(*this, samples, is, counter, line);

  int lines_read = 0;
  while (is.is_open() && !is.fail() && !is.bad() && lines_read < max_section_lines) {
    if (!read_counted_line(is, line, counter, line_location)) return 0;
    ++lines_read;
    if (line.is_empty()) continue;
    line.strip_comment();
    // The copy lets keywords be found in any case, while line keeps the spelling of names.
    my_string upper = line;
    upper.to_upper();

    StructureReader::Step step = StructureReader::Step::go_on;
    if (starts_section(upper.view())) return 1;
    // Tested first because the words are searched anywhere in the line: StructureName="Two groups"
    // also contains GROUP and would otherwise be read as a group.
    if (upper.contains("STRUCTURENAME")) {
      structure_name_seen = true;
      if (!checkForPresenceOfEqualSign(line, "StructureName", counter)) continue;
      if (line.contains("EXTERN")) {
        message_log.report(ERROR, "Structure::NewReadStructure()",
                           MessageCode::external_definition_genetic_structure_not_supported);
        *log_stream << "\tWarning: External definition of the GENETIC STRUCTURE is not possible anymore.\n"
                    << "\tPlease incorporate it into the project. Skipping reading of the Genetic structure."
                    << std::endl;
        // Leaves for the comparison after the loop, which passes if the groups read so far match
        // the number given.
        break;
      }
      if (!readStringContent(line, name, "StructureName", counter)) {
        // Closing the file makes the loop condition false, so no further line is read and the
        // comparison of group counts comes next.
        is.close();
        *log_stream << "\tWarning: Bad value assigned to StructureName on line " << counter << std::endl;
        message_log.report(WARNING, structure_location, MessageCode::invalid_value_assigned_structurename);
      }
    } else if (upper.contains("NBGROUPS")) {
      nb_groups_seen = true;
      step = reader.read_nb_groups();
    } else if (upper.contains("DISTMATLABEL")) {
      *log_stream << "\tWarning: Keyword \"DistMatLabel\" is obsolete. Skipping keyword." << std::endl;
    } else if (upper.contains("INDIVIDUALLEVEL")) {
      // The keyword has no effect on the groups; the flag tells the caller that it was present.
      individual_level_seen = true;
      *log_stream << "\tWarning: Keyword \"IndividualLevel\" defined on line " << counter
                  << " is obsolete. Activation of this option is now made with IncludeIndividualLevel in the settings "
                     "file zel_run.zes."
                  << std::endl;
    } else if (upper.contains("GROUP")) {
      // NBGROUPS contains GROUP as well, so this test has to come after that one, or the line with
      // the number would be read as a group.
      group_seen = true;
      step = reader.read_group();
    }
    if (step == StructureReader::Step::failure) return 0;
    if (step == StructureReader::Step::success) return 1;
  }

  // Reached when the loop ends without a step of success or failure. With NbGroups=3 and two
  // groups read, the section is refused.
  if (nb_groups == reader.groups_read()) return 1;
  *log_stream << "\tInvalid number of groups defined. " << nb_groups << "were expected, while "
              << reader.groups_read() << " have been found!\n"
              << "\tCheck your [[Structure]] section, for missing group or unquoted sample names\n"
              << "\tAborting reading project." << std::endl;
  message_log.report(ERROR, structure_location, MessageCode::invalid_value_assigned_nbgroups);
  note_read_problem(profile, "\"NbGroups\" is " + std::to_string(nb_groups) +
                                 " but the [[Structure]] section defines only " +
                                 std::to_string(reader.groups_read()));
  return 0;
}
