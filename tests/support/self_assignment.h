#pragma once

namespace zeltest {

// `x = x` as code meets it through an alias: the self-assignment a test means to make,
// which written out plainly a compiler takes for a slip.
template <class T>
void assign_to_itself(T& x) {
  T& same = x;
  x = same;
}

}  // namespace zeltest
