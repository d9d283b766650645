/*
 * Works out geographic distances between populations from their coordinates, and rescales those
 * coordinates. The planar and spherical methods differ only in the formula they pass to
 * fill_geo_distances, which fills the shared `geo_distances` matrix and writes it to dgeo.txt, so
 * a second call replaces the first result. normalize_coordinates changes the locations in place,
 * and distances computed after it use the scaled values.
 */
#include "samples/geo_distances.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/written_file.h"
#include "popdata/slot_access.h"
#include "samples/samples.h"

namespace {

constexpr double earth_radius_km = 6371.03;
constexpr double pi = 3.141592;
// Stands for an infinite slope in the parallel test; the crossing point of a vertical line is
// worked out without it.
constexpr double vertical_slope = 1e10;

// The lower triangle of the matrix, one value per line, after its title line.
void write_dgeo(const std::string& directory, DistMat& distances, int n) {
  // The name is appended as it is, so `directory` has to end with a separator.
  WrittenFile out(directory + "dgeo.txt");
  out << "Geographic distances" << std::endl;
  for (int i = 1; i < n; ++i)
    for (int j = 0; j < i; ++j) out << distances(i, j) << std::endl;
  (void)out.close_checked();
}

// The point of the unit sphere at longitude x and latitude y (degrees).
void unit_vector(double x, double y, double v[3]) {
  const double a = x * pi / 180.0;
  const double b = y * pi / 180.0;
  v[0] = std::sin(a) * std::cos(b);
  v[1] = std::cos(a) * std::cos(b);
  v[2] = std::sin(b);
}

double slope(double xa, double ya, double xb, double yb) { return xa == xb ? vertical_slope : (yb - ya) / (xb - xa); }

bool between(double v, double a, double b) { return v >= std::min(a, b) && v <= std::max(a, b); }

}  // namespace

// The caller must make sure that `hi` differs from `lo`, or this divides by zero.
double rescale(double x, double lo, double hi) { return (x - lo) / (hi - lo); }

int segments_intersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  const bool first_vertical = x1 == x2;
  const bool second_vertical = x3 == x4;
  const double m1 = slope(x1, y1, x2, y2);
  const double m2 = slope(x3, y3, x4, y4);
  // Parallel lines give 0 even where they coincide, and leaving here keeps the division by m1 - m2
  // away from zero.
  if ((first_vertical && second_vertical) || std::fabs(m1 - m2) < 1e-7) return 0;
  double X = 0.0;
  double Y = 0.0;
  if (first_vertical) {
    X = x1;
    Y = y3 + m2 * (X - x3);
  } else if (second_vertical) {
    X = x3;
    Y = y1 + m1 * (X - x1);
  } else {
    // For (0,0)-(2,2) and (0,2)-(2,0) the slopes are 1 and -1, so X = (2 - 0 + 0 - 0) / 2 = 1 and
    // Y = 1.
    X = (y3 - y1 + m1 * x1 - m2 * x3) / (m1 - m2);
    Y = y1 + m1 * (X - x1);
  }
  return between(X, x3, x4) && between(Y, y3, y4) ? 1 : 0;
}

void Samples::normalize_coordinates() {
  // Starting from 0 puts the origin in the range: values 10 and 20 become 0.5 and 1, while -5 and
  // 15 become 0 and 1.
  double lo_x = 0.0, hi_x = 0.0, lo_y = 0.0, hi_y = 0.0;
  for (long i = 0; i < populations.count(); ++i) {
    const Population* p = slot_at(populations, i);
    if (!p) continue;
    lo_x = std::min(lo_x, p->location_x);
    hi_x = std::max(hi_x, p->location_x);
    lo_y = std::min(lo_y, p->location_y);
    hi_y = std::max(hi_y, p->location_y);
  }
  // The range always holds 0: an empty range means every value is 0, and stays so.
  for (long i = 0; i < populations.count(); ++i) {
    Population* p = slot_at(populations, i);
    if (!p) continue;
    p->location_x = hi_x > lo_x ? rescale(p->location_x, lo_x, hi_x) : 0.0;
    p->location_y = hi_y > lo_y ? rescale(p->location_y, lo_y, hi_y) : 0.0;
  }
}

void Samples::fill_geo_distances(const std::string& directory,
                                 const std::function<double(const Population&, const Population&)>& distance) {
  const int n = static_cast<int>(population_count());
  geo_distances.resize(n);
  for (int i = 0; i < n; ++i) {
    const Population* a = slot_at(populations, i);
    for (int j = 0; j <= i; ++j) {
      const Population* b = slot_at(populations, j);
      // A pair with an empty slot is not assigned and keeps what resize left there.
      if (a && b) geo_distances(i, j) = distance(*a, *b);
    }
  }
  write_dgeo(directory, geo_distances, n);
}

void Samples::compute_planar_distances(const std::string& directory) {
  fill_geo_distances(directory, [](const Population& a, const Population& b) {
    const double dx = std::fabs(a.location_x - b.location_x);
    const double dy = std::fabs(a.location_y - b.location_y);
    // The sum of the two axis differences, not the straight line: (0,0) and (0.3,0.4) are 0.7
    // apart.
    return dx < 1e-7 && dy < 1e-7 ? 0.0 : dx + dy;
  });
}

void Samples::compute_spherical_distances(const std::string& directory) {
  fill_geo_distances(directory, [](const Population& a, const Population& b) {
    if (a.location_x == b.location_x && a.location_y == b.location_y) return 0.0;
    double u[3], v[3];
    unit_vector(a.location_x, a.location_y, u);
    unit_vector(b.location_x, b.location_y, v);
    const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    const double norms = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) *
                         std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Rounding can push the cosine just past 1, which would make the square root below take a
    // negative number and give NaN.
    const double c = std::clamp(dot / norms, -1.0, 1.0);
    // A quarter turn, kept when the cosine is 0, where 1 / (c * c) would divide by zero.
    double angle = 1.5707963267948966;
    if (c != 0.0) {
      // The arc cosine by way of the tangent. Squaring loses the sign of c, hence the correction
      // after it: c = -0.5 gives atan(sqrt(3)) = 1.0472, then 2.0944, which is 120 degrees.
      angle = std::atan(std::sqrt(1.0 / (c * c) - 1.0));
      if (c < 0.0) angle = pi - angle;
    }
    return earth_radius_km * angle;
  });
}
