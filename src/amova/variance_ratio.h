#pragma once

#include <cmath>
#include <initializer_list>
#include <ostream>
#include <span>

// A fixation index, or a share of the variation, is a ratio of variance components.
// Where the components of its denominator sum to 0 or less (also where rounding leaves
// a sum within 1e-10 of their magnitudes) the ratio is not computed: it is not a
// number, and the tables, batch rows and summary line write "N.A." for it, never a
// value outside what the ratio can take. A numerator within 1e-10 of the magnitudes of
// the denominator's components is the rounding of a cancellation that is exact, such as
// the variance among groups of samples of one composition: the ratio is 0, not 3e-16.

// numerator / (the sum of `denominator`), 0 or not a number.
double variance_ratio(double numerator, std::span<const double> denominator);
inline double variance_ratio(double numerator, std::initializer_list<double> denominator) {
  return variance_ratio(numerator, std::span<const double>(denominator.begin(), denominator.size()));
}

inline bool ratio_computed(double value) { return !std::isnan(value); }

// A sum of squared deviations found as the difference of two sums of distances,
// `whole - part`. Distances that are Euclidean (such as counts of differing sites) never
// make it negative; distances that are not (an ambiguity code or a missing character
// counts no difference with any base it may stand for) can. Below 0 by more than
// rounding (1e-10 of the larger sum) it is not a number, and so is everything computed
// from it: the tables, batch rows and summary line write "N.A.".
double difference_ssd(double whole, double part);

// Why a sum of squares came out negative, in the words of the warnings.
inline constexpr const char* distances_not_euclidean =
    "the distances between the gene copies are not Euclidean (an ambiguity code or a missing character counts no "
    "difference with any base it may stand for)";

// The ratio where a number must stand: one not computed counts as 0.
inline double ratio_or_zero(double value) { return ratio_computed(value) ? value : 0.0; }

// A ratio in the stream's current format, or "N.A." (in the field width set before it).
// A negative value that the fixed format rounds to 0 is written as 0, not as -0.00000.
struct RatioText {
  double value;
};

inline std::ostream& operator<<(std::ostream& os, RatioText r) {
  if (!ratio_computed(r.value)) return os << "N.A.";
  const bool fixed = (os.flags() & std::ios::floatfield) == std::ios::fixed;
  if (fixed && std::signbit(r.value) && -r.value < 0.5 * std::pow(10.0, -static_cast<double>(os.precision())))
    return os << 0.0;
  return os << r.value;
}
