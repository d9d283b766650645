#include "samples/look_alike_names.h"

#include <cstddef>
#include <string>

namespace {

// A name as code points, without the blanks at its ends and with the accented letters
// of Latin-1 split into letter and combining accent, as the decomposed Unicode form
// writes them. Bytes that are no UTF-8 are taken one by one.
std::u32string loose_name(std::string_view name) {
  // From U+00C0 to U+00FF: the letter, '-' for no decomposition, and the accent's offset
  // from U+0300, the same for the capitals and the small letters.
  static constexpr char kBase[] = "AAAAAA-CEEEEIIII-NOOOOO--UUUUY--aaaaaa-ceeeeiiii-nooooo--uuuuy-y";
  static constexpr unsigned char kAccent[32] = {0x00, 0x01, 0x02, 0x03, 0x08, 0x0A, 0, 0x27, 0x00, 0x01, 0x02,
                                                0x08, 0x00, 0x01, 0x02, 0x08, 0,    0x03, 0x00, 0x01, 0x02, 0x03,
                                                0x08, 0,    0,    0x00, 0x01, 0x02, 0x08, 0x01, 0,    0x08};
  std::u32string out;
  const auto byte = [name](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(name[k])); };
  for (std::size_t i = 0; i < name.size();) {
    const char32_t lead = byte(i);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (i + length > name.size()) length = 1;
    char32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
    i += length;
    if (cp >= 0xC0 && cp <= 0xFF && kBase[cp - 0xC0] != '-') {
      out += static_cast<char32_t>(kBase[cp - 0xC0]);
      out += static_cast<char32_t>(0x300 + kAccent[(cp - 0xC0) % 32]);
    } else {
      out += cp;
    }
  }
  const auto blank = [](char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0; };
  while (!out.empty() && blank(out.back())) out.pop_back();
  std::size_t first = 0;
  while (first < out.size() && blank(out[first])) ++first;
  return out.substr(first);
}

}  // namespace

bool names_look_alike(std::string_view a, std::string_view b) { return loose_name(a) == loose_name(b); }
