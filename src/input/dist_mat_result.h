#pragma once

#include <ostream>

#include "input/dist_mat.h"

// The [[DistanceMatrix]] block of `DM` as the project file holds it, written into the
// result file: its name and labels escaped for the markup.
void write_result_matrix_block(std::ostream& os, DistMat& DM);
