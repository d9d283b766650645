/*
 * Writes a heading, then the locus numbers in the caller's order.
 */
#include "driver/monomorphic_loci.h"

#include <string>

void write_monomorphic_loci(std::ostream& out, std::span<const int> loci) {
  out << "List of loci with only one allele:\n" << std::string(34, '-') << "\n\n";
  for (std::size_t i = 0; i < loci.size(); ++i) {
    out << loci[i] + 1 << " ";
    // With exactly 30 loci, i = 29 breaks here and the closing newline leaves a blank line.
    if ((i + 1) % 30 == 0) out << "\n";
  }
  out << "\n";
}
