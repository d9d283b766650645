#include "driver/keyword_grammar_probe.h"

#include <new>

#include "core/message_log.h"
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

}  // namespace

bool reads_in_keyword_grammar(const std::string& path) {
  const bool reads = probe_reads(path);
  // The next project starts from an empty allele table; the probe's alleles must not
  // be counted in any total.
  global_allele_db.clear();
  return reads;
}
