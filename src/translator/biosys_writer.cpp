#include <algorithm>
#include <iomanip>
#include <string>

#include "project/project_data.h"
#include "translator/imp_exp.h"

namespace {

// The text cut to `width` characters and padded with blanks to them.
std::string field(std::string_view text, std::size_t width) {
  std::string cut(text.substr(0, width));
  cut.resize(width, ' ');
  return cut;
}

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
      width = std::max(width, static_cast<std::size_t>(name.length()));
      if (name.is_empty() || name[0] != p.profile.MissingData) ++alleles;
    }
  }
  out << p.profile.Title << "\n";
  out << "NOTU=" << p.samples->population_count() << ", NLOC=" << loci << ", NALL=" << alleles << ", CRT;\n";
  out << "(" << loci << "(1X,A7))\n";
  for (long l = 0; l < loci; ++l) out << (l < 10 ? "LOCI0" : "LOCI") << l << " ";
  out << "\n\n";
  out << "STEP DATA:\nDATYP=1,ALPHA\n(A7,3X," << loci << "(1X,A" << width << ",A" << width << "))\n";
  for (long s = 0; s < p.samples->population_count(); ++s) {
    Population* sample = p.samples->populations[s];
    if (!sample) continue;
    out << std::left << std::setw(4) << s << std::right << field(sample->name.view(), 16) << "\n";
    for (long i = 0; i < sample->phen_db.phenotypes.count(); ++i) {
      const TPhenotype* phenotype = sample->phen_db.phenotypes[i];
      if (!phenotype) continue;
      for (int k = 0; k < static_cast<int>(phenotype->count + 0.1); ++k) {
        out << field(phenotype->name.view(), 7) << "   ";
        for (long l = 0; l < loci; ++l) {
          const TAllele* a1 = phenotype->pseudo_hapl1 ? phenotype->pseudo_hapl1->allele(l) : nullptr;
          const TAllele* a2 = phenotype->pseudo_hapl2 ? phenotype->pseudo_hapl2->allele(l) : nullptr;
          out << " " << field(allele_name_or_empty(a1).view(), width) << field(allele_name_or_empty(a2).view(), width);
        }
        out << "\n";
      }
    }
    out << "NEXT\n";
  }
  out << "END;\n";
  return ExportResult::written;
}
