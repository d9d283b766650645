#pragma once

#include <cstdint>
#include <string>

// Work that needs much memory plans it against what the machine still has, before it
// asks for it, instead of being refused (or killed) halfway.

// Below this a need is granted without asking the machine: any machine that runs the
// program has it to spare, and reading its figures would cost every call.
inline constexpr std::uint64_t memory_asked_from = std::uint64_t{16} << 20;

// What one planned piece of work may take of `available` bytes: three quarters of
// them, the other quarter kept for the rest of the run.
std::uint64_t memory_budget(std::uint64_t available);

// Whether a need of `bytes` fits now: up to memory_asked_from always, else within the
// budget of memory_available().
bool planned_memory_fits(std::uint64_t bytes);

// `count` items of `size` bytes, or the largest value where that does not fit in 64 bits.
std::uint64_t bytes_of(std::uint64_t count, std::uint64_t size);

// The sum of two needs, or the largest value where it does not fit in 64 bits.
std::uint64_t bytes_sum(std::uint64_t a, std::uint64_t b);

// How a message says a need that does not fit: "need <bytes> bytes, more than the memory
// available allows (<available> bytes)", a need that reached the largest value said as
// "at least" that.
std::string need_beyond_memory(std::uint64_t bytes);
