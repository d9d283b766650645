#include <algorithm>
#include <iomanip>
#include <string>

#include "project/project_data.h"
#include "translator/imp_exp.h"

namespace {

// The GenePop code of an allele: its place among the alleles of its locus in the
// project's allele database, from 1 (the placeholder entry that the run checks put
// first at every locus does not count); 0 for missing data or an unknown allele.
class AlleleCodes {
 public:
  explicit AlleleCodes(ProjectData& project) : db_(project.allele_db), missing_(project.profile.MissingData) {
    offset_ = db_.filled ? 0 : 1;
    long largest = 0;
    for (long l = 0; l < db_.num_loci(); ++l)
      if (TLocus* locus = db_.locus(l)) largest = std::max(largest, locus->num_alleles() - 1 + offset_);
    // Every code of the file takes as many digits as the largest one needs.
    width_ = largest > 99 ? 3 : 2;
  }

  long code(long locus_index, const TAllele* allele) const {
    if (!allele || allele->name.is_empty() || allele->name[0] == missing_) return 0;
    TLocus* locus = db_.locus(locus_index);
    const int index = locus ? locus->index_name(allele->name.view()) : -1;
    return index < 0 ? 0 : index + offset_;
  }

  // The code with leading zeros, `width()` digits.
  void write(std::ostream& out, long value) const {
    out << std::setw(width_) << std::setfill('0') << value << std::setfill(' ');
  }

 private:
  TAlleleDB& db_;
  char missing_;
  long offset_ = 0;
  int width_ = 2;
};

}  // namespace

ExportResult Haplo_DB::imp_exp::write_genepop() {
  ProjectData& p = *project;
  std::ostream& out = *output_stream;
  out << "Title line:\"" << p.profile.Title << "\"\n";
  if (p.samples->population_count() == 0) return ExportResult::written;
  const long loci = p.allele_db.num_loci();
  for (long l = 0; l < loci; ++l) out << "Locus_" << l + 1 << "\n";
  const AlleleCodes codes(p);
  for (long s = 0; s < p.samples->population_count(); ++s) {
    Population* sample = p.samples->populations[s];
    if (!sample) continue;
    out << "POP\n";
    if (p.profile.GenotypicData != 0) {
      for (long i = 0; i < sample->phen_db.phenotypes.count(); ++i) {
        const TPhenotype* phenotype = sample->phen_db.phenotypes[i];
        if (!phenotype) continue;
        const TPopHaplotype* h1 = phenotype->pseudo_hapl1.get();
        const TPopHaplotype* h2 = phenotype->pseudo_hapl2.get();
        for (int copy = 0; copy < static_cast<int>(phenotype->count + 0.1); ++copy) {
          out << phenotype->name << ", ";
          for (long l = 0; l < loci; ++l) {
            codes.write(out, codes.code(l, h1 ? h1->allele(l) : nullptr));
            codes.write(out, codes.code(l, h2 ? h2->allele(l) : nullptr));
            out << " ";
          }
          out << "\n";
        }
      }
    } else {
      for (long i = 0; i < sample->hapl_list.count(); ++i) {
        const HaploFreq* entry = sample->hapl_list[i];
        if (!entry || !entry->def) continue;
        const HaploDef& def = *entry->def;
        for (int copy = 0; copy < entry->count; ++copy) {
          out << def.id << " , ";
          for (long l = 0; l < loci; ++l) {
            codes.write(out, codes.code(l, l < static_cast<long>(def.alleles.size()) ? def.alleles[l] : nullptr));
            codes.write(out, 0);
            out << " ";
          }
          out << "\n";
        }
      }
    }
  }
  return ExportResult::written;
}
