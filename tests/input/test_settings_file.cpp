#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "input/settings.h"
#include "input/settings_file.h"
#include "input/settings_keys.h"
#include "support/run_binary.h"

namespace {

class SettingsFile : public ::testing::Test {
 protected:
  // Reads `content` as a settings file into `www`.
  void read_text(const std::string& content) { www.read(my_string(write_file(content))); }
  std::string write_file(const std::string& content) {
    std::ofstream(path_, std::ios::binary) << content;
    return path_.string();
  }
  std::string write_text() {
    www.write(my_string(path_.string()));
    return zeltest::read_file(path_);
  }

  zeltest::TempDir dir_;
  std::filesystem::path path_ = dir_.path() / "zel_run.zes";
  settings www;
};

TEST_F(SettingsFile, MissingKeysTakeTheirDefaultsBeforeTheEmGroupAndKeepTheEmGroup) {
  www.GibbsNumSamples = 77;
  www.EMWinSize = 3;
  www.DeletionWeight = 0.25;
  www.NumPermutationsAMOVA = 5;
  const std::vector<std::string> missing =
      www.read(my_string(write_file("TaskNumber=2\nXMLOutput=0\n"))).missing_keys;
  EXPECT_EQ(www.TaskNumber, 2);
  EXPECT_EQ(www.XMLOutput, 0);
  // Without the three weights every DNA distance would be 0.
  EXPECT_EQ(www.DeletionWeight, 1.0);
  EXPECT_EQ(www.TransitionWeight, 1.0);
  EXPECT_EQ(www.TranversionWeight, 1.0);
  EXPECT_EQ(www.NumPermutationsAMOVA, 1000);
  EXPECT_EQ(www.MarkovChainStepsHW, 1000000);
  EXPECT_EQ(www.MarkovChainStepsLD, 100000);
  EXPECT_EQ(www.SignificanceLevelLD, 0.05);
  EXPECT_EQ(www.AllowedLevelOfMissingData, 0.05);
  EXPECT_EQ(www.NumSimulFuTest, 1000);
  EXPECT_EQ(www.PrintHistoPopDiff, 1);
  EXPECT_EQ(www.NumOfGroups, 1);
  EXPECT_EQ(www.GibbsNumSamples, 77);
  EXPECT_EQ(www.EMWinSize, 3);
  EXPECT_EQ(www.GibbsBurnIn, 100000);
  EXPECT_EQ(www.EstimateHaplotypeFreqs, 0);
  // The missing keys the writer writes, in reading order; not the ten it never writes.
  EXPECT_EQ(missing.size(), 115u);
  ASSERT_GE(missing.size(), 3u);
  EXPECT_EQ(missing[0], "zelmcore64");
  EXPECT_EQ(missing[1], "DeletionWeight");
  EXPECT_EQ(missing.back(), "GibbsOutputGamPhase");
  for (const char* never : {"IsFontKnown", "NumOfGroups", "EMEstimHaplFreqs", "EMWinSize"})
    EXPECT_EQ(std::find(missing.begin(), missing.end(), never), missing.end()) << never;
}

TEST_F(SettingsFile, MissingLdChainStepsFollowTheProfileCopies) {
  // With unknown gametic phase the LD test is a permutation test: its default is 1000.
  www.GenotypicData = 1;
  www.GameticPhase = 0;
  read_text("TaskNumber=16\n");
  EXPECT_EQ(www.MarkovChainStepsLD, 1000);
  www.GameticPhase = 1;
  read_text("TaskNumber=16\n");
  EXPECT_EQ(www.MarkovChainStepsLD, 100000);
}

TEST_F(SettingsFile, MissingLdChainStepsFollowTheProjectBeingRun) {
  // The file is read before the project: the default is settled when the run takes the
  // project's GenotypicData and GameticPhase; a value the file gives stays.
  struct Case {
    const char* file;
    int genotypic;
    int phase;
    long expected;
  };
  const std::vector<Case> cases = {
      {"TaskNumber=16\n", 1, 0, 1000},
      {"TaskNumber=16\n", 1, 1, 100000},
      {"TaskNumber=16\n", 0, 0, 100000},
      {"TaskNumber=16\nMarkovChainStepsLD=250\n", 1, 0, 250},
      {"TaskNumber=16\nMarkovChainStepsLD=250\n", 0, 1, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.genotypic) + std::to_string(c.phase));
    www.GenotypicData = 0;
    www.GameticPhase = 0;
    read_text(c.file);
    www.take_profile(c.genotypic, c.phase);
    EXPECT_EQ(www.GenotypicData, c.genotypic);
    EXPECT_EQ(www.GameticPhase, c.phase);
    EXPECT_EQ(www.MarkovChainStepsLD, c.expected);
  }
}

