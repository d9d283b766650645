/*
 * Keeps the grouping of samples and writes it out as a project section or under the AMOVA banner.
 * The groups are lists of pointers to samples held elsewhere, so copying a structure copies the
 * lists but shares the samples. group_sizes runs parallel to groups, and the look-ups use both,
 * whereas write goes by the lists alone.
 */
#include "samples/structure.h"

#include <algorithm>

#include "output/text_escape.h"
#include "popdata/slot_access.h"

void Structure::flush_groups() {
  // Each list deletes its members itself only when it owns them.
  groups.clear();
  group_sizes.clear();
  nb_grouped_samples = 0;
  nb_groups = 0;
}

Structure& Structure::operator=(const Structure& source) {
  if (this == &source) return *this;
  profile = source.profile;
  name = source.name;
  nb_grouped_samples = source.nb_grouped_samples;
  // Only the number of groups matters here, because the loop below indexes both vectors. The lists
  // themselves are replaced there in either case.
  if (source.nb_groups != nb_groups || groups.size() != source.groups.size()) {
    groups.clear();
    group_sizes.assign(source.groups.size(), 0);
    for (std::size_t g = 0; g < source.groups.size(); ++g)
      groups.push_back(std::make_unique<PopulationList>(group_capacity, group_step, false));
    nb_groups = source.nb_groups;
  }
  for (std::size_t g = 0; g < source.groups.size(); ++g) {
    const PopulationList& from = *source.groups[g];
    group_sizes[g] = source.group_sizes[g];
    // A fresh non-owning list of the source's shape holding the same pointers.
    auto to = std::make_unique<PopulationList>(from.capacity(), from.delta(), false);
    for (long k = 0; k < from.count(); ++k) to->push_back(slot_at(from, k));
    // Set after the pointers are added, so the copy ends with the source's cursor whatever
    // push_back did to it.
    to->cursor = from.cursor;
    groups[g] = std::move(to);
  }
  return *this;
}

int Structure::contains(const Population* p) const {
  if (!p) return 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    // The smaller of the two numbers keeps the index inside the list: a recorded size of 5 with 3
    // entries checks 3.
    const long members = std::min<long>(group_sizes[g], groups[g]->count());
    for (long k = 0; k < members; ++k) {
      if (slot_at(*groups[g], k) == p) return 1;
    }
  }
  return 0;
}

std::unordered_set<const Population*> Structure::members() const {
  // Null slots are left out and a sample in two groups appears once, so the set can be smaller
  // than the sum of the group sizes.
  std::unordered_set<const Population*> set;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const long members = std::min<long>(group_sizes[g], groups[g]->count());
    for (long k = 0; k < members; ++k)
      if (const Population* p = slot_at(*groups[g], k)) set.insert(p);
  }
  return set;
}

std::ostream& Structure::write(std::ostream& os) const {
  if (nb_groups == 0) return os;
  os << "\n\t[[Structure]]\n\n";
  os << "\t\tStructureName = \"" << as_markup(name.view()) << "\"\n";
  os << "\t\tNbGroups = " << nb_groups << "\n";
  for (std::size_t g = 0; g < groups.size(); ++g) {
    os << "\t#Group" << g + 1 << "\n";
    os << "\t\tGroup={\n\t\t";
    for (long k = 0; k < groups[g]->count(); ++k) {
      const Population* member = slot_at(*groups[g], k);
      // A null slot is written as an empty name, which keeps the number of entries equal to the
      // list's count.
      os << "\"" << as_markup(member ? member->name.view() : std::string_view{}) << "\"\n\t\t";
    }
    os << "}\n" << std::endl;
  }
  return os;
}

void Structure::print_amova_header(std::ostream& os) const {
  const char* const rule = "=================================================================";
  const char* const dashes = "---------------------------\n";
  os << "\n" << rule << "\n  AMOVA ANALYSIS\n" << rule << "\n\n";
  os << "\n" << dashes << "Genetic structure to test :\n" << dashes << "\n";
  os << "No. of Groups = " << nb_groups << "\n\n";
  // With no groups this adds nothing, and the banner still reports 0 groups.
  write(os);
  os << dashes << std::endl;
}
