#pragma once

#include <cstdint>
#include <vector>

class Haplo_DB;
class Samples;
class Structure;

// The gene copies of each definition of `list` (in list order) that the samples of the
// structure hold, counted from their haplotype lists. Empty when the structure groups no
// sample of `samples`: every sample then counts, as the definitions' own counts do.
std::vector<std::int64_t> structure_copy_counts(const Haplo_DB& list, const Samples& samples, const Structure& structure);

// Whether every sample of `samples` is a member of some group of the structure.
bool structure_holds_every_sample(const Samples& samples, const Structure& structure);
