#pragma once

class Population;
class Samples;
class settings;

// The genotype-assignment test: the log-likelihood of every individual's multi-locus
// genotype in each sample of the project, from the samples' allele frequencies
// estimated locus by locus. One matrix per sample, a row per individual of that sample
// and a column per sample. Genotypes are always taken as of unknown phase. Lives on
// its caller's stack for one call.
class IndLikelihood {
 public:
  IndLikelihood(double substitute_frequency, settings& run_settings, Samples& project_samples)
      : substitute(substitute_frequency), www(&run_settings), samples(&project_samples) {}

  // The whole section, written into the result file of the settings. Returns 1.
  int run();

  // Per-sample frequencies of every allele of the project's allele database (its
  // `pop_freqs`, indexed by sample number), by a one-locus EM per sample and locus;
  // missing-data copies are left out of the frequencies. Nothing for haplotypic data.
  void calc_alleles_freqs();

  // The rows of `sample`'s matrix: each individual's name and its log-likelihood in
  // every sample. Loci where the individual carries missing data are left out.
  void print_likelihoods(Population& sample);

  double substitute = 1e-10;  // of the sample being evaluated
  int output_width = 10;
  settings* www = nullptr;
  Samples* samples = nullptr;
};
