#pragma once

#include <optional>
#include <string_view>

// The element of a Mantel Y matrix that a YMatrix type (any but "custom") makes of a
// pairwise FST `d`, on the diagonal or off it; none where the type is not defined for
// `d`: a logarithm of an FST of 0 or below, Slatkin's linearised FST of an FST of 1 or
// above, Nm of an FST of 0 or below. An unknown type gives 0.
std::optional<double> mantel_y_transform(std::string_view type, double d, bool diagonal);

// The FSTs a YMatrix type is defined for, in words for a message ("above 0", "below 1",
// "above 0 and below 1"); empty for a type defined for every FST.
std::string_view mantel_y_domain(std::string_view type);
