/*
 * Turns a definitions file into selection flags and composes a header line and a values line from
 * the texts of successive passes. read_definitions comes first, as it empties flags and lines;
 * each pass then starts with start_pass, collects its values and ends in append_pass. Pairwise
 * families stay out of both strings: pair_columns keeps them with character offsets, and
 * OutputText splices them in when output_text or write walks the lines. Lines and offsets
 * therefore have to change together.
 */
#include "output/sum_stats.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "core/opened_output_folder.h"

namespace {

// One row of the keyword table. Keywords are found as substrings, so the row of an ALLSD_ keyword
// has to stand before the SD_ row of the same statistic: "ALLSD_K" contains "SD_K" and would
// otherwise select both.
struct Keyword {
  const char* text;
  SumStats::Flag flag;
  bool cut_out;  // an ALLSD_ keyword is removed from the line once matched
};

// Test order of the keywords of the definitions file.
constexpr Keyword keywords[] = {
    {"POP_LEVEL", SumStats::POP_LEVEL, false},
    {"GROUP_LEVEL", SumStats::GROUP_LEVEL, false},
    {"ALL_K", SumStats::ALL_K, false},
    {"ALLSD_K", SumStats::ALLSD_K, true},
    {"MEAN_K", SumStats::MEAN_K, false},
    {"SD_K", SumStats::SD_K, false},
    {"TOT_K", SumStats::TOT_K, false},
    {"ALL_H", SumStats::ALL_H, false},
    {"ALLSD_H", SumStats::ALLSD_H, true},
    {"MEAN_H", SumStats::MEAN_H, false},
    {"SD_H", SumStats::SD_H, false},
    {"TOT_H", SumStats::TOT_H, false},
    {"ALL_S", SumStats::ALL_S, false},
    {"ALLSD_S", SumStats::ALLSD_S, true},
    {"PRIVATE_S", SumStats::PRIVATE_S, false},
    {"MEAN_S", SumStats::MEAN_S, false},
    {"SD_S", SumStats::SD_S, false},
    {"TOT_S", SumStats::TOT_S, false},
    {"ALL_TAJIMAD", SumStats::ALL_TAJIMAD, false},
    {"ALLSD_TAJIMAD", SumStats::ALLSD_TAJIMAD, true},
    {"MEAN_TAJIMAD", SumStats::MEAN_TAJIMAD, false},
    {"SD_TAJIMAD", SumStats::SD_TAJIMAD, false},
    {"TOT_TAJIMAD", SumStats::TOT_TAJIMAD, false},
    {"ALL_FUFS", SumStats::ALL_FUFS, false},
    {"ALLSD_FUFS", SumStats::ALLSD_FUFS, true},
    {"MEAN_FUFS", SumStats::MEAN_FUFS, false},
    {"SD_FUFS", SumStats::SD_FUFS, false},
    {"TOT_FUFS", SumStats::TOT_FUFS, false},
    {"ALL_PI", SumStats::ALL_PI, false},
    {"MEAN_PI", SumStats::MEAN_PI, false},
    {"SD_PI", SumStats::SD_PI, false},
    {"TOT_PI", SumStats::TOT_PI, false},
    {"ALL_GW", SumStats::ALL_GW, false},
    {"ALLSD_GW", SumStats::ALLSD_GW, true},
    {"MEAN_GW", SumStats::MEAN_GW, false},
    {"SD_GW", SumStats::SD_GW, false},
    {"TOT_GW", SumStats::TOT_GW, false},
    {"ALL_NGW", SumStats::ALL_NGW, false},
    {"ALLSD_NGW", SumStats::ALLSD_NGW, true},
    {"MEAN_NGW", SumStats::MEAN_NGW, false},
    {"SD_NGW", SumStats::SD_NGW, false},
    {"ALL_RANGE", SumStats::ALL_RANGE, false},
    {"ALLSD_RANGE", SumStats::ALLSD_RANGE, true},
    {"MEAN_RANGE", SumStats::MEAN_RANGE, false},
    {"SD_RANGE", SumStats::SD_RANGE, false},
    {"TOT_RANGE", SumStats::TOT_RANGE, false},
    {"MEAN_ALL_DPRIME", SumStats::MEAN_ALL_DPRIME, false},
    {"MEAN_ALL_R2", SumStats::MEAN_ALL_R2, false},
    {"ALL_ADJ_DPRIME", SumStats::ALL_ADJ_DPRIME, false},
    {"ALL_ADJ_R2", SumStats::ALL_ADJ_R2, false},
    {"MEAN_ADJ_DPRIME", SumStats::MEAN_ADJ_DPRIME, false},
    {"MEAN_ADJ_R2", SumStats::MEAN_ADJ_R2, false},
    {"FLANK_DPRIME", SumStats::FLANK_DPRIME, false},
    {"FLANK_R2", SumStats::FLANK_R2, false},
    {"GLOBAL_FSTAT", SumStats::GLOBAL_FSTAT, false},
    {"GLOBALSD_FSTAT", SumStats::GLOBALSD_FSTAT, false},
    {"PAIRWISE_FST", SumStats::PAIRWISE_FST, false},
    {"PAIRWISE_PI", SumStats::PAIRWISE_PI, false},
    {"PAIRWISE_DMUSQR", SumStats::PAIRWISE_DMUSQR, false},
};

}  // namespace

