#pragma once

#include <algorithm>
#include <cassert>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/my_string.h"

// Growable containers of the program. They grow linearly by the step their creator
// chose (never by doubling), keep a count of used slots beside the capacity and are
// indexed from 0. A growth that cannot be allocated keeps the old block.

// A resize whose block cannot be allocated: MEMORY report (which unwinds to the run
// driver while a log is open); without an open log the process ends, as no caller can
// go on with the array.
void report_container_memory_failure(const char* location);

// Growable array of values: slots 0 to count() - 1 hold the elements.
template <class T>
class my_vector {
 public:
  // Built for n elements: n + 1 slots.
  explicit my_vector(long n = 0, long delta = 10) : size_(n + 1), delta_(delta) {
    try {
      slots_.resize(static_cast<std::size_t>(n + 1));
    } catch (const std::exception&) {
      slots_.clear();
    }
  }
  my_vector(const my_vector& other) : size_(other.size_) { *this = other; }

  // Takes the source's count, capacity, cursor and delta (not its size), in a block of
  // its own. An allocation failure propagates as std::bad_alloc.
  my_vector& operator=(const my_vector& other) {
    if (this == &other) return *this;
    std::vector<T> fresh(other.slots_.size());
    std::copy(other.slots_.begin(), other.slots_.begin() + other.count_, fresh.begin());
    slots_.swap(fresh);
    count_ = other.count_;
    cursor = other.cursor;
    delta_ = other.delta_;
    return *this;
  }

  // Appends one element; 1, or 0 when the block is full and cannot grow (nothing lost).
  int add(const T& element) {
    if (count_ == capacity() && !grow()) return 0;
    slots_[static_cast<std::size_t>(count_)] = element;
    ++count_;
    return 1;
  }

  // Discards the contents and takes a block of exactly n slots. When that block cannot
  // be allocated the array is left empty with capacity 0 (see report_container_memory_failure).
  void resize(long n) {
    count_ = 0;
    cursor = 0;
    try {
      std::vector<T> fresh(static_cast<std::size_t>(n));
      slots_.swap(fresh);
    } catch (const std::exception&) {
      std::vector<T>().swap(slots_);
      report_container_memory_failure("my_vector::resize()");
    }
  }

  // Ascending sort of the count elements: the smallest moves to slot 0, then a
  // 1-based heapsort orders the rest (so the order of equal values is reproducible).
  void sort()
    requires std::is_same_v<T, double>;

  T& operator[](long i) {
    assert(i >= 0 && i < capacity());
    return slots_[static_cast<std::size_t>(i)];
  }
  const T& operator[](long i) const {
    assert(i >= 0 && i < capacity());
    return slots_[static_cast<std::size_t>(i)];
  }

  long count() const { return count_; }
  long capacity() const { return static_cast<long>(slots_.size()); }
  long size() const { return size_; }
  long delta() const { return delta_; }
  T* data() { return slots_.data(); }
  const T* data() const { return slots_.data(); }

  // A position for the callers' own iteration; 0 after construction and resizing.
  long cursor = 0;

