/*
 * Runs permutation tests of variance components and keeps their null distributions. prepare() must
 * come first, since it fixes the number of permutations and makes room for the values. A run then
 * goes through begin(), add() once per permuted value, and finish(), for one component at a time.
 * The values go to a work array per component, which finish() sorts, and also to the result record
 * if there is one. finish() writes the null file and the significance lines and returns the
 * P-value.
 */
#include "amova/component_tests.h"

#include <cstdint>
#include <new>
#include <string>

#include "amova/amova.h"
#include "amova/one_group_report.h"
#include "amova/permutation_memory.h"
#include "core/elapsed_ms.h"
#include "core/progress.h"
#include "input/settings.h"
#include "popdata/population.h"
#include "samples/samples.h"

namespace {

const char* const permute_location = "AMOVA::..__PERMUTE";

// Maps 'a' to 'd' onto 0 to 3, the places of values_; another letter would index outside that
// array.
std::size_t slot(char component) { return static_cast<std::size_t>(component - 'a'); }

my_vector<double>* record_values(AMOVA_result* record, char component) {
  if (!record) return nullptr;
  switch (component) {
    case 'a': return &record->null_va;
    case 'b': return &record->null_vb;
    case 'c': return &record->null_vc;
    default: return &record->null_vd;
  }
}

const std::string& file_name(const settings& www, char component) {
  switch (component) {
    case 'a': return www.NullDistribFileVa;
    case 'b': return www.NullDistribFileVb;
    case 'c': return www.NullDistribFileVc;
    default: return www.NullDistribFileVd;
  }
}

MessageCode missing_name_code(char component) {
  switch (component) {
    case 'a': return MessageCode::missing_file_var_a_null_distribution;
    case 'b': return MessageCode::missing_file_var_b_null_distribution;
    case 'c': return MessageCode::missing_file_var_c_null_distribution;
    default: return MessageCode::missing_file_var_d_null_distribution;
  }
}

}  // namespace

ComponentTestRunner::ComponentTestRunner(Amova& a, const char* location, double progress_step)
    : a_(a), location_(location), progress_step_(progress_step) {}

bool ComponentTestRunner::prepare(std::string_view components) {
  plan_ = plan_permutations(a_.num_permutations);
  // Each permutation keeps a value of each component, twice with a record of the results.
  std::string tests = components.size() == 1 ? "the permutation test of " : "the permutation tests of ";
  // The first name follows the space that ends the text and later ones get a comma: "abc" gives
  // "the permutation tests of Va, Vb, Vc".
  for (const char c : components) tests += std::string(tests.back() == ' ' ? "" : ", ") + "V" + c;
  // With three components, a result record and 8-byte doubles this is 3 * 2 * 8 = 48 bytes per
  // permutation.
  const std::uint64_t per_permutation = components.size() * (a_.result ? 2 : 1) * sizeof(double);
  if (!permutation_values_fit(a_.www, plan_, per_permutation, tests)) {
    a_.num_permutations = 0;
    return false;
  }
  a_.num_permutations = plan_.count;
  try {
    for (const char c : components) values_[slot(c)].reserve(static_cast<std::size_t>(plan_.count) + 1);
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, location_, MessageCode::not_enough_memory);
    return false;
  }
  for (const char c : components)
    if (my_vector<double>* record = record_values(a_.result, c)) record->resize(plan_.count);
  return true;
}

const std::vector<double>& ComponentTestRunner::sorted_values(char component) const {
  return values_[slot(component)];
}

bool ComponentTestRunner::begin(const ComponentTest& test) {
  test_ = test;
  // Only this component's values are dropped; those of tests run earlier stay readable through
  // sorted_values().
  values_[slot(test.component)].clear();
  records_.clear();
  try {
    tally_.emplace(plan_, test.tail);
    if (test.arrangements) records_.reserve(static_cast<std::size_t>(plan_.count));
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, location_, MessageCode::not_enough_memory);
    return false;
  }
  start_ = std::clock();
  return true;
}