TEST_F(SettingsFile, MissingFileGivesTheDefaults) {
  www.GibbsNumSamples = 77;
  www.TaskNumber = 4;
  const std::vector<std::string> missing =
      www.read(my_string((dir_.path() / "absent.zes").string())).missing_keys;
  EXPECT_EQ(www.TaskNumber, 0);
  EXPECT_EQ(www.XMLOutput, 1);
  EXPECT_EQ(www.NumPermutationsAMOVA, 1000);
  EXPECT_EQ(www.GibbsNumSamples, 77);
  EXPECT_EQ(missing.size(), 117u);
}

// Which line supplies a key: the first whose text before its first '=' is the key,
// with a value after that '=' within the first 100 characters; never a comment line.
TEST_F(SettingsFile, FirstMatchingLineSuppliesTheValue) {
  const std::string padding_to_99(99 - std::string("TaskNumber").size(), ' ');
  std::string filler;
  for (int i = 0; i < 1999; ++i) filler += "filler line\n";
  struct Case {
    std::string content;
    long task_number;
  } cases[] = {
      {"#TaskNumber=8\nTaskNumber=2\n", 2},  // comment lines are never key lines
      {"  # TaskNumber=8\n", 0},
      {"TaskNumber\nTaskNumber=\nTaskNumber=4\n", 4},
      {"TaskNumber=1e3\n", 1000},
      {"TaskNumber = 7\n", 7},
      {" \tTaskNumber\t= 7\n", 7},
      {"TaskNumber" + padding_to_99.substr(1) + "=7\n", 7},    // '=' at position 98
      {"TaskNumber" + padding_to_99 + "=7\nTaskNumber=3\n", 3},  // '=' at position 99
      {"TaskNumber=5" + std::string(88, ' ') + "7\n", 5},        // value cut after position 99
      {filler + "TaskNumber=5\n", 5},                            // line 2000
      {filler + "x\nTaskNumber=5\n", 0},                         // line 2001
      {"TaskNumberX=6\n", 0},
      {"xTaskNumber=6\n", 0},
      {"taskNumber=6\n", 0},
  };
  for (const Case& c : cases) {
    read_text(c.content);
    EXPECT_EQ(www.TaskNumber, c.task_number) << c.content.substr(0, 40);
  }
}

// A file of one key sets that key's field alone: every other field takes the value an
// empty file gives. Longer keys that contain a shorter one (MismatchDistanceMethod,
// DistanceMethodAMOVA, GibbsEpsilonValue, ...) leave the shorter key's field alone.
TEST_F(SettingsFile, OneKeyFileSetsOnlyItsOwnField) {
  settings defaults;
  defaults.read(my_string(write_file("\n")));
  for (int k = 0; k < settings_key_count; ++k) {
    const SettingsKey& key = settings_keys[k];
    const std::string name = key.name;
    std::string text;
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(defaults.*member)>;
          if constexpr (std::is_same_v<T, std::string>)
            text = "other.txt";
          else if constexpr (std::is_same_v<T, bool>)
            text = defaults.*member ? "0" : "1";
          else if constexpr (std::is_same_v<T, double>)
            text = std::to_string(defaults.*member + 0.375);
          else
            text = std::to_string(defaults.*member + 7);
        },
        key.field);
    settings one;
    one.read(my_string(write_file(name + "=" + text + "\n")));
    for (int j = 0; j < settings_key_count; ++j) {
      const SettingsField& field = settings_keys[j].field;
      const bool own = field == key.field || (name == "PrintPopDistMat" && std::string(settings_keys[j].name) == "PrintHaplDistMat");
      std::visit(
          [&](auto member) {
            if (own)
              EXPECT_NE(one.*member, defaults.*member) << name << " sets " << settings_keys[j].name;
            else
              EXPECT_EQ(one.*member, defaults.*member) << name << " changes " << settings_keys[j].name;
          },
          field);
    }
  }
}

