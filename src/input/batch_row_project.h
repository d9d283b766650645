#pragma once

#include <string>

class settings;

// The project as the first field of a batch row names it: the path of the run settings'
// project, followed in the group pass of their batch files by " (group pass)", which
// tells the rows of the pooled groups from those of the samples.
std::string batch_row_project(const settings& www);
// The same between double quotes, as most rows write it.
std::string quoted_batch_row_project(const settings& www);
