#pragma once

#include <fstream>
#include <ostream>
#include <string>

#include "input/profile_settings.h"

class WrittenFile;

// "<h>h <m>m <s>s <ms> ms" of a computing time in milliseconds.
std::string computing_time_text(long long ms);

// The "Project information:" block of the result file.
void write_project_information(std::ostream& out, const ProfileSettings& profile, int data_type,
                               int recessive_alleles_em);

struct ResultOpening {
  bool existed = false;    // the result file could be read before the run
  bool continued = false;  // the run goes on at the end of the earlier runs
};

// Opens the result file of a run. With `append` an existing HTML file is extended and
// an existing XML file is continued over its closing root element, but only when it
// ends exactly as a finished run leaves it; every other case starts a new file.
ResultOpening open_result_file(WrittenFile& result, const std::string& path, bool append, bool xml);
