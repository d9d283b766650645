#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/message_log.h"
#include "core/ran3.h"
#include "simulation/tree.h"
#include "support/run_binary.h"

namespace simtest {

// Seeds the generator with a fixed seed (the seeding call's own value is spent).
inline void seed_ran3(long seed) {
  long s = -seed;
  ran3(&s);
}

// The next `count` values of the generator after seed_ran3(seed).
inline std::vector<double> reference_draws(long seed, int count) {
  seed_ran3(seed);
  std::vector<double> v;
  long s = 1;
  for (int i = 0; i < count; ++i) v.push_back(ran3(&s));
  return v;
}

inline double next_draw() {
  long s = 1;
  return ran3(&s);
}

// Captures the message log in a file of its own while alive.
class LogCapture {
 public:
  LogCapture() : file_(dir_.path() / "log.txt") { message_log.open(file_.string().c_str(), false); }
  // Opening a file that cannot exist disables the log again, so that a test run after
  // this one in the same process finds no log open.
  ~LogCapture() {
    message_log.close();
    message_log.open((dir_.path() / "missing" / "log.txt").string().c_str(), false);
    message_log.reset_counters();
  }
  std::string text() {
    log_stream->flush();
    return zeltest::read_file(file_);
  }

 private:
  zeltest::TempDir dir_;
  std::filesystem::path file_;
};

// Every node below the root reached exactly once, children younger than
// their parent and pointing back to it.
inline bool is_valid_genealogy(TTree& tree) {
  const int n = tree.sample_size();
  std::vector<int> seen(static_cast<std::size_t>(2 * n - 1), 0);
  std::vector<TNode*> stack{tree.root()};
  if (tree.root()->ancestor != nullptr) return false;
  while (!stack.empty()) {
    TNode* x = stack.back();
    stack.pop_back();
    const long idx = x - &tree.node(0);
    if (idx < 0 || idx >= 2 * n - 1 || seen[static_cast<std::size_t>(idx)]++) return false;
    if ((x->left == nullptr) != (x->right == nullptr)) return false;
    if (x->left == nullptr) {
      if (idx >= n) return false;
      continue;
    }
    for (TNode* c : {x->left, x->right}) {
      if (c->ancestor != x || c->time > x->time) return false;
      stack.push_back(c);
    }
  }
  for (int s : seen) {
    if (s != 1) return false;
  }
  return true;
}

// Sum over the harmonic series 1/i (power 1) or 1/i^2 for i = 1 .. m.
inline double harmonic(int m, int power) {
  double s = 0.0;
  for (int i = 1; i <= m; ++i) s += power == 1 ? 1.0 / i : 1.0 / (static_cast<double>(i) * i);
  return s;
}

}  // namespace simtest
