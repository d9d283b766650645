#pragma once

#include "core/my_string.h"
#include "input/settings.h"

// Result-file names that the core driver derives from the project path before the
// settings are read: the result file "<stem>.htm", the backup "<stem>.bac" and the
// project directory. Only the file name loses its extension.
void set_result_file_names(settings& www, const my_string& project_path);
