/*
 * Gathers warning texts in one process-wide list until it is cleared; printing them on standard
 * error is left to the caller.
 */
#include "core/user_warnings.h"

#include <algorithm>
#include <ostream>

#include "core/message_log.h"

namespace {

std::vector<std::string>& kept() {
  // Built on the first call, so it is ready even during static initialization elsewhere.
  static std::vector<std::string> texts;
  return texts;
}

}  // namespace

void warn_user(const std::string& text) {
  *log_stream << "WARNING: " << text << std::endl;
  warn_on_standard_error(text);
}

void warn_on_standard_error(const std::string& text) {
  std::vector<std::string>& texts = kept();
  // A repeated text is dropped here, though `warn_user` has already logged it again.
  if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
}

const std::vector<std::string>& user_warnings() { return kept(); }

void forget_user_warnings() { kept().clear(); }
