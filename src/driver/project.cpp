/*
 * Gives each new project its own samples and structure objects.
 */
#include "driver/project.h"

Project::Project() : samples(std::make_unique<Samples>()), structure(std::make_unique<Structure>()) {}
