/*
 * Maps a data type and its own method code to an entry of the shared name table.
 */
#include "output/distance_methods.h"

#include <cstddef>

#include "core/data_type_code.h"

std::optional<std::string_view> structure_distance_method_name(int data_type, int method) {
  switch (data_type) {
    case DNA:
      if (method >= 0 && method <= 6) return distance_method_names[static_cast<std::size_t>(method)];
      return std::nullopt;
    case RFLP:
      if (method == 0) return distance_method_names[0];
      // RFLP code 1 is entry 3, not entry 1.
      if (method == 1) return distance_method_names[3];
      return std::nullopt;
    case MICROSAT:
      if (method == 0) return distance_method_names[7];
      if (method == 1) return distance_method_names[8];
      return std::nullopt;
    case STANDARD:
    case FREQUENCY:
      // The method code is not looked at here: any value gives entry 0.
      return distance_method_names[0];
    default:
      return std::nullopt;
  }
}
