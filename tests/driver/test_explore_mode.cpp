#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_file_fixture.h"

namespace {

namespace fs = std::filesystem;
using zeltest::read_file;
using ExploreMode = zeltest::RunFileTest;

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

const char* const kProfileSummary =
    "Three DNA samples=Title;\n3=NbSamples;\n2=NbGroups; \n0=GenotypicData;\n1=GameticPhase;\nDNA=DataType;\n"
    "NONE=LocusSeparator;\n?=MissingData;\n=DistMatLabel;\nNONE=UsedHaplList; \n=ExtHaplFile; \n0=Interleave; \n"
    "0=IndividualLevel;\n0=Frequency; \n0=RecessiveData; \nnull=RecessiveAllele;\n1=GivenDistMat; \n"
    "1e-07=EpsilonValue;\n1e-05=FrequencyThreshold;\n";

// The explore files go into the project's result folder; files of the same names in
// the working directory are not touched.
TEST_F(ExploreMode, GroupedProjectIsSummarisedInItsResultFolder) {
  for (const char* name : {"samples.txt", "groups.txt", "zel_pro.txt"}) write(name, "someone else's\n");
  const std::string project = copy_data("input/keyword_grammar.zep", "grouped.zep");
  EXPECT_EQ(run_mode("explore", {project}), 0);
  EXPECT_EQ(result_file("grouped", "zel_pro.txt"), kProfileSummary);
  EXPECT_EQ(result_file("grouped", "samples.txt"), "3\npop1\npop2\npop3\n");
  EXPECT_EQ(result_file("grouped", "groups.txt"), "2\n{\npop1\npop2\n}\n{\npop3\n}\n");
  for (const char* name : {"samples.txt", "groups.txt", "zel_pro.txt"})
    EXPECT_EQ(read_file(at(name)), "someone else's\n") << name;

  const std::string log = result_file("grouped", "Zelmoran_log.txt");
  EXPECT_TRUE(contains(log, "Exploring  " + project + " ...\nReading general settings in input file ...\ndone ! \n"
                                "\tReading distance matrix ...\n\tdone ! \n\tExploring Samples...\n\tdone ! \n"
                                "\tExploring genetic structure...\n\tdone ! \ndone ! \ndone!\n"))
      << log;
  EXPECT_FALSE(contains(log, "#[ERROR")) << log;
  EXPECT_FALSE(contains(log, "Successful run of"));  // nothing was run
  EXPECT_EQ(project_after->dist_mat.MatrixName, "Defined In project file");
  EXPECT_EQ(project_after->samples->population_count(), 0);
}

TEST_F(ExploreMode, NamesSeparatorAndExternalMatrix) {
  write("caps.zep",
        "[Profile]\n Title=\"Caps\"\n NbSamples=2\n GenotypicData=0\n DataType=MICROSAT\n LocusSeparator=;\n"
        "[Data]\n"
        " [[DistanceMatrix]]\n  MatrixSize=2\n  MatrixData= EXTERN \"far/away.txt\"\n"
        " [[Samples]]\n  SampleName=\"Pop One\"\n  SampleData={\n a 1 1;2\n }\n  SampleName=\"Pop Two\"\n"
        "  SampleData={\n b 1 1;3\n }\n [[Structure]]\n  NbGroups=1\n  Group={ \"Pop One\" \"Pop Two\" }\n");
  EXPECT_EQ(run_mode("explore", {at("caps.zep").string()}), 0);
  const std::string summary = result_file("caps", "zel_pro.txt");
  EXPECT_TRUE(contains(summary, "\nMICROSAT=DataType;\n;=LocusSeparator;\n")) << summary;
  EXPECT_EQ(result_file("caps", "samples.txt"), "2\npop one\npop two\n");  // names lower-cased here only
  EXPECT_EQ(result_file("caps", "groups.txt"), "1\n{\nPop One\nPop Two\n}\n");
  EXPECT_EQ(project_after->dist_mat.MatrixName, "far/away.txt");
}

// Each project of a run file is summarised from its own file: the second project's
// summary shows no value of the first one's profile.
TEST_F(ExploreMode, FailuresWriteTheMarkerAndTheNextProjectStartsAfresh) {
  const std::string first = copy_data("input/keyword_grammar.zep", "first.zep");
  write("noprofile.zep", "[Data]\n [[Samples]]\n");
  write("bounds.zep",
        "[Profile]\n NbSamples=2\n GenotypicData=0\n DataType=DNA\n LocusSeparator=NONE\n[Data]\n [[Samples]]\n"
        " SampleName=\"a\"\n SampleName=\"b\"\n"
        " [[Structure]]\n  NbGroups=3\n  Group={ \"a\" }\n");
  write("plain.zep",
        "[Profile]\n NbSamples=1\n GenotypicData=0\n DataType=DNA\n LocusSeparator=NONE\n[Data]\n [[Samples]]\n"
        " SampleName=\"x\"\n");
  EXPECT_EQ(run_mode("explore", {first, at("noprofile.zep").string(), at("bounds.zep").string(),
                                 at("plain.zep").string()}),
            1);
  EXPECT_EQ(result_file("noprofile", "zel_pro.txt"), "error\n");
  EXPECT_EQ(result_file("noprofile", "groups.txt"), "0\n");
  EXPECT_TRUE(contains(result_file("noprofile", "Zelmoran_log.txt"),
                       "from function \"Project::explore()\" : unable to read Profile Settings"));

  // More groups than samples: refused, as the line-based reader refuses them.
  EXPECT_EQ(result_file("bounds", "zel_pro.txt"), "error\n");
  EXPECT_TRUE(contains(result_file("bounds", "Zelmoran_log.txt"),
                       "from function \"Structure::explore_content()\" : invalid value assigned to \"NbGroups\""));

  const std::string plain = result_file("plain", "zel_pro.txt");
  EXPECT_TRUE(plain.starts_with("=Title;\n1=NbSamples;\n0=NbGroups; \n")) << plain;
  EXPECT_TRUE(contains(plain, "\n0=GivenDistMat; \n")) << plain;
  EXPECT_EQ(result_file("plain", "samples.txt"), "1\nx\n");
  EXPECT_EQ(result_file("plain", "groups.txt"), "0\n");
  EXPECT_FALSE(fs::exists(at("zel_pro.txt")));
}

// A project that a run refuses for a [Profile] key it lacks is not explored either: the
// log says which key, as a run's log does, and the summary is the failure marker.
TEST_F(ExploreMode, ProjectsWithoutTheKeysARunNeedsAreRefused) {
  const std::string full =
      "[Profile]\n NbSamples=1\n GenotypicData=1\n GameticPhase=0\n DataType=MICROSAT\n LocusSeparator=WHITESPACE\n"
      "[Data]\n [[Samples]]\n SampleName=\"x\"\n SampleSize=1\n SampleData={\n i1 1 12 14\n 12 16\n }\n";
  const struct {
    const char* key;
    const char* logged;
  } cases[] = {
      {"NbSamples", "\tKeyword \"NbSamples\" not found. Undefined number of samples to read."},
      {"DataType", "\tKeyword \"DataType\" not found. Undefined data type."},
      {"GenotypicData", "\tKeyword \"GenotypicData\" not found."},
      {"LocusSeparator", "\tKeyword \"LocusSeparator\" not found."},
      {"GameticPhase", "\tKeyword \"GameticPhase\" not found. Undefined gametic phase for genotypic data."},
  };
  std::vector<std::string> projects;
  for (const auto& c : cases) {
    std::string text = full;
    const std::size_t line = text.find(std::string(" ") + c.key + "=");
    text.erase(line, text.find('\n', line) + 1 - line);
    write(std::string("no") + c.key + ".zep", text);
    projects.push_back(at(std::string("no") + c.key + ".zep").string());
  }
  write("full.zep", full);
  projects.push_back(at("full.zep").string());
  EXPECT_EQ(run_mode("explore", projects), 1);
  for (const auto& c : cases) {
    const std::string stem = std::string("no") + c.key;
    EXPECT_EQ(result_file(stem, "zel_pro.txt"), "error\n") << c.key;
    const std::string log = result_file(stem, "Zelmoran_log.txt");
    EXPECT_TRUE(contains(log, c.logged)) << log;
    EXPECT_TRUE(contains(log, "from function \"Project::explore()\" : unable to read Profile Settings")) << log;
  }
  // Every required key given; a project of frequencies needs no separator either.
  EXPECT_TRUE(contains(result_file("full", "zel_pro.txt"), "\nMICROSAT=DataType;\nWHITESPACE=LocusSeparator;\n"));
  write("freq.zep",
        "[Profile]\n NbSamples=1\n GenotypicData=0\n DataType=FREQUENCY\n[Data]\n [[Samples]]\n"
        " SampleName=\"x\"\n");
  EXPECT_EQ(run_mode("explore", {at("freq.zep").string()}), 0);
  EXPECT_TRUE(contains(result_file("freq", "zel_pro.txt"), "\nFREQUENCY=DataType;\n"));
}

// Without a settings file explore still runs (a run would stop).
TEST_F(ExploreMode, NeedsNoSettingsFile) {
  fs::remove(at("zel_run.zes"));
  const std::string project = copy_data("input/keyword_grammar.zep", "p.zep");
  EXPECT_EQ(run_mode("explore", {project}), 0);
  EXPECT_EQ(result_file("p", "zel_pro.txt"), kProfileSummary);
}

}  // namespace
