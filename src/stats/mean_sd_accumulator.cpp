/*
 * Closes running sums into a mean and a standard deviation and prints them with their scaled
 * forms.
 */
#include "stats/mean_sd_accumulator.h"

#include <cmath>
#include <iomanip>

double MeanSdAccumulator::finish(int n, double m) {
  if (m == 0) {
    sum = sum_sq = mean = sd = 0.0;
    return 0.0;
  }
  mean = sum / n;
  if (n < 2) {
    sd = 0.0;
  } else {
    // Values 1, 2 and 3 give (14 - 36 / 3) / 2 = 1.
    const double bracket = (sum_sq - sum * sum / n) / (n - 1);
    sd = bracket > 0 ? std::sqrt(bracket) : 0.0;
  }
  // From here on the two fields no longer hold sums, so adding values or finishing again needs a
  // fresh start.
  sum = mean / m;
  sum_sq = sd / m;
  return m;
}

void MeanSdAccumulator::print(std::ostream& os) const {
  os << std::fixed << std::right << std::showpoint << std::setprecision(7) << std::setw(12) << sum
     << std::setw(12) << sum_sq << std::setprecision(4) << std::setw(16) << mean << std::setw(12)
     << sd << "\n";
}
