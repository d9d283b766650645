/*
 * Groups lineages by deme and keeps the coalescence rates in step as they are placed, moved or
 * removed. occupied and occupied_slot are inverse maps over the first occupied_count entries, so a
 * deme joins or leaves the list without a search. The methods that change a single deme edit its
 * lineage list first and call update_rate last, since the rate is read from the new list size.
 * allocate must come first because it sizes the arrays the others index.
 */
#include "simulation/deme_state.h"

void DemeState::allocate(int d, int groups) {
  const auto nd = static_cast<std::size_t>(d);
  lineages.assign(nd, {});
  for (auto& list : lineages) list.reserve(11);
  occupied.assign(nd, -1);
  occupied_slot.assign(nd, -1);
  rates.assign(nd, 0.0);
  group_lineages.assign(static_cast<std::size_t>(groups > 0 ? groups : 1), 0);
  occupied_count = 0;
  total_coalescence = 0.0;
}

void DemeState::clear() {
  occupied_count = 0;
  for (std::size_t i = 0; i < lineages.size(); ++i) {
    lineages[i].clear();
    occupied_slot[i] = -1;
    rates[i] = 0.0;
  }
}

void DemeState::update_rate(int deme) {
  const auto i = static_cast<std::size_t>(deme);
  const double k = static_cast<double>(lineages[i].size());
  const double rate = deme_size == 0.0 ? 0.0 : k * (k - 1.0) / 2.0;
  // Only this deme's change is added, which avoids a sum over all demes: going from 3 to 4
  // lineages raises its rate from 3 to 6 and the total by 3.
  total_coalescence += rate - rates[i];
  rates[i] = rate;
}

void DemeState::occupy(int deme, TNode* first_tip, int count, int group) {
  auto& list = lineages[static_cast<std::size_t>(deme)];
  for (int t = 0; t < count; ++t) {
    first_tip[t].group = group;
    list.push_back(first_tip + t);
  }
  if (occupied_slot[static_cast<std::size_t>(deme)] < 0 && count > 0) {
    occupied_slot[static_cast<std::size_t>(deme)] = occupied_count;
    occupied[static_cast<std::size_t>(occupied_count++)] = deme;
  }
  update_rate(deme);
}

TNode* DemeState::remove_lineage(int deme, int position) {
  auto& list = lineages[static_cast<std::size_t>(deme)];
  TNode* lineage = list[static_cast<std::size_t>(position)];
  list[static_cast<std::size_t>(position)] = list.back();
  list.pop_back();
  if (list.empty()) {
    const int slot = occupied_slot[static_cast<std::size_t>(deme)];
    const int last = occupied[static_cast<std::size_t>(occupied_count - 1)];
    occupied[static_cast<std::size_t>(slot)] = last;
    occupied_slot[static_cast<std::size_t>(last)] = slot;
    // Must follow the write for last: when deme is itself the last entry, that write has just put
    // slot back.
    occupied_slot[static_cast<std::size_t>(deme)] = -1;
    --occupied_count;
  }
  update_rate(deme);
  return lineage;
}

void DemeState::add_lineage(int deme, TNode* lineage) {
  auto& list = lineages[static_cast<std::size_t>(deme)];
  list.push_back(lineage);
  if (list.size() == 1) {
    occupied_slot[static_cast<std::size_t>(deme)] = occupied_count;
    occupied[static_cast<std::size_t>(occupied_count++)] = deme;
  }
  update_rate(deme);
}

int DemeState::find_lineage(int i, int& position) const {
  for (int j = 0; j < occupied_count; ++j) {
    const int deme = occupied[static_cast<std::size_t>(j)];
    const int k = deme_count(deme);
    if (i < k) {
      position = i;
      return deme;
    }
    // With demes of 2 and 3 lineages, i = 3 becomes 1, position 1 of the second.
    i -= k;
  }
  position = -1;
  return -1;
}
