#pragma once

#ifdef ZEL_HAVE_POPCNT_DISPATCH
// Whether the processor counts the bits of a word in one instruction: the portable build
// may not assume it, so the kernels that count over bit planes ask, once, before taking
// their hardware loop.
inline bool processor_has_popcnt() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("popcnt"));
  return has;
}
#endif
