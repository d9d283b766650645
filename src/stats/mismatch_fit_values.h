#pragma once

#include "simulation/ann_missmatch.h"
#include "simulation/mismatch_spatial_expansion.h"

class PopGenetics;

// The link between a sample of the statistics layer and its expansion fits.

// What the fits read of the sample: its mismatch counts and class bound, its
// largest pairwise difference, its size and its genealogy simulator. The view
// refers to the sample, which must outlive it.
MismatchSample mismatch_sample_of(PopGenetics& pop);

// Stores a fit's values in the sample's mismatch_fit_values: the sudden
// expansion in entries 0 .. 18, the spatial expansion in entries 19 .. 37.
void store_fit_values(PopGenetics& pop, const ann_missmatch& fit);
void store_fit_values(PopGenetics& pop, const mismatchSpatialExpansion& fit);
// Marks the entries of a model that was not fitted as not computed.
void store_sudden_expansion_not_fitted(PopGenetics& pop);
void store_spatial_expansion_not_fitted(PopGenetics& pop);
