#include "stats/standin_pop_genetics.h"

#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "core/message_log.h"
#include "popdata/slot_access.h"
#include "stats/bnum_mat.h"

void PopGenetics::release_static_tables() { release_stirling_table(); }

int PopGenetics::check_phaplodef_redond() {
  try {
    std::vector<std::unique_ptr<HaploFreq>> merged;
    std::unordered_map<const HaploDef*, HaploFreq*> by_def;
    for (long i = 0; i < hapl_list.count(); ++i) {
      const HaploFreq* entry = slot_at(hapl_list, i);
      if (!entry) continue;
      auto [it, fresh] = by_def.try_emplace(entry->def, nullptr);
      if (!fresh) {
        it->second->count += entry->count;
        continue;
      }
      merged.push_back(std::make_unique<HaploFreq>(*entry));
      it->second = merged.back().get();
    }
    hapl_list.flush();
    for (auto& entry : merged) hapl_list.add(std::move(entry));
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "PopGenetics::check_phaplodef_redond()", MessageCode::not_enough_memory);
    return 0;
  }
  return 1;
}
