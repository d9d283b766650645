/*
 * Maps one FST to one cell of Y according to the type's name, and words the range each type
 * accepts. The ranges in mantel_y_domain must match the tests in mantel_y_transform, since
 * refusals quote them.
 */
#include "comparisons/mantel_transform.h"

#include <cmath>

namespace {

// Comparisons that a value which is not a number fails too.
bool above_0(double d) { return d > 0.0; }
bool below_1(double d) { return d < 1.0; }

}  // namespace

std::optional<double> mantel_y_transform(std::string_view type, double d, bool diagonal) {
  if (type == "fst") return d;
  if (type == "log_fst") {
    // The diagonal is settled before the range test, so a label's FST of 0 with itself is not
    // refused.
    if (diagonal) return 0.0;
    if (!above_0(d)) return std::nullopt;
    return std::log(d);
  }
  if (type == "slatkinlinearfst") {
    if (!below_1(d)) return std::nullopt;
    return d / (1.0 - d);
  }
  if (type == "log_slatkinlinearfst") {
    if (diagonal) return 0.0;
    if (!above_0(d) || !below_1(d)) return std::nullopt;
    return std::log(d / (1.0 - d));
  }
  if (type == "nm") {
    if (diagonal) return 0.0;
    if (!above_0(d)) return std::nullopt;
    // An FST of 0.2 gives 0.8 / 0.4 = 2.
    return (1.0 - d) / (2.0 * d);
  }
  return 0.0;
}

std::string_view mantel_y_domain(std::string_view type) {
  if (type == "log_fst" || type == "nm") return "above 0";
  if (type == "slatkinlinearfst") return "below 1";
  if (type == "log_slatkinlinearfst") return "above 0 and below 1";
  return {};
}
