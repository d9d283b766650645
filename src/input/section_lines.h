#pragma once

#include <string>
#include <string_view>

// The header lines of the sections of the line grammar, as the project reader and the
// readers of the sections after the samples find them: a line that holds "[PROFILE]",
// "[DATA]", "[SAMPLES]", "[STRUCTURE]" or "[MANTEL]", or that begins with '[' and holds
// "DISTANCEMATRIX" or "HAPLOTYPEDEFINITION" (single and double brackets both). Each
// takes the line upper-cased.
bool starts_section(std::string_view upper);
// A "[SAMPLES]" line (single and double brackets both).
bool starts_samples(std::string_view upper);
// The headers of the sections written after the samples: "[STRUCTURE]", "[MANTEL]", and
// a "[[DistanceMatrix]]" line.
bool starts_structure(std::string_view upper);
bool starts_mantel(std::string_view upper);
bool starts_distance_matrix(std::string_view upper);

// The lines `first` to `last` passed over, for a warning: "lines 21 to 23<where>
// ("<head>" and what follows it) were not read", or "line 21<where> ("<head>") was not
// read" when the block is its one line.
std::string lines_not_read(int first, int last, std::string_view where, std::string_view head);
