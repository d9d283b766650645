#pragma once

#include "core/my_vector.h"

// The outcome of one analysis of molecular variance: its table, fixation indices,
// permutation P-values, null distributions and population-specific indices.
// Degrees of freedom and components follow the level order of the design (`df_a` and
// `var_a` belong to the outermost source); sums of squares are stored by source.
class AMOVA_result {
 public:
  AMOVA_result() = default;

  // Overwrites every scalar, appends the first `n` values of each non-null array to
  // its population vector, and sets `kind` to 0 (the run stamps it afterwards).
  void set_values(int df_a_value, int df_b_value, int df_c_value, int df_d_value, int df_total_value,
                  double ssd_groups_value, double var_a_value, double ssd_pops_value, double var_b_value,
                  double ssd_within_value, double var_c_value, double ssd_indiv_value, double var_d_value,
                  double ssd_total_value, double var_total_value, double fst_value, double fsc_value,
                  double fct_value, double fit_value, double fis_value, double p_fst_value,
                  double p_fsc_value, double p_fct_value, double p_fit_value, double p_fis_value,
                  const double* pop_fst_values, const double* pop_fis_values, const double* extra_values,
                  int n);

  int locus = 0;  // index of the locus in the project's locus list (locus-by-locus runs)
  // Result kind: 1 populations of gene copies, 2 populations of individuals, 3 groups of
  // gene copies, 4 groups of individuals, 5 as 3 by individuals, 6 one population of
  // individuals, 7 as 1 by individuals, 8 and 9 recessive data; 0 when no design ran.
  int kind = 0;
  int df_a = 0;
  double ssd_groups = 0.0;
  double var_a = 0.0;
  int df_b = 0;
  double ssd_pops = 0.0;
  double var_b = 0.0;
  int df_c = 0;
  double ssd_within = 0.0;
  double var_c = 0.0;
  int df_d = 0;
  double ssd_indiv = 0.0;
  double var_d = 0.0;
  int df_total = 0;
  double ssd_total = 0.0;
  double var_total = 0.0;
  double fst = 0.0, fsc = 0.0, fct = 0.0, fit = 0.0, fis = 0.0;
  double p_fst = 0.0, p_fsc = 0.0, p_fct = 0.0, p_fit = 0.0, p_fis = 0.0;
  // Null distributions of Va, Vb, Vc, Vd: one value per permutation, in permutation order.
  my_vector<double> null_va{0, 1000};
  my_vector<double> null_vb{0, 1000};
  my_vector<double> null_vc{0, 1000};
  my_vector<double> null_vd{0, 1000};
  my_vector<double> pop_fst{0, 10};
  // A value at or below -9.99999 means "not available".
  my_vector<double> pop_fis{10, 10};
  my_vector<double> pop_extra{10, 10};
};