TEST_F(SettingsFile, ConversionsAndKeysThatFillOtherFields) {
  read_text(
      "PrecProbPopDiff=0.01\nComputeAllAlleleFreqs=2\n"
      "PrintHaplDistMat=0\nPrintPopDistMat=1\nComputeAllHaplotypesEM=0\nEMEstimHaplFreqs=1\n"
      "EpsilonValue=1e-7\nFrequencyThreshold=1.000000e-05\nNumPermutationsAMOVA=-20\n"
      "SimFileNameForFDist2=sims/fdist run.txt\n");
  EXPECT_NEAR(www.PrecProbPopDiff, 0.01, 1e-15);
  EXPECT_TRUE(www.ComputeAllAlleleFreqs);
  EXPECT_EQ(www.PrintPopDistMat, 1);
  EXPECT_EQ(www.PrintHaplDistMat, 1);
  EXPECT_EQ(www.ComputeAllHaplotypesEM, 1);
  EXPECT_EQ(www.EstimateHaplotypeFreqs, 1);
  EXPECT_NEAR(www.EpsilonValue, 1e-7, 1e-20);
  EXPECT_NEAR(www.FrequencyThreshold, 1e-5, 1e-18);
  EXPECT_EQ(www.NumPermutationsAMOVA, -20);  // kept as read; its users treat it as none
  EXPECT_EQ(www.SimFileNameForFDist2, "sims/fdist run.txt");

  read_text("PrintHaplDistMat=1\n");
  EXPECT_EQ(www.PrintPopDistMat, 0);
  EXPECT_EQ(www.PrintHaplDistMat, 1);
}

// CRLF files and trailing blanks read like clean LF files.
TEST_F(SettingsFile, LineEndsAndTrailingBlanksDoNotChangeValues) {
  read_text(
      "SignificanceLevelLD=0.050000\r\nTaskNumber=\r\nTaskNumber=4\r\nAllowedLevelOfMissingData=0.1  \r\n"
      "SimFileNameForFDist2=sims.txt\r\nDeletionWeight=2.5\t\n");
  EXPECT_NEAR(www.SignificanceLevelLD, 0.05, 1e-15);
  EXPECT_EQ(www.TaskNumber, 4);
  EXPECT_NEAR(www.AllowedLevelOfMissingData, 0.1, 1e-15);
  EXPECT_EQ(www.SimFileNameForFDist2, "sims.txt");
  EXPECT_NEAR(www.DeletionWeight, 2.5, 1e-15);
}

// A file saved with a UTF-8 byte-order mark (as some Windows editors save it) reads as
// without it: the first key keeps its value and is no unknown key.
TEST_F(SettingsFile, AByteOrderMarkBeforeTheFirstKeyIsNotPartOfIt) {
  const settings::ReadReport report =
      www.read(my_string(write_file("\xEF\xBB\xBFTaskNumber=5\r\nXMLOutput=1\r\n")));
  EXPECT_EQ(www.TaskNumber, 5);
  EXPECT_EQ(www.XMLOutput, 1);
  EXPECT_EQ(report.unknown_keys, std::vector<std::string>{});
}

TEST_F(SettingsFile, ProfileLinesSearchKeyByKey) {
  std::ofstream(path_) << "#EMNumZipRandOrders specifies how many random orders have to be considered "
                          "assuming EMLociRandOrder=1\nEMNumZipRandOrders=4\n";
  const ProfileFileLines lines(path_.string());
  std::string value;
  EXPECT_TRUE(lines.read_profile_string("EMNumZipRandOrders", 100, value));
  EXPECT_EQ(value, "4");
  EXPECT_FALSE(lines.read_profile_string("EMLociRandOrder", 100, value));
  EXPECT_EQ(value, "");
}

