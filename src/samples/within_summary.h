#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "samples/summary_table.h"
#include "stats/pop_genetics.h"

class Haplo_DB;
class Samples;
class settings;

// What the tables of the within-samples summary share during one call.
struct WithinSummary {
  Samples& samples;
  const Haplo_DB& haplo_db;  // the project's haplotype list
  settings& www;
  SummaryTable& table;
  std::vector<PopGenetics*> pops;  // the samples in order (none null)
  bool phase_known = false;        // haplotypic data, or genotypic data of known phase
  int num_loci = 0;                // entries of the first sample's locus_exp_het
  std::vector<double> total_allele_counts;  // T(l), from the number-of-alleles table
  std::vector<double> row_cells;            // room for per_sample_row
  std::vector<std::uint8_t> row_typed;      // room for typed_at

  // A value per sample.
  template <class F>
  std::vector<double> per_sample(F f) const {
    std::vector<double> v;
    for (const PopGenetics* p : pops) v.push_back(f(*p));
    return v;
  }
  // The same for one row of a per-locus table, in room kept from row to row: valid
  // until the next call.
  template <class F>
  std::span<const double> per_sample_row(F f) {
    row_cells.resize(pops.size());
    for (std::size_t i = 0; i < pops.size(); ++i) row_cells[i] = f(*pops[i]);
    return row_cells;
  }
  // Per sample, whether it has a known gene copy at locus k: a sample that did not type
  // the locus enters no mean over samples of its row. Valid until the next call.
  std::span<const std::uint8_t> typed_at(int k) {
    row_typed.resize(pops.size());
    for (std::size_t i = 0; i < pops.size(); ++i)
      row_typed[i] = k < pops[i]->locus_gene_copies.count() && pops[i]->locus_gene_copies[k] > 0;
    return row_typed;
  }
  // Anchor, title lines and, in XML mode, the element's opening text (else "\n").
  void open_table(const char* kind, const char* title, const char* title_lines, const char* element,
                  const char* attribute_value);
  // In XML mode the element's closing text and "\n".
  void close_element(const char* element);
};

void write_basic_indices(WithinSummary& s);
void write_heterozygosity_table(WithinSummary& s);
void write_theta_h_table(WithinSummary& s);
void write_num_alleles_table(WithinSummary& s);
void write_microsat_tables(WithinSummary& s);
void write_molecular_diversity_table(WithinSummary& s);
void write_neutrality_table(WithinSummary& s);
void write_mismatch_table(WithinSummary& s);
