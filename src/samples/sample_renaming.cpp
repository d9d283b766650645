#include "samples/sample_renaming.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

std::vector<SampleRenaming> repeated_name_renamings(const std::vector<std::string>& written) {
  std::unordered_set<std::string> taken(written.begin(), written.end());
  std::unordered_map<std::string, std::size_t> first_of;  // written name -> its first sample
  std::vector<SampleRenaming> renamings;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const auto [first, new_name] = first_of.try_emplace(written[i], i);
    if (new_name) continue;
    SampleRenaming renaming{i, first->second, written[i], 0};
    // Each appending lengthens the name, and only finitely many names are taken: the
    // loop ends.
    for (int j = 0; taken.contains(renaming.name); ++j, ++renaming.appendings) renaming.name += std::to_string(j);
    taken.insert(renaming.name);
    renamings.push_back(std::move(renaming));
  }
  return renamings;
}
