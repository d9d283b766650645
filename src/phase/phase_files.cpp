#include "phase/phase_files.h"

#include "core/message_log.h"
#include "input/settings.h"

PhaseFileAppend::PhaseFileAppend(settings& www, std::size_t k) {
  if (k >= www.PhaseOutputFileNames.size() || k >= www.PhaseOutputStreams.size() || !www.PhaseOutputStreams[k]) return;
  file_ = www.PhaseOutputStreams[k].get();
  file_->open(www.PhaseOutputFileNames[k], std::ios::out | std::ios::app);
  if (*file_) return;
  if (!www.PhaseOutputFailureLogged) {
    *log_stream << "\tUnable to open the phase file \"" << www.PhaseOutputFileNames[k]
                << "\": what is written to it (and to any other phase file that cannot be opened) is lost"
                << std::endl;
    www.PhaseOutputFailureLogged = 1;
  }
}

PhaseFileAppend::~PhaseFileAppend() {
  if (!file_) return;
  if (file_->is_open()) file_->close();
  file_->clear();
}

std::ostream& PhaseFileAppend::stream() { return file_ ? static_cast<std::ostream&>(*file_) : discard_stream(); }

std::string project_word(std::string_view name) {
  std::string word(name);
  for (char& c : word) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == ' ' || c == '"' || c == '{' || c == '}' || c == '#') c = '_';
  }
  return word;
}
