#pragma once

#include <ostream>

// Running sum and sum of squares of one simulated quantity, turned into its mean
// and standard deviation by finish().
struct MeanSdAccumulator {
  double sum = 0.0;
  double sum_sq = 0.0;
  double mean = 0.0;
  double sd = 0.0;

  void add(double x) {
    sum += x;
    sum_sq += x * x;
  }
  MeanSdAccumulator& operator+=(const MeanSdAccumulator& other) {
    sum += other.sum;
    sum_sq += other.sum_sq;
    return *this;
  }

  // Mean and s.d. over n values; the first two fields then hold them divided by m.
  // m = 0 makes all four 0. Returns m.
  double finish(int n, double m);

  // The four fields: 12 characters with 7 decimals, twice, then 16 and 12 with 4.
  void print(std::ostream& os) const;
};
