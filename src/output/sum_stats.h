#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/my_string.h"
#include "core/whole_text_write.h"
#include "core/my_vector.h"
#include "output/pair_columns.h"

// Values of one within-sample statistic family: one value (and one s.d.) per sample
// of the pass, in sample order, and the single doubles over the samples.
struct SumStatFamily {
  my_vector<double> values{0, 10};
  my_vector<double> sd_values{0, 10};
  double mean = 0.0;
  double sd = 0.0;
  double total = 0.0;
};

// The fixation indices one AMOVA hands to the summary line in a pass, by summary-line
// name ("FIS", "FST", "FCT", "FSC", "FIT"); an index the AMOVA did not hand is not there.
class AmovaIndices {
 public:
  // Holds `value` for the index `name`; any other name holds nothing.
  void hand(std::string_view name, double value);
  void clear() { handed_.fill(false); }
  // Calls `take(name, value)` for every index handed, in the line's order.
  template <typename Take>
  void each(Take take) const {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (handed_[i]) take(names[i], values_[i]);
  }

  static constexpr std::array<std::string_view, 5> names{"FIS", "FST", "FCT", "FSC", "FIT"};

 private:
  std::array<double, 5> values_{};
  std::array<bool, 5> handed_{};
};

// The summary-statistics line: which statistics "ssdefs.txt" selects, the values the
// analyses of a pass hand over, and the header and values lines composed pass by pass
// (by the driver, which decides which values make the columns). Each call owns one and
// hands it down with its run settings (settings::sum_stats).
class SumStats {
 public:
  // Selection flags (one per keyword) and the presence flags of the fixation
  // indices, then the level and group-pass flags.
  enum Flag : int {
    ALL_K, ALLSD_K, MEAN_K, SD_K, TOT_K,
    ALL_H, ALLSD_H, MEAN_H, SD_H, TOT_H,
    ALL_S, ALLSD_S, PRIVATE_S, MEAN_S, SD_S, TOT_S,
    ALL_TAJIMAD, ALLSD_TAJIMAD, MEAN_TAJIMAD, SD_TAJIMAD, TOT_TAJIMAD,
    ALL_FUFS, ALLSD_FUFS, MEAN_FUFS, SD_FUFS, TOT_FUFS,
    ALL_PI, MEAN_PI, SD_PI, TOT_PI,
    ALL_GW, ALLSD_GW, MEAN_GW, SD_GW, TOT_GW,
    ALL_NGW, ALLSD_NGW, MEAN_NGW, SD_NGW,
    ALL_RANGE, ALLSD_RANGE, MEAN_RANGE, SD_RANGE, TOT_RANGE,
    FIS_PRESENT, FST_PRESENT, FCT_PRESENT, FSC_PRESENT, FIT_PRESENT,
    GLOBAL_FSTAT, GLOBALSD_FSTAT, PAIRWISE_FST, PAIRWISE_PI, PAIRWISE_DMUSQR,
    MEAN_ALL_DPRIME, MEAN_ALL_R2, ALL_ADJ_DPRIME, ALL_ADJ_R2, MEAN_ADJ_DPRIME, MEAN_ADJ_R2,
    FLANK_DPRIME, FLANK_R2,
    POP_LEVEL, GROUP_LEVEL, GROUP_PASS,
    FLAG_COUNT
  };

  // Reads the definitions file: clears every flag and both lines, then sets the flags
  // of the keywords found. A file that cannot be opened or read whole selects nothing,
  // and `definitions_problem` says why.
  void read_definitions(const my_string& file_name);
  // Sets the flags of the keywords of one definitions line; each word of the line that
  // holds a letter but no keyword goes to `unknown_words`.
  void parse_line(const my_string& line);
  // Why no summary statistic can be written although the definitions file was read: it
  // selects neither POP_LEVEL nor GROUP_LEVEL; empty when a level is selected.
  std::string no_selection_warning() const;

  // Appends the column names (when `header_text` is given) and the values of the pass
  // that just ended to the two lines, with its pairwise families, placed in the pass's
  // texts.
  void append_pass(const my_string* header_text, const my_string& values_text, std::vector<PairColumns> pairs);
  // Recomputes the NGW mean and s.d. from the NGW values.
  void recompute_ngw();

  // The text that `write` puts into the output file for a header mode:
  // 0 the values line, 1 the header then the values line, 2 the header line only,
  // anything else nothing.
  std::string output_text(int header_mode) const;
  // Writes the output text into the output file in the call's turn (see
  // whole_text_write.h), made as it is written (a line of millions of pairwise columns
  // is never held whole): appended, in one write up to 4 MB, or, when the append flag is
  // clear, as
  // the file's whole new content, which replaces it only once whole. Processes sharing
  // the file never cut each other's lines, a text that does not reach the file whole is
  // taken back, and a file that does not end with a line end gets one, so that the text
  // starts on a line of its own. An empty text leaves the file as it was (not made, not
  // emptied).
  WholeWrite write(int header_mode) const;
  // The same into the file of the output's folder, opened at the start of the call.
  WholeWrite write(int header_mode, const OutputFolder& folder) const;

