/*
 * Defines the one shared vector of site marks, which starts empty.
 */
#include "samples/substitution_site_marks.h"

std::vector<unsigned char> substitution_site_marks;
