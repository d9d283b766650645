#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

std::string data_file(const std::string& folder, const std::string& name) {
  return zeltest::read_file(fs::path(ZEL_TEST_DATA_DIR) / folder / name);
}

// Two lakes, the lower one's sample read from a file of its own.
const char* const kLakes =
    "[Profile]\n  Title=\"lakes\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n"
    "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
    "    SampleName=\"upper\"\n    SampleSize=3\n    SampleData={\n      h1 2 ACGTACGT\n      h2 1 ACGAACGT\n    }\n"
    "    SampleName=\"lower\"\n    SampleSize=2\n    SampleData= EXTERN \"lower.txt\"\n";

// A call on the lakes project in `dir`: its external sample, the settings of task 1
// and the definitions of K.
void write_lakes_call(const fs::path& dir) {
  zeltest::write_text(dir / "p.zep", kLakes);
  zeltest::write_text(dir / "lower.txt", "h3 2 TCGAACGT\n");
  zeltest::write_text(dir / "zel_run.zes", "TaskNumber=1\nXMLOutput=0\n");
  zeltest::write_text(dir / "ssdefs.txt", "POP_LEVEL\nALL_K\n");
}

// The Mantel matrix of the four-sample project, read from a file.
std::string mantel_with_extern_matrix() {
  std::string project = data_file("comparisons", "mantel_section.zep");
  const std::size_t from = project.find("  DistMatMantel={");
  const std::size_t to = project.find("  UsedYMatrixLabels");
  project.replace(from, to - from, "  DistMatMantel= EXTERN \"geo.txt\"\n");
  return project;
}

// A call whose output file names a file its project reads is refused once the reading
// shows it: status 1, the reason on standard error, the file as it was (append 0 would
// otherwise have emptied it), and the log ends saying that the run failed. Cases: an
// external sample, a haplotype list, a distance matrix, a Mantel matrix and the
// simulated loci of the selection scan.
TEST(OutputReadByProject, IsRefusedAndLeftAsItWas) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // the project "p.zep" first
    std::string settings;
    std::string output;  // a file of the list
    std::string append;
  };
  const std::string sims = [] {
    std::string text = "FST\tTarget Het.\tMeanHetBP\n";
    for (int k = 0; k < 300; ++k)
      text += std::to_string(0.01 * (k % 20)) + "\t0.5\t" + std::to_string(0.3 + 0.002 * k) + "\n";
    return text;
  }();
  const std::vector<Case> cases = {
      {"external sample, append 0", {{"p.zep", kLakes}, {"lower.txt", "h3 2 TCGAACGT\n"}}, "TaskNumber=1\n",
       "lower.txt", "0"},
      {"external sample, append 1", {{"p.zep", kLakes}, {"lower.txt", "h3 2 TCGAACGT\n"}}, "TaskNumber=1\n",
       "lower.txt", "1"},
      {"haplotype list",
       {{"p.zep", data_file("input", "extern_blocks.zep")}, {"ext_list.txt", "a 112 114\nb 112 116\n"},
        {"ext_matrix.txt", "a 0\nb 0.5 0\n"}},
       "TaskNumber=0\n", "ext_list.txt", "0"},
      {"distance matrix",
       {{"p.zep", data_file("input", "extern_blocks.zep")}, {"ext_list.txt", "a 112 114\nb 112 116\n"},
        {"ext_matrix.txt", "a 0\nb 0.5 0\n"}},
       "TaskNumber=0\n", "./ext_matrix.txt", "0"},
      {"Mantel matrix", {{"p.zep", mantel_with_extern_matrix()}, {"geo.txt", "0\n10\n20 30\n40 50 60 0\n"}},
       "TaskNumber=0\n", "geo.txt", "0"},
      {"simulated loci",
       {{"p.zep", data_file("comparisons", "selection_outlier.zep")}, {"sims.txt", sims}},
       "TaskNumber=512\nNumPermutationsAMOVA=0\nDetectSelectedLoci=1\nUseSimFileForFDist2=1\n"
       "SimFileNameForFDist2=sims.txt\n",
       "sims.txt", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zeltest::TempDir dir;
    for (const auto& [name, text] : c.files) zeltest::write_text(dir.path() / name, text);
    zeltest::write_text(dir.path() / "zel_run.zes", c.settings + "XMLOutput=0\n");
    zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K\n");
    const std::string before = zeltest::read_file(dir.path() / c.output);

    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", c.output, c.append, "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(zeltest::read_file(dir.path() / c.output), before);
    const std::string reason = "the output file \"" + c.output + "\" is the file \"";
    EXPECT_EQ(r.err.rfind("zelsumstat: " + reason, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\" that the project reads; it was left as it was; the log is p.res/Zelmoran_log.txt\n"),
              std::string::npos)
        << r.err;
    const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
    EXPECT_NE(log.find("\nError: " + reason), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("\nError during run of p.zep\n")) << log;
    // The run itself went through: its result file is there.
    EXPECT_NE(zeltest::read_file(dir.path() / "p.res" / "p.htm").find("END OF RUN NUMBER"), std::string::npos);
  }
}

