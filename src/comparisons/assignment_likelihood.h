#pragma once

#include <span>

// Log-likelihood of an individual's multi-locus genotype in a sample, from the
// sample's allele frequencies: the genotype-assignment computation on plain numbers.

// A frequency below this counts as an allele absent from the sample.
inline constexpr double assignment_absent_below = 1e-15;

// The frequency given to an allele absent from a sample of `individuals` individuals
// (the sum of its genotype counts, however its lines group them): 1 - 0.95^(1 / (2n)),
// the frequency at which an allele is missed in 2n gene copies 95% of the time.
double assignment_substitute_frequency(double individuals);

// One typed locus of an individual, seen from one sample: that sample's frequencies of
// the individual's two alleles and whether the two alleles differ. With recessive
// alleles, a locus that shows one allele other than the recessive one may hide the
// recessive allele: `recessive` is then the sample's frequency of it (0 otherwise).
struct AssignmentLocus {
  double p1 = 0.0;
  double p2 = 0.0;
  bool heterozygous = false;
  double recessive = 0.0;
};

// ln of the product over the loci of the probability of what each locus shows: p1 x p2,
// doubled at heterozygous loci, and p1 x p2 + 2 p1 r where a homozygous-looking locus
// may hide the recessive allele of frequency r (the probability of what it shows), with
// every absent frequency replaced by `substitute`. Summed as
// logarithms: many loci of small frequencies would underflow the product to 0.
double genotype_log_likelihood(std::span<const AssignmentLocus> loci, double substitute);
