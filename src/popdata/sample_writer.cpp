/*
 * Writes one sample as SampleName, SampleSize and SampleData text, and lists the haplotypes that
 * two samples, or the entries of one sample, have in common. The writer takes its rows from the
 * phenotypes when the sample has them and from the haplotype list otherwise. The two
 * shared-haplotype methods differ in how sameness is given: as a test on a pair of definition
 * indexes, or as a class number per definition index. Both send their lines through one
 * SharedLines object, which puts out the heading.
 */
#include <functional>
#include <iomanip>
#include <ostream>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "input/haplo_def.h"
#include "input/settings.h"
#include "output/text_escape.h"
#include "popdata/population.h"
#include "popdata/sample_block.h"
#include "popdata/slot_access.h"

// The stream keeps right alignment, fixed notation and two decimals after the return, so later
// numbers on the same stream are formatted the same way.
std::ostream& operator<<(std::ostream& os, const Population& population) {
  const bool genotypic = population.profile.GenotypicData != 0;
  // sample_size counts gene copies, while genotypic data are declared in individuals: 40 copies
  // are written as 20.
  const double size = genotypic ? 0.5 * population.sample_size : population.sample_size;
  os << std::right << std::fixed << std::setprecision(2);
  os << "\t\tSampleName=\"" << population.name << "\"\n"
     << "\t\tSampleSize=" << sample_block::truncated(size) << "\n"
     << "\t\tSampleData={\n";

  // The phenotype list decides the form: when it is empty, the haplotype list is written, even for
  // genotypic data.
  const TPhenDB& phenotypes = population.phen_db;
  if (phenotypes.phenotypes.count() == 0) {
    for (long i = 0; i < population.hapl_list.count(); ++i) {
      const HaploFreq* entry = slot_at(population.hapl_list, i);
      if (!entry) continue;
      const HaploDef* def = entry->def;
      // An entry without a definition still gets its row, with ERROR as the identifier and an
      // empty definition, so its count stays visible.
      os << std::setw(16) << (def ? def->id : my_string("ERROR")) << std::setw(10) << entry->count << '\t'
         << (def ? def->definition : my_string()) << "\n";
    }
  } else if (genotypic) {
    for (long i = 0; i < phenotypes.phenotypes.count(); ++i) {
      const TPhenotype* p = slot_at(phenotypes.phenotypes, i);
      if (!p) continue;
      // The blank field of the second line is 26 wide, the 16 of the name plus the 10 of the
      // count, so the second gene copy stands under the first.
      os << std::setw(16) << p->name << std::setw(10) << p->count << '\t' << p->data1 << "\n"
         << std::setw(26) << " " << '\t' << p->data2 << "\n";
    }
  } else {
    // Haplotypic data held as phenotypes are written as one haplotype row per gene copy, with
    // identifiers made from the sample's name and a running number.
    const my_string stem = population.name.spaces_to_underscores();
    int k = 0;
    for (long i = 0; i < phenotypes.phenotypes.count(); ++i) {
      const TPhenotype* p = slot_at(phenotypes.phenotypes, i);
      if (!p) continue;
      for (const my_string* data : {&p->data1, &p->data2}) {
        // An empty copy gets no row and uses up no number: two phenotypes of which the second has
        // only data1 give the suffixes _1, _2 and _3.
        if (data->is_empty()) continue;
        const std::string id = stem.str() + "_" + std::to_string(++k);
        os << std::setw(30) << id << std::setw(10) << p->count << '\t' << *data << "\n";
      }
    }
  }
  os << "\t\t}" << std::endl;
  return os;
}

void Population::write_anchor_and_link(int level, settings& www, const my_string& kind) const {
  // The link name is an underscore, the kind and the sample's number, so kind "x" and number 3
  // give "_x3"; an anchor has to be built the same way to be found.
  www.add_result_link(level, my_string("_") + kind + std::to_string(number).c_str(), name);
}

namespace {

// The lines of shared haplotypes: the heading before the first line, then one per pair
// or per class.
class SharedLines {
 public:
  // Only references are kept, so the stream and both samples must outlive this object.
  SharedLines(std::ostream& result, const Population& a, const Population& b) : result_(result), a_(a), b_(b) {}
  void pair(const HaploDef& mine, const HaploDef& theirs) {
    heading();
    result_ << "\t\t" << markup_escape(mine.id.view()) << " = " << markup_escape(theirs.id.view()) << "\n";
  }
  // One class: its members of this sample, then those of the other one (none within a
  // sample), each list joined by `separator`.
  void members(std::span<const HaploDef* const> mine, std::span<const HaploDef* const> theirs,
               const char* separator) {
    heading();
    result_ << "\t\t";
    join(mine, separator);
    if (!theirs.empty()) {
      result_ << " = ";
      join(theirs, separator);
    }
    result_ << "\n";
  }

