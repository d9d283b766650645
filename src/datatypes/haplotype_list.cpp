/*
 * Copies a sample's haplotype list into plain vectors with one element per slot. A gap in the list
 * gets a placeholder instead of being skipped, so index i means the same entry in all three
 * vectors.
 */
#include "datatypes/haplotype_list.h"

#include "input/haplo_def.h"
#include "popdata/population.h"
#include "popdata/slot_access.h"

std::vector<std::string_view> list_definitions(const Population& sample) {
  std::vector<std::string_view> defs;
  defs.reserve(static_cast<std::size_t>(sample.hapl_list.count()));
  for (long i = 0; i < sample.hapl_list.count(); ++i) {
    const HaploFreq* entry = slot_at(sample.hapl_list, i);
    defs.push_back(entry && entry->def ? entry->def->definition.view() : std::string_view());
  }
  return defs;
}

std::vector<const AlleleRecords*> list_decoded(const Population& sample) {
  std::vector<const AlleleRecords*> decoded;
  decoded.reserve(static_cast<std::size_t>(sample.hapl_list.count()));
  for (long i = 0; i < sample.hapl_list.count(); ++i) {
    const HaploFreq* entry = slot_at(sample.hapl_list, i);
    // Points into the definition itself, so the pointer is valid only while that definition
    // exists.
    decoded.push_back(entry && entry->def ? &entry->def->alleles : nullptr);
  }
  return decoded;
}

std::vector<std::int64_t> list_entry_counts(const Population& sample) {
  std::vector<std::int64_t> c;
  c.reserve(static_cast<std::size_t>(sample.hapl_list.count()));
  for (long i = 0; i < sample.hapl_list.count(); ++i) {
    const HaploFreq* entry = slot_at(sample.hapl_list, i);
    c.push_back(entry ? entry->count : 0);
  }
  return c;
}

bool first_definition_empty(const Population& sample) {
  const HaploFreq* first = slot_at(sample.hapl_list, 0);
  // The tests run left to right, so each pointer is known to be set before the next test follows
  // it.
  return !first || !first->def || first->def->definition.is_empty();
}
