// Stand-in: the Mantel test is not part of this build yet; the comparisons call it and
// nothing is written.
#include "comparisons/mantel.h"

void Mantel::do_mantel_test(TriMat&, std::span<Population* const>, int, std::ostream&, long) {}
