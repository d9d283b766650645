#pragma once

#include <istream>

#include "core/my_string.h"

// Reads the next value of the keyword-table grammar: a text between double quotes,
// one character between single quotes, or a bare value beginning with a letter or a
// digit (cut at '}', which is put back, and at '/'). Blanks, line ends and '#'
// comments before it are skipped. 1 when a value was read, else 0 (the character met
// is put back).
int get_qstring(std::istream& is, my_string& value);
