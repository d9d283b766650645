/*
 * Prints the per-locus results of the locus-by-locus AMOVA: two header lines, a row per locus, and
 * rows of population-specific FST and FIS. A layout, picked by the kind of the first record, lists
 * pointers to members of the result record. The header printer and the row printer walk the same
 * lists, which keeps titles and values in step. Loci without a record come from not_estimated and
 * are merged into the rows by locus number.
 */
#include "amova/amova_table.h"

#include <algorithm>
#include <iomanip>
#include <limits>
#include <vector>

#include "amova/variance_ratio.h"
#include "input/profile_settings.h"

namespace {

using R = AMOVA_result;

struct LocusSource {
  const char* title;
  double R::*ssd;
  int R::*df;
  double R::*component;
};

struct LocusIndex {
  const char* name;
  double R::*value;
  double R::*p_value;
};

// The order of both vectors is the column order; a source's place also decides its component name,
// the first being Va.
struct LocusLayout {
  std::vector<LocusSource> sources;
  std::vector<LocusIndex> indices;
};

const LocusIndex fst{"FST", &R::fst, &R::p_fst};
const LocusIndex fis{"FIS", &R::fis, &R::p_fis};
const LocusIndex fit{"FIT", &R::fit, &R::p_fit};
const LocusIndex fsc{"FSC", &R::fsc, &R::p_fsc};
const LocusIndex fct{"FCT", &R::fct, &R::p_fct};

// The df and var members go by position, a for the first source and b for the second, while the
// ssd member goes by what was summed. So ssd_pops stands with df_a here but with df_b in
// groups_layout, where the groups come first.
const LocusLayout populations_layout{{{"Among populations:", &R::ssd_pops, &R::df_a, &R::var_a},
                                      {"Within populations:", &R::ssd_within, &R::df_b, &R::var_b}},
                                     {fst}};
const LocusLayout populations_by_individuals_layout{{{"Among Populations:", &R::ssd_pops, &R::df_a, &R::var_a},
                                                     {"Within Populations:", &R::ssd_within, &R::df_b, &R::var_b}},
                                                    {fst}};
const LocusLayout populations_of_individuals_layout{{{"Among populations:", &R::ssd_pops, &R::df_a, &R::var_a},
                                                     {"Among Individuals:", &R::ssd_within, &R::df_b, &R::var_b},
                                                     {"Within Individuals:", &R::ssd_indiv, &R::df_c, &R::var_c}},
                                                    {fis, fst, fit}};
const LocusLayout groups_layout{{{"Among Groups:", &R::ssd_groups, &R::df_a, &R::var_a},
                                 {"Among Population:", &R::ssd_pops, &R::df_b, &R::var_b},
                                 {"Within Populations:", &R::ssd_within, &R::df_c, &R::var_c}},
                                {fsc, fst, fct}};
const LocusLayout groups_of_individuals_layout{{{"Among Groups:", &R::ssd_groups, &R::df_a, &R::var_a},
                                                {"Among Population:", &R::ssd_pops, &R::df_b, &R::var_b},
                                                {"Within Populations:", &R::ssd_within, &R::df_c, &R::var_c},
                                                {"Within Individuals:", &R::ssd_indiv, &R::df_d, &R::var_d}},
                                               {fis, fsc, fct, fit}};
const LocusLayout individuals_layout{{{"Among Individuals:", &R::ssd_within, &R::df_a, &R::var_a},
                                      {"Within Individuals:", &R::ssd_indiv, &R::df_b, &R::var_b}},
                                     {fis}};

// Kinds that share a table share a layout, for example 3, 5 and 9. The result is null for an
// unknown kind, so callers must test it.
const LocusLayout* locus_layout(int kind) {
  switch (kind) {
    case 1: return &populations_layout;
    case 7:
    case 8: return &populations_by_individuals_layout;
    case 2: return &populations_of_individuals_layout;
    case 3:
    case 5:
    case 9: return &groups_layout;
    case 4: return &groups_of_individuals_layout;
    case 6: return &individuals_layout;
    default: return nullptr;
  }
}

const char* const component_names[] = {"Va", "Vb", "Vc", "Vd"};

// Why a record's row gives no components (its total variance is not above 1e-17), or
// null when it gives them.
const char* no_components_reason(const AMOVA_result& r) {
  // The order of the tests matters. A NaN total fails this comparison and goes on to the tests
  // below; ssd_total is looked at only after the check of the total, and its negated comparison
  // also takes NaN as no variation.
  if (r.var_total > 1e-17) return nullptr;
  if (!ratio_computed(r.var_total)) return "a sum of squares came out negative";
  // Only DNA has codes that stand for several bases.
  if (!(r.ssd_total > 0.0))
    return data_type_code == DNA ? "no variation: no two of its gene copies differ, an ambiguity code or a missing "
                                   "character counting no difference with any base it may stand for"
                                 : "no variation: no two of its gene copies differ";
  return "its variance components sum to 0 or less";
}

}  // namespace