// Each key is looked for from its first line: reading every key of a file of 300 looks
// at one line each, where a search from the top looks at 45,150. A key whose first line
// has no value is looked for on the lines after it.
TEST_F(SettingsFile, ProfileLinesReadEachKeyFromItsFirstLine) {
  std::string content = "Empty=\n";
  for (int k = 1; k <= 300; ++k) content += "Key" + std::to_string(k) + "=" + std::to_string(k) + "\n";
  content += "Empty = 7\n";
  const ProfileFileLines lines(write_file(content));
  std::string value;
  for (int k = 1; k <= 300; ++k) {
    ASSERT_TRUE(lines.read_profile_string("Key" + std::to_string(k), 100, value));
    EXPECT_EQ(value, std::to_string(k));
  }
  EXPECT_EQ(lines.lines_looked_at(), 300u);
  std::size_t line = 0;
  EXPECT_TRUE(lines.read_profile_string("Empty", 100, value, &line));
  EXPECT_EQ(value, " 7");
  EXPECT_EQ(line, 302u);
  EXPECT_EQ(lines.lines_looked_at(), 300u + 302u);
  EXPECT_FALSE(lines.read_profile_string("Key301", 100, value));
  EXPECT_EQ(lines.lines_looked_at(), 602u);
}

// Every key of the table is found by its name, as written (no other case), and nothing else.
TEST(SettingsKeys, EveryKeyIsFoundByItsName) {
  for (int k = 0; k < settings_key_count; ++k) {
    const SettingsKey* found = find_settings_key(settings_keys[k].name);
    ASSERT_NE(found, nullptr) << settings_keys[k].name;
    EXPECT_STREQ(found->name, settings_keys[k].name);
  }
  EXPECT_EQ(find_settings_key("tasknumber"), nullptr);
  EXPECT_EQ(find_settings_key("TaskNumber "), nullptr);
  EXPECT_EQ(find_settings_key(""), nullptr);
}

// The writer's reference layout: header, task-mask block, then the groups.
TEST_F(SettingsFile, WriterHeaderAndTaskMaskBlock) {
  www.TaskNumber = 65536 + 3;
  const std::string text = write_text();
  const std::string dashes = "#" + std::string(76, '-');
  const std::string expected_start =
      "\n\n"
      "             DO NOT EDIT THIS FILE BY HAND UNLESS YOU KNOW EXACTLY WHAT YOU\n"
      "               ARE DOING. ERRONEOUS COMPUTATIONS MAY RESULT AS A CONSEQUENCE !!!\n"
      "\n"
      "#Below are listed all parameter settings used for the choice of \n"
      "#ZELMORAN computations\n"
      "\n"
      "[Setting for Calculations]\n"
      "\n" +
      dashes +
      "\n"
      "#KEY \"TaskNumber\" sets which computations need to be performed by Zelmoran\n"
      "#STANDARD INDICES: +1\n"
      "#MOLECULAR DIVERSITY: +2\n"
      "#MISMATCHDISTRIBution: +4\n"
      "#HAPLOTYPE FREQUENCIES: +8\n"
      "#LINKAGE DISEQUILIBRIUM: +16\n"
      "#HARDY-WEINBERG EQUILIBIRUM: +32\n"
      "#TAJIMA'S TEST: +64\n"
      "#EWENS-WATTERSON'S TEST: +128\n"
      "#CHAKRABORTY'S TEST: +256\n"
      "#AMOVA: +512\n"
      "#PAIRWISE FST: +1024\n"
      "#PAIRWISE GENETIC DISTANCES : +2048\n"
      "#PREPARE FOR AMOVA PERMUTATIONS: +4096\n"
      "#EXACT TEST FOR POPULATION DIFERENCES: +8192\n"
      "#FU FS TEST: +16384\n"
      "#GENOTYPE ASSIGNMENT TEST: +32768\n"
      "#MANTEL TEST: +65536\n"
      "\n"
      "TaskNumber=65539\n" +
      dashes +
      "\n"
      "\n"
      "#----------------\n"
      "#GENERAL SETTINGS\n"
      "#----------------\n";
  EXPECT_EQ(text.substr(0, expected_start.size()), expected_start);
}

