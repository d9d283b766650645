#pragma once

#include <istream>
#include <memory>
#include <string>
#include <unordered_set>
#include <ostream>
#include <vector>

#include "core/read_file.h"
#include "core/my_string.h"
#include "input/profile_settings.h"
#include "samples/population_list.h"

class Samples;

// The genetic structure of a project: the samples arranged in groups. The group
// lists point at the objects of the project's samples without owning them.
class Structure {
 public:
  Structure() = default;
  Structure(const Structure&) = delete;
  ~Structure() { flush_groups(); }

  // Copies the groups as lists that point at the same samples as the source's.
  Structure& operator=(const Structure& source);

  // Removes every group (deleting the members only of a list that owns them).
  void flush_groups();

  // 1 when p is a member of some group, else 0.
  int contains(const Population* p) const;
  // The members of the groups, as contains counts them, for many look-ups at once.
  std::unordered_set<const Population*> members() const;

  // Writes the [[Structure]] section of a project file; nothing without groups.
  std::ostream& write(std::ostream& os) const;
  // Writes the AMOVA banner with the structure to test.
  void print_amova_header(std::ostream& os) const;

  // Reads the [[Structure]] section up to the header of another section (left in
  // `line`, see input/section_lines.h) or the end of input, resolving group members against `samples`,
  // raising `counter` per line and setting each flag when its keyword is met.
  // 1, or 0 after its own messages when the project cannot be read.
  int NewReadStructure(ReadFile& is, ProfileSettings& project_profile, Samples& samples, int& counter,
                       my_string& line, bool& structure_name_seen, bool& nb_groups_seen,
                       bool& individual_level_seen, bool& group_seen);

  // Keyword-table grammar: the [[Structure]] subsection up to the next section, group
  // members resolved against `samples`. 1, or 0 after the report.
  int open(std::istream& is, ProfileSettings& project_profile, Samples& samples);
  int read_id_content(std::istream& is, Samples& samples, const my_string& key);
  // Explore pass of the keyword-table grammar: writes the number of groups and each
  // group's members (between lines "{" and "}") to `out`. The profile's NbSamples bounds
  // NbGroups.
  int explore(std::istream& is, std::ostream& out);
  int explore_content(std::istream& is, const my_string& key, std::ostream& out);

  // This structure becomes the copy of `source` over the one-locus samples, matched by
  // name; a member without a one-locus sample is left out of its group. 1, or 0 (after a
  // log line) when a member has no one-locus sample.
  int build_one_loci_str(Samples& one_locus, const Structure& source);

  ProfileSettings profile;
  my_string name;
  int nb_grouped_samples = 0;
  int nb_groups = 0;
  std::vector<int> group_sizes;
  std::vector<std::unique_ptr<PopulationList>> groups;
  // Groups read so far by the keyword-table reader or the explore pass.
  int old_group_counter = 0;

  // Shape of the group lists the readers and the copy make.
  static constexpr long group_capacity = 11;
  static constexpr long group_step = 10;
};