my_string format_sum_stat(double value) {
  // Tested first because printf's own text for not a number differs between platforms. Infinity is
  // not caught here and prints as "inf".
  if (std::isnan(value)) return my_string("N.A.");
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return my_string(buffer);
}

void SumStats::read_definitions(const my_string& file_name) {
  definitions_file_name = file_name;
  header_line = "";
  values_line = "";
  pair_columns.clear();
  flags.fill(0);
  unknown_words.clear();
  definitions_problem.clear();
  // Cleared so that an older error is not reported as the reason; a stream need not set errno when
  // it fails, hence the fallback codes.
  errno = 0;
  std::ifstream in(file_name.str());
  if (!in) {
    definitions_problem = "cannot be opened: " + std::string(std::strerror(errno != 0 ? errno : ENOENT));
    return;
  }
  my_string line;
  while (in) {
    errno = 0;
    line.getline(in);
    // A read error is no end of the file: what was read is not the whole selection.
    if (in.bad()) {
      definitions_problem = "could not be read: " + std::string(std::strerror(errno != 0 ? errno : EIO));
      flags.fill(0);
      return;
    }
    if (in.fail() && !in.eof()) break;
    // A last line without a line end is parsed too, since reaching the end of the file does not
    // leave the loop before this call.
    parse_line(line);
  }
}

std::string SumStats::no_selection_warning() const {
  // Stays silent when the file could not be read, because definitions_problem already gives the
  // reason.
  if (is_set(POP_LEVEL) || is_set(GROUP_LEVEL) || !definitions_problem.empty()) return "";
  return "WARNING: no summary statistics were selected: \"" + definitions_file_name.str() +
         "\" selects neither POP_LEVEL nor GROUP_LEVEL";
}