std::vector<std::string> key_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#' && line.find('=') != std::string::npos) lines.push_back(line);
  return lines;
}

TEST_F(SettingsFile, WriterKeyOrderAndFormats) {
  www.GameticPhase = 1;
  www.GameticPhaseIsKnown = 0;
  www.PrintHaplDistMat = 1;
  www.PrintPopDistMat = 0;
  www.SimFileNameForFDist2 = "sims.txt";
  const std::vector<std::string> lines = key_lines(write_text());
  const std::vector<std::string> expected = {
      "TaskNumber=0", "XMLOutput=1", "zelmcore64=1", "DeletionWeight=1.000000",
      "TransitionWeight=1.000000", "TranversionWeight=1.000000", "ComputeSumStatsWithinGroups=0",
      "InferHaplotypeDefinitionFromDistanceMatrix=0", "EliminateRedondHaplodefs=0",
      "AllowedLevelOfMissingData=0.050000", "GameticPhaseIsKnown=1", "KeepNullDistrib=0",
      "MakeHWExactTest=0", "HardyWeinbergTestType=0", "TypeOfTestHW=0", "MarkovChainStepsHW=1000000",
      "MarkovChainDememorisationStepsHW=100000", "PrecisionOnPValueHW=0.000000", "SignificanceLevelHW=2",
      "LinkageDisequilibriumTestType=0", "MakeExactTestLD=0", "MarkovChainDememorisationStepsLD=1000",
      "MarkovChainStepsLD=100000", "PrecisionOnPValueLD=0.000000", "SignificanceLevelLD=0.050000",
      "PrintFlagHistogramLD=0", "InitialCondEMLD=2", "ComputeDvalues=0",
      "ComputeStandardDiversityIndices=0", "ComputeAllAlleleFreqs=0", "ComputeMissDataFreq=0",
      "DistanceMethod=0", "GammaAValue=0.000000", "ComputeTheta=0", "PrintHaplDistMat=1",
      "PrintPopDistMat=1", "PrintMinSpannNetworkPop=0", "ComputePopSFS=0", "ComputeJointSFS=0",
      "ComputeMultiSFS=0", "NumBootSFS=0", "MismatchDemogExp=0", "MismatchSpatialExp=0",
      "MismatchDistanceMethod=0", "MismatchGammaAValue=0.000000", "NumBootExpDem=100",
      "MismatchSpatialExpNumParams=0", "ComputeAllHaplotypesEM=0", "ComputeAllAllelesEM=0",
      "InitialConditionsEM=50", "MaximumNumOfIterationsEM=1000", "RecessiveAllelesEM=0",
      "CompactHaplotypeDataBaseEM=0", "NumBootstrapReplicatesEM=0", "NumInitCondBootstrapEM=10",
      "ComputeAllSubHaplotypesEM=0", "EMCheckPhenRedundancy=0", "EpsilonValue=1.000000e-07",
      "FrequencyThreshold=1.000000e-05", "EMEstimateInbreedingCoeff=0", "EMInbreedingFixedVal=0.000000",
      "EMUseZipper=0", "EMLociRandOrder=0", "EMNumZipRandOrders=0", "GibbsInferGamPhase=0",
      "GibbsBurnIn=100000", "GibbsSamplingInterval=500", "GibbsNumSamples=2000",
      "GibbsAlphaInitValue=0.010000", "GibbsEpsilonValue=0.010000", "GibbsGamma=0.000000",
      "GibbsHetSiteInfluenceZone=5", "GibbsPercentageOfRecSteps=0.000000", "GibbsOutputGamPhase=0",
      "HaplAMOVA=0", "LocByLocAMOVA=0", "PopSpecificFST=0", "PopSpecificFIS=0", "TestSignificanceAMOVA=0",
      "NumPermutationsAMOVA=1000", "ComputeConventionalFST=0", "IncludeIndividualLevel=0",
      "ComputeDistanceMatrixAMOVA=1", "DistanceMethodAMOVA=0", "GammaAValueAMOVA=0.000000",
      "PrintDistanceMatrix=0", "PrintMinSpannNetworkGlob=0", "TestSignificancePairewiseFST=0",
      "NumPermutationsFST=100", "ComputePairwiseFST=0", "ComputeDeltaMuSqr=0", "FSTSignifLevel=0.050000",
      "PrintFstVals=0", "PrintConcestryCoeff=0", "PrintSlatkinsDist=0", "PrintMissIntermatchs=0",
      "UnequalPopSizeDiv=0", "NumPermutPopDiff=100000", "NumDememoPopDiff=10000",
      "PrecProbPopDiff=0.000000", "PrintHistoPopDiff=1", "SignLevelPopDiff=0.050000",
      "DetectSelectedLoci=0", "UseHierarchicalIslandModel=0", "NumberOfGroupsForFDist2=10",
      "NumberOfDemesForFDist2=100", "NumberOfSimsForFDist2=20000", "UseSimFileForFDist2=0",
      "SimFileNameForFDist2=sims.txt", "TargetHetLowBound=0.000000", "TargetHetHighBound=1.000000",
      "MinDafFreq=0.000000", "IterativeProcForFDist2=0", "EwensWattersonHomozygosityTest=0",
      "NumIterationsNeutralityTests=1000", "NumSimulFuTest=1000", "NumPermMantel=1000",
  };
  EXPECT_EQ(expected.size(), 117u);
  EXPECT_EQ(lines, expected);
}

