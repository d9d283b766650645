/*
 * Checks how simulated genealogies become samples. Observed samples supply names and sizes, a tree
 * with as many tips is built, and its tips get their states from sprinkled mutations or directly
 * from the test. Reading then cuts the tips into samples, as haplotype entries pointing into a
 * shared list of definitions or as individuals made of two tips. A further step joins loci
 * simulated one after the other into multi-locus individuals, which requires the alleles to be
 * decoded first. The site hit counts, the branch work list, the random generator and the locus
 * separator are shared between tests, so the fixture clears or restores what would carry over.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "../simulation/sim_test_support.h"
#include "alleles/allele_db.h"
#include "datatypes/data_type_classes.h"
#include "input/haplo_db.h"
#include "input/haplo_def.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "samples/samples.h"
#include "samples/structure.h"
#include "simulation/mutation_state.h"

namespace {

// Keeps the observed samples, the simulated ones with their tree, and the haplotype list that the
// simulated entries point into. The settings are declared first, so they outlive the samples whose
// profile holds their address.
class SimulatedSamples : public ::testing::Test {
 protected:
  // The counts and the work list are cleared here as well as in the destructor, so a test neither
  // inherits them from earlier code nor leaves them to later tests.
  SimulatedSamples() {
    clear_site_hit_counts();
    clear_branch_work_list();
    observed.profile.run_settings = &www;
  }
  ~SimulatedSamples() override {
    // Tests overwrite the global separator freely; the member initializer saved its value before
    // the test body ran.
    locus_separator = saved_separator_;
    clear_site_hit_counts();
    clear_branch_work_list();
  }

  // Observed samples of the given sizes, named "s0", "s1", ...
  void observe(const std::vector<int>& sizes) {
    // Samples are added to those already observed, so a test that needs other sizes must flush the
    // observed list first, or names and tips will no longer match.
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      auto pop = new_population(STANDARD);
      std::string name = "s";
      name += std::to_string(k);
      pop->name = my_string(name.c_str());
      pop->sample_size = sizes[k];
      observed.populations.push_back(pop.release());
    }
  }

  // A genealogy of the observed sizes whose tips carry the given one-site states.
  void tips_with_states(const std::vector<int>& states) {
    // The sizes are taken from the observed samples at this moment. A sample size changed
    // afterwards no longer agrees with the tree, which one test uses to provoke an error.
    std::vector<int> sizes;
    for (long k = 0; k < observed.populations.count(); ++k) {
      sizes.push_back(static_cast<int>(observed.populations[k]->sample_size));
    }
    // A failed ASSERT in a helper returns from the helper alone; the calling test goes on.
    ASSERT_EQ(simulated.simulator.build_tree_struct_pop(sizes, 0.2, 10), 1);
    for (std::size_t t = 0; t < states.size(); ++t) {
      // Tips are the first nodes of the tree, in sample order: with sizes 2 and 2, nodes 0 and 1
      // belong to the first sample, 2 and 3 to the second.
      TNode& tip = simulated.simulator.node(static_cast<int>(t));
      tip.sequence.resize(1);
      tip.sequence[0] = states[t];
    }
  }

  // id:count of every entry of every simulated sample, "|" between samples.
  std::string entries() {
    std::string out;
    for (long k = 0; k < simulated.populations.count(); ++k) {
      Population& p = *simulated.populations[k];
      if (k > 0) out += "|";
      for (long e = 0; e < p.hapl_list.count(); ++e) {
        out += std::string(p.hapl_list[e]->def->id.c_str()) + ":" + std::to_string(p.hapl_list[e]->count) + " ";
      }
    }
    return out;
  }

  settings www;
  Samples observed;
  Samples simulated;
  Haplo_DB list;
  // Initialized when the fixture is constructed, hence before any test changes the global.
  char saved_separator_ = locus_separator;
};

}  // namespace

// The search compares whole identifiers and returns the first match: "1" gives index 1, neither
// the "12" before it nor the second "1" at index 3. INT_MAX stands for not found, also for an
// empty identifier.
TEST(FindHaplodefById, FirstDefinitionWithTheIdentifier) {
  std::vector<std::unique_ptr<HaploDef>> owned;
  std::vector<HaploDef*> defs;
  for (const char* id : {"12", "1", "2", "1"}) {
    owned.push_back(std::make_unique<HaploDef>());
    owned.back()->id = my_string(id);
    defs.push_back(owned.back().get());
  }
  struct Case {
    const char* id;
    long expected;
  };
  for (const Case& c : {Case{"1", 1}, Case{"12", 0}, Case{"2", 2}, Case{"3", INT_MAX}, Case{"", INT_MAX}}) {
    HaploDef wanted;
    wanted.id = my_string(c.id);
    EXPECT_EQ(find_haplodef_by_id(defs.data(), static_cast<long>(defs.size()), wanted), c.expected) << c.id;
  }
}

TEST_F(SimulatedSamples, OneMutationSplitsTheTipsBelowItsBranch) {
  observe({6, 4});
  simtest::seed_ran3(31);
  for (int rep = 0; rep < 20; ++rep) {
    ASSERT_EQ(simulated.simulator.build_tree_struct_pop({6, 4}, 0.3, 10), 1);
    double rate = 1.0;
    EXPECT_EQ(simulated.sprinkle_mutations(rate, 1, kBinaryModel, 0.0, 1.0, 1.0, 1.0 / 3, 0), 1);
    int derived = 0;
    // The derived tips are counted on the tree itself before the reading, which gives an
    // independent number to compare with the entries of identifier "1" summed over both samples.
    for (int t = 0; t < 10; ++t) derived += simulated.simulator.node(t).sequence[0] == 1;
    // Each replicate starts with no simulated sample, so indexes 0 and 1 below belong to this
    // tree. The haplotype list is deliberately not emptied, as its final count is checked after
    // the loop.
    simulated.populations.flush();
    ASSERT_EQ(simulated.readPopDataFromSims(observed, list, nullptr, kBinaryModel, false), 1);
    ASSERT_EQ(simulated.populations.count(), 2);
    int derived_counted = 0;
    int total = 0;
    for (long k = 0; k < 2; ++k) {
      Population& p = *simulated.populations[k];
      EXPECT_EQ(std::string(p.name.c_str()), k == 0 ? "s0" : "s1");
      EXPECT_EQ(p.sample_size, k == 0 ? 6 : 4);
      EXPECT_EQ(p.number, k);
      int in_sample = 0;
      for (long e = 0; e < p.hapl_list.count(); ++e) {
        const HaploFreq& entry = *p.hapl_list[e];
        in_sample += entry.count;
        EXPECT_EQ(std::string(entry.def->definition.c_str()), entry.def->id == my_string("1") ? "1" : "0");
        if (entry.def->id == my_string("1")) derived_counted += entry.count;
      }
      EXPECT_EQ(in_sample, k == 0 ? 6 : 4);
      total += in_sample;
    }
    EXPECT_EQ(total, 10);
    EXPECT_EQ(derived_counted, derived);
    // The mutation must lie above at least one tip, otherwise the locus would not vary.
    EXPECT_GT(derived, 0);
  }
  // The list gains each identifier once over the replicates: "0" and "1".
  EXPECT_EQ(list.haplotypes.count(), 2);
}

// No branch can have a share of 1.01 of the tips below it, yet a mutation must still be placed and
// both states must turn up in the list.
TEST_F(SimulatedSamples, ThresholdAboveEveryShareStillGivesAPolymorphicLocus) {
  www.MinDafFreq = 1.01;
  observe({5, 5});
  // The threshold reaches the mutation step through the profile of the simulated samples, so it is
  // attached before the mutations are sprinkled.
  simulated.profile.run_settings = &www;
  simtest::seed_ran3(8);
  ASSERT_EQ(simulated.simulator.build_tree_struct_pop({5, 5}, 0.3, 10), 1);
  double rate = 1.0;
  EXPECT_EQ(simulated.sprinkle_mutations(rate, 1, kNucleotideModel, 0.0, 1.0, 1.0, 1.0 / 3, 0), 1);
  ASSERT_EQ(simulated.readPopDataFromSims(observed, list, nullptr, kNucleotideModel, false), 1);
  // Ancestral code 2 (C), derived 1 (G).
  std::vector<std::string> texts;
  for (long i = 0; i < list.haplotypes.count(); ++i) {
    texts.push_back(std::string(list.haplotypes[i]->id.c_str()) + "=" + list.haplotypes[i]->definition.c_str());
  }
  // Which state is listed first depends on where the mutation fell, so the texts are sorted before
  // the comparison.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"1=G", "2=C"}));

  TTree& tree = simulated.simulator;
  // Choosing a branch by its share of tips needs the number of descendants below each node, so
  // they are counted before the first pick.
  tree.root()->count_descendants();
  clear_branch_work_list();
  // Starting at -1 shows that the call really sets the mode: 0 when the threshold can be met, 2
  // when no branch reaches it.
  int mode = -1;
  EXPECT_NE(tree.pick_mutation_branch(0.0, mode), nullptr);
  EXPECT_EQ(mode, 0);
  // The work list outlives a pick, so it is emptied before picking again with another threshold.
  clear_branch_work_list();
  EXPECT_NE(tree.pick_mutation_branch(1.01, mode), nullptr);
  EXPECT_EQ(mode, 2);
}

// Without a separator, a new-allele state is the character that many places after '0': 3 gives
// "3". States 15 and 44 would give '?' and a backslash, and are written '+' and '$' instead. The
// stepwise model, and the new-allele model with a separator, write 200 plus the state: -3 becomes
// "197 " and 7 becomes "207 ", each with a closing blank, while the identifier keeps the bare
// state.
TEST_F(SimulatedSamples, StatesAreWrittenByModel) {
  struct Case {
    int model;
    char separator;
    std::vector<int> states;
    std::string expected;  // id:count per entry
    std::string definitions;
  };
  const std::vector<Case> cases{
      {kNewAlleleModel, 0, {15, 44, 15, 3}, "+:2 $:1 3:1 ", "+ $ 3"},
      {kStepwiseModel, 0, {-3, -3, 2, 0}, "-3:2 2:1 0:1 ", "197  202  200 "},
      {kNewAlleleModel, ' ', {7, 7, 7, 8}, "7:3 8:1 ", "207  208 "},
  };
  for (const Case& c : cases) {
    locus_separator = c.separator;
    observe({4});
    tips_with_states(c.states);
    // A fresh list for each case keeps the definitions of one model out of the text compared for
    // the next.
    Haplo_DB defs;
    ASSERT_EQ(simulated.readPopDataFromSims(observed, defs, nullptr, c.model, false), 1);
    EXPECT_EQ(entries(), c.expected) << c.model;
    std::string texts;
    for (long i = 0; i < defs.haplotypes.count(); ++i) texts += std::string(i ? " " : "") + defs.haplotypes[i]->definition.c_str();
    EXPECT_EQ(texts, c.definitions) << c.model;
    // The entries point into the list local to this pass, so the samples are emptied before that
    // list goes out of scope. The observed samples go too, because the next case adds its own.
    simulated.populations.flush();
    observed.populations.flush();
  }
}

TEST_F(SimulatedSamples, UnwritableStatesAndMissingTipsAreErrors) {
  simtest::LogCapture log;
  locus_separator = 0;
  observe({2, 2});
  // State 201 has no writable character. It sits on tip 2, the first of the second sample, so the
  // first sample has been completed when the reading fails.
  tips_with_states({1, 2, 201, 1});
  EXPECT_EQ(simulated.readPopDataFromSims(observed, list, nullptr, kNewAlleleModel, false), 0);
  EXPECT_NE(log.text().find("Too many mutations during simulations"), std::string::npos);
  EXPECT_EQ(simulated.populations.count(), 1);  // the first sample stays
  simulated.populations.flush();

  // An observed sample larger than its block of tips.
  tips_with_states({1, 1, 1, 1});
  // Raised after the tree was built for 2 and 2 tips: the second sample now asks for tips 2, 3 and
  // 4, while the last tip is 3.
  observed.populations[1]->sample_size = 3;
  EXPECT_EQ(simulated.readPopDataFromSims(observed, list, nullptr, kNewAlleleModel, false), 0);
  EXPECT_NE(log.text().find("\"Samples::readPopDataFromSims()\" : error while reading haplotypic data"),
            std::string::npos);
}

// Neighbouring tips form an individual: tips 0 and 1 give "1" and "2", tips 2 and 3 give "3"
// twice. The alleles go straight into the phenotypes, so the haplotype list stays empty.
TEST_F(SimulatedSamples, GenotypicTipsPairIntoIndividuals) {
  locus_separator = 0;
  observe({4});
  tips_with_states({1, 2, 3, 3});
  ASSERT_EQ(simulated.readPopDataFromSims(observed, list, nullptr, kNewAlleleModel, true), 1);
  Population& p = *simulated.populations[0];
  ASSERT_EQ(p.phen_db.phenotypes.count(), 2);
  EXPECT_EQ(std::string(p.phen_db.phenotypes[0]->name.c_str()), "simGen");
  EXPECT_EQ(std::string(p.phen_db.phenotypes[0]->data1.c_str()) + p.phen_db.phenotypes[0]->data2.c_str(), "12");
  EXPECT_EQ(std::string(p.phen_db.phenotypes[1]->data1.c_str()) + p.phen_db.phenotypes[1]->data2.c_str(), "33");
  EXPECT_EQ(p.profile.GenotypicData, 1);
  EXPECT_EQ(list.haplotypes.count(), 0);
}

// Tips are handed out along the groups, not along the observed list. The groups hold s2 and s0,
// then s1, so s2 takes tip 0 (state 5), s0 takes tip 1 (6) and s1 takes tips 2 and 3 (7 twice).
TEST_F(SimulatedSamples, GroupsAreReadInTheirOwnOrder) {
  locus_separator = 0;
  observe({1, 2, 1});
  Structure structure;
  structure.nb_groups = 2;
  for (std::vector<long> members : {std::vector<long>{2, 0}, std::vector<long>{1}}) {
    structure.groups.push_back(std::make_unique<PopulationList>(11, 10, false));
    // The group gets the pointer of the observed sample, not a copy of it.
    for (long m : members) structure.groups.back()->push_back(observed.populations[m]);
  }
  tips_with_states({5, 6, 7, 7});
  ASSERT_EQ(simulated.readPopDataFromSims(observed, structure, list, nullptr, kNewAlleleModel), 1);
  ASSERT_EQ(simulated.populations.count(), 3);
  std::string names;
  for (long k = 0; k < 3; ++k) names += std::string(simulated.populations[k]->name.c_str()) + " ";
  EXPECT_EQ(names, "s2 s0 s1 ");
  EXPECT_EQ(entries(), "5:1 |6:1 |7:2 ");
}

namespace {

// The two texts of every individual of every sample, "/" between the texts,
// ";" between individuals and "|" between samples.
std::string individuals_of(Samples& samples) {
  std::string out;
  for (long k = 0; k < samples.populations.count(); ++k) {
    if (k > 0) out += "|";
    TPhenDB& db = samples.populations[k]->phen_db;
    for (long i = 0; i < db.phenotypes.count(); ++i) {
      if (i > 0) out += ";";
      out += std::string(db.phenotypes[i]->data1.c_str()) + "/" + db.phenotypes[i]->data2.c_str();
    }
  }
  return out;
}

}  // namespace

TEST_F(SimulatedSamples, SimulatedLociJoinIntoMultiLocusIndividuals) {
  // Two microsatellite loci simulated one after the other, the caller emptying
  // the haplotype list and the allele database between them.
  locus_separator = ' ';
  observe({4, 3});
  observed.profile.Title = my_string("sims");
  Samples gathered;
  TAlleleDB alleles;
  // The first four states of each locus belong to s0 and the last three to s1. Its second
  // individual joins tips 2 and 3: 197 and 202 at the first locus, 200 and 201 at the second,
  // hence "197 200 /202 201 ".
  const std::vector<std::vector<int>> loci{{-3, 0, -3, 2, 1, 5, 1}, {0, 1, 0, 1, 5, -1, 5}};
  for (std::size_t l = 0; l < loci.size(); ++l) {
    tips_with_states(loci[l]);
    ASSERT_EQ(simulated.readPopDataFromSims(observed, list, &alleles, kStepwiseModel, false), 1);
    // Decoding enters the alleles of each definition in the database; joining fails on definitions
    // that were never decoded.
    for (long i = 0; i < list.haplotypes.count(); ++i) list.haplotypes[i]->decode_alleles(alleles, ' ', 0.1);
    // The locus index stays 0 for both rounds, since each simulation yields definitions of a
    // single locus; it does not count the loci already gathered.
    ASSERT_EQ(gathered.buildPhenSamplesFromSims(simulated, 0, 2, false), 1);
    // The simulated samples are emptied before the list their entries point into. What was
    // gathered must survive this, so it cannot rely on the list or on the allele database.
    simulated.populations.flush();
    list.haplotypes.flush();
    alleles.clear();
  }
  // Gene copies in tip order, not in the order of the haplotype list (where identical
  // tips count at their first), paired two by two; the odd sample's last individual
  // has one gene copy.
  EXPECT_EQ(individuals_of(gathered),
            "197 200 /200 201 ;197 200 /202 201 |201 205 /205 199 ;201 205 /");
  ASSERT_EQ(gathered.populations.count(), 2);
  for (long k = 0; k < 2; ++k) {
    Population& p = *gathered.populations[k];
    EXPECT_EQ(std::string(p.name.c_str()), k == 0 ? "s0" : "s1");
    EXPECT_EQ(p.sample_size, k == 0 ? 4 : 3);
    EXPECT_EQ(p.number, static_cast<int>(k));
    EXPECT_EQ(p.hapl_list.count(), 0);  // no entry left pointing at the emptied list
    // Both samples have two individuals: four copies make two pairs, and three copies make one
    // pair and a single.
    for (long i = 0; i < 2; ++i) {
      // The sample and individual numbers in the name start at 1, unlike the sample's own number,
      // which starts at 0.
      EXPECT_EQ(std::string(p.phen_db.phenotypes[i]->name.c_str()),
                "simPhen" + std::to_string(k + 1) + "_" + std::to_string(i + 1));
      EXPECT_EQ(p.phen_db.phenotypes[i]->count, 1.0);
    }
  }
  EXPECT_EQ(std::string(gathered.profile.Title.c_str()), "sims");
}

// Each locus adds one character to each chromosome. The first individual grows from 1/2 to 15/26
// to 150/260, so the first tip of a pair always extends the first text and the second tip the
// second.
TEST_F(SimulatedSamples, GenotypicLociJoinIndividualByIndividual) {
  locus_separator = 0;
  observe({4});
  TAlleleDB alleles;
  Samples gathered;
  struct Locus {
    std::vector<int> states;
    const char* expected;
  };
  // New-allele states 10, 11, ... are written ':', ';', ...; without a locus
  // separator the alleles of one chromosome follow each other.
  const std::vector<Locus> loci{{{1, 2, 3, 4}, "1/2;3/4"}, {{5, 6, 7, 7}, "15/26;37/47"}, {{0, 0, 9, 8}, "150/260;379/478"}};
  for (const Locus& locus : loci) {
    tips_with_states(locus.states);
    ASSERT_EQ(simulated.readPopDataFromSims(observed, list, &alleles, kNewAlleleModel, true), 1);
    TPhenDB& db = simulated.populations[0]->phen_db;
    // For genotypic data the alleles are entered from the phenotypes, as there are no haplotype
    // definitions to decode.
    for (long i = 0; i < db.phenotypes.count(); ++i) db.phenotypes[i]->add_alleles(alleles);
    ASSERT_EQ(gathered.buildPhenSamplesFromSims(simulated, 0, 3, true), 1);
    EXPECT_EQ(individuals_of(gathered), locus.expected);
    simulated.populations.flush();
    alleles.clear();
  }
  // Here the individuals keep the name they had in the simulated sample, while those paired from
  // haplotypes get numbered names.
  EXPECT_EQ(std::string(gathered.populations[0]->phen_db.phenotypes[1]->name.c_str()), "simGen");
}

// A locus is either joined to all individuals or refused as a whole: after each refusal the
// gathered texts must equal those of the first locus.
TEST_F(SimulatedSamples, LociThatDoNotFitTheIndividualsChangeNothing) {
  simtest::LogCapture log;
  locus_separator = ' ';
  observe({2, 2});
  TAlleleDB alleles;
  Samples gathered;
  // Empties the samples, then the list they point into, then the alleles, and simulates one locus.
  // Leaving out the decoding produces definitions without alleles.
  auto simulate = [&](const std::vector<int>& states, bool decode) {
    simulated.populations.flush();
    list.haplotypes.flush();
    alleles.clear();
    tips_with_states(states);
    ASSERT_EQ(simulated.readPopDataFromSims(observed, list, &alleles, kStepwiseModel, false), 1);
    if (!decode) return;
    for (long i = 0; i < list.haplotypes.count(); ++i) list.haplotypes[i]->decode_alleles(alleles, ' ', 0.1);
  };

  // Definitions never decoded hold no allele: nothing is built.
  simulate({1, 2, 3, 4}, false);
  EXPECT_EQ(gathered.buildPhenSamplesFromSims(simulated, 0, 2, false), 0);
  EXPECT_EQ(gathered.populations.count(), 0);
  EXPECT_NE(log.text().find("\"Samples::buildPhenSamplesFromSims()\" : allele not found in DB"), std::string::npos);

  simulate({1, 2, 3, 4}, true);
  ASSERT_EQ(gathered.buildPhenSamplesFromSims(simulated, 0, 2, false), 1);
  const std::string first = individuals_of(gathered);
  EXPECT_EQ(first, "201 /202 |203 /204 ");

  struct Case {
    std::vector<int> sizes;  // the simulated samples
    const char* why;
  };
  // The gathered samples hold one individual each. A second sample of 3 copies would need two, and
  // the other cases have one sample or three instead of two.
  for (const Case& c : {Case{{2, 3}, "an individual more"}, Case{{2}, "a sample fewer"},
                        Case{{2, 2, 1}, "a sample more"}}) {
    observed.populations.flush();
    observe(c.sizes);
    std::vector<int> states;
    // State 5 is written 205, which is absent from the first locus, so even a partly joined locus
    // would show in the text.
    for (int size : c.sizes) states.insert(states.end(), static_cast<std::size_t>(size), 5);
    simulate(states, true);
    EXPECT_EQ(gathered.buildPhenSamplesFromSims(simulated, 0, 2, false), 0) << c.why;
    EXPECT_EQ(individuals_of(gathered), first) << c.why;
  }
  EXPECT_NE(log.text().find("\"Samples::buildPhenSamplesFromSims()\" : array out of bounds"), std::string::npos);
  // A locus beyond those of the definitions.
  simulate({6, 7, 8, 9}, true);
  EXPECT_EQ(gathered.buildPhenSamplesFromSims(simulated, 1, 2, false), 0);
  EXPECT_EQ(individuals_of(gathered), first);
}
