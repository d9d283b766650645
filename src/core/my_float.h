#pragma once

// Extended precision (80-bit on x86-64) of the nonlinear solver's values.
using my_float = long double;
