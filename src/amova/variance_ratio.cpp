/*
 * Forms differences and ratios with a relative tolerance of 1e-10, so that rounding residue is not
 * taken for a real sign or value.
 */
#include "amova/variance_ratio.h"

#include <limits>

double difference_ssd(double whole, double part) {
  const double ssd = whole - part;
  if (ssd < -1e-10 * std::fmax(std::fabs(whole), std::fabs(part))) return std::numeric_limits<double>::quiet_NaN();
  return ssd;
}

double variance_ratio(double numerator, std::span<const double> denominator) {
  double sum = 0.0;
  double magnitude = 0.0;
  for (const double component : denominator) {
    sum += component;
    magnitude += std::fabs(component);
  }
  // Written negated so that a NaN sum also ends here.
  if (!(sum > 1e-10 * magnitude)) return std::numeric_limits<double>::quiet_NaN();
  if (std::fabs(numerator) <= 1e-10 * magnitude) return 0.0;
  return numerator / sum;
}