// Every written field comes back from the file: no comment line can supply a key.
TEST_F(SettingsFile, WrittenFileReadsBackEveryWrittenField) {
  for (int k = 0; k < settings_key_count; ++k) {
    std::visit(
        [&](auto member) {
          auto& value = www.*member;
          using T = std::remove_cvref_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::string>)
            value = "sim_file.txt";
          else if constexpr (std::is_same_v<T, bool>)
            value = true;
          else if constexpr (std::is_same_v<T, double>)
            value = -0.25 * (k + 2);
          else
            value = static_cast<T>(k + 2);
        },
        settings_keys[k].field);
  }
  www.PrintPopDistMat = www.PrintHaplDistMat;
  www.GameticPhase = www.GameticPhaseIsKnown;
  www.write(my_string(path_.string()));

  settings back;
  const settings::ReadReport report = back.read(my_string(path_.string()));
  EXPECT_TRUE(report.missing_keys.empty());
  EXPECT_TRUE(report.unknown_keys.empty());
  const char* unwritten[] = {"IsFontKnown",  "NbFrontSegments", "SegmentLength",
                             "NumOfGroups",  "DiffusionMode",   "NbFrontPerm",
                             "EMEstimHaplFreqs", "EMWinSize",   "EMInbreedingEachLocus",
                             "EMCompGamPhaseForAllInitConds"};
  for (int k = 0; k < settings_key_count; ++k) {
    const std::string name = settings_keys[k].name;
    if (std::find(std::begin(unwritten), std::end(unwritten), name) != std::end(unwritten)) continue;
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(www.*member)>;
          if constexpr (std::is_same_v<T, double>)
            EXPECT_NEAR(back.*member, www.*member, 1e-9) << name;
          else
            EXPECT_EQ(back.*member, www.*member) << name;
        },
        settings_keys[k].field);
  }
}

TEST_F(SettingsFile, LinesWithUnknownKeysAreNamed) {
  const settings::ReadReport report = www.read(my_string(write_file(
      "[Setting for Calculations]\nHaplAmova=1\n# HaplAmova=1 in a comment\nTaskNumber=3\n  =5\n"
      "DistanceMethod = 2\nno equal sign here\nEMWinSize=2\nNumPermutationsAMOVA 100\n")));
  EXPECT_EQ(report.unknown_keys, (std::vector<std::string>{"\"HaplAmova\" on line 2", "\"\" on line 5"}));
  EXPECT_EQ(www.TaskNumber, 3);
  EXPECT_EQ(www.DistanceMethod, 2);
}

