#include "driver/keyword_grammar_probe.h"

#include <iterator>
#include <new>
#include <string>

#include "core/message_log.h"
#include "core/public_utils.h"
#include "core/read_file.h"
#include "driver/project.h"
#include "input/profile_settings.h"
#include "input/result_folder.h"

namespace {

bool probe_reads(const std::string& path) {
  const MessageLog::Silence quiet(message_log);
  try {
    // The older reader starts from the data type and separator of the process, as a
    // reading in their place would; what it reads stays in the probe's own.
    DataFormat format{data_type_code, locus_separator};
    Project probe;
    probe.profile.format = &format;
    probe.profile.run_settings = &probe.www;
    // External files are found beside the project file.
    const std::string directory = path_directory(path);
    probe.www.ProjectDir = directory.empty() ? "./" : directory;
    return probe.open_keyword_grammar(path) != 0;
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
  ReadFile in(path);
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
  // A reason of the line reader other than a keyword it overlooked, or a line it could
  // read neither as a key nor as data, is a fault of a line-grammar file.
  if (!problem.empty() && problem.find("holds neither a key nor data") == std::string::npos) {
    const std::string keyword = missing_keyword(problem);
    if (keyword.empty() || !file_assigns(path, keyword)) return false;
  }
  return probe_reads(path);
}
