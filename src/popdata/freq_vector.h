#pragma once

#include <cstddef>
#include <cstdint>

// A working vector of doubles that may be absent, in the room of one pointer. A copy
// holds exactly the values of its source whatever length was used last elsewhere. Its
// values lie in a block of its own, behind their length, or in a block that the allele
// database holds for all its records (only its own is freed); such a borrowed vector
// carries a short length in its upper address bits, so thousands of records with a
// value or two spend no double on a length each.
class FreqVector {
 public:
  // Doubles a block of its own takes for n values: the length comes first.
  static constexpr std::size_t room(std::size_t n) { return n + 1; }
  // Doubles a borrowed vector of n values takes in its owner's block.
  static constexpr std::size_t borrowed_room(std::size_t n) { return n < longest_carried ? n : n + 1; }

  FreqVector() = default;
  FreqVector(const FreqVector& other) { *this = other; }
  FreqVector(FreqVector&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
  // The copy owns its values.
  FreqVector& operator=(const FreqVector& other);
  FreqVector& operator=(FreqVector&& other) noexcept;
  ~FreqVector() { release(); }

  explicit operator bool() const { return present(); }
  bool present() const { return bits_ != 0; }
  long size() const {
    if (!present()) return 0;
    const std::uintptr_t carried = bits_ >> length_shift;
    return carried != 0 ? static_cast<long>(carried - 1) : static_cast<long>(address()[0]);
  }
  double& operator[](long i) { return values()[i]; }
  double operator[](long i) const { return values()[i]; }

  // A new vector of n zeros replaces the old one; std::bad_alloc (also for n < 0 or a
  // length beyond an int) leaves the vector absent.
  void create(long n);
  // The borrowed_room(n) doubles at `room_for` become the vector of n values; their
  // owner keeps them while the vector is used. (Heap addresses of a 64-bit process
  // lie below 2^48: the upper bits are free for the length.)
  void borrow(double* room_for, int n);
  // Absent afterwards, its own memory freed; harmless when already absent.
  void release() noexcept;

 private:
  static constexpr std::uintptr_t borrowed_bit = 1;
  static constexpr int length_shift = 48;
  // Lengths below this ride in the upper bits, as length + 1.
  static constexpr std::size_t longest_carried = (std::size_t{1} << (64 - length_shift)) - 1;

  double* address() const {
    return reinterpret_cast<double*>(bits_ & ((std::uintptr_t{1} << length_shift) - 1) & ~borrowed_bit);
  }
  double* values() const { return (bits_ >> length_shift) != 0 ? address() : address() + 1; }

  // The address of the values (carried length) or of the block (length first), its
  // lowest bit set when borrowed, the carried length + 1 above; 0 when absent.
  std::uintptr_t bits_ = 0;
};