// A value is one number, with blanks around it and a '#' comment after it, or it is
// refused and named: no digits joined from around other characters.
TEST_F(SettingsFile, ValuesAreReadAsOneNumberOrRefused) {
  struct Case {
    const char* key;
    const char* value;
    double expected;  // NaN: refused
  };
  const double refused = std::nan("");
  const Case cases[] = {
      {"TaskNumber", "1537 # AMOVA, 2 levels", 1537},
      {"TaskNumber", " 7 ", 7},
      {"TaskNumber", "1537#no blank", 1537},
      {"TaskNumber", "1+512", refused},
      {"TaskNumber", "1537 AMOVA", refused},
      {"TaskNumber", "#1537", refused},
      {"NumPermutationsAMOVA", "1e3", 1000},
      {"NumPermutationsAMOVA", "2.5e2", 250},
      {"NumPermutationsAMOVA", "1000.0", 1000},
      {"NumPermutationsAMOVA", "+20", 20},
      {"NumPermutationsAMOVA", "-1", -1},
      {"NumPermutationsAMOVA", "2.5", refused},
      {"NumPermutationsAMOVA", "1e", refused},
      {"NumPermutationsAMOVA", "0x10", refused},
      {"NumPermutationsAMOVA", "99999999999999999999", refused},
      {"NumBootExpDem", "3000000000", refused},  // beyond the int field
      {"HaplAMOVA", "yes", refused},
      {"ComputeAllAlleleFreqs", "2", 1},
      {"ComputeAllAlleleFreqs", "yes", refused},
      {"SignificanceLevelHW", "0.05", refused},  // an integer key
      {"AllowedLevelOfMissingData", "0.2 # 20 percent", 0.2},
      {"AllowedLevelOfMissingData", ".5", 0.5},
      {"AllowedLevelOfMissingData", "5.", 5},
      {"AllowedLevelOfMissingData", "20%", refused},
      {"AllowedLevelOfMissingData", "0,2", refused},
      {"AllowedLevelOfMissingData", "1.5.2", refused},
      {"AllowedLevelOfMissingData", "nan", refused},
      {"AllowedLevelOfMissingData", "1e999", refused},
      {"EpsilonValue", "1d-7", 1e-7},
      {"EpsilonValue", "1.5E2", 150},
      {"EpsilonValue", "-1.000000e-07", -1e-7},
  };
  for (const Case& c : cases) {
    const std::string line = std::string(c.key) + "=" + c.value;
    const std::string file = write_file("XMLOutput=0\n" + line + "\n");
    const std::vector<std::string> refusals = www.read(my_string(file)).refused_values;
    const SettingsKey* key = find_settings_key(c.key);
    ASSERT_NE(key, nullptr) << c.key;
    double read = 0.0;
    std::visit(
        [&](auto member) {
          if constexpr (!std::is_same_v<std::remove_reference_t<decltype(www.*member)>, std::string>)
            read = static_cast<double>(www.*member);
        },
        key->field);
    if (std::isnan(c.expected)) {
      EXPECT_EQ(refusals, std::vector<std::string>{"\"" + std::string(c.key) + "\" on line 2: \"" +
                                                            c.value + "\""})
          << line;
    } else {
      EXPECT_TRUE(refusals.empty()) << line;
      EXPECT_NEAR(read, c.expected, 1e-12 * std::abs(c.expected)) << line;
    }
  }
}

// The shipped settings files hold known keys only.
TEST(ShippedSettingsFiles, HoldKnownKeysOnly) {
  const std::filesystem::path examples = std::filesystem::path(ZEL_TEST_DATA_DIR) / ".." / ".." / "examples";
  for (const char* file : {"zel_run.zes", "microsat/zel_run.zes", "standard/zel_run.zes"}) {
    settings www;
    const settings::ReadReport report = www.read(my_string((examples / file).string()));
    EXPECT_EQ(report.unknown_keys, std::vector<std::string>{}) << file;
  }
}

TEST(WriteKeyValue, WritesTheLineOrMarksTheStreamBad) {
  std::ostringstream os;
  write_key_value("TaskNumber", "3", os);
  EXPECT_EQ(os.str(), "TaskNumber=3\n");
  EXPECT_TRUE(os.good());
  std::ostringstream missing;
  write_key_value("TaskNumber", nullptr, missing);
  EXPECT_TRUE(missing.bad());
}

}  // namespace
