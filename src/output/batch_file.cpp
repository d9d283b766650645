#include "output/batch_file.h"

BatchFile::BatchFile(const std::string& path, Mode mode, const std::string& opening)
    : std::ostream(nullptr), path_(path), mode_(mode), opening_(opening), held_(opening, std::ios::out | std::ios::ate) {
  rdbuf(&held_);
}

char BatchFile::last() const {
  const std::string_view held = held_.view();
  return held.empty() ? last_written_ : held.back();
}

std::string BatchFile::write_held(int round) {
  const std::string_view text = held_.view();
  // A file gets its title block and column names with its first rows: an analysis that
  // did not run leaves no trace in it.
  const bool nothing_held = text.empty() || (!opening_written_ && text == opening_);
  if (nothing_held && mode_ == Mode::append) return "";
  const bool replace = mode_ == Mode::truncate;
  const WholeWrite write = replace ? replace_text_whole(path_, text) : append_text_whole(path_, text, false);
  if (!write.problem.empty()) return write.problem;
  written_.push_back({round, write.appended, replace, !opening_written_});
  last_written_ = text.empty() ? last_written_ : text.back();
  mode_ = Mode::append;
  opening_written_ = true;
  held_.str("");
  return "";
}

void BatchFile::drop_held() { held_.str(opening_written_ ? std::string() : opening_); }

std::string BatchFile::take_back_written(int from) {
  std::string problem;
  while (!written_.empty() && written_.back().round >= from) {
    const Written last = written_.back();
    written_.pop_back();
    const std::string stays = last.replaced ? "it was started anew with them" : take_back_appended(last.text);
    if (problem.empty()) problem = stays;
    // The opening text gone with them comes with the next rows.
    if (last.with_opening && stays.empty()) {
      opening_written_ = false;
      held_.str(opening_ + std::string(held_.view()));
    }
  }
  return problem;
}

void BatchFile::end_open_row() {
  if (last() == '\n') return;
  if (last() == '\t') *this << "none";
  *this << '\n';
}
