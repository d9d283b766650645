#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "built_samples.h"
#include "samples/geo_distances.h"

namespace {

using GeoDistances = zeltest::BuiltSamples;

// Great-circle distance by the haversine formula, on the same sphere (km).
double haversine(double lon1, double lat1, double lon2, double lat2) {
  const double rad = std::acos(-1.0) / 180.0;
  const double dlat = (lat2 - lat1) * rad, dlon = (lon2 - lon1) * rad;
  const double h = std::pow(std::sin(dlat / 2), 2) + std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::pow(std::sin(dlon / 2), 2);
  return 2.0 * 6371.03 * std::asin(std::sqrt(h));
}

TEST_F(GeoDistances, SphericalDistancesAreGreatCircleDistances) {
  struct Place {
    const char* name;
    double lon, lat;
  };
  const Place places[] = {{"origin", 0, 0}, {"quarter", 90, 0}, {"geneva", 6.14, 46.20}, {"paris", 2.35, 48.86},
                          {"sydney", 151.21, -33.87}, {"geneva again", 6.14, 46.20}, {"east 45N", 90, 45}};
  for (const Place& p : places) {
    Population& pop = add_sample(p.name);
    pop.location_x = p.lon;
    pop.location_y = p.lat;
  }
  samples.compute_spherical_distances(log.dir().path().string() + "/");
  const int n = static_cast<int>(std::size(places));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) {
      const double expected = haversine(places[i].lon, places[i].lat, places[j].lon, places[j].lat);
      // Degrees become radians with pi taken to six decimals: a relative difference below 1e-6.
      EXPECT_NEAR(samples.geo_distances(i, j), expected, 1e-6 * expected + 1e-9) << places[i].name << " - " << places[j].name;
    }
  // A quarter of a great circle, and two places at the same coordinates.
  EXPECT_NEAR(samples.geo_distances(1, 0), 6371.03 * std::acos(-1.0) / 2, 0.01);
  EXPECT_EQ(samples.geo_distances(5, 2), 0.0);
  // Along a meridian the distance is the latitude difference: 45 degrees.
  EXPECT_NEAR(samples.geo_distances(6, 1), 6371.03 * std::acos(-1.0) / 4, 0.01);
}

TEST_F(GeoDistances, PlanarDistancesAndTheirFile) {
  const double coordinates[][2] = {{0, 0}, {3, 4}, {-1, 2}};
  for (const auto& c : coordinates) {
    Population& pop = add_sample("s");
    pop.location_x = c[0];
    pop.location_y = c[1];
  }
  const std::string directory = log.dir().path().string() + "/";
  samples.compute_planar_distances(directory);
  EXPECT_EQ(zeltest::read_file(log.dir().path() / "dgeo.txt"), "Geographic distances\n7\n3\n6\n");

  samples.populations.flush();
  add_sample("alone");
  samples.compute_spherical_distances(directory);
  EXPECT_EQ(zeltest::read_file(log.dir().path() / "dgeo.txt"), "Geographic distances\n");
}

TEST_F(GeoDistances, NormalizedCoordinates) {
  const double coordinates[][2] = {{-2, 3}, {0, 3}, {6, 3}};
  for (const auto& c : coordinates) {
    Population& pop = add_sample("s");
    pop.location_x = c[0];
    pop.location_y = c[1];
  }
  samples.normalize_coordinates();
  // Both ranges hold 0: x over [-2, 6], y over [0, 3].
  const double expected[][2] = {{0, 1}, {0.25, 1}, {1, 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(samples.populations[i]->location_x, expected[i][0]);
    EXPECT_DOUBLE_EQ(samples.populations[i]->location_y, expected[i][1]);
  }
  // Coordinates that are all 0 (as after reading most projects) stay 0: no 0 / 0.
  for (int i = 0; i < 3; ++i) samples.populations[i]->location_x = samples.populations[i]->location_y = 0;
  samples.normalize_coordinates();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(samples.populations[i]->location_x, 0.0);
    EXPECT_EQ(samples.populations[i]->location_y, 0.0);
  }
  EXPECT_DOUBLE_EQ(rescale(5, -5, 15), 0.5);
}

TEST(SegmentsIntersect, LinesMeetingWithinTheSecondSegment) {
  struct Case {
    double s[8];
    int result;
  };
  const Case cases[] = {
      {{0, 0, 2, 2, 0, 2, 2, 0}, 1},        // an X
      {{0, 0, 0.1, 0.1, 0, 2, 2, 0}, 1},    // the first segment's extent does not count
      {{0, 0, 1, 1, 3, 0, 4, -1}, 0},       // the lines meet at (1.5, 1.5), outside the second
      {{0, 0, 1, 1, 0, 1, 1, 2}, 0},        // parallel
      {{1, -1, 1, 1, 0, 0, 2, 0}, 1},       // the first is vertical: X = 1
      {{0, 0, 2, 0, 3, -1, 3, 1}, 1},       // the second is vertical at X = 3: (3, 0) lies on it
      {{1, 0, 1, 1, 2, 0, 2, 1}, 0},        // both vertical
      {{0, 0, 4, 2, 2, 3, 2, 3}, 0},        // a second "segment" of one point: vertical, misses
  };
  for (const Case& c : cases) {
    const double* s = c.s;
    EXPECT_EQ(segments_intersect(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]), c.result)
        << s[0] << "," << s[1] << " " << s[2] << "," << s[3] << " / " << s[4] << "," << s[5] << " " << s[6] << "," << s[7];
  }
}

}  // namespace
