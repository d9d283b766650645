#include "comparisons/selection_scan.h"

#include <cmath>
#include <sstream>
#include <system_error>

#include "input/profile_settings.h"
#include "simulation/tree_node.h"

int selection_mutation_model(int data_type) {
  switch (data_type) {
    case DNA: return kNucleotideModel;
    case RFLP: return kBinaryModel;
    case MICROSAT: return kStepwiseModel;
    default: return kNewAlleleModel;
  }
}

double theta_for_target_heterozygosity(double Ht, int data_type) {
  if (data_type == MICROSAT) return (1.0 / ((1.0 - Ht) * (1.0 - Ht)) - 1.0) / 2.0;
  if (data_type == DNA || data_type == RFLP) return Ht / (1.0 - 2.0 * Ht);
  return 1.0 / (1.0 - Ht) - 1.0;
}

std::optional<std::filesystem::path> resolve_sim_file(const std::string& name, const std::string& project_dir) {
  if (name.empty()) return std::nullopt;
  std::filesystem::path path(name);
  if (path.is_relative()) path = std::filesystem::path(project_dir) / path;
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
  auto stop = [&](const char* why) {
    log << "\tSimulated loci file: line " << line_number << " " << why << "; " << read
        << " simulated loci read before it\n";
    return read;
  };
  while (read < max_sim_file_loci) {
    line.clear();
    // Reads at most one character more than a line may hold, so an overlong line is
    // recognised without holding it.
    char c = 0;
    bool any = false;
    while (line.size() <= max_sim_file_line && in.get(c)) {
      any = true;
      if (c == '\n') break;
      line.push_back(c);
    }
    if (!any) break;
    ++line_number;
    if (line.size() > max_sim_file_line) return stop("is too long");
    if (line_number == 1) continue;  // the header
    if (line.find_first_not_of(" \t\r") == std::string::npos) break;
    std::istringstream fields(line);
    double values[7] = {};
    int got = 0;
    while (got < wanted && fields >> values[got]) ++got;
    if (got < wanted) return stop("does not hold the values of a simulated locus");
    const double fst = values[0];
    const double h = values[h_column];
    for (int i = 0; i < wanted; ++i)
      if (!std::isfinite(values[i])) return stop("holds a value that is not a finite number");
    if (fst > 1.0) return stop("holds an FST above 1");
    if (h < 0.0 || h > 1.0) return stop("holds a heterozygosity outside [0, 1]");
    H.add(h);
    F.add(fst);
    ++read;
  }
  return read;
}
