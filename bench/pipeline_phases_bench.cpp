#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/phase_clock.h"
#include "driver/program.h"
#include "heap_counter.h"

namespace fs = std::filesystem;

namespace {

// A DNA project like a simulation pipeline's: per sample, `distinct` random variants
// of one random ancestor of `sites` bases with `mutations` changes each, the first
// `distinct` sequences being these and the others copies of them.
std::string dna_project(int samples, int per_sample, int sites, int distinct, int mutations) {
  std::mt19937 rng(20240521);
  const char bases[] = "ACGT";
  std::string ancestor(static_cast<std::size_t>(sites), 'A');
  for (char& c : ancestor) c = bases[rng() % 4];
  std::ostringstream p;
  p << "[Profile]\n  Title=\"pipeline benchmark\"\n  NbSamples=" << samples
    << "\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n  MissingData='?'\n\n[Data]\n  [[Samples]]\n";
  for (int s = 1; s <= samples; ++s) {
    std::vector<std::string> variants;
    for (int d = 0; d < distinct; ++d) {
      std::string v = ancestor;
      for (int m = 0; m < mutations; ++m) v[rng() % static_cast<unsigned>(sites)] = bases[rng() % 4];
      variants.push_back(v);
    }
    p << "    SampleName=\"pop" << s << "\"\n    SampleSize=" << per_sample << "\n    SampleData={\n";
    for (int h = 0; h < per_sample; ++h) {
      const std::string& seq = h < distinct ? variants[static_cast<std::size_t>(h)]
                                            : variants[rng() % static_cast<unsigned>(distinct)];
      p << "      s" << s << "_h" << h + 1 << " 1 " << seq << "\n";
    }
    p << "    }\n";
  }
  return p.str();
}

long page_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// One pipeline call in this process (program start and exit left out), with the time
// of each phase of the run as a counter in milliseconds per call; "other" is the rest
// of the call (settings, result folder and browser, run file, clean-up). Then the heap
// allocations per call, the peak of the heap bytes a call holds at once (MB) and the
// page faults per call (memory the allocator has kept from an earlier call is not
// faulted again, so a whole process faults more: bench/pipeline_calls.sh).
// Arguments: samples, sequences per sample, TaskNumber, simulations of the tests.
void BM_PipelineCall(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  const int per_sample = static_cast<int>(state.range(1));
  const fs::path dir = fs::temp_directory_path() / ("zelsumstat_phases_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "pipeline.zep") << dna_project(samples, per_sample, 10000, per_sample * 81 / 100, 10);
  std::ofstream(dir / "zel_run.zes") << "[Setting for Calculations]\nTaskNumber=" << state.range(2)
                                     << "\nXMLOutput=0\nDeletionWeight=1\nTransitionWeight=1\nTranversionWeight=1\n"
                                        "AllowedLevelOfMissingData=0.05\nComputeTheta=11\n"
                                        "NumIterationsNeutralityTests="
                                     << state.range(3) << "\nNumSimulFuTest=" << state.range(3) << "\n";
  std::ofstream(dir / "ssdefs.txt") << "POP_LEVEL\nALL_K MEAN_K ALL_H MEAN_H ALL_S TOT_S ALL_PI ALL_TAJIMAD ALL_FUFS\n";
  const fs::path previous = fs::current_path();
  fs::current_path(dir);

  reset_phase_seconds();
  double total = 0.0;
  double allocations = 0.0, faults = 0.0;
  std::size_t peak = 0;
  for (auto _ : state) {
    std::ostringstream out, err;
    const long faults_before = page_faults();
    heap_counter_start();
    const auto start = std::chrono::steady_clock::now();
    const int status = run_program({"pipeline.zep", "out.txt", "0", "0", "run_silent"}, out, err);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const HeapCounts heap = heap_counter_read();
    faults += static_cast<double>(page_faults() - faults_before);
    allocations += static_cast<double>(heap.allocations);
    peak = std::max(peak, heap.peak_bytes);
    if (status != 0) state.SkipWithError("the call failed");
  }
  const double calls = static_cast<double>(state.iterations());
  double phases = 0.0;
  for (std::size_t p = 0; p < phase_count; ++p) {
    const double s = phase_seconds()[p];
    phases += s;
    state.counters[phase_name(static_cast<Phase>(p))] = 1000.0 * s / calls;
  }
  state.counters["other"] = 1000.0 * (total - phases) / calls;
  state.counters["allocations"] = allocations / calls;
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["page_faults"] = faults / calls;

  fs::current_path(previous);
  fs::remove_all(dir);
}
// The call of one sample of 100 sequences of 10 kb (81 distinct), standard and
// molecular diversity and Tajima's D (TaskNumber 67) without simulations; the same with
// Tajima's and Fu's tests of 1,000 simulations each; ten samples of 200 sequences.
BENCHMARK(BM_PipelineCall)
    ->Args({1, 100, 67, 0})
    ->Args({1, 100, 67 + 16384, 1000})
    ->Args({10, 200, 67, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
