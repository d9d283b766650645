#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the machine lets this process still take in memory.

// The lowest of the memory the system has available (MemAvailable of /proc/meminfo,
// else the physical memory), what the process's control group and every group above it
// allow beyond their usage, and what the process's address-space and data-segment
// limits leave; in bytes, read anew at each call, as other processes take and free
// memory meanwhile. A figure the system does not give is left out; none at all gives
// the largest value.
std::uint64_t memory_available();

// Its parts, from the texts and files they are read from.

// The MemAvailable line of a /proc/meminfo text, in bytes; the largest value where
// the text has no such line.
std::uint64_t meminfo_available(std::string_view meminfo);

// What the control groups of a /proc/self/cgroup text leave for one more process: the
// lowest over the memory group and every group above it of its limit less its usage
// (the usage without the file cache the kernel reclaims first, its inactive part),
// with the groups' files under `mount_root` ("/sys/fs/cgroup": version 2 groups there,
// version 1 memory groups in its "memory" folder). A group without limit, or none at
// all, gives the largest value.
std::uint64_t control_group_room(std::string_view self_cgroup, const std::string& mount_root);

// What the resource limits leave, with the figures of a /proc/self/status text: the
// address-space limit less the address space the process holds (VmSize; mapped, not
// only resident), and the data limit less its data segment (VmData), the lower of the
// two. A figure the text does not give counts as nothing held; the largest value stands
// for no limit.
std::uint64_t resource_limit_room(std::string_view self_status, std::uint64_t address_space_limit,
                                  std::uint64_t data_limit);

// A control-group limit as its file gives it ("max", or a number of bytes); the largest
// value for "max" or text that is no number.
std::uint64_t control_group_limit(const char* text);