 private:
  // Called before every line but effective once: a comparison that finds nothing shared leaves no
  // heading behind.
  void heading() {
    if (!first_) return;
    result_ << "\n   Haplotypes shared between \"" << markup_escape(a_.name.view()) << "\" and \""
            << markup_escape(b_.name.view()) << "\":" << std::endl;
    first_ = false;
  }
  void join(std::span<const HaploDef* const> defs, const char* separator) {
    // The separator goes before each identifier except the first, so three members give "a, b, c"
    // with nothing trailing.
    for (std::size_t k = 0; k < defs.size(); ++k) result_ << (k ? separator : "") << markup_escape(defs[k]->id.view());
  }

  std::ostream& result_;
  const Population& a_;
  const Population& b_;
  bool first_ = true;
};

}  // namespace

// Tests entry against entry and writes a line for each pair that `same` accepts. Nothing is
// grouped, so three mutually equal haplotypes within one sample give three lines. The number of
// tests grows with the product of the two list lengths.
int Population::print_shared_haplotypes(const Population& other, std::ostream& result,
                                        const std::function<bool(int, int)>& same) const {
  const bool same_sample = this == &other;
  SharedLines lines(result, *this, other);
  for (long i = 0; i < hapl_list.count(); ++i) {
    const HaploFreq* mine = slot_at(hapl_list, i);
    if (!mine || !mine->def) continue;
    // Within one sample the inner loop starts behind the outer entry, so no entry meets itself and
    // no pair is tested twice; between two samples every combination is tested.
    for (long j = same_sample ? i + 1 : 0; j < other.hapl_list.count(); ++j) {
      const HaploFreq* theirs = slot_at(other.hapl_list, j);
      if (!theirs || !theirs->def) continue;
      if (same(mine->def->index, theirs->def->index)) lines.pair(*mine->def, *theirs->def);
    }
  }
  return 1;
}

// Groups the entries by class and writes one line per shared class, which needs one pass over each
// list instead of a test per pair. With classes {0, 1, 0} and a sample listing definitions 0, 1
// and 2, the comparison of the sample with itself writes one line, joining definitions 0 and 2.
int Population::print_shared_haplotypes(const Population& other, std::ostream& result,
                                        std::span<const int> classes) const {
  const auto class_of = [&classes](const HaploFreq* e) {
    // An entry without a definition, or with an index outside `classes`, gets -1 and is left out
    // below, as is a definition whose own class number is negative.
    if (!e || !e->def || e->def->index < 0 || e->def->index >= static_cast<int>(classes.size())) return -1;
    return classes[static_cast<std::size_t>(e->def->index)];
  };
  // The members of each class in a sample, in list order; this sample's classes in the
  // order of their first member.
  using Members = std::unordered_map<int, std::vector<const HaploDef*>>;
  const auto members_of = [&class_of](const Population& p, std::vector<int>* order) {
    Members members;
    for (long i = 0; i < p.hapl_list.count(); ++i) {
      const HaploFreq* e = slot_at(p.hapl_list, i);
      if (const int c = class_of(e); c >= 0) {
        // try_emplace reports an insertion only for the first member of a class, so `order`
        // receives each class once.
        auto [at, added] = members.try_emplace(c);
        if (added && order) order->push_back(c);
        at->second.push_back(e->def);
      }
    }
    return members;
  };
  // An unordered_map has no dependable iteration order; this list makes the output follow the
  // sample's own order.
  std::vector<int> order;
  const Members mine = members_of(*this, &order);
  const bool same_sample = this == &other;
  const Members theirs = same_sample ? Members{} : members_of(other, nullptr);
  SharedLines lines(result, *this, other);
  for (int c : order) {
    const std::vector<const HaploDef*>& here = mine.at(c);
    if (same_sample) {
      // Within one sample a class is shared only from two members on; between samples one member
      // on each side is enough.
      if (here.size() > 1) lines.members(here, {}, " = ");
    } else if (const auto found = theirs.find(c); found != theirs.end()) {
      lines.members(here, found->second, ", ");
    }
  }
  return 1;
}
