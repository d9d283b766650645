#include "input/haplo_def.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "core/byte_scan.h"
#include "core/message_log.h"
#include "input/keyword_table.h"
#include "input/microsat_size_text.h"
#include "input/profile_settings.h"

HaploDef::HaploDef() { alleles.reserve(11); }

HaploDef::HaploDef(const HaploDef& other) : HaploDef() { *this = other; }

HaploDef& HaploDef::operator=(const HaploDef& other) {
  if (this == &other) return *this;
  id = other.id;
  index = other.index;
  definition = other.definition;
  count = other.count;
  alleles = other.alleles;
  return *this;
}

namespace {

// The characters of a DNA definition: the bases and the ambiguity codes in either case,
// the deletion and the coded states. Any other letter (an RNA U, an X) is no DNA.
constexpr std::array<bool, 256> dna_characters = [] {
  std::array<bool, 256> table{};
  for (const char c : std::string_view("ACGTRYMKSWHBVDN")) {
    table[static_cast<unsigned char>(c)] = true;
    table[static_cast<unsigned char>(c - 'A' + 'a')] = true;
  }
  for (const char c : std::string_view("-0123")) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

// The characters a definition of the given data type may hold, and the code of the
// report for any other character.
bool accepted(char c, int data_type, char separator, char missing) {
  if (c == separator || c == missing) return true;
  switch (data_type) {
    case DNA:
      return dna_characters[static_cast<unsigned char>(c)];
    case RFLP:
      return c == '0' || c == '1' || c == '-';
    default:  // MICROSAT
      return c >= '0' && c <= '9';
  }
}

// The characters a comment of a DNA, RFLP or MICROSAT definition may hold besides
// blanks: those of the data type, and for DNA any letter, as comments have always held
// words.
bool accepted_in_comment(char c, int data_type, char separator, char missing) {
  if (data_type == DNA && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return true;
  return accepted(c, data_type, separator, missing);
}

// Whether the comment `text` (after its '#', up to the line end) holds only characters
// a comment may hold.
bool comment_accepted(std::string_view text, int data_type, char separator, char missing) {
  for (const char c : text) {
    if (c == '\n') return true;
    if (c != ' ' && c != '\0' && c != '#' && !accepted_in_comment(c, data_type, separator, missing)) return false;
  }
  return true;
}

MessageCode bad_character_code(int data_type) {
  switch (data_type) {
    case DNA: return MessageCode::invalid_dna_data;
    case RFLP: return MessageCode::invalid_rflp_data;
    default: return MessageCode::invalid_microsat_data;
  }
}

// Cuts the trailing blanks and tabs of a definition that ends with a blank; the
// first character always stays.
void trim_trailing_blanks(my_string& text) {
  int n = text.length();
  if (n == 0 || text[n - 1] != ' ') return;
  while (n > 1 && (text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
  text.erase(n, text.length() - n);
}

// One character of a DNA, RFLP or MICROSAT definition: appended, passed over (a blank,
// or what a comment holds), or refused (false, after the report).
bool take_char(char c, int type, char separator, char missing, bool& in_comment, my_string& definition) {
  if (c == '#') {
    in_comment = true;
  } else if (in_comment ? accepted_in_comment(c, type, separator, missing) : accepted(c, type, separator, missing)) {
    if (!in_comment) definition.add_char(c);
  } else if (c != ' ') {
    message_log.report(ERROR, "HaploDef::read_data()", bad_character_code(type));
    return false;
  }
  return true;
}

}  // namespace

int HaploDef::read_data(std::string_view text, const ProfileSettings& profile) {
  definition = "";
  const int type = profile.data_type();
  const char separator = profile.separator();
  if (type == FREQUENCY) return 1;
  try {
    if (type == STANDARD) {
      definition = std::string(text);
      trim_trailing_blanks(definition);
      return 1;
    }
    // What each character does, looked up once per character; the kept characters are
    // gathered first and stored at once: a definition may be a whole chromosome segment.
    enum Kind : unsigned char { refuse, keep, pass, comment, end };
    std::array<Kind, 256> kind;
    for (int i = 0; i < 256; ++i) {
      const char c = static_cast<char>(i);
      kind[static_cast<std::size_t>(i)] = c == '\n'                                          ? end
                                         : c == '#'                                         ? comment
                                         : c == '\0'                                        ? pass
                                         : accepted(c, type, separator, profile.MissingData) ? keep
                                         : c == ' '                                         ? pass
                                                                                            : refuse;
    }
    const std::string_view source = text;
    // Every base is kept in a DNA definition.
    const bool bases_kept = type == DNA;
    // Room made, not filled: the runs are appended.
    std::string kept;
    kept.reserve(source.size());
    bool refused = false;
    for (std::size_t i = 0; i < source.size(); ++i) {
      // A run of kept characters is copied at once.
      const std::size_t run = i;
      for (;;) {
        if (bases_kept) i = end_of_base_blocks(source, i);
        const std::size_t block_end = std::min(source.size(), i + 32);
        while (i < block_end && kind[static_cast<unsigned char>(source[i])] == keep) ++i;
        if (i < block_end || i == source.size()) break;
      }
      kept.append(source.data() + run, i - run);
      if (i == source.size()) break;
      const Kind k = kind[static_cast<unsigned char>(source[i])];
      if (k == pass) continue;
      // A comment runs to the end of the line and adds nothing.
      refused = k == comment ? !comment_accepted(source.substr(i + 1), type, separator, profile.MissingData)
                             : k == refuse;
      break;
    }
    definition = std::move(kept);
    if (refused) {
      message_log.report(ERROR, "HaploDef::read_data()", bad_character_code(type));
      return 0;
    }
    if (definition.is_empty()) return 0;
    trim_trailing_blanks(definition);
    if (type == MICROSAT && separator)
      definition = canonical_microsat_text(definition.view(), separator, profile.MissingData);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "HaploDef::read_data()", MessageCode::not_enough_memory);
    return 0;
  }
  return 1;
}

int HaploDef::read_data(std::istream& is, const ProfileSettings& profile) {
  definition = "";
  const int type = profile.data_type();
  const char separator = profile.separator();
  if (type == FREQUENCY) {
    skip_comments(is);
    return 1;
  }
  constexpr int eof = std::char_traits<char>::eof();
  try {
    bool in_comment = false;
    // The line end or the end of input ends the definition; a '}' too, left for the
    // reader of the enclosing block.
    for (int c = is.get(); c != eof && c != '\n'; c = is.get()) {
      if (c == '}') {
        is.unget();
        break;
      }
      if (c == 0xFF) return definition.is_empty() ? 0 : 1;
      if (type == STANDARD) {
        if (c == '#') in_comment = true;
        if (!in_comment) definition.add_char(static_cast<char>(c));
      } else if (!take_char(static_cast<char>(c), type, separator, profile.MissingData, in_comment, definition)) {
        return 0;
      }
    }
    if (type != STANDARD && definition.is_empty()) return 0;
    trim_trailing_blanks(definition);
    if (type == MICROSAT && separator)
      definition = canonical_microsat_text(definition.view(), separator, profile.MissingData);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, "HaploDef::read_data()", MessageCode::not_enough_memory);
    return 0;
  }
  return 1;
}

std::string character_problem(std::string_view text, const ProfileSettings& profile) {
  const int type = profile.data_type();
  if (type == STANDARD || type == FREQUENCY) return "";
  const std::string_view data = text.substr(0, text.find('#'));
  for (const char c : data) {
    if (c == ' ' || c == '\0' || accepted(c, type, profile.separator(), profile.MissingData)) continue;
    std::string problem = std::string("it holds '") + c + "', which " + data_type_name(type) + " data do not hold";
    if (c == '"' || c == '\'') problem += ": alleles are written without quotes";
    return problem;
  }
  return "";
}

std::string definition_problem(std::string_view text, const ProfileSettings& profile) {
  const int type = profile.data_type();
  if (type == STANDARD || type == FREQUENCY) return "";
  if (std::string problem = character_problem(text, profile); !problem.empty()) return problem;
  const std::string_view data = text.substr(0, text.find('#'));
  return data.find_first_not_of(" \0") == std::string_view::npos ? "it holds no allele" : "";
}

std::ostream& operator<<(std::ostream& os, const HaploDef& def) {
  if (def.definition.is_empty())
    os << def.id << '\t' << ' ' << def.id;
  else
    os << def.id << '\t' << def.definition;
  return os;
}
