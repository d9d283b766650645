#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// The character of a sequence at site `i`: missing data past the end of a shorter one.
inline char site_char(std::string_view s, std::size_t i, char missing) { return i < s.size() ? s[i] : missing; }

// The reference character of site `i` of a sample's sequences: the first one, in the
// order of the sequences, that `is_state` takes for a state; where none is, the first
// that is not missing data; where all are missing, `missing`. Sites past the end of a
// shorter sequence hold missing data. So the sites that vary do not depend on which
// copy comes first.
template <class IsState>
char reference_character(std::span<const std::string_view> sequences, std::size_t i, char missing,
                         IsState is_state) {
  const auto at = [&](std::size_t k) { return site_char(sequences[k], i, missing); };
  for (std::size_t k = 0; k < sequences.size(); ++k)
    if (is_state(at(k))) return at(k);
  for (std::size_t k = 0; k < sequences.size(); ++k)
    if (at(k) != missing) return at(k);
  return missing;
}
