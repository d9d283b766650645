// Stand-in: the one-group haplotypic designs are not built yet; they compute nothing.
#include "amova/amova.h"

int Amova::AMOVA_1G_P_H() { return 0; }

int Amova::AMOVA_1G_P_H_by_individuals() { return 0; }
