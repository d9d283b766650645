/*
 * Divides the clock ticks as double, so fractions of a second survive until the cast.
 */
#include "core/elapsed_ms.h"

long elapsed_ms(std::clock_t start) {
  return static_cast<long>(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC * 1000.0);
}
