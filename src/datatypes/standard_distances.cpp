/*
 * Reads haplotype definitions into a flat table of allele records, then compares its rows, either
 * pair by pair into a distance matrix or locus by locus as an allele table. The table comes first:
 * missing alleles and unused loci become null there, and the later steps skip them by that null
 * alone. Alleles are told apart by the address of their record, not by name.
 */
#include "datatypes/standard_distances.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "alleles/allele.h"
#include "input/haplo_def.h"

AlleleRecordTable read_allele_records(std::span<const HaploDef* const> defs, int num_loci,
                                      std::span<const std::uint8_t> usable, char missing) {
  AlleleRecordTable t;
  const int L = std::max(num_loci, 0);
  t.num_haplotypes = static_cast<int>(defs.size());
  t.num_loci = L;
  // Bare pointers, not owned here: the allele records must outlive the table.
  t.alleles.assign(defs.size() * static_cast<std::size_t>(L), nullptr);
  const char missing_text[1] = {missing};
  const std::string_view missing_name(missing_text, 1);
  for (std::size_t h = 0; h < defs.size(); ++h) {
    if (!defs[h]) continue;
    const AlleleRecords& alleles = defs[h]->alleles;
    const std::size_t n = std::min(alleles.size(), static_cast<std::size_t>(L));
    for (std::size_t l = 0; l < n; ++l) {
      const TAllele* a = alleles[l];
      const bool used = l >= usable.size() || usable[l] != 0;
      // Only a name that is the missing-data character alone is missing data.
      if (!used || !a || a->name.view() == missing_name) continue;
      // Row by row: with 5 loci, haplotype 2 at locus 3 goes to entry 2 * 5 + 3 = 13.
      t.alleles[h * static_cast<std::size_t>(L) + l] = a;
    }
  }
  return t;
}

int allele_record_distance(std::span<const TAllele* const> a, std::span<const TAllele* const> b) {
  int d = 0;
  const std::size_t L = std::min(a.size(), b.size());
  // Each locus adds 0 or 1: rows {A, null, C} and {B, B, C} give 1.
  for (std::size_t l = 0; l < L; ++l) d += a[l] && b[l] && a[l] != b[l];
  return d;
}

AlleleMatrixOutcome fill_allele_distance_matrix(const AlleleRecordTable& table, RectMat& matrix,
                                                const std::function<bool()>& row_done) {
  AlleleMatrixOutcome out;
  for (int i = 0; i < table.num_haplotypes; ++i) {
    const std::span<const TAllele* const> row = table.row(i);
    for (int j = 0; j < i; ++j) {
      const int d = allele_record_distance(row, table.row(j));
      matrix(i, j) = d;
      out.largest = std::max(out.largest, d);
    }
    matrix(i, i) = 0.0;
    // Asked once the row and its diagonal are in, so a stop leaves rows 0 to i complete, and
    // `largest` covers those rows only.
    if (row_done()) {
      out.stopped = true;
      break;
    }
  }
  return out;
}

std::optional<LocusAlleleTable> standard_locus_table(const AlleleRecordTable& table, double gene_copies) {
  std::vector<std::optional<std::int64_t>> keys(table.alleles.size());
  // The address is the key, so equal keys mean the same record; a null entry keeps an empty key.
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (const TAllele* a = table.alleles[i]) keys[i] = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(a));
  return locus_allele_table(table.num_haplotypes, table.num_loci, keys, false, gene_copies);
}
