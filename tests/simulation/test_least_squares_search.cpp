#include <gtest/gtest.h>

#include <map>
#include <span>
#include <vector>

#include "simulation/least_squares_search.h"

namespace {

// A search on a line of numbered points: from each point it ends at a given point,
// converged or not; the SSD of each point is given.
struct ScriptedEnd {
  int to;
  int converged;
};

struct Script {
  std::map<int, ScriptedEnd> ends;  // from -> end
  std::map<int, double> ssd;        // point -> SSD
};

struct Outcome {
  int at;
  int converged;
  double ssd;
};

Outcome run_script(const Script& script, std::vector<int> starts) {
  int p = -1;
  auto search = [&](int) {
    LeastSquareFit end;
    const auto it = script.ends.find(p);
    if (it == script.ends.end()) {
      end.converged = 1;  // no move: the steps shrink where it stands
      return end;
    }
    p = it->second.to;
    end.converged = it->second.converged;
    end.iterations = 3;
    return end;
  };
  auto ssd_now = [&] { return script.ssd.at(p); };
  const LeastSquareFit fit = search_from_starts(p, std::span<const int>(starts), search, ssd_now, 2000);
  return {p, fit.converged, fit.ssd};
}

}  // namespace

// Points 0 and 10 are the starts: 0 ends converged at 1, 10 at 11 without convergence.
// The lowest end, 1, is searched again: to 2 (converged, lower), then on to 3, whose
// search ran away. Where 3 lies decides the fit.
TEST(SearchFromStarts, ALastSearchWithoutConvergenceDoesNotUndoALowerConvergedEnd) {
  struct Case {
    const char* what;
    double ssd_of_runaway_end;
    Outcome expected;
  };
  const Case cases[] = {
      {"ran away uphill (a partner dragged along)", 0.45, {2, 1, 0.40}},
      {"ran away on the level", 0.40, {2, 1, 0.40}},
      {"ran away below every converged end", 0.39, {3, 0, 0.39}},
  };
  for (const Case& c : cases) {
    Script script;
    script.ends = {{0, {1, 1}}, {10, {11, 0}}, {1, {2, 1}}, {2, {3, 0}}};
    script.ssd = {{0, 0.9}, {1, 0.5}, {2, 0.40}, {3, c.ssd_of_runaway_end}, {10, 0.9}, {11, 0.7}};
    const Outcome o = run_script(script, {0, 10});
    EXPECT_EQ(o.at, c.expected.at) << c.what;
    EXPECT_EQ(o.converged, c.expected.converged) << c.what;
    EXPECT_DOUBLE_EQ(o.ssd, c.expected.ssd) << c.what;
  }
}

// The flag is that of the end the fit stands on: a start whose own search did not
// converge, taken up again to a converged end, converged; a converged start whose search
// from its end runs away below it did not.
TEST(SearchFromStarts, ConvergedIsThatOfTheEndTheFitStandsOn) {
  Script unconverged_start;
  unconverged_start.ends = {{0, {1, 0}}, {1, {2, 1}}};
  unconverged_start.ssd = {{0, 0.9}, {1, 0.5}, {2, 0.4}};
  const Outcome a = run_script(unconverged_start, {0});
  EXPECT_EQ(a.at, 2);
  EXPECT_EQ(a.converged, 1);

  Script runaway_below;
  runaway_below.ends = {{0, {1, 1}}, {1, {2, 0}}};
  runaway_below.ssd = {{0, 0.9}, {1, 0.5}, {2, 0.3}};
  const Outcome b = run_script(runaway_below, {0});
  EXPECT_EQ(b.at, 2);
  EXPECT_EQ(b.converged, 0);
  EXPECT_DOUBLE_EQ(b.ssd, 0.3);
}
