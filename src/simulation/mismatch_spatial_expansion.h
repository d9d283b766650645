#pragma once

#include <array>
#include <filesystem>
#include <ostream>
#include <string>

#include "simulation/ann_missmatch.h"
#include "simulation/spatial_expansion_fit.h"

// Spatial (range) expansion analyses of one sample's mismatch distribution:
// constant deme size (tau, theta, M, with the parametric bootstrap) and deme
// sizes theta0 before and theta1 after the expansion (tau, theta0, theta1, M,
// without bootstrap). Both draw their random start points from ran3.
class mismatchSpatialExpansion : public ann_missmatch {
 public:
  // Also makes sure "glob_res.xl" exists in the result folder of `www`.
  mismatchSpatialExpansion(const MismatchSample& sample, settings& www);

  void init_parameters(double theta0_value, double theta1_value, double tau_value, double M_value);

  // Constant deme size: fit, parameter lines, then the bootstrap or the table.
  // Each analysis returns the failure flag, which only a failed allocation of
  // its arrays leaves set (a failed bootstrap is logged and cleared).
  int estimate_parameters(std::ostream& out);
  // Two deme sizes: a constant-size fit as a start, the fit, parameter lines and the table.
  int estimate_parameters_2theta(std::ostream& out);
  // The variants chosen by MismatchSpatialExpNumParams: 3 constant deme size,
  // 4 two deme sizes, 2 both (two sizes first, from the constant-size fit the
  // constant-size section then reports); any other value none, which a line of `out`
  // and a log warning say. Returns the failure flag.
  int estimate_selected_variants(int num_params, std::ostream& out);

  // tau, theta (theta0), M, the first twelve results and the M quantiles; all
  // kNotComputed when no variant ran, the bootstrap's when it kept fewer than half
  // its replicates.
  std::array<double, 19> summary_values() const;
  // "theta0\ttau\ttheta1\tM\t" in default notation: the part of a mismatch_sp3.sum row.
  std::string batch_fields() const;

  double M = 0.0;
  bool variant_fitted = false;  // some variant got as far as its fit
  std::array<double, 4> M_quantiles{};  // 2.5 %, 5 %, 95 % and 97.5 % bootstrap quantiles of M

 private:
  // A constant-size fit from its fixed start: its parameters (M at most 99999) and
  // its search's end.
  struct ConstantFit {
    SpatialExpansionParams params;
    LeastSquareFit fit;
  };
  ConstantFit fit_constant() const;
  // The constant-size section of `constant`, then the bootstrap or the table.
  int report_constant(std::ostream& out, const ConstantFit& constant);
  // The two-size fit from `constant` and its section.
  int fit_two_sizes(std::ostream& out, const ConstantFit& constant);
  void make_bootstrap(std::ostream& out);
  SpatialExpansionParams params() const { return {theta0, theta1, tau, M}; }
  void set_params(const SpatialExpansionParams& p);
};

// Creates `file` when absent, with the tab-separated header line of the
// spatial-expansion summary file; an existing file is left as it is. Why the new file
// is not whole, or an empty text.
std::string ensure_glob_res_file(const std::filesystem::path& file);
