/*
 * Reads the data lines of a sample from a stream and splits them into words, haplotype texts and
 * numbers. BlockLines delivers one line at a time, without its comment and closing brace, and
 * tells data, regular end and error apart. Cursor then walks over such a line, data_text gathers
 * the rest of it and counts the loci, and the last functions check and convert numbers.
 */
#include "popdata/sample_block.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/byte_scan.h"
#include "core/message_log.h"
#include "input/project_line_functions.h"
#include "input/read_problem.h"

namespace sample_block {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void BlockLines::skip_blanks() {
  for (int c = is_.peek(); c == ' ' || c == '\t'; c = is_.peek()) is_.get();
}

BlockLines::Follow BlockLines::read_one() {
  skip_blanks();
  // Tested after the blanks are skipped, so blanks at the very end of the stream are no further
  // line.
  if (is_.peek() == std::char_traits<char>::eof()) return Follow::none;
  if (!read_counted_line(is_, line_, counter_, location_)) return Follow::error;
  cut_comment_and_brace();
  return Follow::read;
}

void BlockLines::cut_comment_and_brace() {
  // The comment goes first, so a brace inside it does not close the block: "h1 3 # }" leaves it
  // open. Text before a real brace is kept, and "h1 3 }" is still a data line.
  const int hash = line_.index_of('#');
  if (hash >= 0) line_.erase(hash, line_.length() - hash);
  const int brace = line_.index_of('}');
  if (brace >= 0) {
    line_.erase(brace, line_.length() - brace);
    brace_seen_ = true;
  }
}

bool BlockLines::new_section_found() {
  const std::string_view line = line_.view();
  if (!contains_upper_case(line, "SAMPLENAME") && !contains_upper_case(line, "[STRUCTURE]") &&
      !contains_upper_case(line, "[MANTEL]"))
    return false;
  *log_stream << "\tMissing closing brace for sample \"" << name_ << "\". New section found on line " << counter_
              << " before finding closing brace.  Aborting reading procedure" << std::endl;
  message_log.report(ERROR, location_, MessageCode::missing_closing_brace_sampledata_definition);
  note_missing_brace("line " + std::to_string(counter_) + ", which begins another section");
  return true;
}

void BlockLines::note_missing_brace(const std::string& where) const {
  const std::string opened = external_ ? "its external file" : "SampleData on line " + std::to_string(opened_on_);
  note_read_problem(profile_, "the data of sample \"" + name_.str() + "\" (" + opened + ") have no closing \"}\" before " +
                                  where);
}

BlockLines::Next BlockLines::next_line() {
  for (;;) {
    // Looked at before reading, so the data in front of the brace were handed out by the previous
    // call and nothing behind it is read.
    if (brace_seen_) return Next::end;
    Follow got = Follow::none;
    if (is_.good()) got = read_one();
    if (got == Follow::error) return Next::error;
    if (got == Follow::none) {
      // An external file may end without a brace; in the project file the same end is an error.
      if (external_) return Next::end;
      *log_stream << "\tMissing closing brace for sample \"" << name_ << "\", aborting reading procedure"
                  << std::endl;
      message_log.report(ERROR, location_, MessageCode::missing_closing_brace_sampledata_definition);
      note_missing_brace("the end of the file");
      return Next::error;
    }
    if (new_section_found()) return Next::error;
    // A line with only a brace is blank by now and leads back to the test at the top, which ends
    // the block.
    if (Cursor(line_.view()).only_blanks_left()) continue;
    return Next::data;
  }
}

// Unlike next_line, this neither skips blank lines nor looks for a new section, so the caller can
// get an empty line.
BlockLines::Follow BlockLines::following_line() {
  if (!is_.good()) return Follow::none;
  return read_one();
}

std::string_view Cursor::word() {
  const std::size_t start = pos_;
  pos_ = blanks_.next(pos_);
  std::string_view w = text_.substr(start, pos_ - start);
  // Steps over one blank only: two blanks in a row make the next word empty unless skip_blanks is
  // called between.
  if (pos_ < text_.size()) ++pos_;
  return w;
}

void Cursor::skip_blanks() {
  while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
}

bool Cursor::only_blanks_left() const {
  for (std::size_t i = pos_; i < text_.size(); ++i) {
    if (!is_blank(text_[i])) return false;
  }
  return true;
}

// The text returned is a view of either the cursor's line or joined, so both must stay unchanged
// while it is used. With counted tokens a separator precedes each word, empty ones included: "A
// B" with '/' gives "/A//B" and 2 loci. Otherwise the words are run together and each character is
// a locus: "AC GT" gives "ACGT" and 4.
DataText data_text(Cursor& cursor, bool concatenate, char separator, std::string& joined) {
  DataText result;
  result.counted_tokens = !concatenate && separator;
  cursor.skip_blanks();
  joined.clear();
  int tokens = 0;
  while (!cursor.at_end()) {
    const std::string_view token = cursor.word();
    if (!result.counted_tokens && tokens == 0 && cursor.at_end()) {
      // The rest is one word: the line's own text, without a copy.
      result.text = token;
      result.loci = static_cast<int>(token.size());
      return result;
    }
    if (result.counted_tokens) joined.push_back(separator);
    joined.append(token);
    if (!token.empty()) ++tokens;
  }
  result.text = joined;
  result.loci = result.counted_tokens ? tokens : static_cast<int>(joined.size());
  return result;
}

bool parse_frequency(const std::string& token, double& value) {
  const char* begin = token.c_str();
  char* end = nullptr;
  value = std::strtod(begin, &end);
  // The whole token must be a number: an empty one and "0.5x" are refused, as are negative,
  // infinite and NaN values. value is written even then, so the result must be tested first.
  return end != begin && *end == '\0' && std::isfinite(value) && value >= 0.0;
}

// Accepts 3.0 but not 2.5, nor anything above INT_MAX. Negative whole numbers pass, so the sign
// has to be checked elsewhere, as parse_frequency does.
bool usable_count(double value) { return value == std::floor(value) && value <= INT_MAX; }

long long truncated(double value) {
  // 2^63, the first double past the range of a long long.
  constexpr double beyond = 9223372036854775808.0;
  // Converting a double outside the range is undefined, hence the limits. The negated form also
  // catches NaN, which fails each comparison and gives LLONG_MIN. Values in range lose their
  // fraction towards zero: -2.7 gives -2.
  if (!(value > -beyond)) return LLONG_MIN;
  if (!(value < beyond)) return LLONG_MAX;
  return static_cast<long long>(value);
}

}  // namespace sample_block
