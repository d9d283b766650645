/*
 * Draws pseudo-random numbers from one table that all callers share, so a draw by one moves the
 * sequence on for the others. A negative seed fills the table anew; after that each draw subtracts
 * two entries, stores the difference in place of the first and scales it to a double. The state
 * has no lock, so calls must not overlap in time.
 */
#include "core/ran3.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <ostream>

#include "core/message_log.h"
#include "core/seed_record.h"

namespace {

constexpr long MBIG = 1000000000L;
constexpr long MSEED = 161803398L;
constexpr long MZ = 0;
constexpr double FAC = 1.0e-9;

struct Ran3State {
  long ma[56] = {};
  int inext = 0;
  int inextp = 0;
  int initialised = 0;
};

Ran3State state;
long fixed_seed = 0;

void seed_table(long idum) {
  state.initialised = 1;
  long mj = (MSEED - (idum < 0 ? -idum : idum)) % MBIG;
  state.ma[55] = mj;
  long mk = 1;
  for (int i = 1; i <= 54; ++i) {
    // 21 shares no factor with 55, so the entries 1 to 54 are each set once, in scattered order:
    // 21, 42, 8 and so on.
    int ii = (21 * i) % 55;
    state.ma[ii] = mk;
    mk = mj - mk;
    if (mk < MZ) mk += MBIG;
    mj = state.ma[ii];
  }
  // Four passes of subtraction mix the entries before the first draw.
  for (int k = 1; k <= 4; ++k) {
    for (int i = 1; i <= 55; ++i) {
      state.ma[i] -= state.ma[1 + (i + 30) % 55];
      if (state.ma[i] < MZ) state.ma[i] += MBIG;
    }
  }
  // next_raw steps both places before it uses them, so the first draw takes entry 1 less entry 32.
  state.inext = 0;
  state.inextp = 31;
}

// One step of the subtractive generator: the next value in [0, MBIG).
inline long next_raw() {
  if (++state.inext == 56) state.inext = 1;
  if (++state.inextp == 56) state.inextp = 1;
  long mj = state.ma[state.inext] - state.ma[state.inextp];
  // A negative difference wraps by the modulus: 5 less 8 gives 999999997.
  if (mj < MZ) mj += MBIG;
  state.ma[state.inext] = mj;
  return mj;
}

// Clock-based seed, always negative so that it really re-seeds the generator.
long negative_clock_seed() {
  const double c = static_cast<double>(std::clock());
  // With this fixed start x is the same at each call; the clocks alone vary the seed.
  std::srand(1);
  const long x = std::rand() % 1000;
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const long long us_total = std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count();
  const double s = static_cast<double>(us_total / 1000000);
  const double us = static_cast<double>(us_total % 1000000);
  const double xd = static_cast<double>(x);
  const long long v = static_cast<long long>(xd * (c - xd) + std::fmod(s, 1000.0) * us);
  // The remainder stays below 2000000 in size, within the range that seed_table can subtract from
  // MSEED.
  long seed = static_cast<long>(v % (2000000 - x));
  if (seed > 0) seed = -seed;
  return seed == 0 ? -1 : seed;
}

}  // namespace

double ran3(long* idum) {
  if (*idum < 0 || state.initialised == 0) {
    seed_table(*idum);
    *idum = 1;
  }
  const double value = static_cast<double>(next_raw()) * FAC;
  if (value >= 1.0) *log_stream << " ** strange ran3:" << value << std::endl;
  return value;
}

void ran3_fill(long* idum, std::span<double> out) {
  if (out.empty()) return;
  out[0] = ran3(idum);  // seeds when asked to
  // The table is seeded by now, so the other draws can skip ran3's test.
  for (std::size_t i = 1; i < out.size(); ++i) out[i] = static_cast<double>(next_raw()) * FAC;
}

std::string initialize_ran3(long* seed) {
  std::string unwritten;
  if (*seed >= 0) {
    long lidum = fixed_seed < 0 ? fixed_seed : negative_clock_seed();
    *log_stream << "Random number generator initialized with lidum=" << lidum << std::endl;
    unwritten = write_seed_record("Random number generator initialized with lidum=" + std::to_string(lidum) + "\n");
    ran3(&lidum);
  } else if (*seed >= -MSEED) {
    // ran3 sets its argument to 1 when it seeds, so it is given a copy.
    long copy = *seed;
    ran3(&copy);
    *log_stream << "Random generator initialized with seed=" << *seed << std::endl;
  } else {
    message_log.report(WARNING, "initialize_ran3(const int seed) ",
                       MessageCode::given_seed_too_large_initializing_ran3);
    long lidum = negative_clock_seed();
    ran3(&lidum);
  }
  return unwritten;
}

long random_index(long* n) {
  // The seed argument is a copy: a first, seeding draw must not overwrite the caller's n.
  long seed = *n;
  long r = static_cast<long>(ran3(&seed) * static_cast<double>(*n));
  return r == *n ? *n - 1 : r;
}

void random_int_vector(int* v, const int& n) {
  // A 1 draws on without re-seeding; only a generator never seeded takes it as its seed.
  long seed = 1;
  for (int k = 0; k < n; ++k) v[k] = static_cast<int>(ran3(&seed) * n);
}

void set_ran3_fixed_seed(long seed) { fixed_seed = seed < 0 ? seed : 0; }
