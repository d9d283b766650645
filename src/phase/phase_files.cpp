/*
 * Opens a phase file for appending while an object lives, and closes it when the object goes. The
 * first error is kept in the settings' file record, so it outlasts the object. Without a usable
 * slot the pointer stays null and output goes to the discard stream. A helper makes names fit for
 * a data line.
 */
#include "phase/phase_files.h"

#include <cerrno>

#include "core/message_log.h"

PhaseFileAppend::PhaseFileAppend(settings& www, std::size_t k) {
  if (k >= www.PhaseOutputFileNames.size() || k >= www.PhaseOutputStreams.size() || !www.PhaseOutputStreams[k]) return;
  file_ = www.PhaseOutputStreams[k].get();
  errno = 0;
  file_->stream.open(www.PhaseOutputFileNames[k], std::ios::out | std::ios::app);
  if (file_->stream) return;
  // The stream library may fail without setting errno, so EIO stands in for a zero.
  if (file_->error == 0) file_->error = errno != 0 ? errno : EIO;
  if (!www.PhaseOutputFailureLogged) {
    *log_stream << "\tUnable to open the phase file \"" << www.PhaseOutputFileNames[k]
                << "\": what is written to it (and to any other phase file that cannot be opened) is lost"
                << std::endl;
    www.PhaseOutputFailureLogged = 1;
  }
}

PhaseFileAppend::~PhaseFileAppend() {
  if (!file_) return;
  if (file_->stream.is_open()) {
    // Buffered text may reach the disk only at closing, so a full disk can first show up here.
    errno = 0;
    file_->stream.close();
    if (file_->stream.fail() && file_->error == 0) file_->error = errno != 0 ? errno : EIO;
  }
  // Clears the error state so that the next append starts with a usable stream.
  file_->stream.clear();
}

std::ostream& PhaseFileAppend::stream() { return file_ ? static_cast<std::ostream&>(file_->stream) : discard_stream(); }

std::string project_word(std::string_view name) {
  std::string word(name);
  for (char& c : word) {
    // Through unsigned char, bytes above 0x7f are not negative, so accented letters in UTF-8 pass
    // unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == ' ' || c == '"' || c == '{' || c == '}' || c == '#') c = '_';
  }
  return word;
}