std::vector<const AMOVA_result*> AMOVA_table::records() {
  std::vector<const AMOVA_result*> list;
  // Empty places are skipped, so a position in the returned list need not match one in results.
  // The records stay owned by results, and the pointers are dead after flush().
  for (long i = 0; i < results.count(); ++i)
    if (const AMOVA_result* r = results.data()[i]) list.push_back(r);
  return list;
}

void AMOVA_table::print_locus_results(std::ostream& out) {
  const auto list = records();
  if (list.empty()) return;
  const LocusLayout* layout = locus_layout(list.front()->kind);
  if (!layout) {
    out << "Invalid AMOVA case" << std::endl;
    return;
  }
  const int w = column_width;
  out << std::right;
  // A source's block of columns is 3 * w + 7 wide, 52 at a width of 15. The first title ends at
  // column 25, inside the first block (columns 8 to 59), and the second at column 80, inside the
  // block from 60 to 111.
  for (std::size_t s = 0; s < layout->sources.size(); ++s)
    out << std::setw(s == 0 ? w + 10 : 3 * w + 10) << layout->sources[s].title;
  out << std::setw(2 * w + 20) << "Fixation indices:" << std::endl;
  out << std::setw(7) << "Locus";
  for (std::size_t s = 0; s < layout->sources.size(); ++s)
    out << std::setw(w) << "SSD" << std::setw(7) << "d.f." << std::setw(w) << component_names[s] << std::setw(w)
        << "% variation";
  for (const LocusIndex& index : layout->indices) out << std::setw(10) << index.name << std::setw(10) << "P-value";
  out << std::endl;
}

std::vector<AMOVA_table::LocusNote> AMOVA_table::rows_without_components() {
  std::vector<LocusNote> notes = not_estimated;
  // A reason alone is not enough: a record whose total is not computed has one too, and the second
  // test drops it.
  for (const AMOVA_result* r : records())
    if (const char* reason = no_components_reason(*r); reason && ratio_computed(r->var_total)) {
      // Filled in place: a braced temporary makes g++ 12 warn falsely of bounds where it
      // inlines the string's copy.
      LocusNote& note = notes.emplace_back();
      note.locus = r->locus;
      note.reason = reason;
    }
  return notes;
}

