/*
 * Builds a small allele-based sample in memory, runs the sample's own analyses on it and hands
 * back the result file as text. A test adds haplotypes or phenotypes first, which register their
 * alleles in the shared database, then calls `run` with a task mask and searches the returned
 * text. The data-type code and locus separator are globals, so they are set for each test and put
 * back afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "alleles/allele_db.h"
#include "input/haplo_def.h"
#include "input/log_capture.h"
#include "input/settings.h"
#include "project/project_file_reader.h"
#include "stats/pop_genetics.h"

// A sample of data type `kDataType` (class `Pop`) whose haplotypes point at allele
// records of a test-owned database; the result file, log, data-type code and pooled
// database are the test's own.
template <class Pop, int kDataType>
class AlleleSampleTest : public ::testing::Test {
 protected:
  AlleleSampleTest() {
    data_type_code = kDataType;
    locus_separator = ' ';
    www.AllowedLevelOfMissingData = 0.0;
    www.ComputeTheta = 0;
    result.open(dir.path() / "result.htm", std::ios::in | std::ios::out | std::ios::trunc);
    www.ResultStream = &result;
    www.ResultDir = dir.path().string() + "/";
    sample.name = "pop1";
    sample.profile.MissingData = '?';
    sample.allele_db = &db;
  }
  ~AlleleSampleTest() override {
    data_type_code = saved_type_;
    locus_separator = saved_separator_;
  }

  // Frequencies are created only where the record has none, so existing ones are kept.
  TAllele* allele(int k, const char* name) {
    const int i = db.add_allele(k, my_string(name), 0.0);
    TAllele* a = db.locus(k)->allele(i);
    if (!a->pop_freqs) a->pop_freqs.create(1);
    return a;
  }
  // One haplotype entry: one allele name per locus, `count` gene copies.
  void hapl(const std::vector<const char*>& names, int count) {
    // Held by pointer, so the address stored in the sample stays valid when `defs` grows.
    defs.push_back(std::make_unique<HaploDef>());
    HaploDef& d = *defs.back();
    std::string id = "h";
    // Counted after the push, so ids run h1, h2 and so on.
    id += std::to_string(defs.size());
    d.id = id.c_str();
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
      d.alleles.push_back(allele(static_cast<int>(k), names[k]));
      if (k) text += ' ';
      text += names[k];
    }
    // Names joined by the locus separator: {"a", "1", "x"} gives "a 1 x".
    d.definition = text.c_str();
    sample.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{&d, count}));
    sample.sample_size += count;
    sample.num_entries = static_cast<int>(sample.hapl_list.count());  // as the sample reader leaves it
  }
  // One phenotype of `count` individuals: its two gametes.
  void phen(const std::vector<const char*>& g1, const std::vector<const char*>& g2, double count) {
    auto p = std::make_unique<TPhenotype>(my_string("ind"), count);
    p->pseudo_hapl1 = std::make_unique<TPopHaplotype>();
    p->pseudo_hapl2 = std::make_unique<TPopHaplotype>();
    // `g1` sets the number of loci, so `g2` must have at least as many names.
    for (std::size_t k = 0; k < g1.size(); ++k) {
      p->pseudo_hapl1->add_allele(allele(static_cast<int>(k), g1[k]));
      p->pseudo_hapl2->add_allele(allele(static_cast<int>(k), g2[k]));
    }
    sample.phen_db.phenotypes.add(std::move(p));
  }
  std::string run(long mask) {
    www.TaskNumber = mask;
    sample.test_methods(www);
    // The file is read back through its path, so buffered output must reach it first. Nothing
    // empties it between runs: a second call also returns the first one's text.
    result.flush();
    return zeltest::read_file(dir.path() / "result.htm");
  }
  static bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }
  // Each piece found in `text` after the one before it.
  static void expect_in_order(const std::string& text, const std::vector<std::string>& pieces) {
    std::size_t last = 0;
    for (const std::string& piece : pieces) {
      const std::size_t at = text.find(piece, last);
      // A failed assertion leaves only this helper; the calling test goes on.
      ASSERT_NE(at, std::string::npos) << piece;
      last = at + piece.size();
    }
  }
  static std::size_t count_of(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    // Moving on by one character counts overlapping matches: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }

  zeltest::TempDir dir;
  zeltest::LogCapture log;
  std::fstream result;
  TAlleleDB db;
  std::vector<std::unique_ptr<HaploDef>> defs;
  Pop sample;
  settings www;

 private:
  // Initialized before the constructor body runs, so these hold the values from before the test.
  int saved_type_ = data_type_code;
  char saved_separator_ = locus_separator;
};
