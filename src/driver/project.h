#pragma once

#include <memory>

#include "comparisons/mantel.h"
#include "input/dist_mat.h"
#include "input/haplo_db.h"
#include "input/profile_settings.h"
#include "samples/samples.h"
#include "samples/structure.h"

// One project and its run state.
class Project {
 public:
  Project();
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  // Reads the project file named by `current_project_path` (line-based grammar).
  // 1 when it was read and every end check passed, 0 otherwise.
  int newOpen();

  ProfileSettings profile;
  Haplo_DB haplo_db;
  DistMat dist_mat;
  std::unique_ptr<Samples> samples;
  std::unique_ptr<Structure> structure;
  Mantel mantel;
  int usable_loci_done = 0;  // set once the usable loci are computed
};
