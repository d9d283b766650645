/*
 * Collects sample and individual name pairs in one list that lasts as long as the process, and
 * turns them into warning lines on request. Noting, clearing and formatting share that list;
 * formatting leaves it filled, so a second call gives the same lines until the list is cleared.
 */
#include "phase/left_out_individuals.h"

#include <algorithm>
#include <utility>

namespace {

std::vector<std::pair<std::string, std::string>>& noted() {
  static std::vector<std::pair<std::string, std::string>> individuals;
  return individuals;
}

}  // namespace

void note_left_out_individual(const std::string& sample, const std::string& individual) {
  auto& list = noted();
  const std::pair<std::string, std::string> entry{sample, individual};
  // The linear search drops repeats while keeping the order of first noting.
  if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
}

void forget_left_out_individuals() { noted().clear(); }

std::vector<std::string> left_out_individual_warnings() {
  std::vector<std::string> lines;
  for (const auto& [sample, individual] : noted())
    lines.push_back("WARNING: individual \"" + individual + "\" of sample \"" + sample +
                    "\" has more genotypes than fit in memory and was left out of the EM estimates (see the log)");
  return lines;
}
