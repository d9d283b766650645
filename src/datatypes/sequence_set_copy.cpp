#include "datatypes/sequence_set_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Agreeing sites shorter than this between two departures are kept with them: a
// stretch then costs less than the sites it covers.
constexpr std::size_t shortest_agreement = 16;

// The first site from p on where s departs from f (a site beyond f's end departs), or
// s's length. Agreeing sites are skipped eight at a time: most sites agree.
std::size_t next_departure(std::string_view s, std::string_view f, std::size_t p) {
  const std::size_t common = std::min(s.size(), f.size());
  for (; p + 8 <= common; p += 8) {
    std::uint64_t a, b;
    std::memcpy(&a, s.data() + p, 8);
    std::memcpy(&b, f.data() + p, 8);
    if (a != b) break;
  }
  while (p < common && s[p] == f[p]) ++p;
  return p;
}

}  // namespace

void SequenceSetCopy::assign(std::span<const std::string_view> sequences) {
  clear();
  if (sequences.empty()) return;
  first_.assign(sequences.front());
  lengths_.reserve(sequences.size());
  first_stretch_.reserve(sequences.size() + 1);
  const std::string_view f = first_;
  for (const std::string_view s : sequences) {
    first_stretch_.push_back(stretches_.size());
    lengths_.push_back(s.size());
    auto agrees = [&](std::size_t p) { return p < f.size() && s[p] == f[p]; };
    for (std::size_t p = next_departure(s, f, 0); p < s.size(); p = next_departure(s, f, p)) {
      std::size_t last = p;
      for (std::size_t q = p + 1; q < s.size() && q - last <= shortest_agreement; ++q)
        if (!agrees(q)) last = q;
      const std::size_t length = last + 1 - p;
      stretches_.push_back({static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(length), departures_.size()});
      departures_.append(s.substr(p, length));
      p = last + 1;
    }
  }
  first_stretch_.push_back(stretches_.size());
}

bool SequenceSetCopy::same_as(std::span<const std::string_view> sequences) const {
  if (sequences.size() != lengths_.size()) return false;
  const std::string_view f = first_;
  const std::string_view d = departures_;
  for (std::size_t k = 0; k < sequences.size(); ++k) {
    const std::string_view s = sequences[k];
    if (s.size() != lengths_[k]) return false;
    // Between stretches the sequence is the first one's, so these sites lie within it.
    auto agrees_over = [&](std::size_t from, std::size_t to) {
      return from == to || s.substr(from, to - from) == f.substr(from, to - from);
    };
    std::size_t p = 0;
    for (std::size_t i = first_stretch_[k]; i < first_stretch_[k + 1]; ++i) {
      const Stretch& st = stretches_[i];
      if (!agrees_over(p, st.at) || s.substr(st.at, st.length) != d.substr(st.offset, st.length)) return false;
      p = st.at + st.length;
    }
    if (!agrees_over(p, s.size())) return false;
  }
  return true;
}

bool SequenceSetCopy::contains(char c) const {
  return first_.find(c) != std::string::npos || departures_.find(c) != std::string::npos;
}

void SequenceSetCopy::clear() {
  std::string().swap(first_);
  std::string().swap(departures_);
  std::vector<Stretch>().swap(stretches_);
  std::vector<std::size_t>().swap(lengths_);
  std::vector<std::size_t>().swap(first_stretch_);
}
