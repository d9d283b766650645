/*
 * Sums and products stop at the largest 64-bit value instead of wrapping, so an overflowing need
 * exceeds every budget and is refused.
 */
#include "core/memory_plan.h"

#include <limits>

#include "core/process_memory.h"

// Subtracting the quarter cannot overflow, as multiplying by three first could; 10 bytes give 8.
std::uint64_t memory_budget(std::uint64_t available) { return available - available / 4; }

bool planned_memory_fits(std::uint64_t bytes) {
  return bytes <= memory_asked_from || bytes <= memory_budget(memory_available());
}

std::uint64_t bytes_of(std::uint64_t count, std::uint64_t size) {
  constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
  // Dividing finds the overflow before the product can wrap; a zero size must skip the division.
  if (size != 0 && count > largest / size) return largest;
  return count * size;
}

std::uint64_t bytes_sum(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::string need_beyond_memory(std::uint64_t bytes) {
  const bool reached = bytes == std::numeric_limits<std::uint64_t>::max();
  return std::string("need ") + (reached ? "at least " : "") + std::to_string(bytes) +
         " bytes, more than the memory available allows (" + std::to_string(memory_available()) + " bytes)";
}
