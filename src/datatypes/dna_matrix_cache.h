#pragma once

#include <cstdint>
#include <vector>

#include "core/rect_mat.h"
#include "datatypes/dna_distance_matrix.h"
#include "datatypes/dna_distances.h"
#include "datatypes/sequence_set_copy.h"

// The last distance matrix a DNA sample computed, with everything it was computed
// from, so that the analyses of one sample asking for the same matrix in turn get it
// without computing it again.
class DnaMatrixCache {
 public:
  // True when the stored matrix was computed from exactly these inputs. The deletion
  // weight is not compared when no sequence holds a gap, as it then weighs nothing.
  bool holds(const DnaMatrixInput& in) const;
  // Writes the stored values into `matrix`, of the stored size.
  void restore(RectMat& matrix) const;
  int largest() const { return largest_; }
  bool stored() const { return valid_; }
  // Keeps a copy of a complete matrix and its inputs; without memory for the copy,
  // nothing is kept.
  void store(const DnaMatrixInput& in, RectMat& matrix, int largest);
  // Forgets the matrix and frees its room.
  void clear();

 private:
  bool valid_ = false;
  int method_ = 0;
  double scale_ = 1.0;
  DnaDistanceParams params_;
  bool has_gap_ = false;
  std::vector<std::uint8_t> usable_;
  SequenceSetCopy sequences_;
  std::vector<int> rows_;
  int size_ = 0;
  std::vector<double> cells_;
  int largest_ = 0;
};
