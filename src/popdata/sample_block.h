#pragma once
// Shared pieces of the two sample readers of the line-based project grammar: the
// line loop with its block-end rules, token reading and the frequency conversion.

#include <istream>
#include <string>
#include <string_view>

#include "core/byte_scan.h"
#include "core/my_string.h"

class ProfileSettings;

namespace sample_block {

// Reads the lines of one sample block. `next_line` gives the next line that holds data.
class BlockLines {
 public:
  // `line_counter` stands on the line that opens the block (0 for an external file).
  BlockLines(std::istream& is, int external, int& line_counter, my_string& line, const my_string& sample_name,
             const char* location, const ProfileSettings& profile)
      : is_(is), external_(external), counter_(line_counter), line_(line), name_(sample_name),
        location_(location), profile_(profile), opened_on_(line_counter) {}

  enum class Next { data, end, error };

  // The next non-empty data line into the line buffer (comment and closing brace cut
  // off); `end` when the block is over, `error` after the log line and the report.
  Next next_line();

  // Reads the line right after the current one as it stands (comment and brace cut
  // off). `read` when a line came, `none` when the input is over, `error` after the
  // messages of an over-long line.
  enum class Follow { read, none, error };
  Follow following_line();

  // True after the messages when the line opens a new section inside the block.
  bool new_section_found();

  bool brace_seen() const { return brace_seen_; }
  int counter() const { return counter_; }

 private:
  void skip_blanks();
  Follow read_one();
  void cut_comment_and_brace();
  // Says, for the failure line, that the block has no closing brace before `where`.
  void note_missing_brace(const std::string& where) const;

  std::istream& is_;
  int external_;
  int& counter_;
  my_string& line_;
  const my_string& name_;
  const char* location_;
  const ProfileSettings& profile_;
  int opened_on_;
  bool brace_seen_ = false;
};

// A cursor over one line: words end at a blank or tab, which is consumed with them,
// so a run of blanks yields empty words.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text), blanks_(text, " \t") {}
  std::string_view word();
  void skip_blanks();
  bool at_end() const { return pos_ >= text_.size(); }
  std::size_t remaining() const { return at_end() ? 0 : text_.size() - pos_; }
  // Nothing at all, or only blanks and tabs, left.
  bool only_blanks_left() const;

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  ByteFinder blanks_;
};

// The data text of the rest of a line (leading blanks dropped): DNA tokens run
// together, other tokens each after the separator (a separator of 0 inserts nothing).
// `loci` is the number of non-empty tokens with a separator, else the text's length;
// `counted_tokens` tells which of the two it is. The text is the line's own when the rest
// is one word (as a DNA line is), else it is made in `joined`.
struct DataText {
  std::string_view text;
  int loci = 0;
  bool counted_tokens = false;
};
DataText data_text(Cursor& cursor, bool concatenate, char separator, std::string& joined);

// A frequency token: a finite, non-negative decimal number with nothing after it.
bool parse_frequency(const std::string& token, double& value);

// A count that fits the 32-bit counts of the data: whole and at most the largest int.
bool usable_count(double value);

// A number of the size messages: truncated, and kept within the range of a long long,
// so that a sum past the range of an int is said as it is.
long long truncated(double value);

}  // namespace sample_block