void AMOVA_table::print_summary(std::ostream& out) {
  const auto list = records();
  const LocusLayout* layout = list.empty() ? nullptr : locus_layout(list.front()->kind);
  const int w = column_width;
  // Without permutations no locus has P-values (the average over loci says so too).
  const bool permuted = !list.empty() && list.front()->null_va.count() > 0;
  out << std::fixed << std::right << std::showpoint << std::setprecision(5);
  // Merges two lists sorted by locus, the iterator moving forward as the records pass. With
  // records for loci 0, 2 and 3 and notes for 1 and 4, the rows come out numbered 1 to 5: the note
  // for 1 is written before record 2, the note for 4 after the loop.
  auto note = not_estimated.begin();
  const auto write_notes_before = [&](int locus) {
    for (; note != not_estimated.end() && note->locus < locus; ++note)
      out << std::setw(7) << note->locus + 1 << "   not estimated: " << note->reason << std::endl;
  };
  for (const AMOVA_result* r : list) {
    write_notes_before(r->locus);
    if (const char* reason = no_components_reason(*r)) {
      out << std::setw(7) << r->locus + 1 << "   N.A.: " << reason << std::endl;
      continue;
    }
    if (!layout) {
      out << "Invalid AMOVA case" << std::endl;
      continue;
    }
    out << std::setw(7) << r->locus + 1;
    // Collected before the columns are written, since the percentage of one component depends on
    // the whole set.
    std::vector<double> components;
    for (const LocusSource& s : layout->sources) components.push_back(r->*s.component);
    for (const LocusSource& s : layout->sources)
      out << std::setw(w) << r->*s.ssd << std::setw(7) << r->*s.df << std::setw(w) << r->*s.component
          << std::setw(w) << RatioText{100.0 * variance_ratio(r->*s.component, components)};
    for (const LocusIndex& index : layout->indices) {
      out << std::setw(10) << RatioText{r->*index.value} << std::setw(10);
      if (permuted && ratio_computed(r->*index.value))
        out << r->*index.p_value;
      else
        out << "N.A.";
    }
    out << std::endl;
  }
  // The largest int lets through the notes that lie behind the last record.
  write_notes_before(std::numeric_limits<int>::max());
}

void AMOVA_table::print_pop_specific_fst(std::ostream& out, int width, bool relative) {
  const auto list = records();
  if (list.empty()) return;
  const long populations_count = list.front()->pop_fst.count();
  out << std::right;
  for (const AMOVA_result* r : list) {
    if (!(r->ssd_total > 0.0)) continue;
    out << std::setw(7) << r->locus + 1 << std::setw(14) << std::setprecision(5) << RatioText{r->fst};
    // A record holds no more population values than its own analysis gave.
    const long n = std::min(populations_count, r->pop_fst.count());
    // In relative form a value is its difference from the locus value in percent of it: 0.15
    // against 0.10 gives 50. A locus value of 0 cannot be divided by, so that row ends after its
    // first two columns.
    if (!relative) {
      for (long j = 0; j < n; ++j) out << std::setw(width) << std::setprecision(5) << RatioText{r->pop_fst[j]};
    } else if (r->fst != 0.0) {
      for (long j = 0; j < n; ++j)
        out << std::setw(width) << std::setprecision(3) << RatioText{(r->pop_fst[j] - r->fst) * 100.0 / r->fst};
    }
    out << "\n";
  }
}

void AMOVA_table::print_pop_specific_fis(std::ostream& out, int width, bool relative) {
  const auto list = records();
  if (list.empty()) return;
  // Unlike in the FST rows, the first record fixes the number of columns here, and a column
  // without a value is filled with N.A.
  const long columns = list.front()->pop_fis.count();
  out << std::right;
  for (const AMOVA_result* r : list) {
    if (!(r->ssd_total > 0.0)) continue;
    out << std::setw(7) << r->locus + 1 << std::setw(14) << std::setprecision(5) << RatioText{r->fis};
    for (long j = 0; j < columns; ++j) {
      // The index is checked first, so a shorter pop_fis is not read past its end. A stored value
      // at or below -9.99999 counts as absent.
      const bool present = j < r->pop_fis.count() && r->pop_fis[j] > -9.99999;
      if (!relative && present)
        out << std::setw(width) << std::setprecision(5) << r->pop_fis[j];
      else if (relative && present && r->fis != 0.0)
        out << std::setw(width) << std::setprecision(3) << RatioText{(r->pop_fis[j] - r->fis) * 100.0 / r->fis};
      else
        out << std::setw(width) << "N.A.";
    }
    out << "\n";
  }
}
