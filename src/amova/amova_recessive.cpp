// Recessive data of unknown phase: no AMOVA is computed; the design is still stamped
// into the result record by the caller.

#include "amova/amova.h"

int Amova::AMOVA_recessive_1G() { return 1; }

int Amova::AMOVA_recessive_G() { return 1; }
