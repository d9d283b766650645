/*
 * Takes single lines of the line-based project grammar apart: it finds the '=', extracts a quoted
 * text or a number, and words the reason a text value is refused. The functions that can refuse a
 * line return 0 after a warning report and a log line with the line number the caller passes in.
 * read_counted_line supplies the lines and advances the caller's counter. Nothing is remembered
 * between calls, so position and line number stay with the caller.
 */
#include "input/project_line_functions.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/message_log.h"
#include "input/source_line_numbers.h"

namespace {

void log_line_prefix(int line_number) {
  *log_stream << "\tProject file, Line #" << line_number << " : ";
}

}  // namespace

int checkForPresenceOfEqualSign(const my_string& line, const char* keyword, int line_number) {
  const int pos = line.index_of('=');
  if (pos >= 0) return pos;
  message_log.report(WARNING, "checkForPresenceOfEqualSign(...)",
                     MessageCode::missing_sign_keyword_definition_project_file);
  log_line_prefix(line_number);
  *log_stream << "Missing equal sign after keyword '" << keyword << "'\n";
  return 0;
}

int readStringContent(const my_string& line, my_string& target, const char* keyword, int line_number) {
  target = line.after('=');
  char quote = 0;
  // The kind of quote decides, not which comes first: the value 'a "b" c' gives b.
  if (target.contains('"'))
    quote = '"';
  else if (target.contains('\''))
    quote = '\'';
  if (quote == 0) {
    message_log.report(WARNING, "readStringContent(...)",
                       MessageCode::bad_value_assigned_keyword_project_file);
    log_line_prefix(line_number);
    *log_stream << "No open quote after keyword '" << keyword << "'\n";
    return 0;
  }
  target = target.after(quote);
  // The first matching quote ends the value and whatever follows it is dropped without a warning,
  // so "Pop 1" x gives Pop 1.
  const int end = target.index_of(quote);
  if (end < 0) {
    message_log.report(WARNING, "readStringContent(...)",
                       MessageCode::bad_value_assigned_keyword_project_file);
    log_line_prefix(line_number);
    *log_stream << "Opened quote not closed after keyword '" << keyword
                << "'. Unable to assign value to key...\n";
    return 0;
  }
  target.erase(end, target.length() - end);
  return 1;
}

// Meant for a line the reader has already refused: any quote mark found is taken as an unclosed
// one, without looking for its partner.
std::string string_value_problem(const my_string& line) {
  const std::string value = value_as_written(line);
  if (value.find_first_of("\"'") != std::string::npos) return "its quote is not closed";
  // A curly quote takes several bytes in UTF-8, so each is searched for as a whole string; a
  // search by single characters would also match bytes of other letters.
  for (const char* curly : {"\u201C", "\u201D", "\u2018", "\u2019", "\u201E"})
    if (value.find(curly) != std::string::npos)
      return "curly quotes are not read as quotes: put the value between \" or '";
  return "the value is not between quotes (\" or ')";
}

std::string value_as_written(const my_string& line) {
  const std::string_view text = line.view();
  const std::size_t equal = text.find('=');
  const std::string_view value = equal == std::string_view::npos ? std::string_view() : text.substr(equal + 1);
  const std::size_t first = value.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return "";
  // The last position always exists here because a first one was found. For " 12 \r" they are 1
  // and 2, which gives the two characters "12".
  return std::string(value.substr(first, value.find_last_not_of(" \t\r") - first + 1));
}

int readStringContent(const my_string& line, double& target, const char* keyword, int line_number) {
  const my_string value = line.after('=');
  const char* begin = value.c_str();
  char* end = nullptr;
  target = std::strtod(begin, &end);
  // A non-finite value (an overflow, "inf" or "nan") is never a usable number here:
  // it is refused like a text and the target gets 0 as when nothing converts.
  const bool finite = std::isfinite(target);
  if (!finite) target = 0.0;
  // Text left after the number refuses the line but keeps the number: "12abc" puts 12 in the
  // target and returns 0. "1e999" overflows to infinity, so it is refused with 0 in the target.
  if (!finite || *end != '\0') {
    message_log.report(WARNING, "readStringContent(...)",
                       MessageCode::bad_value_assigned_keyword_project_file);
    log_line_prefix(line_number);
    *log_stream << "Bad value after keyword '" << keyword << "'\n";
    return 0;
  }
  return 1;
}

int readContentAfterEqualSign(const my_string& line, my_string& target, const char*, int) {
  target = line.after('=');
  return 1;
}

bool truncate_to_int(double value, int& out) {
  if (!std::isfinite(value)) return false;
  // Truncating before the range test lets 2147483647.9 pass as 2147483647 where int has 32 bits.
  // The test must precede the cast, which is undefined for a value int cannot hold; on false, out
  // keeps its old value.
  const double t = std::trunc(value);
  if (t < static_cast<double>(INT_MIN) || t > static_cast<double>(INT_MAX)) return false;
  out = static_cast<int>(t);
  return true;
}

bool read_counted_line(std::istream& is, my_string& line, int& counter, const char* location) {
  // The counter moves before the read, so a failure is logged with the number of the line that
  // could not be read. Reaching the end of the file still returns true, which leaves that test to
  // the caller.
  counter = next_line_number(is, counter);
  line.getline(is);
  // A line of any length is read whole: only the file itself can fail.
  if (is.bad()) {
    *log_stream << "\tLine #" << counter << " cannot be read from the file. Aborting reading." << std::endl;
    message_log.report(ERROR, location, MessageCode::unable_read_character_input_file);
    return false;
  }
  return true;
}
