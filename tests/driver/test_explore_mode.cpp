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
  // Runs do not read this grammar: the older reader does, and the log says so alone.
  EXPECT_TRUE(contains(log, "Exploring  " + project +
                                " ...\nThe project is written in the older keyword grammar: it is explored by that "
                                "grammar's reader\nReading general settings in input file ...\ndone ! \n"
                                "\tReading distance matrix ...\n\tdone ! \n\tExploring Samples...\n\tdone ! \n"
                                "\tExploring genetic structure...\n\tdone ! \ndone ! \ndone!\n"))
      << log;
  EXPECT_FALSE(contains(log, "#[ERROR")) << log;
  EXPECT_FALSE(contains(log, "Successful run of"));  // nothing was run
  EXPECT_EQ(project_after->dist_mat.MatrixName, "Defined In project file");
  EXPECT_EQ(project_after->samples->population_count(), 0);
}

TEST_F(ExploreMode, NamesSeparatorAndExternalMatrix) {
  std::filesystem::create_directory(at("far"));
  write("far/away.txt", "a b\n0\n0.5 0\n");
  write("caps.zep",
        "[Profile]\n Title=\"Caps\"\n NbSamples=2\n GenotypicData=0\n DataType=MICROSAT\n LocusSeparator=;\n"
        "[Data]\n"
        " [[DistanceMatrix]]\n  MatrixSize=2\n  MatrixData= EXTERN \"far/away.txt\"\n"
        " [[Samples]]\n  SampleName=\"Pop One\"\n  SampleData={\n a 1 1;2\n }\n  SampleName=\"Pop Two\"\n"
        "  SampleData={\n b 1 1;3\n }\n [[Structure]]\n  NbGroups=1\n  Group={ \"Pop One\" \"Pop Two\" }\n");
  EXPECT_EQ(run_mode("explore", {at("caps.zep").string()}), 0) << result_file("caps", "Zelmoran_log.txt");
  const std::string summary = result_file("caps", "zel_pro.txt");
  EXPECT_TRUE(contains(summary, "\nMICROSAT=DataType;\n;=LocusSeparator;\n")) << summary;
  EXPECT_TRUE(contains(summary, "\n1=GivenDistMat; \n")) << summary;
  EXPECT_EQ(result_file("caps", "samples.txt"), "2\npop one\npop two\n");  // names lower-cased here only
  EXPECT_EQ(result_file("caps", "groups.txt"), "1\n{\nPop One\nPop Two\n}\n");
  // What was read stays for the caller to look at.
  EXPECT_EQ(project_after->samples->population_count(), 2);
  EXPECT_EQ(project_after->dist_mat.MatrixSize, 2);
}

// Each project of a run file is summarised from its own file: the second project's
// summary shows no value of the first one's profile.
TEST_F(ExploreMode, FailuresWriteTheMarkerAndTheNextProjectStartsAfresh) {
  const std::string first = copy_data("input/keyword_grammar.zep", "first.zep");
  write("noprofile.zep", "[Data]\n [[Samples]]\n");
  write("bounds.zep",
        "[Profile]\n NbSamples=2\n GenotypicData=0\n DataType=DNA\n LocusSeparator=NONE\n[Data]\n [[Samples]]\n"
        " SampleName=\"a\"\n SampleData={\n h1 1 ACGT\n }\n SampleName=\"b\"\n SampleData={\n h2 1 ACGA\n }\n"
        " [[Structure]]\n  NbGroups=3\n  Group={ \"a\" }\n");
  write("plain.zep",
        "[Profile]\n NbSamples=1\n GenotypicData=0\n DataType=DNA\n LocusSeparator=NONE\n[Data]\n [[Samples]]\n"
        " SampleName=\"x\"\n SampleData={\n h1 1 ACGT\n }\n");
  EXPECT_EQ(run_mode("explore", {first, at("noprofile.zep").string(), at("bounds.zep").string(),
                                 at("plain.zep").string()}),
            1);
  EXPECT_EQ(result_file("noprofile", "zel_pro.txt"), "error\n");
  EXPECT_EQ(result_file("noprofile", "groups.txt"), "0\n");
  ASSERT_EQ(diagnostics.failures().size(), 2u);
  EXPECT_EQ(diagnostics.failures()[0], "\"" + at("noprofile.zep").string() + "\": the project file \"" +
                                           at("noprofile.zep").string() + "\" cannot be read: [PROFILE] section not defined; the log is " +
                                           at("noprofile.res/Zelmoran_log.txt").string());

  // More groups than samples: refused, as a run refuses them.
  EXPECT_EQ(result_file("bounds", "zel_pro.txt"), "error\n");
  EXPECT_EQ(diagnostics.failures()[1], "\"" + at("bounds.zep").string() + "\": the project file \"" +
                                           at("bounds.zep").string() + "\" cannot be read: NbGroups=3 on line 17 is not "
                                           "a number of groups from 1 to the number of samples (2); the log is " +
                                           at("bounds.res/Zelmoran_log.txt").string());

  const std::string plain = result_file("plain", "zel_pro.txt");
  EXPECT_TRUE(plain.starts_with("=Title;\n1=NbSamples;\n0=NbGroups; \n")) << plain;
  EXPECT_TRUE(contains(plain, "\n0=GivenDistMat; \n")) << plain;
  EXPECT_EQ(result_file("plain", "samples.txt"), "1\nx\n");
  EXPECT_EQ(result_file("plain", "groups.txt"), "0\n");
  EXPECT_FALSE(fs::exists(at("zel_pro.txt")));
}

