#pragma once

#include <string>
#include <string_view>

class Population;
class my_string;

// A microsatellite allele is its size: a whole number from 1 to 2147483647, or the
// missing-data character. Anything else would be read as some size (0, or clamped)
// and change every statistic without a word, so it is refused before the analyses.

// Why `token` is no allele size, with what to do about it; empty when it is one or is
// the missing-data character `missing`.
std::string microsat_allele_problem(std::string_view token, char missing);

// Why one of the alleles of `text` is no size: the loci of one gene copy of `entry` (an
// "individual" or a "haplotype") of `pop` as read, tokens between the separator and
// blanks, or one character per locus when `separator` is 0. The reason names the sample,
// the entry, the locus and the token; empty when every allele is a size.
std::string microsat_text_problem(const Population& pop, const char* entry_kind, const my_string& entry,
                                  std::string_view text, char separator);

// False, after the ERROR of the log and the reason for standard error (the sample, the
// individual or haplotype, the locus and the allele), at the first allele of the sample
// just read that is no size. `separator` is the locus separator it was read with (0:
// one character per locus).
bool microsat_alleles_are_sizes(const Population& pop, char separator);
