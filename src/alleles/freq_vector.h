#pragma once

#include <memory>

// A working vector of doubles that may be absent. A copy holds exactly the values of
// its source. Its values lie in a block of its own or in a block that the allele
// database holds for all its records, all of the database's one length (only its own
// block is freed).
class FreqVector {
 public:
  FreqVector() = default;
  FreqVector(const FreqVector& other) { *this = other; }
  FreqVector(FreqVector&& other) noexcept { *this = std::move(other); }
  // The copy owns its values.
  FreqVector& operator=(const FreqVector& other);
  FreqVector& operator=(FreqVector&& other) noexcept;
  ~FreqVector() { release(); }

  explicit operator bool() const { return present(); }
  bool present() const { return values_ != nullptr; }
  long size() const { return size_; }
  double& operator[](long i) { return values_[i]; }
  double operator[](long i) const { return values_[i]; }

  // A new vector of n zeros replaces the old one; std::bad_alloc (also for n < 0 or a
  // length beyond an int) leaves the vector absent.
  void create(long n);
  // The n doubles at `values` become the vector; their owner keeps them while the vector
  // is used.
  void borrow(double* values, int n);
  // Absent afterwards, its own memory freed; harmless when already absent.
  void release() noexcept;

 private:
  double* values_ = nullptr;  // null only when absent, also for an empty vector
  int size_ = 0;
  bool owned_ = false;
};