bool ComponentTestRunner::add(long long permutation, double value) {
  tally_->add(permutation, value, test_.observed);
  bool stored = true;
  try {
    values_[slot(test_.component)].push_back(value);
    if (test_.arrangements) {
      // The arrangement is the order of pops_by_index at this moment, saved as population numbers
      // because a later shuffle may change that order.
      FloatsAndPops entry{value, {}};
      entry.pops.reserve(a_.pops_by_index.size());
      for (const Population* p : a_.pops_by_index) entry.pops.push_back(p->number);
      records_.push_back(std::move(entry));
    }
  } catch (const std::bad_alloc&) {
    stored = false;
  }
  // Skipped once storing has failed, so the single report below covers both cases; a 0 from the
  // record's add() counts as a failure.
  if (my_vector<double>* record = record_values(a_.result, test_.component); stored && record)
    stored = record->add(value) != 0;
  if (!stored) {
    message_log.report(ERROR, permute_location, MessageCode::not_enough_memory);
    return false;
  }
  // This holds at permutation 0 too: 1000 permutations give 10 steps, at 0, 100 and so on up to
  // 900. The stop flag is read only here, so a stop may wait for up to 100 more permutations, and
  // it ends the test without a report.
  if (permutation % 100 == 0) {
    progress_done += progress_step_;
    update_progress();
    if (a_.www.StopFlag) return false;
  }
  return true;
}

std::optional<double> ComponentTestRunner::finish() {
  std::vector<double>& values = values_[slot(test_.component)];
  sort_null_values(values);
  if (test_.arrangements) sort_arrangements();
  const long long ms = elapsed_ms(start_);

  // Without a file name the test gives no P-value and no significance lines, even when
  // KeepNullDistrib is off. The values are sorted by then and can still be read.
  if (file_name(a_.www, test_.component).empty()) {
    message_log.report(test_.missing_name_type, location_, missing_name_code(test_.component));
    return std::nullopt;
  }
  if (a_.www.KeepNullDistrib) write_null_file(ms);

  std::ostream* out = a_.www.ResultStream;
  if (a_.print_flag && out) {
    if (!heading_written_) write_significance_heading(*out, plan_.count);
    heading_written_ = true;
    write_significance_lines(*out, *tally_, test_.label);
  }
  return tally_->p_value();
}

void ComponentTestRunner::sort_arrangements() {
  sorted_records_.clear();
  // These point into records_, which must not grow or be cleared while they are in use; sorting
  // pointers leaves the entries where they are.
  for (const FloatsAndPops& entry : records_) sorted_records_.push_back(&entry);
  sort_arrangements_by_value(sorted_records_);
}

void ComponentTestRunner::write_null_file(long long ms) {
  const std::string& name = file_name(a_.www, test_.component);
  const NullFileHead head{a_.start_time.str(), plan_.count, ms, test_.component};
  bool written = false;
  if (test_.arrangements) {
    std::vector<int> group_sizes;
    for (const auto& list : a_.group_lists) group_sizes.push_back(static_cast<int>(list.size()));
    written = write_arrangements_null_file(name, head, population_names(), sorted_records_, group_sizes);
  } else if (test_.component == 'a') {
    written = write_va_null_file(name, head, population_names(), values_[slot('a')]);
  } else {
    written = write_values_null_file(name, head, values_[slot(test_.component)]);
  }
  if (written) {
    *log_stream << "\t\tdone ! (" << ms << " ms)" << "\tResults in file : \"" << name << "\"\n";
  } else {
    *log_stream << "\t\tThe null distribution could not be written to \"" << name << "\"\n";
    // A failed write is only warned about: finish() goes on to the significance lines and the
    // P-value.
    message_log.report(WARNING, location_, missing_name_code(test_.component));
  }
}

std::vector<my_string> ComponentTestRunner::population_names() const {
  // The project's first samples, as many as the structure holds.
  std::vector<my_string> names;
  // An empty place in the samples gives an empty name, so later names keep their positions.
  for (long i = 0; i < static_cast<long>(a_.pops_by_index.size()) && i < a_.samples.populations.count(); ++i)
    names.push_back(a_.samples.populations[i] ? a_.samples.populations[i]->name : my_string());
  return names;
}
