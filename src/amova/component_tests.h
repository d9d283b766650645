#pragma once

#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include "amova/null_distribution_file.h"
#include "amova/permutation_test.h"
#include "core/message_log.h"

class Amova;

// The permutation tests of the variance components of one design run: each test
// shuffles the data again and again from where the design left it, recomputes one
// component, counts the permuted values against the observed one, keeps the null
// distribution in the result record, and writes its file and its significance lines.

struct ComponentTest {
  char component = 'a';  // 'a' to 'd': Va to Vd, its null distribution and file
  Tail tail = Tail::upper;
  double observed = 0.0;
  const char* label = "";  // first of the three significance lines
  // Report when the settings name no null-distribution file for the component.
  MessageType missing_name_type = WARNING;
  // Keep the arrangement of populations among groups of every permutation: the file
  // then holds the arrangements in the order of their values.
  bool arrangements = false;
};

class ComponentTestRunner {
 public:
  // `location` names the design in its reports; the progress counter grows by
  // `progress_step` every 100 permutations.
  ComponentTestRunner(Amova& a, const char* location, double progress_step);

  // Plans the permutations (the analysis's count becomes the count run) and empties the
  // result record's null distributions of `components` ("abc", ...) with room for them.
  // False after a report when the work arrays cannot be had.
  bool prepare(std::string_view components);
  const PermutationPlan& plan() const { return plan_; }

  // Runs one test: `permuted` shuffles the data and returns the statistic of the new
  // arrangement. The P-value, or nothing when the test was stopped or failed (the
  // failure reported).
  template <class Permuted>
  std::optional<double> run(const ComponentTest& test, Permuted permuted) {
    if (!begin(test)) return std::nullopt;
    for (long long i = 0; i < plan_.count; ++i)
      if (!add(i, permuted())) return std::nullopt;
    return finish();
  }

  // A finished test's null distribution in ascending order (empty if it did not run).
  const std::vector<double>& sorted_values(char component) const;

 private:
  // False after a report when the test's work arrays cannot be had.
  bool begin(const ComponentTest& test);
  // Counts and keeps one permuted value; false when the test must end.
  bool add(long long permutation, double value);
  std::optional<double> finish();
  void sort_arrangements();
  void write_null_file(long long ms);
  std::vector<my_string> population_names() const;

  Amova& a_;
  const char* location_;
  double progress_step_;
  PermutationPlan plan_;
  ComponentTest test_;
  std::optional<PermutationTally> tally_;
  std::clock_t start_ = 0;
  bool heading_written_ = false;
  std::vector<double> values_[4];
  std::vector<FloatsAndPops> records_;
  std::vector<const FloatsAndPops*> sorted_records_;
};
