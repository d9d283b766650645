#pragma once

#include <ostream>

class PopGenetics;
class settings;

// Sudden and spatial expansion fits of the mismatch distribution a sample's mismatch
// section left in it, shared by the sequence data types: the fit's result block goes
// to `out`, its values to the sample and, with _MISMATCH_ on, to the batch row the
// section began. Each returns the analysis object's failure flag.
int fit_sudden_expansion(PopGenetics& sample, settings& www, std::ostream& out);
int fit_spatial_expansion(PopGenetics& sample, settings& www, std::ostream& out);