  // How far both lines reach, to take back what a project added to them.
  struct LineMarks {
    int header = 0;
    int values = 0;
    std::size_t pairs = 0;
  };
  LineMarks line_marks() const { return {header_line.length(), values_line.length(), pair_columns.size()}; }
  // Cuts both lines back to the marks: a project that failed leaves no line, not even
  // the part of one that a pass before its failure composed.
  void take_back(const LineMarks& marks);

  // Empties both lines, clears every flag and forgets the unknown words.
  void reset();

  // Empties every value of the line and what the AMOVAs handed (the presence flags stay):
  // each pass starts with nothing left by the pass or project before, so a value the pass
  // does not compute is written as 0, never as another pass's value.
  void start_pass();

  // Empties the linkage-disequilibrium values (count 0, storage kept): each pass starts
  // without the values of the one before.
  void empty_linkage_values();
  // Empties the three pairwise vectors, at the start of the pairwise comparisons: a
  // comparison that is refused, fails or prints no FST table leaves none of an earlier
  // pass's values on the line.
  void empty_pairwise_values();

  // Stores the fixation index of a summary-line name ("FIS", "FST", "FCT", "FSC" or
  // "FIT") and sets its presence flag; any other name stores nothing.
  void store_fixation_index(std::string_view name, double value);
  // Stores every index an AMOVA handed, as above.
  void store_fixation_indices(const AmovaIndices& indices);
  // An index the structure's AMOVA cannot give: not a number (N.A.) for whichever AMOVA
  // the line takes its indices from.
  void amova_index_not_computed(std::string_view name);
  // A pairwise comparison of `samples` samples that was asked for and did not run: each
  // family named holds no value and is not computed for that many samples, its columns
  // N.A.
  void store_pairwise_not_computed(int samples, bool fst, bool pi, bool dmusq);

  bool is_set(Flag f) const { return flags[f] != 0; }
  void set(Flag f, bool on = true) { flags[f] = on ? 1 : 0; }

  my_string output_file_name;
  my_string definitions_file_name;
  // The two lines, but for their pairwise families, which `pair_columns` holds with
  // their places in them.
  my_string header_line;
  my_string values_line;
  std::vector<PairColumns> pair_columns;
  unsigned char append = 0;
  unsigned char active = 0;
  // Why the last `read_definitions` could not read its file whole ("cannot be opened:
  // <reason>", "could not be read: <reason>"); empty when it did.
  std::string definitions_problem;
  std::vector<std::string> unknown_words;  // of the definitions read, in file order
  std::array<unsigned char, FLAG_COUNT> flags{};

  // Within-sample families, filled by the within-samples summary.
  SumStatFamily K, H, S, TAJIMAD, FUFS, PI, GW, NGW, RANGE;
  my_vector<double> private_S_values{0, 10};

  // What the AMOVA over all loci and the average over loci of the locus-by-locus AMOVA
  // handed in this pass.
  AmovaIndices amova_over_all_loci;
  AmovaIndices amova_locus_average;
  // Fixation indices of the line; each counts only while its presence flag is set.
  double FIS = 0.0, FST = 0.0, FCT = 0.0, FSC = 0.0, FIT = 0.0;

  // Pairwise comparisons: the lower triangle of the population matrix row by row
  // (rows 2..n, columns 1..row-1).
  my_vector<double> pairwise_FST_values{0, 20};
  my_vector<double> pairwise_PI_values{0, 20};
  my_vector<double> pairwise_DMUSQ_values{0, 20};
  // The samples of a comparison whose family was not computed (0 for none): N.A.
  // columns, which take no memory until they are written.
  int pairwise_FST_not_computed = 0;
  int pairwise_PI_not_computed = 0;
  int pairwise_DMUSQ_not_computed = 0;

  // Linkage disequilibrium, one value per sample.
  my_vector<double> mean_all_dprime_values{10, 10};
  my_vector<double> mean_all_r2_values{10, 10};
  my_vector<double> adj_dprime_values{10, 10};
  my_vector<double> adj_r2_values{10, 10};
  my_vector<double> mean_adj_dprime_values{10, 10};
  my_vector<double> mean_adj_r2_values{10, 10};
  my_vector<double> flank_dprime_values{10, 10};
  my_vector<double> flank_r2_values{10, 10};

 private:
  // Appends the pass text to a line, with the line end of the pass.
  void append_to(my_string& line, const my_string& pass_text) const;
};

// Default text form of a double: six significant digits, exponent below 1e-4 and from
// 1e6, no trailing zeros ("0.5", "12.25", "1e-05", "1.5e+06"); "N.A." for not a number
// (a ratio that was not computed).
my_string format_sum_stat(double value);
