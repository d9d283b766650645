/*
 * Writes the two halves of a batch line, with zeros in the columns this design has no source for;
 * the second half brings the separating tab.
 */
#include "amova/one_group_batch_line.h"

#include "amova/one_group_amova.h"
#include "amova/variance_ratio.h"

void write_one_group_batch_values(std::ostream& os, const OneGroupAmova& r) {
  os << r.df_a << '\t' << r.df_w << "\t0\t0\t" << RatioText{r.va} << '\t' << RatioText{r.vb} << "\t0\t0\t" << RatioText{r.fst}
     << "\t0\t0\t0";
}

void write_batch_test_values(std::ostream& os, long long permutations, double p_value) {
  os << '\t' << permutations << '\t' << RatioText{p_value} << "\t0\t0\t0\n";
}
