#pragma once

#include <iomanip>
#include <ostream>

#include "amova/variance_ratio.h"

// One number of an AMOVA report at its width and precision, right-aligned in fixed
// notation with the point shown; "N.A." for a ratio that was not computed (not a
// number). The flags stay on the stream: later numbers written without a format of
// their own take them.
struct Num {
  double value;
  int width;
  int precision;
};

inline std::ostream& operator<<(std::ostream& os, const Num& n) {
  os.setf(std::ios::fixed | std::ios::showpoint | std::ios::right);
  return os << std::setprecision(n.precision) << std::setw(n.width) << RatioText{n.value};
}
