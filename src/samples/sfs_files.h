#pragma once

#include <ostream>
#include <span>
#include <string>

// Text of the site-frequency-spectrum files: "\n" line ends, tabs between fields.

// "\t(<n> sites with multiple mutations were discarded)", or nothing when n is 0.
std::string multiallelic_note(int discarded);

// The spectrum of sample p: "1 observation", the column names d<p>_0 ... d<p>_<n> and
// the note, then the cells: whole counts as integers (derived spectra), or in the
// stream's default format (minor-allele spectra).
void write_sample_spectrum(std::ostream& os, int p, std::span<const double> cells, bool whole,
                           const std::string& note);

// The joint spectrum of samples p1 (rows) and p2 (columns), `columns` cells a row.
void write_joint_spectrum(std::ostream& os, int p1, int p2, std::size_t columns, std::span<const double> cells,
                          bool whole, const std::string& note);

// The spectrum over all samples: the number of samples and their sizes, then every cell
// with no decimals, or with one decimal where it has a fraction (`halves`).
void write_multi_spectrum(std::ostream& os, std::span<const double> sizes, std::span<const double> cells, bool halves,
                          const std::string& note);

// The number of sites and of polymorphic sites.
void write_polymorphic_sites(std::ostream& os, long sites, long polymorphic);
