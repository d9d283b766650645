#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/whole_text_write.h"

// Output stream of a batch summary file. Calls of this program that run at once share
// the file, and a call that fails leaves no row in it: the stream holds what it is given
// until the project has succeeded, and then appends it in one write, the calls taking
// turns (see whole_text_write.h); the rows of a project that failed are dropped
// unwritten, and rows written are taken back when the call fails after them.
class BatchFile : public std::ostream {
 public:
  // `append`: the file's end; `truncate`: the text replaces what the file holds, the
  // first time it is written.
  enum class Mode { append, truncate };
  // A file whose text begins with `opening` (its title block and column names), which
  // stays held when rows are dropped until it is written with rows after it.
  BatchFile(const std::string& path, Mode mode, const std::string& opening = "");
  BatchFile(const BatchFile&) = delete;
  BatchFile& operator=(const BatchFile&) = delete;

  const std::string& path() const { return path_; }

  // Writes the text held in one write, counted in the writing `round`: why not all of
  // it reached the file (none of it stays then), or an empty text. An appended file that
  // holds its opening text alone is not written: the opening comes with the first rows.
  std::string write_held(int round);
  // Forgets the rows held since the last write.
  void drop_held();
  // Takes back the texts written from the writing round `from` on, the last first:
  // empty when no part of them stays in the file, otherwise why one stays. A text that
  // replaced what the file held stays.
  std::string take_back_written(int from);

  // Ends the row being written, if one is open, so that the next row starts a line of
  // its own: a row whose last field is still empty (it ends with a tab) first gets
  // "none" there. A row already ended is left as it is.
  void end_open_row();

 private:
  // The last character given to the stream; a line end before the first.
  char last() const;

  std::string path_;
  Mode mode_;
  std::string opening_;
  bool opening_written_ = false;
  std::stringbuf held_;
  char last_written_ = '\n';
  struct Written {
    int round = 0;
    AppendedText text;
    bool replaced = false;
    bool with_opening = false;
  };
  std::vector<Written> written_;
};
