#include "simulation/gamma_rates.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <ostream>

#include "core/deviates.h"
#include "core/message_log.h"

GammaRates site_rates;

namespace {

// (int)(n p + 1), kept within the int range (a share that is not a number
// leaves no fixed-rate site).
int fixed_site_count(int n, double p) {
  const double x = n * p + 1.0;
  if (!(x > 0.0)) return 0;
  return x >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(x);
}

}  // namespace

int GammaRates::build(const int n, const double& a, const double& r0, const double& p) {
  n_ = n > 0 ? n : 0;
  a_ = a;
  r0_ = r0;
  num_fixed_sites_ = fixed_site_count(n, p);
  if (n_ == 0) return 0;
  try {
    rates_.assign(static_cast<std::size_t>(n_), 0.0);
    from_first_.assign(static_cast<std::size_t>(n_), 0.0);
    from_last_.assign(static_cast<std::size_t>(n_), 0.0);
  } catch (const std::bad_alloc&) {
    rates_.clear();
    from_first_.clear();
    from_last_.clear();
    n_ = 0;
    *log_stream << "\nGammaRates::build(const int n, const double& a): unable to allocate memory\n";
    return 0;
  }
  return draw(a, r0);
}

int GammaRates::rebuild(const int n, const double& a, const double& r0, const double& p) {
  num_fixed_sites_ = fixed_site_count(n, p);
  if (n != n_ || n_ == 0) return build(n, a, r0, p);
  return draw(a, r0);
}

int GammaRates::draw(const double& a, const double& r0) {
  // A shape that is not a number would make the gamma deviate loop for ever;
  // negative rates, or a zero or overflowing total, cannot be normalised into
  // shares of the sites.
  bool usable = !std::isnan(a) && a < 1e9 && (a > 0.0 || r0 >= 0.0);
  double total = 0.0;
  if (usable) {
    for (int k = 0; k < n_; ++k) {
      double& r = rates_[static_cast<std::size_t>(k)];
      if (a > 0.0) r = gamma_deviate(a);
      else r = k < num_fixed_sites_ ? r0 : 1.0;
      total += r;
    }
    usable = std::isfinite(total) && total > 0.0;
  }
  if (!usable) {
    message_log.report(ERROR, "GammaRates::build()", MessageCode::numerical_error);
    rates_.clear();
    from_first_.clear();
    from_last_.clear();
    n_ = 0;
    return 0;
  }
  for (double& r : rates_) r /= total;
  double sum = 0.0;
  for (int k = 0; k < n_; ++k) from_first_[static_cast<std::size_t>(k)] = sum += rates_[static_cast<std::size_t>(k)];
  sum = 0.0;
  for (int k = n_ - 1; k >= 0; --k) from_last_[static_cast<std::size_t>(k)] = sum += rates_[static_cast<std::size_t>(k)];
  return n_;
}

int GammaRates::first_site_above(double u) const {
  // The running sums grow with k, so the first one above u is found by halving.
  auto it = std::upper_bound(from_first_.begin(), from_first_.end(), u);
  if (it == from_first_.end()) return n_ - 1;
  return static_cast<int>(it - from_first_.begin());
}

int GammaRates::last_site_above(double u) const {
  // from_last_ shrinks as k grows: find the last k whose sum still exceeds u.
  auto it = std::partition_point(from_last_.begin(), from_last_.end(), [u](double s) { return s > u; });
  if (it == from_last_.begin()) return 0;
  return static_cast<int>(it - from_last_.begin()) - 1;
}

void prepare_site_rates(const int& num_sites, const double& shape, const double& fixed_rate,
                        const double& fixed_share) {
  if (shape == 0.0) return;
  if (site_rates.size() == 0) site_rates.build(num_sites, shape, fixed_rate, fixed_share);
  else site_rates.rebuild(num_sites, shape, fixed_rate, fixed_share);
}
