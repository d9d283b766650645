/*
 * Writes the allele frequencies of the populations as a key of population names, one table per
 * locus and one long list over the loci. The pooled alleles decide which rows appear, while the
 * frequencies come from the project's own locus, looked up by allele name and population number. A
 * write problem is noted in the diagnostics and does not stop the remaining files.
 */
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "alleles/allele_db.h"
#include "alleles/allele_names.h"
#include "core/whole_text_write.h"
#include "core/written_file.h"
#include "input/settings.h"
#include "output/text_escape.h"
#include "samples/samples.h"

void Samples::outputAllAlleleFreqs(settings& www) {
  const long S = www.pooled_alleles().num_loci();
  const std::string folder(directory_part(www.ResultFileName));
  const std::ios::openmode mode = std::ios::out | (www.AppendTextOutputs ? std::ios::app : std::ios::trunc);
  // Empty slots are dropped, so Pop_k is a place in this list and not `p->number`: slots A, empty,
  // B give Pop_1 for A and Pop_2 for B.
  std::vector<const Population*> pops;
  for (long i = 0; i < populations.count(); ++i)
    if (const Population* p = populations[i]) pops.push_back(p);

  Diagnostics& diagnostics = www.diagnostics();
  {
    const std::string path = folder + "PopNames.txt";
    WrittenFile names(path);
    for (std::size_t k = 0; k < pops.size(); ++k) names << "Pop_" << k + 1 << "\t" << pops[k]->name << "\n";
    diagnostics.note_unwritten_file(path, names.close_checked());
  }
  // Composed whole and written at once: calls of one project share this file.
  std::ostringstream all;
  // Without std::fixed this means five significant digits, against five decimals in the tables:
  // 0.012345678 is 0.012346 here and 0.01235 there.
  all << std::setprecision(5);
  for (long L = 1; L <= S; ++L) {
    TLocus* site = www.pooled_alleles().locus(L - 1);
    TLocus* project_locus = www.allele_db ? www.allele_db->locus(L - 1) : nullptr;
    const std::string path = folder + "AllFreqLocus_" + std::to_string(L) + ".txt";
    WrittenFile file(path, mode);
    file << std::fixed << std::right << std::showpoint << std::setprecision(5) << std::setw(12) << "Allele";
    for (std::size_t k = 1; k <= pops.size(); ++k) file << std::setw(12) << "Pop_" + std::to_string(k);
    file << "\n";
    // A locus without pooled alleles still gets its file, holding the header row alone.
    if (site) {
      sort_alleles_by_name(*site);
      for (long j = 0; j < site->num_alleles(); ++j) {
        const TAllele* allele = site->allele(j);
        if (!allele) continue;
        file << std::setw(12) << allele->name;
        all << "Locus_" << L << "\t" << allele->name << "\t";
        const my_string name = allele->name.text();
        for (const Population* p : pops) {
          const double f = frequency_in_sample(project_locus, name, p->number);
          file << std::setw(12) << f;
          all << f << "\t";
        }
        file << "\n";
        all << "\n";
      }
    }
    diagnostics.note_unwritten_file(path, file.close_checked());
  }
  const std::string all_path = www.ProjectDir + "AllAlleleFreqs.txt";
  const WholeWrite written =
      www.AppendTextOutputs ? append_text_whole(all_path, all.str(), false) : replace_text_whole(all_path, all.str());
  diagnostics.note_unwritten_file(all_path, written.problem);
}
