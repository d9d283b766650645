/*
 * Writes to whatever log_stream points at, so a call made while a LogSilenced is on loses its
 * lines.
 */
#include "core/log_silenced.h"

void log_unquoted_reading(const std::string& file, bool ok, const std::string& problem) {
  *log_stream << "\tThe external file \"" << file
              << "\" lies outside the project's folder: its lines are not quoted, and its reading is not logged"
              << std::endl;
  if (!ok && !problem.empty()) *log_stream << "\tError: " << problem << std::endl;
}
