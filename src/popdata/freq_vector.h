#pragma once

#include <cstddef>
#include <cstdint>

// A working vector of doubles that may be absent, in the room of one pointer. A copy
// holds exactly the values of its source whatever length was used last elsewhere. Its
// values lie in a block of its own, behind their length, or in a block that the allele
// database holds for all its records (only its own is freed); such a borrowed vector
// carries a short length in its upper address bits where the address leaves them
// free, so thousands of records with a value or two spend no double on a length each.
class FreqVector {
 public:
  // Doubles a block of its own takes for n values: the length comes first.
  static constexpr std::size_t room(std::size_t n) { return n + 1; }
  // Doubles a borrowed vector of n values takes in its owner's block, when the block
  // ends at or below `block_end` (room(n) when its addresses have no free upper bits).
  static std::size_t borrowed_room(std::size_t n, const double* block_end) {
    return n < longest_carried && free_upper_bits(block_end) ? n : n + 1;
  }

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
    return carried() ? static_cast<long>(bits_ >> length_shift) : static_cast<long>(address()[0]);
  }
  double& operator[](long i) { return values()[i]; }
  double operator[](long i) const { return values()[i]; }

  // A new vector of n zeros replaces the old one; std::bad_alloc (also for n < 0 or a
  // length beyond an int) leaves the vector absent.
  void create(long n);
  // The borrowed_room(n, end) doubles at `room_for` (below `end`) become the vector
  // of n values; their owner keeps them while the vector is used.
  void borrow(double* room_for, int n);
  // Absent afterwards, its own memory freed; harmless when already absent.
  void release() noexcept;

 private:
  static constexpr std::uintptr_t borrowed_bit = 1;
  static constexpr std::uintptr_t carried_bit = 2;
  static constexpr int length_shift = 48;
  static constexpr std::uintptr_t address_mask = (std::uintptr_t{1} << length_shift) - 1;
  // Lengths below this can ride in the upper bits.
  static constexpr std::size_t longest_carried = std::size_t{1} << (64 - length_shift);

  // Heap addresses of 64-bit Linux lie below 2^48, but a platform may tag its pointers.
  static bool free_upper_bits(const double* address) {
    return (reinterpret_cast<std::uintptr_t>(address) & ~address_mask) == 0;
  }
  bool carried() const { return (bits_ & carried_bit) != 0; }
  double* address() const {
    return reinterpret_cast<double*>((carried() ? bits_ & address_mask : bits_) & ~(borrowed_bit | carried_bit));
  }
  double* values() const { return carried() ? address() : address() + 1; }

  // The address of the values (carried length) or of the block (length first); its
  // lowest bit set when borrowed, the next when the length rides in the upper bits;
  // 0 when absent.
  std::uintptr_t bits_ = 0;
};
