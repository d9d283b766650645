#pragma once

#include <cstdint>

// What the machine lets this process hold in memory.

// The lowest of the physical memory, the address-space and data-segment limits and the
// memory limit of the process's control group (and of the groups above it), in bytes;
// read once. A figure the system does not give is left out; none at all gives the
// largest value.
std::uint64_t usable_memory();

// The memory the process holds now (its resident set), in bytes; 0 where the system
// does not say.
std::uint64_t memory_in_use();

// A control-group limit as its file gives it ("max", or a number of bytes); the largest
// value for "max" or text that is no number.
std::uint64_t control_group_limit(const char* text);
