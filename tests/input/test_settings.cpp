/*
 * Checks the life of a settings object: fresh defaults, reset, assignment, destruction, and the
 * handling of counts below 1. Fields with a key are reached through find_settings_key, whose entry
 * holds a pointer to member in a variant, so one table of names and numbers covers fields of
 * several types. Other fields are checked directly. Assignment separates the options and texts,
 * which are copied, from the state of a run, which is not.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <variant>

#include "core/message_log.h"
#include "input/settings.h"
#include "input/settings_keys.h"
#include "support/run_binary.h"

namespace {

// The value of a keyed field as a double, for table comparisons.
double field_value(const settings& www, const char* key) {
  const SettingsKey* entry = find_settings_key(key);
  EXPECT_NE(entry, nullptr) << key;
  return std::visit(
      [&](auto member) -> double {
        // The variant holds a pointer to member, not a value, so the same entry can read the field
        // of whichever settings object is passed in.
        const auto& value = www.*member;
        // A text counts as its length, and a bool as 0 or 1. The branch must be if constexpr,
        // because a cast from std::string to double would not compile even if it were never
        // reached.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, std::string>)
          return static_cast<double>(value.size());
        else
          return static_cast<double>(value);
      },
      entry->field);
}

TEST(Settings, FreshDefaults) {
  const settings www;
  // The comparison below is exact, with no tolerance, so a default that differs in its last bit
  // fails.
  const std::pair<const char*, double> defaults[] = {
      {"TaskNumber", 0},
      {"XMLOutput", 1},
      {"zelmcore64", 1},
      {"DeletionWeight", 1.0},
      {"AllowedLevelOfMissingData", 0.05},
      {"MarkovChainStepsHW", 1000000},
      {"MarkovChainDememorisationStepsHW", 100000},
      {"SignificanceLevelHW", 2},
      {"MarkovChainStepsLD", 100000},
      {"MarkovChainDememorisationStepsLD", 1000},
      {"SignificanceLevelLD", 0.05},
      {"InitialCondEMLD", 2},
      {"NumBootExpDem", 100},
      {"InitialConditionsEM", 50},
      {"MaximumNumOfIterationsEM", 1000},
      {"NumInitCondBootstrapEM", 10},
      {"EpsilonValue", 1e-7},
      {"FrequencyThreshold", 1e-5},
      {"ComputeDistanceMatrixAMOVA", 1},
      {"NumPermutationsFST", 100},
      {"FSTSignifLevel", 0.05},
      {"NumPermMantel", 1000},
      {"NumPermutationsAMOVA", 1000},
      {"NumPermutPopDiff", 100000},
      {"NumDememoPopDiff", 10000},
      {"SignLevelPopDiff", 0.05},
      {"PrintHistoPopDiff", 1},
      {"NumberOfDemesForFDist2", 100},
      {"NumberOfGroupsForFDist2", 10},
      {"NumberOfSimsForFDist2", 20000},
      {"TargetHetHighBound", 1.0},
      {"NumIterationsNeutralityTests", 1000},
      {"NumSimulFuTest", 1000},
      {"NumOfGroups", 1},
      {"DiffusionMode", 2},
      {"EMWinSize", 1},
      {"GibbsBurnIn", 100000},
      {"GibbsSamplingInterval", 500},
      {"GibbsNumSamples", 2000},
      {"GibbsAlphaInitValue", 0.01},
      {"GibbsEpsilonValue", 0.01},
      {"GibbsHetSiteInfluenceZone", 5},
      {"KeepNullDistrib", 0},
      {"ComputeTheta", 0},
  };
  for (const auto& [key, expected] : defaults) EXPECT_EQ(field_value(www, key), expected) << key;
  EXPECT_EQ(www.EstimateHaplotypeFreqs, 1);
  EXPECT_EQ(www.AppendTextOutputs, 1);
  EXPECT_EQ(www.FstAuxReal3, 10000.0);
  EXPECT_EQ(www.PopDiffAuxInt, 30);
  EXPECT_EQ(www.LdDistFileName, "ld_dis.xl");
  EXPECT_EQ(www.AuxText, "none");
  EXPECT_EQ(www.ResultStream, nullptr);
  EXPECT_TRUE(www.ResultDir.empty());
  EXPECT_TRUE(www.SimFileNameForFDist2.empty());
}

TEST(Settings, ResetRestoresDefaultsWithPhaseDependentSteps) {
  settings www;
  // Every field set here differs from its default, so a reset that skipped one would show.
  www.TaskNumber = 99;
  www.NumPermutationsAMOVA = 5;
  www.LdDistFileName = "/x.res/ld_dis.xl";
  www.StopFlag = 1;
  www.GenotypicData = 1;
  // Genotypic data with unknown phase gives 1000 LD steps, and known phase gives 100000, so reset
  // has to use these two fields when it picks the default.
  www.GameticPhase = 0;
  www.reset();
  EXPECT_EQ(www.TaskNumber, 0);
  EXPECT_EQ(www.NumPermutationsAMOVA, 1000);
  EXPECT_EQ(www.LdDistFileName, "ld_dis.xl");
  EXPECT_EQ(www.StopFlag, 0);
  EXPECT_EQ(www.MarkovChainStepsLD, 1000);
  www.GameticPhase = 1;
  www.reset();
  EXPECT_EQ(www.MarkovChainStepsLD, 100000);
}

TEST(Settings, CopyTakesOptionsAndTextsButNotRunState) {
  settings source;
  source.TaskNumber = 512;
  source.SignificanceLevelLD = 0.01;
  source.ComputeMissDataFreq = true;
  source.ResultDir = "/data/run.res/";
  source.TreeFileName = "/data/run.res/run_tree.htm";
  source.StopFlag = 1;
  source.AuxByte = 7;
  // The stream is never opened, since only its address matters to the check.
  std::fstream stream;
  source.ResultStream = &stream;
  BatchSummaryStreams call;
  call.switches.theta = 1;
  // attach_batch keeps the address of call instead of copying it, as the identity check below
  // shows, so call has to live as long as the batch is used.
  source.attach_batch(call);
  settings target;
  target = source;
  EXPECT_EQ(target.TaskNumber, 512);
  EXPECT_EQ(target.SignificanceLevelLD, 0.01);
  EXPECT_TRUE(target.ComputeMissDataFreq);
  EXPECT_EQ(target.ResultDir, "/data/run.res/");
  EXPECT_EQ(target.TreeFileName, "/data/run.res/run_tree.htm");
  // These fields were 1, 7 and a stream address in the source. The target still has the values of
  // a fresh object, so the copy does not stop early or write into the source's result file.
  EXPECT_EQ(target.StopFlag, 0);
  EXPECT_EQ(target.AuxByte, 0);
  EXPECT_EQ(target.ResultStream, nullptr);
  // The batch files are the call's: the copy keeps its own, every switch off, so that
  // its analyses add no row to the call's files.
  EXPECT_EQ(&source.batch(), &call);
  EXPECT_NE(&target.batch(), &call);
  EXPECT_EQ(target.batch().switches.theta, 0);
}

// Phase files are closed (and so flushed) with the settings even when the option that
// created them has been switched off since.
TEST(Settings, DestructorClosesPhaseFilesWhateverTheOption) {
  // The folder is declared outside the inner block, so it outlives the settings object and the
  // file can still be read after the destructor has run.
  zeltest::TempDir dir;
  const auto path = dir.path() / "phase0.zep";
  {
    settings www;
    www.GibbsOutputGamPhase = 1;
    www.PhaseOutputStreams.push_back(std::make_unique<settings::PhaseOutputFile>());
    www.PhaseOutputStreams.back()->stream.open(path);
    www.PhaseOutputFileNames.push_back(path.string());
    // Ten characters fit in the stream's buffer and nothing here flushes them, so they may reach
    // the disk only when the stream is closed.
    www.PhaseOutputStreams.back()->stream << "phase data";
    www.GibbsOutputGamPhase = 0;
  }
  EXPECT_EQ(zeltest::read_file(path), "phase data");
}

TEST(Settings, UsableCountTreatsValuesBelowOneAsNoStepsWithALogLine) {
  std::ostringstream log;
  // log_stream is a global pointer, so it is restored before the local log goes out of scope;
  // otherwise later messages would go to a destroyed stream.
  std::ostream* saved = log_stream;
  log_stream = &log;
  // A usable count passes through without a message. Both 0 and -5 come back as 0, and the log
  // line keeps the number as it was given.
  EXPECT_EQ(settings::usable_count(2000, "GibbsNumSamples"), 2000);
  EXPECT_EQ(log.str(), "");
  EXPECT_EQ(settings::usable_count(0, "GibbsNumSamples"), 0);
  EXPECT_EQ(settings::usable_count(-5, "NumPermutationsAMOVA"), 0);
  log_stream = saved;
  EXPECT_EQ(log.str(),
            "\tSetting GibbsNumSamples=0 is below 1: nothing is run for it\n"
            "\tSetting NumPermutationsAMOVA=-5 is below 1: nothing is run for it\n");
}

}  // namespace
