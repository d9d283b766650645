/*
 * Supplies the selection scan with its model choices and with input read from text files. Data
 * type selects both the mutation model and the formula that turns a target heterozygosity into
 * theta. Both readers take their lines through one length-limited helper, but treat bad input
 * differently: the loci reader keeps what came before the bad line, while the parameter reader
 * refuses the whole file. Each writes its reason to the caller's log.
 */
#include "comparisons/selection_scan.h"

#include <cmath>
#include <sstream>
#include <system_error>

#include "input/profile_settings.h"
#include "simulation/tree_node.h"

namespace {

// One line of at most max_sim_file_line characters, its line end removed; false at
// the end of the input. A longer line sets `too_long` and is not read further.
bool get_bounded_line(std::istream& in, std::string& line, bool& too_long) {
  // The line end is tested before the length, so a line of exactly 4096 characters passes and the
  // 4097th character sets too_long. An empty line still returns true, as does a last line without
  // a line end; a carriage return is kept.
  line.clear();
  too_long = false;
  char c = 0;
  bool any = false;
  while (in.get(c)) {
    any = true;
    if (c == '\n') break;
    if (line.size() == max_sim_file_line) {
      too_long = true;
      break;
    }
    line.push_back(c);
  }
  return any;
}

}  // namespace

// The cases must stay matched with the formulas in theta_for_target_heterozygosity, which assume
// the same model for each data type.
int selection_mutation_model(int data_type) {
  switch (data_type) {
    case DNA: return kNucleotideModel;
    case RFLP: return kBinaryModel;
    case MICROSAT: return kStepwiseModel;
    default: return kNewAlleleModel;
  }
}

// Ht must be below 1, and below 0.5 for DNA and RFLP, where the divisor reaches zero. For example,
// Ht = 0.5 gives 1.5 for microsatellites and 1 in the last formula; Ht = 0.3 gives 0.75 for DNA.
double theta_for_target_heterozygosity(double Ht, int data_type) {
  if (data_type == MICROSAT) return (1.0 / ((1.0 - Ht) * (1.0 - Ht)) - 1.0) / 2.0;
  if (data_type == DNA || data_type == RFLP) return Ht / (1.0 - 2.0 * Ht);
  return 1.0 / (1.0 - Ht) - 1.0;
}

std::optional<std::filesystem::path> resolve_input_file(const std::string& name, const std::string& project_dir) {
  if (name.empty()) return std::nullopt;
  std::filesystem::path path(name);
  if (path.is_relative()) path = std::filesystem::path(project_dir) / path;
  // With an error code the file test reports failure through its result instead of throwing.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error) || error) return std::nullopt;
  return path;
}

long read_sim_file_loci(std::istream& in, bool with_groups, my_vector<double>& H, my_vector<double>& F,
                        std::ostream& log) {
  const int wanted = with_groups ? 7 : 3;
  const int h_column = with_groups ? 4 : 2;
  std::string line;
  long read = 0;
  long line_number = 0;
  // Loci already added to H and F stay there, and the returned count covers just those.
  auto stop = [&](const char* why) {
    log << "\tSimulated loci file: line " << line_number << " " << why << "; " << read
        << " simulated loci read before it\n";
    return read;
  };
  bool too_long = false;
  while (read < max_sim_file_loci && get_bounded_line(in, line, too_long)) {
    ++line_number;
    if (too_long) return stop("is too long");
    if (line_number == 1) continue;  // the header
    // A blank line ends the data quietly, without a log line.
    if (line.find_first_not_of(" \t\r") == std::string::npos) break;
    std::istringstream fields(line);
    double values[7] = {};
    int got = 0;
    while (got < wanted && fields >> values[got]) ++got;
    if (got < wanted) return stop("does not hold the values of a simulated locus");
    const double fst = values[0];
    const double h = values[h_column];
    // Checked before the ranges, because a NaN would make each range comparison false and slip
    // through.
    for (int i = 0; i < wanted; ++i)
      if (!std::isfinite(values[i])) return stop("holds a value that is not a finite number");
    if (fst > 1.0) return stop("holds an FST above 1");
    if (h < 0.0 || h > 1.0) return stop("holds a heterozygosity outside [0, 1]");
    // Both values are added only after all the checks, so H and F grow in step and equal positions
    // belong to one locus.
    H.add(h);
    F.add(fst);
    ++read;
  }
  return read;
}

std::optional<SimParameters> read_sim_parameters(std::istream& in, std::ostream& log) {
  std::vector<std::string> lines;
  std::string line;
  bool too_long = false;
  while (lines.size() < 13 && get_bounded_line(in, line, too_long)) {
    if (too_long) {
      log << "\tsimParamFile.txt: line " << lines.size() + 1 << " is too long: the file is refused\n";
      return std::nullopt;
    }
    lines.push_back(line);
  }
  struct Field {
    const char* name;
    double low, high;
    bool whole;
  } const fields[6] = {
      {"number of files", 1.0, static_cast<double>(max_param_files), true},
      {"number of loci per file", 0.0, static_cast<double>(max_param_loci), true},
      {"number of groups", 1.0, static_cast<double>(max_param_demes), true},
      {"number of demes per group", 1.0, static_cast<double>(max_param_demes), true},
      {"FST", 0.0, 1.0, false},
      {"FCT", 0.0, 1.0, false},
  };
  double v[6] = {};
  for (std::size_t i = 0; i < 6; ++i) {
    const std::size_t at = 2 + 2 * i;
    std::istringstream text(at < lines.size() ? lines[at] : std::string());
    const Field& f = fields[i];
    const bool read = static_cast<bool>(text >> v[i]) && std::isfinite(v[i]);
    // Counts include their upper bound and must be whole, so 2.5 groups is refused; FST and FCT
    // must stay below 1.
    const bool inside = read && v[i] >= f.low && (f.whole ? v[i] <= f.high : v[i] < f.high) &&
                        (!f.whole || v[i] == std::floor(v[i]));
    if (!inside) {
      log << "\tsimParamFile.txt: the " << f.name << " (line " << at + 1 << ") "
          << (read ? "is outside its bounds" : "cannot be read") << ": the file is refused\n";
      return std::nullopt;
    }
  }
  // The casts lose nothing here, as the loop has shown the counts to be whole and within small
  // bounds.
  SimParameters p;
  p.files = static_cast<long>(v[0]);
  p.loci = static_cast<long>(v[1]);
  p.groups = static_cast<int>(v[2]);
  p.demes = static_cast<int>(v[3]);
  p.fst = v[4];
  p.fct = v[5];
  return p;
}
