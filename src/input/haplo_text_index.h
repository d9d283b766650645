#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/my_string.h"
#include "core/my_vector.h"
#include "input/haplo_def.h"

// An index of a haplotype list by one text of its definitions (the identifier or the
// definition itself): the first listed definition with a text wins. It takes in the
// definitions appended since its last look-up by itself, so that a reader that looks
// up every entry of a long project pays for each definition once.
class HaploTextIndex {
 public:
  explicit HaploTextIndex(const my_string HaploDef::*text) : text_(text) {}

  // The first definition of `list` whose text equals `text`, or null. A definition whose
  // text was edited in place is found by its new text only after clear(), and so is one
  // added to a list emptied since the last look-up (it may lie where a deleted one lay).
  HaploDef* find(my_ptr_vector<HaploDef>& list, const std::string& text);
  void clear();

 private:
  void update(my_ptr_vector<HaploDef>& list);

  const my_string HaploDef::*text_;
  // Text -> first list position, for the definitions in `indexed_`, which are the
  // first entries of the list in order.
  std::unordered_map<std::string, long> positions_;
  std::vector<const HaploDef*> indexed_;
};