// A project that a run refuses for a [Profile] key it lacks is not explored either: the
// reason is the run's.
TEST_F(ExploreMode, ProjectsWithoutTheKeysARunNeedsAreRefused) {
  const std::string full =
      "[Profile]\n NbSamples=1\n GenotypicData=1\n GameticPhase=0\n DataType=MICROSAT\n LocusSeparator=WHITESPACE\n"
      "[Data]\n [[Samples]]\n SampleName=\"x\"\n SampleSize=1\n SampleData={\n i1 1 12 14\n 12 16\n }\n";
  const struct {
    const char* key;
    const char* reason;
  } cases[] = {
      {"NbSamples", "keyword \"NbSamples\" not found"},
      {"DataType", "keyword \"DataType\" not found"},
      // Haplotypes without the key: the data are what the run cannot read.
      {"GenotypicData", "sample \"x\": line 12 lists haplotype \"12\" without its data, and no haplotype of that "
                        "name is defined"},
      {"LocusSeparator", "keyword \"LocusSeparator\" not found"},
      {"GameticPhase", "keyword \"GameticPhase\" not found"},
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
  ASSERT_EQ(diagnostics.failures().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(result_file(std::string("no") + cases[i].key, "zel_pro.txt"), "error\n") << cases[i].key;
    EXPECT_EQ(diagnostics.failures()[i],
              "\"" + projects[i] + "\": the project file \"" + projects[i] + "\" cannot be read: " + cases[i].reason +
                  "; the log is " + at(std::string("no") + cases[i].key + ".res/Zelmoran_log.txt").string());
  }
  // Every required key given; a project of frequencies needs no separator either.
  EXPECT_TRUE(contains(result_file("full", "zel_pro.txt"), "\nMICROSAT=DataType;\nWHITESPACE=LocusSeparator;\n"));
  write("freq.zep",
        "[Profile]\n NbSamples=1\n GenotypicData=0\n DataType=FREQUENCY\n[Data]\n [[Samples]]\n"
        " SampleName=\"x\"\n SampleSize=2\n SampleData={\n h1 2\n }\n");
  EXPECT_EQ(run_mode("explore", {at("freq.zep").string()}), 0) << result_file("freq", "Zelmoran_log.txt");
  EXPECT_TRUE(contains(result_file("freq", "zel_pro.txt"), "\nFREQUENCY=DataType;\n"));
}

// Without a settings file explore still runs (a run would stop).
TEST_F(ExploreMode, NeedsNoSettingsFile) {
  fs::remove(at("zel_run.zes"));
  const std::string project = copy_data("input/keyword_grammar.zep", "p.zep");
  EXPECT_EQ(run_mode("explore", {project}), 0);
  EXPECT_EQ(result_file("p", "zel_pro.txt"), kProfileSummary);
}

// Three samples in two groups and the [MANTEL] section of the guide; `groups` is the
// text of the group lines.
std::string lakes_project(const std::string& groups) {
  return "[Profile]\n Title=\"lakes\"\n NbSamples=3\n DataType=STANDARD\n GenotypicData=0\n"
         " LocusSeparator=WHITESPACE\n MissingData='?'\n[Data]\n [[Samples]]\n"
         "  SampleName=\"pop1\"\n  SampleSize=2\n  SampleData={\n   h1 2 1 2\n  }\n"
         "  SampleName=\"pop2\"\n  SampleSize=1\n  SampleData={\n   h2 1 2 2\n  }\n"
         "  SampleName=\"Pop3\"\n  SampleSize=1\n  SampleData={\n   h3 1 1 1\n  }\n"
         " [[Structure]]\n  NbGroups=2\n" +
         groups +
         "[MANTEL]\n MatrixSize=3\n MatrixNumber=2\n YMatrix=\"fst\"\n YMatrixLabels={ \"pop1\" \"pop2\" \"Pop3\" }\n"
         " DistMatMantel={\n  0\n  1.5 0\n  2 3 0\n }\n UsedYMatrixLabels={ \"pop1\" \"pop2\" \"Pop3\" }\n";
}

// A project is explored as a run reads it: group names bare, between single quotes or
// separated by commas, and a [MANTEL] section. A project that a run refuses is refused
// for the same reason, named by its file and line, and leaves no group listed before
// the fault (the older reader listed the first group, and took "pop9").
TEST_F(ExploreMode, ReadsWhatARunReads) {
  write("lakes.zep", lakes_project("  Group={ pop1, 'pop2' }\n  Group={ Pop3 }\n"));
  write("open.zep", lakes_project("  Group={ \"pop1\" \"pop2\" }\n  Group={ \"pop9\" }\n"));
  EXPECT_EQ(run_mode("explore", {at("lakes.zep").string(), at("open.zep").string()}), 1);
  EXPECT_EQ(result_file("lakes", "samples.txt"), "3\npop1\npop2\npop3\n");
  EXPECT_EQ(result_file("lakes", "groups.txt"), "2\n{\npop1\npop2\n}\n{\nPop3\n}\n");
  const std::string summary = result_file("lakes", "zel_pro.txt");
  EXPECT_TRUE(summary.starts_with("lakes=Title;\n3=NbSamples;\n2=NbGroups; \n")) << summary;
  EXPECT_TRUE(contains(summary, "\n0=GivenDistMat; \n")) << summary;

  EXPECT_EQ(result_file("open", "zel_pro.txt"), "error\n");
  EXPECT_EQ(result_file("open", "groups.txt"), "0\n");
  ASSERT_EQ(diagnostics.failures().size(), 1u);
  EXPECT_EQ(diagnostics.failures()[0], "\"" + at("open.zep").string() + "\": the project file \"" +
                                           at("open.zep").string() + "\" cannot be read: sample \"pop9\" of group #2 on "
                                           "line 28 is not defined in the [[Samples]] section; the log is " +
                                           at("open.res/Zelmoran_log.txt").string());
}

}  // namespace
