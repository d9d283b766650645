// Stand-in: the individual-level designs are not built yet; they compute nothing.
#include "amova/amova.h"

int Amova::AMOVA_1G_1P_I() { return 0; }

int Amova::AMOVA_1G_P_I() { return 0; }

int Amova::AMOVA_G_P_I() { return 0; }
