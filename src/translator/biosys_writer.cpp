/*
 * Writes a genotypic project as a BIOSYS text and refuses haplotypic data before any of it is
 * written. A first pass over the allele database finds the number of alleles and the widest allele
 * name, because the header states both ahead of the data. The samples then follow, with one row
 * per copy of an individual, laid out as the header's format line announces, so that line and the
 * row code must change together.
 */
#include <algorithm>
#include <iomanip>
#include <string>

#include "project/project_data.h"
#include "translator/imp_exp.h"
#include "translator/sequence_export.h"
#include "translator/translator_text.h"

namespace {

constexpr std::size_t name_width = 7;

}  // namespace

ExportResult Haplo_DB::imp_exp::write_biosys() {
  ProjectData& p = *project;
  std::ostream& out = *output_stream;
  if (p.profile.GenotypicData == 0)
    return refuse("  It is not possible to translate Haplotypic data into the\n  BIOSYS format.\n");
  TAlleleDB& db = p.allele_db;
  const long loci = db.num_loci();
  // Entry 0 of every locus is the placeholder of the run checks, no allele of the data.
  const long first_real = db.filled ? 1 : 0;
  long alleles = 0;
  std::size_t width = 0;
  for (long l = 0; l < loci; ++l) {
    TLocus* locus = db.locus(l);
    if (!locus) continue;
    for (long a = first_real; a < locus->num_alleles(); ++a) {
      const AlleleName& name = locus->allele(a)->name;
      // Missing alleles count for the width though not for the total, since the rows carry their
      // names too. Names "A" and "120" give width 3 and the format (1X,A3,A3) per locus.
      width = std::max(width, character_count(name.view()));
      if (name.is_empty() || name[0] != p.profile.MissingData) ++alleles;
    }
  }
  out << p.profile.Title << "\n";
  out << "NOTU=" << p.samples->population_count() << ", NLOC=" << loci << ", NALL=" << alleles << ", CRT;\n";
  out << "(" << loci << "(1X,A7))\n";
  for (long l = 0; l < loci; ++l) out << (l < 10 ? "LOCI0" : "LOCI") << l << " ";
  out << "\n\n";
  out << "STEP DATA:\nDATYP=1,ALPHA\n(A7,3X," << loci << "(1X,A" << width << ",A" << width << "))\n";
  SequenceNames names(name_width, "Individual name");
  for (long s = 0; s < p.samples->population_count(); ++s) {
    Population* sample = p.samples->populations[s];
    if (!sample) continue;
    out << std::left << std::setw(4) << s << std::right << character_field(sample->name.view(), 16) << "\n";
    for (long i = 0; i < sample->phen_db.phenotypes.count(); ++i) {
      const TPhenotype* phenotype = sample->phen_db.phenotypes[i];
      if (!phenotype) continue;
      // Two names that the cut makes one would be one individual read back.
      const std::string_view whole = phenotype->name.view();
      const std::string cut(first_characters(whole, name_width));
      // The cut is a prefix, so a smaller size means that characters were lost. The name is
      // settled before the copies, which therefore all carry the same one.
      const std::string name = cut.size() < whole.size() ? names.unique(cut) : names.keep(cut);
      // The 0.1 makes up for a count just under a whole number: 2.95 gives 3 rows, not 2.
      for (int k = 0; k < static_cast<int>(phenotype->count + 0.1); ++k) {
        out << character_field(name, name_width) << "   ";
        for (long l = 0; l < loci; ++l) {
          const TAllele* a1 = phenotype->pseudo_hapl1 ? phenotype->pseudo_hapl1->allele(l) : nullptr;
          const TAllele* a2 = phenotype->pseudo_hapl2 ? phenotype->pseudo_hapl2->allele(l) : nullptr;
          out << " " << character_field(allele_name_or_empty(a1).view(), width)
              << character_field(allele_name_or_empty(a2).view(), width);
        }
        out << "\n";
      }
    }
    out << "NEXT\n";
  }
  out << "END;\n";
  return ExportResult::written;
}
