// Stand-in: the pairwise population comparisons are not built yet; nothing is computed.
#include "amova/amova.h"

void Amova::CalcPairDist() {}
