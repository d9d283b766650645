/*
 * Copies the figures of a finished analysis into its result record. Scalars are replaced, while
 * the population-specific values are added behind those already held, so filling one record twice
 * with n = 3 leaves 6 values in each such vector. The locus and the null distributions are not
 * touched.
 */
#include "amova/amova_result.h"

namespace {

// A null array means the design has no such values; the target then stays as it was.
void append(my_vector<double>& target, const double* values, int n) {
  if (!values) return;
  for (int i = 0; i < n; ++i) target.add(values[i]);
}

}  // namespace

// The arguments are matched by position and most are doubles, so the compiler accepts two that are
// exchanged. After the degrees of freedom, each sum of squares is followed by a variance
// component, up to the totals.
void AMOVA_result::set_values(int df_a_value, int df_b_value, int df_c_value, int df_d_value,
                              int df_total_value, double ssd_groups_value, double var_a_value,
                              double ssd_pops_value, double var_b_value, double ssd_within_value,
                              double var_c_value, double ssd_indiv_value, double var_d_value,
                              double ssd_total_value, double var_total_value, double fst_value,
                              double fsc_value, double fct_value, double fit_value, double fis_value,
                              double p_fst_value, double p_fsc_value, double p_fct_value,
                              double p_fit_value, double p_fis_value, const double* pop_fst_values,
                              const double* pop_fis_values, const double* extra_values, int n) {
  df_a = df_a_value;
  df_b = df_b_value;
  df_c = df_c_value;
  df_d = df_d_value;
  df_total = df_total_value;
  ssd_groups = ssd_groups_value;
  var_a = var_a_value;
  ssd_pops = ssd_pops_value;
  var_b = var_b_value;
  ssd_within = ssd_within_value;
  var_c = var_c_value;
  ssd_indiv = ssd_indiv_value;
  var_d = var_d_value;
  ssd_total = ssd_total_value;
  var_total = var_total_value;
  fst = fst_value;
  fsc = fsc_value;
  fct = fct_value;
  fit = fit_value;
  fis = fis_value;
  p_fst = p_fst_value;
  p_fsc = p_fsc_value;
  p_fct = p_fct_value;
  p_fit = p_fit_value;
  p_fis = p_fis_value;
  if (n > 0) {
    append(pop_fst, pop_fst_values, n);
    append(pop_fis, pop_fis_values, n);
    append(pop_extra, extra_values, n);
  }
  // Clears the kind left from earlier use, so the caller has to stamp it after this call, not
  // before.
  kind = 0;
}
