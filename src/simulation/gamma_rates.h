#pragma once

#include <vector>

// Relative mutation rates of the sites of a simulated sequence, summing to 1.
class GammaRates {
 public:
  // n rates: gamma deviates of shape a when a > 0, otherwise r0 for the first
  // (int)(n p + 1) sites and 1 for the others; then normalised. Returns n, or
  // 0 when no rates could be built (n < 1, no memory, a shape that is not a
  // finite number, or rates that sum to 0 or overflow), leaving no rates.
  int build(const int n, const double& a, const double& r0, const double& p);
  // Redraws the n rates in place by the same rule (build when n changed).
  int rebuild(const int n, const double& a, const double& r0, const double& p);

  int size() const { return n_; }
  double rate(int site) const { return rates_[static_cast<std::size_t>(site)]; }
  double shape() const { return a_; }
  double fixed_rate() const { return r0_; }
  int num_fixed_sites() const { return num_fixed_sites_; }

  // The first site whose cumulative rate (sites 0 .. k) exceeds u; the last
  // site when none does.
  int first_site_above(double u) const;
  // The largest site whose cumulative rate counted from the last site down to
  // it exceeds u; site 0 when none does.
  int last_site_above(double u) const;

 private:
  int draw(const double& a, const double& r0);

  std::vector<double> rates_;
  std::vector<double> from_first_;  // from_first_[k]: rates of sites 0..k, summed upwards
  std::vector<double> from_last_;   // from_last_[k]: rates of sites n-1..k, summed downwards
  double a_ = 0.0;
  double r0_ = 1.0;
  int num_fixed_sites_ = 1;
  int n_ = 0;
};

// The rates used by the mutation placement.
extern GammaRates site_rates;

// Builds (first time) or redraws the site rates for `num_sites` sites when the
// shape is not 0; leaves them alone otherwise.
void prepare_site_rates(const int& num_sites, const double& shape, const double& fixed_rate,
                        const double& fixed_share);
