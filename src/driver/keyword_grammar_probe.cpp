#include "driver/keyword_grammar_probe.h"

#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "core/message_log.h"
#include "core/public_utils.h"
#include "driver/project.h"
#include "input/profile_settings.h"
#include "output/current_project.h"
#include "popdata/allele_db.h"

namespace {

// Silences the log and its mirror, and keeps the globals a reader sets, for one probe
// (the probe's reports still take their numbers: a gap in the numbering at most).
class QuietReading {
 public:
  explicit QuietReading(const std::string& path)
      : path_(current_project_path),
        log_(log_stream),
        mirror_(message_log.mirror()),
        type_(data_type_code),
        separator_(locus_separator) {
    current_project_path = path;
    log_stream = &discard_stream();
    message_log.set_mirror(nullptr);
  }
  QuietReading(const QuietReading&) = delete;
  QuietReading& operator=(const QuietReading&) = delete;
  ~QuietReading() {
    message_log.set_mirror(mirror_);
    log_stream = log_;
    data_type_code = type_;
    locus_separator = separator_;
    current_project_path.swap(path_);
  }

 private:
  std::string path_;
  std::ostream* log_;
  std::ostream* mirror_;
  int type_;
  char separator_;
};

bool probe_reads(const std::string& path) {
  const QuietReading quiet(path);
  try {
    Project probe;
    probe.profile.run_settings = &probe.www;
    return probe.open() != 0;
  } catch (const std::bad_alloc&) {
  } catch (ExceptionType) {
  }
  return false;
}

// The keyword of a "keyword \"X\" not found" reason, or "".
std::string missing_keyword(const std::string& problem) {
  const std::string start = "keyword \"";
  if (problem.rfind(start, 0) != 0) return "";
  const std::size_t end = problem.find('"', start.size());
  return end == std::string::npos ? "" : problem.substr(start.size(), end - start.size());
}

// Whether the file holds the keyword followed by '=' (blanks between), in any case.
bool file_assigns(const std::string& path, const std::string& keyword) {
  std::ifstream in(path, std::ios::binary);
  const std::string text =
      Public::lower_case(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  const std::string key = Public::lower_case(keyword);
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    const std::size_t next = text.find_first_not_of(" \t", at + key.size());
    if (next != std::string::npos && text[next] == '=') return true;
  }
  return false;
}

}  // namespace

bool reads_in_keyword_grammar(const std::string& path, const std::string& problem) {
  // A reason of the line reader other than a keyword it overlooked is a fault of a
  // line-grammar file.
  if (!problem.empty()) {
    const std::string keyword = missing_keyword(problem);
    if (keyword.empty() || !file_assigns(path, keyword)) return false;
  }
  const bool reads = probe_reads(path);
  // The next project starts from an empty allele table; the probe's alleles must not
  // be counted in any total.
  global_allele_db.clear();
  return reads;
}
