#pragma once

#include <optional>
#include <string_view>

#include "output/sum_stats.h"

namespace zeltest {

// The value an AMOVA handed for the index `name`, if it handed one.
inline std::optional<double> handed(const AmovaIndices& indices, std::string_view name) {
  std::optional<double> found;
  indices.each([&](std::string_view n, double value) {
    if (n == name) found = value;
  });
  return found;
}

// The same, -999 when none was handed (no index takes that value).
inline double handed_value(const AmovaIndices& indices, std::string_view name) {
  return handed(indices, name).value_or(-999.0);
}

}  // namespace zeltest
