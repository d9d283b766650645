#include "output/result_charset.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include "core/read_file.h"
#include "core/utf8.h"
#include "core/written_file.h"
#include "output/result_file.h"

bool file_is_utf8(const std::string& path) {
  ReadFile in(path);
  std::array<char, 1 << 14> buffer;
  std::size_t carried = 0;  // the start of a sequence cut by the end of the last piece
  while (in) {
    in.read(buffer.data() + carried, static_cast<std::streamsize>(buffer.size() - carried));
    const std::size_t held = carried + static_cast<std::size_t>(in.gcount());
    const std::optional<std::size_t> whole = utf8_whole_part(std::string_view(buffer.data(), held));
    if (!whole) return false;
    carried = held - *whole;
    std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(*whole), buffer.begin() + static_cast<std::ptrdiff_t>(held),
              buffer.begin());
  }
  return carried == 0;
}

namespace {

// The head is written first: its declaration lies within these bytes.
constexpr std::size_t head_size = 512;

}  // namespace

bool declare_result_charset(const std::string& path, bool xml) {
  if (file_is_utf8(path)) return true;
  ReadFile in(path, false);
  std::ostringstream content;
  if (!in.is_open() || !(content << in.rdbuf())) return false;
  std::string text = std::move(content).str();
  const std::string utf8 = charset_declaration(xml, true);
  const std::size_t at = std::string_view(text).substr(0, head_size).find(utf8);
  // A file continued from one that declares its charset otherwise keeps its head.
  if (at == std::string_view::npos) return true;
  text.replace(at, utf8.size(), charset_declaration(xml, false));
  // The file lies in the run's own folder, which nobody reads before the run ends: it is
  // written over through the folder's descriptor.
  WrittenFile out(path);
  out << text;
  return out.close_checked().empty();
}