 protected:
  bool grow() {
    try {
      slots_.resize(static_cast<std::size_t>(count_ + (delta_ > 0 ? delta_ : 1)));
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  std::vector<T> slots_;
  long size_ = 1;
  long count_ = 0;
  long delta_ = 10;
};

// The my_vector of strings: line lists, keyword lists and the message catalogue.
class my_string_array : public my_vector<my_string> {
 public:
  using my_vector<my_string>::my_vector;

  // Grows (or shrinks) the block to n slots keeping the strings that fit;
  // returns n, or 0 when the new block cannot be obtained (the array unchanged).
  long resize(long n);
};

// Key by which add_sorted orders the records: a plain number, or a record's `value`.
template <class T>
double sorted_key(const T& element) {
  if constexpr (std::is_arithmetic_v<T>) {
    return static_cast<double>(element);
  } else {
    return element.value;
  }
}

// Growable array of pointers. While `owns` is not 0 the array owns its elements:
// flushing, removal and destruction delete them.
template <class T>
class my_ptr_vector {
 public:
  explicit my_ptr_vector(long n = 0, long delta = 10) : size_(n + 1), delta_(delta) {
    try {
      items_.assign(static_cast<std::size_t>(n + 1), nullptr);
    } catch (const std::exception&) {
      items_.clear();
    }
  }
  my_ptr_vector(const my_ptr_vector&) = delete;
  my_ptr_vector& operator=(const my_ptr_vector&) = delete;
  ~my_ptr_vector() {
    if (owns) {
      for (long i = 0; i < count_; ++i) delete_element(i);
    }
  }

  // The slot itself: below count, slot i; from count to capacity - 1, slot i and the
  // count becomes i + 1; beyond the capacity (or negative), the dummy slot.
  T*& operator[](long i) {
    if (i >= 0 && i < count_) return items_[static_cast<std::size_t>(i)];
    if (i >= 0 && i < capacity()) {
      count_ = i + 1;
      return items_[static_cast<std::size_t>(i)];
    }
    return dummy_;
  }

  // Appends the pointer; the new count, or 0 when the block cannot grow (pointer not stored).
  long add(T* element) {
    if (count_ == capacity() && !grow()) return 0;
    items_[static_cast<std::size_t>(count_)] = element;
    return ++count_;
  }
  // Appends an element the array takes over; deleted at once when it cannot be stored.
  long add(std::unique_ptr<T> element) {
    long r = add(element.get());
    if (r) element.release();
    return r;
  }

  // Appends, then moves the element towards the front while its key is strictly greater
  // than its predecessor's; returns its final position (0 also when it was not stored).
  long add_sorted(T* element) {
    if (!add(element)) return 0;
    long k = count_ - 2;
    long pos = count_ - 1;
    while (k >= 0 && sorted_key(*items_[static_cast<std::size_t>(pos)]) >
                         sorted_key(*items_[static_cast<std::size_t>(k)])) {
      std::swap(items_[static_cast<std::size_t>(pos)], items_[static_cast<std::size_t>(k)]);
      pos = k;
      --k;
    }
    return pos;
  }

  // The look-ups' "not found" index (the largest int) and indexes outside the elements
  // give 0 and change nothing; otherwise the element is removed (deleted when owning).
  int remove(long i) {
    if (i == 2147483647L || i < 0 || i >= count_) return 0;
    if (owns) delete_element(i);
    items_.erase(items_.begin() + i);
    items_.push_back(nullptr);
    --count_;
    return 1;
  }

  // Deletes the elements when owning; always empties the array (block and capacity stay).
  void flush() {
    if (owns) {
      for (long i = 0; i < count_; ++i) delete_element(i);
    }
    count_ = 0;
    cursor = 0;
  }

  // A new block of n + 1 null slots; no element is deleted (callers flush first).
  void resize(long n) {
    count_ = 0;
    cursor = 0;
    try {
      std::vector<T*> fresh(static_cast<std::size_t>(n + 1), nullptr);
      items_.swap(fresh);
    } catch (const std::exception&) {
      std::vector<T*>().swap(items_);
      report_container_memory_failure("my_ptr_vector::resize()");
    }
  }

  long count() const { return count_; }
  long capacity() const { return static_cast<long>(items_.size()); }
  long size() const { return size_; }
  long delta() const { return delta_; }
  T** data() { return items_.data(); }

  // Exchanges the whole contents (elements, shape, cursor and ownership) with `other`;
  // the elements themselves stay where they are, so pointers to them stay valid.
  void swap(my_ptr_vector& other) noexcept {
    items_.swap(other.items_);
    std::swap(size_, other.size_);
    std::swap(count_, other.count_);
    std::swap(delta_, other.delta_);
    std::swap(cursor, other.cursor);
    std::swap(owns, other.owns);
  }

  long cursor = 0;
  long owns = 1;

 private:
  bool grow() {
    try {
      items_.resize(static_cast<std::size_t>(count_ + (delta_ > 0 ? delta_ : 1)), nullptr);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  void delete_element(long i) {
    std::default_delete<T>()(items_[static_cast<std::size_t>(i)]);
    items_[static_cast<std::size_t>(i)] = nullptr;
  }

  std::vector<T*> items_;
  long size_ = 1;
  long count_ = 0;
  long delta_ = 10;
  T* dummy_ = nullptr;
};

// 1-based heapsort of a[1] to a[n] in ascending order of `less`; a[0] is never touched.
// The exact sift order matters: equal keys come out in an order later output shows.
template <class T, class Less>
void heapsort_1based(long n, T* a, Less less) {
  if (n < 2) return;
  long l = n / 2 + 1;
  long r = n;
  for (;;) {
    T v;
    if (l > 1) {
      v = a[--l];
    } else {
      v = a[r];
      a[r] = a[1];
      if (--r == 1) {
        a[1] = v;
        return;
      }
    }
    long i = l;
    long j = 2 * l;
    while (j <= r) {
      if (j < r && less(a[j], a[j + 1])) ++j;
      if (less(v, a[j])) {
        a[i] = a[j];
        i = j;
        j += j;
      } else {
        break;
      }
    }
    a[i] = v;
  }
}

// Sorts a[1] to a[n] ascending; a[0] is not touched; n below 2 does nothing.
void heapsort_doubles(long n, double* a);

// Sorts a[1] to a[n] of an array of record pointers by each record's `value`.
template <class Rec>
void heapsort_FloatsAndPops(long n, Rec** a) {
  heapsort_1based(n, a, [](const Rec* x, const Rec* y) { return x->value < y->value; });
}

template <class T>
void my_vector<T>::sort()
  requires std::is_same_v<T, double>
{
  if (count_ < 1) return;
  long smallest = 0;
  for (long i = 1; i < count_; ++i) {
    if (slots_[static_cast<std::size_t>(i)] < slots_[static_cast<std::size_t>(smallest)]) smallest = i;
  }
  std::swap(slots_[0], slots_[static_cast<std::size_t>(smallest)]);
  heapsort_doubles(count_ - 1, slots_.data());
}
