/*
 * Writes null distributions to text files and sorts arrangements by value beforehand. Each file
 * starts with the head, then has the numbered population list where populations matter, then one
 * value or arrangement per line in the order received, so sorting is up to the caller. The file
 * functions return true only if opening, writing and closing succeeded.
 */
#include "amova/null_distribution_file.h"

#include <algorithm>
#include <iomanip>

#include "core/my_vector.h"
#include "core/written_file.h"

void write_null_value(double value, std::ostream& os) {
  // Ten decimals with a sign, one leading digit and the point fill exactly 13 characters, so 0.25
  // is written as +0.2500000000. Flags, precision and fill character stay on the stream
  // afterwards.
  os.setf(std::ios::fixed | std::ios::showpos);
  os << std::setprecision(10) << std::right << std::setfill('0') << std::setw(13) << value << std::endl;
}

void write_population_list(std::ostream& os, std::span<const my_string> names) {
  os << "\nList of populations:\n" << std::endl;
  for (std::size_t i = 0; i < names.size(); ++i) os << "   " << i + 1 << " : " << names[i] << "\n";
  os << "\n\n";
}

// The heap sort receives size - 1 with the unshifted array, as it counts from 1 and leaves
// position 0 alone. The smallest entry is therefore swapped there first: 5, 3, 1, 4 becomes 1, 3,
// 5, 4, and sorting the last three gives 1, 3, 4, 5. An empty list has no smallest entry to swap.
void sort_arrangements_by_value(std::vector<const FloatsAndPops*>& entries) {
  if (entries.empty()) return;
  const auto smallest = std::min_element(entries.begin(), entries.end(),
                                         [](const FloatsAndPops* x, const FloatsAndPops* y) { return x->value < y->value; });
  std::iter_swap(entries.begin(), smallest);
  heapsort_FloatsAndPops(static_cast<long>(entries.size()) - 1, entries.data());
}

void write_population_arrangement(std::ostream& os, const FloatsAndPops& entry,
                                  std::span<const int> group_sizes) {
  os << "[";
  // Runs on across the groups, because pops is one flat list cut up by group_sizes. Sizes 2 and 1
  // with pops 2, 0, 1 give [3,1],[2], numbered from 1 like the population list.
  std::size_t next = 0;
  for (std::size_t g = 0; g < group_sizes.size(); ++g) {
    if (g > 0) os << "],[";
    for (int j = 0; j < group_sizes[g] && next < entry.pops.size(); ++j, ++next) {
      if (j > 0) os << ",";
      os << entry.pops[next] + 1;
    }
  }
  os << "]\t\t";
  write_null_value(entry.value, os);
  // The plus sign set for the value would otherwise carry over to the population numbers of the
  // next arrangement.
  os.unsetf(std::ios::showpos);
}

void write_null_file_head(std::ostream& os, const NullFileHead& head) {
  os << "File creation time    " << head.start_time << '\n'
     << "===============================================\n\n"
     << "Number of permutations : " << head.permutations << "\n"
     << "Time for computation   : " << head.milliseconds << " ms\n\n"
     << "Results : V" << head.component << "\n"
     << "============\n"
     << std::endl;
}

bool write_va_null_file(const std::string& path, const NullFileHead& head,
                        std::span<const my_string> names, std::span<const double> sorted_values) {
  WrittenFile file(path);
  if (!file) return false;
  write_null_file_head(file, head);
  write_population_list(file, names);
  for (const double v : sorted_values) write_null_value(v, file);
  // The stream state is taken before closing, so a failed write still counts when the close itself
  // reports no error.
  const bool whole = !file.fail();
  return file.close_checked().empty() && whole;
}

bool write_values_null_file(const std::string& path, const NullFileHead& head,
                            std::span<const double> sorted_values) {
  WrittenFile file(path);
  if (!file) return false;
  write_null_file_head(file, head);
  for (const double v : sorted_values) write_null_value(v, file);
  const bool whole = !file.fail();
  return file.close_checked().empty() && whole;
}

bool write_arrangements_null_file(const std::string& path, const NullFileHead& head,
                                  std::span<const my_string> names, std::span<const FloatsAndPops* const> sorted,
                                  std::span<const int> group_sizes) {
  WrittenFile file(path);
  if (!file) return false;
  write_null_file_head(file, head);
  write_population_list(file, names);
  for (const FloatsAndPops* entry : sorted) write_population_arrangement(file, *entry, group_sizes);
  const bool whole = !file.fail();
  return file.close_checked().empty() && whole;
}
