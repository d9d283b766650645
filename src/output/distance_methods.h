#pragma once

#include <array>
#include <optional>
#include <string_view>

// Names of the distance methods, by index: DNA methods 0 to 6 by their method code,
// microsatellite methods at 7 + their method code.
inline constexpr std::array<std::string_view, 9> distance_method_names{
    "Pairwise difference",
    "Jukes and Cantor",
    "Kimura 2P",
    "Proportion of difference",
    "Tajima and Nei",
    "Tamura",
    "Tamura and Nei",
    "No. of different alleles (FST)",
    "Sum of squared size difference (RST)",
};

// Name of the distance method `method` of the genetic-structure distances for a data
// type (0 DNA, 1 RFLP, 2 MICROSAT, 3 STANDARD, 4 FREQUENCY): none when the data type
// has no method of that code.
std::optional<std::string_view> structure_distance_method_name(int data_type, int method);
