#pragma once

#include <cstddef>
#include <cstdint>

// A working vector of doubles that may be absent, in the room of one pointer. Its
// values lie in a block behind their length, so a copy holds exactly the values of its
// source whatever length was used last elsewhere. The block is its own, or borrowed
// from one that the allele database holds for all its records (only its own is freed).
class FreqVector {
 public:
  // Doubles a block takes for n values: the length comes first.
  static constexpr std::size_t room(std::size_t n) { return n + 1; }

  FreqVector() = default;
  FreqVector(const FreqVector& other) { *this = other; }
  FreqVector(FreqVector&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
  // The copy owns its values.
  FreqVector& operator=(const FreqVector& other);
  FreqVector& operator=(FreqVector&& other) noexcept;
  ~FreqVector() { release(); }

  explicit operator bool() const { return present(); }
  bool present() const { return bits_ != 0; }
  long size() const { return present() ? static_cast<long>(block()[0]) : 0; }
  double& operator[](long i) { return block()[1 + i]; }
  double operator[](long i) const { return block()[1 + i]; }

  // A new vector of n zeros replaces the old one; std::bad_alloc (also for n < 0 or a
  // length beyond an int) leaves the vector absent.
  void create(long n);
  // The block at `room_for` (room(n) doubles) takes the length n and becomes the
  // vector; its owner keeps it while the vector is used.
  void borrow(double* room_for, int n);
  // Absent afterwards, its own memory freed; harmless when already absent.
  void release() noexcept;

 private:
  static constexpr std::uintptr_t borrowed_bit = 1;

  double* block() const { return reinterpret_cast<double*>(bits_ & ~borrowed_bit); }

  // The block's address, its lowest bit set when borrowed; 0 when absent.
  std::uintptr_t bits_ = 0;
};
