/*
 * Copies what the expansion fits need out of a sample and puts their results back into its one
 * array of fit values, where each model owns a fixed range.
 */
#include "stats/mismatch_fit_values.h"

#include <algorithm>

#include "stats/pop_genetics.h"

MismatchSample mismatch_sample_of(PopGenetics& pop) {
  MismatchSample s;
  s.counts = pop.mismatch_observed;
  s.class_bound = pop.last_mismatch_class;
  s.largest_difference = pop.max_pairwise_distance;
  s.sample_size = static_cast<std::int64_t>(pop.sample_size);
  s.sites = pop.num_usable_loci;
  s.tree = &pop.tree;
  return s;
}

void store_fit_values(PopGenetics& pop, const ann_missmatch& fit) {
  const auto v = fit.summary_values();
  std::copy(v.begin(), v.end(), pop.mismatch_fit_values.begin());
}

void store_fit_values(PopGenetics& pop, const mismatchSpatialExpansion& fit) {
  const auto v = fit.summary_values();
  // The offset skips the sudden-expansion entries. std::copy checks no bounds, so the values must
  // fit in the entries that remain.
  std::copy(v.begin(), v.end(), pop.mismatch_fit_values.begin() + 19);
}

void store_sudden_expansion_not_fitted(PopGenetics& pop) {
  std::fill(pop.mismatch_fit_values.begin(), pop.mismatch_fit_values.begin() + 19, kNotComputed);
}

void store_spatial_expansion_not_fitted(PopGenetics& pop) {
  std::fill(pop.mismatch_fit_values.begin() + 19, pop.mismatch_fit_values.end(), kNotComputed);
}