// A call that fails appends nothing and leaves its output file as it was, whatever its
// append value: also a file its project reads, where the call fails before the reading
// shows it (the settings file, the result folder, the project itself).
TEST(OutputReadByProject, AFailedCallLeavesItAsItWas) {
  struct Case {
    const char* what;
    const char* settings;  // null: none
    std::string project;
    bool block_result_folder;
    std::string output;
    std::string err;  // the start of standard error
  };
  // The external sample after a sample whose frequency is no number.
  std::string unreadable = kLakes;
  const std::string lower = "    SampleName=\"lower\"";
  unreadable.insert(unreadable.find(lower),
                    "    SampleName=\"pond\"\n    SampleSize=1\n    SampleData={\n      h4 x TCGAACGT\n    }\n");
  unreadable.replace(unreadable.find("NbSamples=2"), 11, "NbSamples=3");
  const std::string no_settings = "zelsumstat: the settings file \"";
  const std::vector<Case> cases = {
      {"no settings file", nullptr, kLakes, false, "lower.txt", no_settings},
      {"no settings file, through a hard link", nullptr, kLakes, false, "link.txt", no_settings},
      {"a settings value is no number", "TaskNumber=1+512\n", kLakes, false, "lower.txt", no_settings},
      {"a settings value is no number, through a hard link", "TaskNumber=1+512\n", kLakes, false, "link.txt",
       no_settings},
      {"the project fails before the sample, result folder blocked", "TaskNumber=1\n", unreadable, true,
       "lower.txt", "zelsumstat: the project file \"p.zep\" cannot be read"},
      {"the project fails after the sample", "TaskNumber=1\n", unreadable, false, "lower.txt",
       "zelsumstat: the project file \"p.zep\" cannot be read"},
      {"an output file of its own", nullptr, kLakes, false, "out.txt", no_settings},
  };
  for (const Case& c : cases) {
    for (const char* append : {"0", "1"}) {
      SCOPED_TRACE(std::string(c.what) + ", append " + append);
      zeltest::TempDir dir;
      zeltest::write_text(dir.path() / "p.zep", c.project);
      zeltest::write_text(dir.path() / "lower.txt", "h3 2 TCGAACGT\n");
      fs::create_hard_link(dir.path() / "lower.txt", dir.path() / "link.txt");
      zeltest::write_text(dir.path() / "out.txt", "earlier line\n");
      if (c.settings) zeltest::write_text(dir.path() / "zel_run.zes", std::string(c.settings) + "XMLOutput=0\n");
      if (c.block_result_folder) zeltest::write_text(dir.path() / "p.res", "in the way\n");
      zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K\n");
      const std::string before = zeltest::read_file(dir.path() / c.output);

      const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", c.output, append, "1"});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
      EXPECT_EQ(zeltest::read_file(dir.path() / c.output), before);
      EXPECT_EQ(zeltest::read_file(dir.path() / "lower.txt"), "h3 2 TCGAACGT\n");
    }
  }
}

// A project whose result folder cannot be made is read in its own place: the reader
// itself notes the external files it opens, and the output file is refused as one.
TEST(OutputReadByProject, TheReaderNotesTheFilesItOpens) {
  zeltest::TempDir dir;
  write_lakes_call(dir.path());
  zeltest::write_text(dir.path() / "p.res", "in the way\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "lower.txt", "1", "0"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("zelsumstat: the output file \"lower.txt\" is the file \"lower.txt\" that the project reads",
                        0),
            0u)
      << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "lower.txt"), "h3 2 TCGAACGT\n");
}

// An output file in the project's result folder would land in the log, replace the
// result file or the browser's scripts: it is refused before anything runs, by any path
// to it, whether the file is there or not.
TEST(OutputReadByProject, AnOutputFileInTheResultFolderIsRefused) {
  zeltest::TempDir dir;
  write_lakes_call(dir.path());
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"}).status, 0);
  fs::create_directory_symlink("p.res", dir.path() / "shown");
  const auto folder_bytes = [&] {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir.path() / "p.res"))
      files[e.path().string()] = e.is_directory() ? "<folder>" : zeltest::read_file(e.path());
    return files;
  };
  const auto before = folder_bytes();
  for (const std::string output : {"p.res/Zelmoran_log.txt", "p.res/p.htm", "p.res/ua.js", "p.res/new.txt",
                                   "./p.res/../p.res/x.txt", "shown/p.htm", "p.res", "p.res/"}) {
    for (const char* append : {"0", "1"}) {
      SCOPED_TRACE(output + ", append " + append);
      const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", output, append});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "zelsumstat: the output file \"" + output +
                           "\" is inside the result folder \"p.res/\" of the project; nothing was run\n");
      EXPECT_EQ(folder_bytes(), before);
    }
  }
  // A name that merely begins like the folder's is another place.
  EXPECT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "p.resume.txt"}).status, 0);
}

}  // namespace
