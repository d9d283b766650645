#pragma once

#include <string>
#include <vector>

// The files a call's project has opened for reading besides the project file itself:
// external samples, haplotype lists, distance and Mantel matrices, the simulated loci
// of the selection scan. The output file named on the command line must be none of
// them, and only the reading tells which they are.

// Adds a file that was opened for reading.
void note_file_read(const std::string& path);

// The files noted, in the order they were first opened.
const std::vector<std::string>& files_read();

// Forgets them, before a call reads its project.
void forget_files_read();
