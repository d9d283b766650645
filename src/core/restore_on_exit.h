#pragma once

#include <tuple>

// Keeps the values of some fields and puts them back when it goes out of scope, on
// every way out (return, error path or exception). Used around the settings that a
// step changes for its own work only.
template <class... T>
class RestoreOnExit {
 public:
  explicit RestoreOnExit(T&... fields) : fields_(fields...), saved_(fields...) {}
  ~RestoreOnExit() { fields_ = saved_; }
  RestoreOnExit(const RestoreOnExit&) = delete;
  RestoreOnExit& operator=(const RestoreOnExit&) = delete;

 private:
  std::tuple<T&...> fields_;
  std::tuple<T...> saved_;
};
