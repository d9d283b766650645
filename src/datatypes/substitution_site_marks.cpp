/*
 * Gathers the substitution sites of successive samples as marks in one shared vector.
 */
#include "datatypes/substitution_site_marks.h"

std::vector<unsigned char> substitution_site_marks;

void mark_substitution_sites(std::size_t length, std::span<const int> sites) {
  // Never shrinks, so a shorter sample keeps the marks beyond its length.
  if (substitution_site_marks.size() < length) substitution_site_marks.resize(length, 0);
  for (int site : sites) substitution_site_marks[static_cast<std::size_t>(site)] = 1;
}
