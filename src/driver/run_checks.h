#pragma once

#include <string>

// Log notice of the genetic-structure pass for microsatellite data.
void note_microsat_skip();
void note_microsat_skip_if_microsat();

// Empties the file at `path` (creating it when missing).
void truncate_file(const std::string& path);
