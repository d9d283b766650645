#pragma once

#include "popdata/pop_haplotype.h"

class TPhenDB;

// The individuals a two-locus test of unknown phase works on.

// The individuals an entry of a phenotype database stands for (its count, rounded as
// when the database is exploded into single individuals).
long individuals_of_entry(double count);

// `typed` becomes `source` restricted to the pair (positions 0 and 1), without the
// entries of no individual and without those missing an allele at either locus (absent
// or named with `missing`). Returns the number of individuals left out as not typed.
long typed_pair_sample(sel_loci pair, TPhenDB& source, char missing, TPhenDB& typed);

// Whether an entry of at least one individual of `db` is typed at `locus`: both its
// alleles there present and not named with `missing`.
bool locus_typed(TPhenDB& db, int locus, char missing);

// Whether entries of at least one individual of `db` carry two different alleles at
// `locus`, neither absent nor named with `missing`.
bool locus_polymorphic(const TPhenDB& db, int locus, char missing);
