// The "Maximum-likelihood haplotype frequencies" table of the result file.
#include <algorithm>
#include <iomanip>
#include <ostream>
#include <vector>

#include "alleles/allele.h"
#include "output/text_escape.h"
#include "popdata/pop_haplo_db.h"

namespace {


// Writes the alleles at the loci of the reference haplotype: the haplotype's own alleles
// (it holds only the selected loci, in order) at selected loci, the reference's elsewhere.
void write_alleles_with_reference(std::ostream& o, const TPopHaplotype& h, const TPopHaplotype& ref,
                                  const std::vector<int>& selection) {
  // Counts only the selected loci, because the haplotype's own list is compact. With selection {1,
  // 0, 1} the output is h.allele(0), ref.allele(1), h.allele(1).
  long next = 0;
  for (long k = 0; k < ref.num_loci(); ++k) {
    const bool selected = k < static_cast<long>(selection.size()) && selection[static_cast<std::size_t>(k)] != 0;
    write_result_allele(o, selected ? h.allele(next++) : ref.allele(k), h.separator);
  }
}

}  // namespace

// Sorts pointers, so the order of the database itself does not change, but each haplotype's
// listing_number is overwritten with its place in this table.
void TPopHaploDB::print(std::ostream& o, int with_reference, double threshold) {
  std::vector<TPopHaplotype*> sorted;
  sorted.reserve(haplotypes_.size());
  for (const auto& h : haplotypes_) sorted.push_back(h.get());
  // The sort is stable so that haplotypes with the same allele names, which compare as neither
  // less nor greater, keep their database order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const TPopHaplotype* a, const TPopHaplotype* b) { return *a < *b; });

  o << std::right;
  o << "\n------------------------------------------\n"
    << "Maximum-likelihood haplotype frequencies :\n"
    << "------------------------------------------\n\n";
  o << "Total number of possible haplotypes      :" << std::setw(15) << count() << "\n";
  o.setf(std::ios::showpoint);
  // With no float format set, the precision counts significant digits, and showpoint keeps
  // trailing zeros: a threshold of 0.01 prints as 0.0100.
  o.unsetf(std::ios::floatfield);
  o << "Minimum frequency to reach for output    :" << std::setprecision(3) << std::setw(15) << threshold << "\n\n";
  o << "---------------------------------------\n"
    << std::setw(5) << "#" << std::setw(12) << "Haplotype" << std::setw(10) << "Freq." << std::setw(10) << "s.d."
    << "\n---------------------------------------\n\n";
  // Stays in force for the table rows and both totals, and is not reset on return, so later
  // numbers on this stream are fixed with six decimals too.
  o << std::fixed << std::setprecision(6);

  // All three conditions are needed: the reference is dereferenced below, and an empty selection
  // would print the reference's alleles at every locus.
  const bool reference_layout = with_reference != 0 && !locus_selection.empty() && reference;
  int listed = 0;
  int unlisted = 0;
  double listed_sum = 0.0;
  for (TPopHaplotype* h : sorted) {
    if (!(h->freq > threshold)) {
      // Haplotypes at or below the threshold get their own negative numbering. With threshold 0.01
      // and sorted frequencies 0.5, 0.001 and 0.2, the numbers are 1, -1 and 2.
      h->listing_number = -(++unlisted);
      continue;
    }
    h->listing_number = ++listed;
    listed_sum += h->freq;
    if (reference_layout) {
      o << std::setw(5) << listed << std::setw(12) << as_markup(h->name.view()) << "\t" << std::setw(10) << h->freq << std::setw(10)
        << h->sd << "\t";
      write_alleles_with_reference(o, *h, *reference, locus_selection);
      o << std::endl;
    } else {
      o << std::setw(5) << listed << std::setw(12) << as_markup(h->name.view()) << std::setw(10) << h->freq
        << std::setw(12) << h->sd << "\t";
      write_result_alleles(o, *h);
      o << "\n";
    }
  }

  double total = 0.0;
  // Includes the haplotypes left out of the table, so the gap between this total and the listed
  // sum is the frequency below the cut.
  for (const auto& h : haplotypes_) total += h->freq;
  o << "---------------------------------------\n\n";
  o << "Sum of all " << count() << " haplotype frequencies : " << total << "\n\n";
  o << "Sum of " << listed << " listed frequencies : " << listed_sum << "\n\n";
}
