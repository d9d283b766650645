#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "driver/project.h"
#include "project/project_reader_fixture.h"
#include "samples/samples.h"
#include "samples/structure.h"

namespace zeltest {

// Projects read through the project reader, or sections read straight by the
// section readers, each test with a log of its own.
class SamplesTest : public ProjectReaderTest {
 protected:
  // Counts the occurrences of `piece` in the log.
  int count_logged(const std::string& piece) const {
    const std::string t = text();
    int n = 0;
    for (std::size_t at = t.find(piece); at != std::string::npos; at = t.find(piece, at + 1)) ++n;
    return n;
  }

  // Reads `text` as a project of the test's folder with run settings that name that
  // folder as the project's directory, as a run has them.
  int read_in_run(const std::string& text, const std::string& result_dir = "") {
    const std::filesystem::path file = log.dir().path() / "run.zep";
    write_text(file, text);
    project = std::make_unique<Project>();
    project->www.ProjectDir = log.dir().path().string() + "/";
    project->www.ResultDir = result_dir;
    project->profile.run_settings = &project->www;
    project->www.current_project_path = file.string();
    return project->newOpen(project->www);
  }

  Samples& samples() { return *project->samples; }
  Structure& structure() { return *project->structure; }
  Population& sample(long i) { return *samples().populations[i]; }

  // Reads the samples and then the structure of `text` (a [[Samples]] section whose
  // header line is already passed, then a [[Structure]] line and its section) with
  // the section readers alone, as the project reader hands them the stream.
  int read_sections(const std::string& text, const ProfileSettings& p) {
    const std::filesystem::path file = log.dir().path() / "sections.zep";
    write_text(file, text);
    ReadFile is(file.string());
    profile = p;
    bool f[7] = {};
    counter = 0;
    if (!own_samples.NewRead(is, profile, haplotypes, counter, line, f[0], f[1], f[2])) return -1;
    my_string upper = line;
    upper.to_upper();
    if (!upper.contains("[STRUCTURE]")) return -2;
    return own_structure.NewReadStructure(is, profile, own_samples, counter, line, f[3], f[4], f[5], f[6]);
  }

  ProfileSettings profile;
  Haplo_DB haplotypes;
  Samples own_samples;
  Structure own_structure;
  int counter = 0;
  my_string line;
};

// A DNA profile of `n` samples, haplotypic, without separator.
inline std::string dna_profile(int n) {
  return "[Profile]\nNbSamples=" + std::to_string(n) +
         "\nDataType=DNA\nGenotypicData=0\nLocusSeparator=NONE\nMissingData='?'\n[Data]\n";
}

// One sample block of haplotypic data.
inline std::string sample_block(const std::string& name, const std::string& data, const std::string& size = "") {
  return "SampleName=\"" + name + "\"\n" + (size.empty() ? "" : "SampleSize=" + size + "\n") + "SampleData={\n" +
         data + "}\n";
}

}  // namespace zeltest