namespace {

void upper_case(std::string& text) {
  // Changes ASCII letters only, independent of the locale; other bytes, such as those of UTF-8
  // names, pass unchanged.
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

// A word that holds a letter but no keyword selects nothing: most likely a misspelled
// keyword.
bool is_unknown_word(const std::string& word) {
  std::string upper = word;
  upper_case(upper);
  // Plain numbers and punctuation are not reported. The keyword test below is a substring test, so
  // "xMEAN_Kx" counts as known, just as parse_line would select MEAN_K for it.
  if (upper.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos) return false;
  for (const Keyword& k : keywords)
    if (upper.find(k.text) != std::string::npos) return false;
  return true;
}

}  // namespace

void SumStats::parse_line(const my_string& line) {
  // Everything from the first '#' on is a comment; without one, find gives npos and substr keeps
  // the whole line.
  std::string text = line.str().substr(0, line.str().find('#'));
  std::istringstream words(text);
  // Runs before the line is put in upper case, so that unknown words are kept as the user spelled
  // them.
  for (std::string word; words >> word;)
    if (is_unknown_word(word)) unknown_words.push_back(word);
  upper_case(text);
  // Flags are only set here, so the selections of several lines add up. In "ALLSD_K SD_K" the
  // first keyword is found at 0 and erased, which leaves " SD_K" to set SD_K by itself; "ALLSD_K"
  // alone leaves nothing for SD_K to match.
  for (const Keyword& k : keywords) {
    const std::size_t at = text.find(k.text);
    if (at == std::string::npos) continue;
    flags[k.flag] = 1;
    if (k.cut_out) text.erase(at, std::char_traits<char>::length(k.text));
  }
}

// The line end closes a row of the table. With both levels selected, the group pass adds none and
// the population pass after it does, so the group pass has to come first; with the group level
// alone, the group pass ends its own row.
void SumStats::append_to(my_string& line, const my_string& pass_text) const {
  line += pass_text;
  // With both levels the population pass continues the group pass's line.
  if (!is_set(GROUP_PASS) || (is_set(GROUP_LEVEL) && !is_set(POP_LEVEL))) line += '\n';
}

void SumStats::append_pass(const my_string* header_text, const my_string& values_text, std::vector<PairColumns> pairs) {
  // Offsets arrive relative to the pass's texts and become offsets in the whole lines, so this
  // must run before the lines grow. With 30 characters already in values_line, a family at 12
  // moves to 42. An offset of -1 marks a family without header columns.
  for (PairColumns& p : pairs) {
    p.header_at = header_text && p.header_at >= 0 ? p.header_at + header_line.length() : -1;
    p.values_at += values_line.length();
  }
  // Room is made before either line changes: if memory runs out here, both are as they were, and
  // the push_back calls below need no new storage.
  pair_columns.reserve(pair_columns.size() + pairs.size());
  if (header_text) append_to(header_line, *header_text);
  append_to(values_line, values_text);
  for (PairColumns& p : pairs) pair_columns.push_back(std::move(p));
}

// The s.d. uses the n - 1 divisor. Values 1, 2, 3 give sum 6 and sum_sq 14, so the mean is 2 and
// the bracket 3/2 * (14/3 - 4) = 1, an s.d. of 1. Without values nothing changes, and a single
// value sets the mean but leaves the s.d. as it was.
void SumStats::recompute_ngw() {
  const long n = NGW.values.count();
  if (n == 0) return;
  double sum = 0.0, sum_sq = 0.0;
  for (long i = 0; i < n; ++i) {
    sum += NGW.values[i];
    sum_sq += NGW.values[i] * NGW.values[i];
  }
  NGW.mean = sum / static_cast<double>(n);
  if (n > 1) {
    const double dn = static_cast<double>(n);
    // Identical values can leave the bracket a rounding error below 0.
    const double bracket = dn / (dn - 1.0) * (sum_sq / dn - NGW.mean * NGW.mean);
    NGW.sd = bracket > 0.0 ? std::sqrt(bracket) : 0.0;
  }
}

namespace {

// Asks for the capacity the vector already has, or for 10 when it has no storage yet.
void empty_values(my_vector<double>& v) { v.resize(v.capacity() > 0 ? v.capacity() : 10); }

}  // namespace

void SumStats::empty_linkage_values() {
  for (my_vector<double>* v : {&mean_all_dprime_values, &mean_all_r2_values, &adj_dprime_values, &adj_r2_values,
                               &mean_adj_dprime_values, &mean_adj_r2_values, &flank_dprime_values, &flank_r2_values})
    empty_values(*v);
}

void SumStats::empty_pairwise_values() {
  for (my_vector<double>* v : {&pairwise_FST_values, &pairwise_PI_values, &pairwise_DMUSQ_values}) empty_values(*v);
  // The counts go with the values: a count left over would produce N.A. columns for an earlier
  // comparison.
  pairwise_FST_not_computed = pairwise_PI_not_computed = pairwise_DMUSQ_not_computed = 0;
}

// The table is built on each call because its slots point into this object. Callers have to test
// the presence flag, as a stored 0 and an index never stored look alike.
void SumStats::store_fixation_index(std::string_view name, double value) {
  const struct {
    std::string_view name;
    Flag presence;
    double* slot;
  } indices[] = {{"FIS", FIS_PRESENT, &FIS}, {"FST", FST_PRESENT, &FST}, {"FCT", FCT_PRESENT, &FCT},
                 {"FSC", FSC_PRESENT, &FSC}, {"FIT", FIT_PRESENT, &FIT}};
  for (const auto& index : indices) {
    if (index.name != name) continue;
    set(index.presence);
    *index.slot = value;
  }
}

// Handing an index twice keeps the later value. Not a number counts as handed too, so it reaches
// the line as N.A. instead of being left out.
void AmovaIndices::hand(std::string_view name, double value) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] != name) continue;
    values_[i] = value;
    handed_[i] = true;
  }
}

void SumStats::store_fixation_indices(const AmovaIndices& indices) {
  indices.each([this](std::string_view name, double value) { store_fixation_index(name, value); });
}

