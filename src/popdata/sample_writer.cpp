#include <functional>
#include <iomanip>
#include <ostream>
#include <string>

#include "input/haplo_def.h"
#include "input/settings.h"
#include "output/text_escape.h"
#include "popdata/population.h"
#include "popdata/sample_block.h"
#include "popdata/slot_access.h"

std::ostream& operator<<(std::ostream& os, const Population& population) {
  const bool genotypic = population.profile.GenotypicData != 0;
  const double size = genotypic ? 0.5 * population.sample_size : population.sample_size;
  os << std::right << std::fixed << std::setprecision(2);
  os << "\t\tSampleName=\"" << population.name << "\"\n"
     << "\t\tSampleSize=" << sample_block::truncated(size) << "\n"
     << "\t\tSampleData={\n";

  const TPhenDB& phenotypes = population.phen_db;
  if (phenotypes.phenotypes.count() == 0) {
    for (long i = 0; i < population.hapl_list.count(); ++i) {
      const HaploFreq* entry = slot_at(population.hapl_list, i);
      if (!entry) continue;
      const HaploDef* def = entry->def;
      os << std::setw(16) << (def ? def->id : my_string("ERROR")) << std::setw(10) << entry->count << '\t'
         << (def ? def->definition : my_string()) << "\n";
    }
  } else if (genotypic) {
    for (long i = 0; i < phenotypes.phenotypes.count(); ++i) {
      const TPhenotype* p = slot_at(phenotypes.phenotypes, i);
      if (!p) continue;
      os << std::setw(16) << p->name << std::setw(10) << p->count << '\t' << p->data1 << "\n"
         << std::setw(26) << " " << '\t' << p->data2 << "\n";
    }
  } else {
    const my_string stem = population.name.spaces_to_underscores();
    int k = 0;
    for (long i = 0; i < phenotypes.phenotypes.count(); ++i) {
      const TPhenotype* p = slot_at(phenotypes.phenotypes, i);
      if (!p) continue;
      for (const my_string* data : {&p->data1, &p->data2}) {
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
  www.add_result_link(level, my_string("_") + kind + std::to_string(number).c_str(), name);
}

int Population::print_shared_haplotypes(const Population& other, std::ostream& result,
                                        const std::function<bool(int, int)>& same) const {
  const bool same_sample = this == &other;
  bool first = true;
  for (long i = 0; i < hapl_list.count(); ++i) {
    const HaploFreq* mine = slot_at(hapl_list, i);
    if (!mine || !mine->def) continue;
    for (long j = same_sample ? i + 1 : 0; j < other.hapl_list.count(); ++j) {
      const HaploFreq* theirs = slot_at(other.hapl_list, j);
      if (!theirs || !theirs->def) continue;
      if (!same(mine->def->index, theirs->def->index)) continue;
      if (first) {
        result << "\n   Haplotypes shared between \"" << markup_escape(name.view()) << "\" and \""
               << markup_escape(other.name.view()) << "\":" << std::endl;
        first = false;
      }
      result << "\t\t" << markup_escape(mine->def->id.view()) << " = " << markup_escape(theirs->def->id.view())
             << "\n";
    }
  }
  return 1;
}
