/*
 * Checks how a data type and a method code together pick the name of a distance method. One table
 * of cases runs through a single lookup, since the same code differs by type: 1 gives "Jukes and
 * Cantor" for DNA but "Proportion of difference" for RFLP.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "input/profile_settings.h"
#include "output/distance_methods.h"

TEST(DistanceMethods, StructureMethodNameByDataTypeAndCode) {
  struct Case {
    int data_type;
    int method;
    // Empty where the pair has no name; the STANDARD and FREQUENCY rows expect one even for codes
    // 5 and -3.
    std::optional<std::string_view> name;
  };
  const Case cases[] = {
      {DNA, 0, "Pairwise difference"},
      {DNA, 1, "Jukes and Cantor"},
      {DNA, 2, "Kimura 2P"},
      {DNA, 3, "Proportion of difference"},
      {DNA, 4, "Tajima and Nei"},
      {DNA, 5, "Tamura"},
      {DNA, 6, "Tamura and Nei"},
      {DNA, 7, std::nullopt},  // past the DNA methods: no microsatellite name
      {DNA, 9, std::nullopt},  // past the whole table
      {DNA, -1, std::nullopt},
      {RFLP, 0, "Pairwise difference"},
      {RFLP, 1, "Proportion of difference"},
      {RFLP, 2, std::nullopt},
      {MICROSAT, 0, "No. of different alleles (FST)"},
      {MICROSAT, 1, "Sum of squared size difference (RST)"},
      {MICROSAT, 2, std::nullopt},
      {STANDARD, 5, "Pairwise difference"},
      {FREQUENCY, -3, "Pairwise difference"},
      {7, 0, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(structure_distance_method_name(c.data_type, c.method), c.name)
        << "data type " << c.data_type << ", method " << c.method;
}