void SumStats::amova_index_not_computed(std::string_view name) {
  const double not_computed = std::numeric_limits<double>::quiet_NaN();
  amova_over_all_loci.hand(name, not_computed);
  amova_locus_average.hand(name, not_computed);
}

void SumStats::store_pairwise_not_computed(int samples, bool fst, bool pi, bool dmusq) {
  const struct {
    bool asked;
    my_vector<double>* values;
    int* not_computed;
  } families[] = {{fst, &pairwise_FST_values, &pairwise_FST_not_computed},
                  {pi, &pairwise_PI_values, &pairwise_PI_not_computed},
                  {dmusq, &pairwise_DMUSQ_values, &pairwise_DMUSQ_not_computed}};
  for (const auto& family : families) {
    if (!family.asked) continue;
    // Emptying is needed for the count to take effect, as SummaryColumns::pairwise looks at it
    // only when there are no values.
    empty_values(*family.values);
    *family.not_computed = samples;
  }
}

void SumStats::start_pass() {
  for (SumStatFamily* f : {&K, &H, &S, &TAJIMAD, &FUFS, &PI, &GW, &NGW, &RANGE}) {
    empty_values(f->values);
    empty_values(f->sd_values);
    f->mean = f->sd = f->total = 0.0;
  }
  empty_values(private_S_values);
  FIS = FST = FCT = FSC = FIT = 0.0;
  amova_over_all_loci.clear();
  amova_locus_average.clear();
  empty_pairwise_values();
  empty_linkage_values();
}

namespace {

// The output text of a header mode in pieces: each line's text with its pairwise
// families made at their places.
class OutputText final : public TextPieces {
 public:
  OutputText(const SumStats& line, int header_mode) : line_(line), mode_(header_mode) {}
  bool each(const std::function<bool(std::string_view)>& take) const override {
    if (mode_ == 1 || mode_ == 2)
      if (!each_of(line_.header_line, true, take)) return false;
    if (mode_ == 0 || mode_ == 1) return each_of(line_.values_line, false, take);
    return true;
  }

 private:
  // Walks one line and inserts each family at its offset. For "a\tb\t\n" with a family at 4 it
  // hands on "a\tb\t", then the family's columns, then the line end. The offsets must not decrease
  // along pair_columns, which holds because passes are appended in order. A false from `take`
  // stops the walk at once.
  bool each_of(const my_string& text, bool header, const std::function<bool(std::string_view)>& take) const {
    const std::string_view whole = text.view();
    std::size_t from = 0;
    for (const PairColumns& pairs : line_.pair_columns) {
      const int at = header ? pairs.header_at : pairs.values_at;
      if (at < 0) continue;
      const std::size_t to = static_cast<std::size_t>(at);
      if (!take(whole.substr(from, to - from))) return false;
      if (!(header ? pairs.each_name(take) : pairs.each_value(take))) return false;
      from = to;
    }
    return take(whole.substr(from));
  }

  // Held by reference: the line must outlive this object and stay unchanged while it is read.
  const SumStats& line_;
  int mode_;
};

}  // namespace

// Joins all pieces in memory, pairwise columns included, unlike write.
std::string SumStats::output_text(int header_mode) const { return OutputText(*this, header_mode).joined(); }

WholeWrite SumStats::write(int header_mode) const {
  const OutputFolder folder(output_file_name.str());
  return write(header_mode, folder);
}

WholeWrite SumStats::write(int header_mode, const OutputFolder& folder) const {
  const OutputText text(*this, header_mode);
  // A call that selects nothing writes over nothing, whatever its append value.
  if (text.empty()) return {};
  if (append == 0) return replace_text_whole(folder, text);
  return append_text_whole(folder, text, true);
}

// The marks must come from line_marks on these same lines, before the text to be removed was
// added. Families past the mark have to go as well, or their offsets would point beyond the
// shortened lines.
void SumStats::take_back(const LineMarks& marks) {
  header_line.erase(marks.header, header_line.length());
  values_line.erase(marks.values, values_line.length());
  if (pair_columns.size() > marks.pairs)
    pair_columns.erase(pair_columns.begin() + static_cast<long>(marks.pairs), pair_columns.end());
}

// The file names, the append flag, definitions_problem and the pass values keep their contents.
void SumStats::reset() {
  header_line = "";
  values_line = "";
  pair_columns.clear();
  flags.fill(0);
  unknown_words.clear();
}
