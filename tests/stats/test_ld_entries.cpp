/*
 * Checks that haplotype entries sharing one text are merged into a single counted entry before
 * linkage disequilibrium is computed, and that merging leaves the printed results unchanged. The
 * fixture builds samples from short strings, and its map of allele records lets equal characters
 * at a locus share one pointer across entries. Two tests call the merging function directly, while
 * the last runs the whole analysis on two forms of one sample and compares the text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "alleles/allele.h"
#include "core/ran3.h"
#include "input/haplo_def.h"
#include "input/settings.h"
#include "stats/ld_entries.h"
#include "stats/pop_genetics.h"
#include "support/log_capture.h"

namespace {

using zeltest::read_file;

// Haplotype entries given by their texts, one allele per character, sharing one
// allele record per locus and character.
class LdEntries : public zeltest::LogCaptureTest {
 protected:
  HaploDef* definition(const std::string& text) {
    defs_.push_back(std::make_unique<HaploDef>());
    HaploDef* def = defs_.back().get();
    def->definition = my_string(text.c_str());
    for (std::size_t k = 0; k < text.size(); ++k) {
      // Indexing creates an empty slot the first time a locus and character meet, so the record is
      // made once and later entries reuse its address.
      auto& record = alleles_[{k, text[k]}];
      if (!record) record = std::make_unique<TAllele>(my_string(std::string(1, text[k]).c_str()), 0.0, static_cast<int>(k));
      def->alleles.push_back(record.get());
    }
    return def;
  }
  // Entries of `pop`: each text with its count; a new definition for every entry, as
  // a sample written one line per sequence has.
  void add(PopGenetics& pop, const std::vector<std::pair<std::string, int>>& entries) {
    for (const auto& [text, count] : entries) {
      auto e = std::make_unique<HaploFreq>();
      e->def = definition(text);
      e->count = count;
      pop.hapl_list.add(std::move(e));
      pop.sample_size += count;
    }
  }

  // The linkage-disequilibrium section of the sample with its exact tests and D tables.
  std::string tables(PopGenetics& pop) {
    settings www;
    www.MakeExactTestLD = 1;
    www.ComputeDvalues = 1;
    www.MarkovChainDememorisationStepsLD = 100;
    www.LdDistFileName = (dir.path() / "ld_dis.xl").string();
    pop.name = "pop1";
    pop.missing_data_level = 1.0;
    pop.compare_haplotypes();
    // A negative seed restarts ran3, so two calls in one test draw the same random numbers and
    // their chain results can be compared as text.
    long seed = -91;
    ran3(&seed);
    const auto path = dir.path() / "result.txt";
    {
      std::fstream result(path, std::ios::out | std::ios::trunc);
      www.ResultStream = &result;
      pop.calc_all_gam_des(result, 2000, www);
      // The settings outlive this block, so the pointer is cleared before the stream goes; closing
      // the stream also flushes the file for the read below.
      www.ResultStream = nullptr;
    }
    return read_file(path);
  }

 private:
  // Held by pointer so that the addresses stored in the samples survive growth of the vector.
  std::vector<std::unique_ptr<HaploDef>> defs_;
  std::map<std::pair<std::size_t, char>, std::unique_ptr<TAllele>> alleles_;
};

TEST_F(LdEntries, EntriesOfOneTextAreCountedOnceInTheOrderOfTheirFirstLine) {
  PopGenetics pop;
  // ACG sums to 1 + 2 + 1 = 4 and TCG to 1 + 1 = 2.
  add(pop, {{"ACG", 1}, {"TCG", 1}, {"ACG", 2}, {"TTA", 1}, {"TCG", 1}, {"ACG", 1}});
  const std::vector<LdEntry> entries = ld_entries(pop.hapl_list);
  ASSERT_EQ(entries.size(), 3u);
  const std::vector<std::string> texts{"ACG", "TCG", "TTA"};
  const std::vector<std::int64_t> counts{4, 2, 1};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(entries[i].def->definition.str(), texts[i]);
    EXPECT_EQ(entries[i].count, counts[i]);
  }
  // The first line of a text stands for it.
  EXPECT_EQ(entries[0].def, pop.hapl_list[0]->def);
}

TEST_F(LdEntries, EveryEntryStaysWhereOneHasNoTextOrTooFewLoci) {
  for (const bool no_text : {true, false}) {
    PopGenetics pop;
    add(pop, {{"ACG", 1}, {"ACG", 2}, {"TCG", 1}});
    if (no_text)
      pop.hapl_list[2]->def->definition = my_string("");
    else
      pop.hapl_list[2]->def = definition("TC");
    const std::vector<LdEntry> entries = ld_entries(pop.hapl_list);
    ASSERT_EQ(entries.size(), 3u);
    // Merging the two ACG entries would give two entries with a first count of 3; one unusable
    // definition keeps all three apart.
    EXPECT_EQ(entries[1].count, 2);
  }
}

TEST_F(LdEntries, LinesOfOneSequenceWriteTheTablesOfTheCountedSample) {
  PopGenetics lines, counted;
  add(lines, {{"ACGT", 1}, {"TCGA", 1}, {"ACGT", 1}, {"TTGA", 1}, {"ACCT", 1}, {"TCGA", 1}, {"ACGT", 1},
              {"TTGA", 1}, {"ACCT", 1}, {"TCCA", 1}});
  // Same totals as above, listed in the order in which each text first appears there.
  add(counted, {{"ACGT", 3}, {"TCGA", 2}, {"TTGA", 2}, {"ACCT", 2}, {"TCCA", 1}});
  const std::string by_line = tables(lines);
  // These two checks keep the final comparison from passing on two empty or testless outputs.
  EXPECT_NE(by_line.find("Total number of gametes : 10"), std::string::npos) << by_line;
  EXPECT_NE(by_line.find("Exact P="), std::string::npos) << by_line;
  EXPECT_EQ(by_line, tables(counted));
}

}  // namespace
