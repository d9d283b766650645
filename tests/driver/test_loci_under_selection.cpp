#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/ran3.h"
#include "driver/project.h"
#include "input/haplo_def.h"
#include "output/batch_streams.h"
#include "output/sum_stats.h"
#include "project/project_reader_fixture.h"
#include "simulation/tree_node.h"

namespace {

using zeltest::ProjectReaderTest;

std::string data_text(const std::string& name) {
  return zeltest::read_file(std::filesystem::path(ZEL_TEST_DATA_DIR) / "comparisons" / name);
}

// The outlier fixture with its four samples in two groups, North and West against
// South and East (a mean FCT above 0).
std::string two_group_text() {
  std::string text = data_text("selection_outlier.zep");
  text.erase(text.find("    NbGroups=1"));
  return text + "    NbGroups=2\n    Group={\n      \"North\"\n      \"West\"\n    }\n"
                "    Group={\n      \"South\"\n      \"East\"\n    }\n";
}

struct ObservedRow {
  int locus;
  double hbp, fst, p;
};

// The rows of "fdist2_ObsOut.txt" after its header.
std::vector<ObservedRow> observed_rows(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  std::vector<ObservedRow> rows;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    ObservedRow r{};
    fields >> r.locus >> r.hbp >> r.fst >> r.p;
    rows.push_back(r);
  }
  return rows;
}

class LociUnderSelection : public ProjectReaderTest {
 protected:
  void prepare(const std::string& project_text, int sims) {
    ASSERT_TRUE(read_text(project_text, "p.zep")) << text();
    settings& www = project->www;
    www.TaskNumber = 0;
    www.DetectSelectedLoci = 1;
    www.NumberOfSimsForFDist2 = sims;
    ASSERT_EQ(project->make_run_possible(), 1) << text();
    folder = log.dir().path() / "p.res";
    std::filesystem::create_directories(folder);
    result.open(folder / "p.htm", std::ios::out | std::ios::trunc);
    www.ResultStream = &result;
    www.ResultFileName = (folder / "p.htm").string();
    www.ResultDir = folder.string() + "/";
    www.ProjectDir = log.dir().path().string() + "/";
    www.TreeScriptFileName = (folder / "p.js").string();
    long seed = -2718;
    initialize_ran3(&seed);
  }
  std::string result_text() {
    result.flush();
    return zeltest::read_file(folder / "p.htm");
  }
  std::string file(const std::string& name) const { return zeltest::read_file(folder / name); }

  std::filesystem::path folder;
  std::fstream result;
};

// Four samples of 20 gene copies over 12 microsatellite loci: at locus 6 each sample
// holds its own allele in 17 of 20 copies, the other loci draw from one allele pool
// with a moderate differentiation. The observed FST and heterozygosity between
// populations (HWP / (1 - FST)) of every locus were computed independently from the
// fixture (AMOVA with 0/1 distances, unbiased gene diversities); only locus 6 lies
// beyond the simulated loci of its heterozygosity.
TEST_F(LociUnderSelection, TheHighlyDifferentiatedLocusIsTheOnlyOneFlagged) {
  prepare(data_text("selection_outlier.zep"), 1000);
  project->detect_loci_under_selection(false);
  const std::vector<ObservedRow> rows = observed_rows(file("fdist2_ObsOut.txt"));
  struct Expected {
    int locus;
    double fst, hbp;
  } const expected[] = {
      {1, 0.12012856568903187, 0.7641666666666667}, {2, 0.12299586425698261, 0.7741666666666666},
      {3, 0.1351674641148324, 0.7333333333333332},  {4, 0.1355483681270214, 0.8204166666666666},
      {5, 0.16292437578588123, 0.7325},             {6, 0.7066436583261433, 0.9150000000000006},
      {7, 0.11334123680074974, 0.7954166666666663}, {8, 0.16775104515628902, 0.7920833333333336},
      {9, 0.13950242220215137, 0.80125},            {10, 0.13381632218197315, 0.8233333333333333},
      {11, 0.15973670666630543, 0.8095833333333332}, {12, 0.1588699600767988, 0.7195833333333332},
  };
  ASSERT_EQ(rows.size(), std::size(expected)) << file("fdist2_ObsOut.txt");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ObservedRow& r = rows[i];
    EXPECT_EQ(r.locus, expected[i].locus);
    EXPECT_NEAR(r.fst, expected[i].fst, 5e-6 * expected[i].fst) << r.locus;
    EXPECT_NEAR(r.hbp, expected[i].hbp, 1e-6) << r.locus;
    if (r.locus == 6)
      EXPECT_LT(r.p, 0.001) << "locus 6";
    else
      EXPECT_GT(r.p, 0.1) << r.locus;
  }
  const std::string report = result_text();
  EXPECT_NE(report.find("No. of groups : 1\n"), std::string::npos) << report;
  EXPECT_NE(report.find("No. of simulated demes:            100\n"
                        "No. of coalescent simulations performed:     1000\n"),
            std::string::npos)
      << report;
}

// The test runs on a collapsed copy of the structure and puts back everything it
// changed: the project's own two groups, its samples, haplotype list and allele
// database with the locus values of the locus-by-locus AMOVA, the settings.
TEST_F(LociUnderSelection, CollapsedGroupsAndEverythingElseAreTheTestsOwn) {
  prepare(two_group_text(), 50);
  Samples* samples = project->samples.get();
  Structure* structure = project->structure.get();
  const long definitions = project->haplo_db.haplotypes.count();
  HaploDef* first_definition = project->haplo_db.haplotypes[0];
  const long loci = project->allele_db.num_loci();
  TAllele* first_allele = project->allele_db.locus(0)->allele(0);
  for (long l = 0; l < loci; ++l) project->allele_db.locus(l)->values()[locus_value_fst] = 0.5 + l;
  project->www.sum_stats().FST = 0.125;
  project->detect_loci_under_selection(false);

  EXPECT_NE(result_text().find("No. of groups : 1\n"), std::string::npos) << result_text();
  EXPECT_EQ(project->samples.get(), samples);
  ASSERT_EQ(project->structure.get(), structure);
  EXPECT_EQ(structure->nb_groups, 2);
  ASSERT_EQ(structure->groups.size(), 2u);
  EXPECT_EQ(structure->groups[0]->count(), 2);
  EXPECT_EQ(structure->groups[1]->count(), 2);
  EXPECT_EQ(project->haplo_db.haplotypes.count(), definitions);
  EXPECT_EQ(project->haplo_db.haplotypes[0], first_definition);
  ASSERT_EQ(project->allele_db.num_loci(), loci);
  EXPECT_EQ(project->allele_db.locus(0)->allele(0), first_allele);
  for (long l = 0; l < loci; ++l) EXPECT_EQ(project->allele_db.locus(l)->values()[locus_value_fst], 0.5 + l);
  EXPECT_EQ(project->www.sum_stats().FST, 0.125);
  EXPECT_EQ(project->www.TaskNumber, 0);
  EXPECT_EQ(project->www.LocByLocAMOVA, 0);
  EXPECT_TRUE(project->www.pass_options == settings::PassOptions{});
  EXPECT_EQ(samples->profile.GenotypicData, 0);
}

// Groups kept: the hierarchical island model of max(NumberOfGroupsForFDist2, 2)
// groups of NumberOfDemesForFDist2 demes, every simulated locus in the file.
TEST_F(LociUnderSelection, KeptGroupsAreSimulatedUnderTheHierarchicalModel) {
  prepare(two_group_text(), 100);
  project->www.NumberOfDemesForFDist2 = 10;
  project->www.NumberOfGroupsForFDist2 = 1;
  const std::size_t log_size = text().size();
  project->detect_loci_under_selection(true);
  // The scan's own structure passes write nothing to the project's log.
  EXPECT_EQ(text().find("Computing F statistics", log_size), std::string::npos);
  EXPECT_EQ(text().find("\n\t\tdone ! (", log_size), std::string::npos);
  const std::string report = result_text();
  EXPECT_NE(report.find("No. of groups : 2\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Hierarchical island model:\n--------------------------\n"
                        "No. of simulated groups:                        2\n"
                        "No. of simulated demes per groups:             10\n"
                        "No. of coalescent simulations performed:      100\n\n" +
                        std::string(84, '=')),
            std::string::npos)
      << report;
  const std::string sim = file("fdist2_simOut.txt");
  EXPECT_EQ(sim.rfind("FST\tTarget Het.\tExpHetBP\tMeanHetWP\tNumMutsOnTree\tTarget Mean FST = ", 0), 0u) << sim;
  EXPECT_EQ(std::count(sim.begin(), sim.end(), '\n'), 101);
  EXPECT_EQ(observed_rows(file("fdist2_ObsOut.txt")).size(), 12u);
}

// A genealogy that cannot be drawn (one deme per group leaves no migration within
// groups) gives no simulated locus: nothing enters the null distribution, the test
// stops after a bounded number of tries and says why.
TEST_F(LociUnderSelection, FailedGenealogiesNeverEnterTheNullDistribution) {
  prepare(two_group_text(), 500);
  project->www.NumberOfDemesForFDist2 = 1;
  project->detect_loci_under_selection(true);
  const std::string sim = file("fdist2_simOut.txt");
  EXPECT_EQ(sim.find('\n'), sim.size() - 1) << sim;
  EXPECT_EQ(sim.rfind("FST\tTarget Het.\tExpHetBP\tMeanHetWP\tNumMutsOnTree\tTarget Mean FST = ", 0), 0u) << sim;
  const std::string report = result_text();
  EXPECT_NE(report.find("\t10 of 500 simulated loci could not be simulated and are not part of the null "
                        "distribution\n\tNo simulated locus is available: loci under selection cannot be detected\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("Tested Genetic Structure"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder / "fdist2_ObsOut.txt"));
  EXPECT_EQ(project->structure->nb_groups, 2);
}

// Fewer than 10 loci: the two lines in the log and the result, nothing simulated.
TEST_F(LociUnderSelection, NineLociAreTooFew) {
  const std::string full = data_text("selection_outlier.zep");
  // Keep the first nine loci of every line of data.
  std::istringstream in(full);
  std::string line, cut;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, count, allele;
    if (line.size() > 2 && line[0] != ' ' && line[0] != '[' && line[0] != '}' && (fields >> id >> count)) {
      cut += id + "\t" + count;
      for (int l = 0; l < 9 && fields >> allele; ++l) cut += " " + allele;
      cut += "\n";
    } else {
      cut += line + "\n";
    }
  }
  prepare(cut, 50);
  project->detect_loci_under_selection(false);
  const std::string lines =
      "\tThe input file contains information on only 9 loci!\n"
      "\tDetecting outlier loci is not possible when fewer than 10 loci are available\n";
  EXPECT_EQ(result_text(), lines);
  EXPECT_TRUE(logged(lines)) << text();
  EXPECT_FALSE(std::filesystem::exists(folder / "fdist2_simOut.txt"));
}

// Two samples of standard haplotypic data, one locus: pop1 A A A B, pop2 A B B B B B.
// By hand: gene diversities 4/3 (1 - 10/16) = 0.5 and 6/5 (1 - 26/36) = 1/3, so
// HWP = (4 x 0.5 + 6/3) / 10 = 0.4; one group pools p = (0.4, 0.6): HG = (10/9) 0.48.
// Two groups: HG = (4 x 0.5 + 6 x 1/3) / 10 = 0.4.
TEST_F(LociUnderSelection, LocusHeterozygositiesOfTheSamplesAgainstAHandComputation) {
  const std::string head =
      "[Profile]\nNbSamples=2\nDataType=STANDARD\nGenotypicData=0\nLocusSeparator=WHITESPACE\nMissingData='?'\n"
      "[Data]\n[[Samples]]\nSampleName=\"pop1\"\nSampleSize=4\nSampleData={\na 3 A\nb 1 B\n}\n"
      "SampleName=\"pop2\"\nSampleSize=6\nSampleData={\nc 1 A\nd 5 B\n}\n[[Structure]]\nStructureName=\"s\"\n";
  struct Case {
    const char* structure;
    int groups;
    double hg;
  } const cases[] = {
      {"NbGroups=1\nGroup={\n\"pop1\"\n\"pop2\"\n}\n", 1, 10.0 / 9.0 * 0.48},
      {"NbGroups=2\nGroup={\n\"pop1\"\n}\nGroup={\n\"pop2\"\n}\n", 2, 0.4},
  };
  for (const Case& c : cases) {
    prepare(head + c.structure, 10);
    result.close();
    TAlleleDB& db = project->allele_db;
    db.create_pop_freq_vector(static_cast<int>(project->samples->population_count()));
    db.create_aux_freq_vector(c.groups);
    project->compute_locus_heterozygosities(project->samples.get(), project->structure.get());
    ASSERT_GE(db.num_loci(), 1);
    EXPECT_NEAR(db.locus(0)->values()[locus_value_hwp], 0.4, 1e-12);
    EXPECT_NEAR(db.locus(0)->values()[locus_value_hg], c.hg, 1e-12);
  }
}

// One simulated locus: every structure slot points at the simulated sample of its
// name; a slot whose sample has no simulated counterpart fails the replicate.
TEST_F(LociUnderSelection, SimulatedSamplesFillTheStructureByNameOrFailTheReplicate) {
  prepare(data_text("selection_outlier.zep"), 10);
  result.close();
  auto simulated = std::make_unique<Samples>();
  simulated->profile = project->samples->profile;
  std::unique_ptr<Samples> observed = std::move(project->samples);
  project->samples = std::move(simulated);
  auto own = std::make_unique<Structure>();
  *own = *project->structure;
  std::unique_ptr<Structure> tested = std::move(project->structure);
  project->structure = std::move(own);
  Haplo_DB list;
  project->haplo_db.haplotypes.swap(list.haplotypes);

  const int mutations =
      project->simulateSample(0.5, 1, kStepwiseModel, 0.0, 1.0, 1.0, 1.0 / 3.0, 0, 0.2, observed.get(),
                              tested.get(), 100, false);
  EXPECT_GE(mutations, 0);
  ASSERT_EQ(project->samples->population_count(), 4);
  PopulationList& group = *project->structure->groups[0];
  ASSERT_EQ(group.count(), 4);
  for (long s = 0; s < 4; ++s) {
    EXPECT_EQ(group.data()[s], project->samples->populations[s]);
    EXPECT_EQ(group.data()[s]->name, observed->populations[s]->name);
    EXPECT_EQ(group.data()[s]->sample_size, 20.0);
  }

  // A tested structure naming a sample that is not among the observed ones.
  Population ghost;
  ghost.name = my_string("Ghost");
  ghost.sample_size = 20.0;
  Structure with_ghost;
  with_ghost = *tested;
  (*with_ghost.groups[0])[3] = &ghost;
  project->samples->flush_populations();
  project->haplo_db.remove_definitions();
  EXPECT_EQ(project->simulateSample(0.5, 1, kStepwiseModel, 0.0, 1.0, 1.0, 1.0 / 3.0, 0, 0.2, observed.get(),
                                    &with_ghost, 100, false),
            -1);
  EXPECT_TRUE(logged("\tProject::simulateSample(): no simulated sample for the sample \"Ghost\" of group 1\n"))
      << text();

  project->samples->flush_populations();
  project->haplo_db.haplotypes.swap(list.haplotypes);
  project->samples = std::move(observed);
  project->structure = std::move(tested);
}

// A parameter file beside the project: two simulated projects of five loci each,
// listed in "sims.zeb", which read back as genotypic projects of the observed shape;
// no locus is tested.
TEST_F(LociUnderSelection, ParameterFileWritesSimulatedProjectsInsteadOfTesting) {
  prepare(data_text("selection_outlier.zep"), 1000);
  zeltest::write_text(log.dir().path() / "simParamFile.txt",
                      "Parameters\nFiles\n2\nLoci per file\n5\nGroups\n2\nDemes per group\n10\nFST\n0.1\nFCT\n0.05\n");
  project->detect_loci_under_selection(false);
  EXPECT_EQ(file("sims.zeb"), "p_sim1.zep\np_sim2.zep\n");
  EXPECT_EQ(file("fdist2_simOut.txt"), "");
  EXPECT_FALSE(std::filesystem::exists(folder / "fdist2_ObsOut.txt"));
  EXPECT_EQ(result_text().find("Tested Genetic Structure"), std::string::npos);
  auto observed = std::move(project);
  for (const char* name : {"p_sim1.zep", "p_sim2.zep"}) {
    ASSERT_EQ(read_path(folder / name), 1) << file(name);
    EXPECT_EQ(project->profile.GenotypicData, 1);
    ASSERT_EQ(project->samples->population_count(), 4);
    for (long s = 0; s < 4; ++s) {
      EXPECT_EQ(project->samples->populations[s]->name, observed->samples->populations[s]->name);
      EXPECT_EQ(project->samples->populations[s]->sample_size, 20.0);
    }
    EXPECT_EQ(project->structure->nb_groups, 1);
  }
}

// The individuals of every sample block of a written genotypic project: their name
// and their two gene copies per locus.
struct Individual {
  std::string name;
  std::array<std::vector<std::string>, 2> copies;
};
std::vector<std::vector<Individual>> individuals_of(const std::string& project_text) {
  std::istringstream in(project_text);
  std::vector<std::vector<Individual>> samples;
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("SampleData={") == std::string::npos) continue;
    std::vector<Individual>& sample = samples.emplace_back();
    std::string second;
    while (std::getline(in, line) && line.find('}') == std::string::npos && std::getline(in, second)) {
      Individual individual;
      std::istringstream first_copy(line), second_copy(second);
      std::string count, allele;
      first_copy >> individual.name >> count;
      while (first_copy >> allele) individual.copies[0].push_back(allele);
      while (second_copy >> allele) individual.copies[1].push_back(allele);
      sample.push_back(individual);
    }
  }
  return samples;
}

// Simulated individuals are drawn gene copy by gene copy from the simulated sample,
// whose copies come in random order: their genotypes are in Hardy-Weinberg
// proportions. Over 40 loci, the mean excess of the observed heterozygosity (share of
// heterozygous individuals) over the expected one (unbiased gene diversity) lies
// within three standard errors of 0. Every individual has its own name.
TEST_F(LociUnderSelection, SimulatedIndividualsHaveHardyWeinbergGenotypes) {
  prepare(data_text("selection_outlier.zep"), 1000);
  zeltest::write_text(log.dir().path() / "simParamFile.txt",
                      "Parameters\nFiles\n1\nLoci per file\n40\nGroups\n2\nDemes per group\n10\nFST\n0.1\nFCT\n0.05\n");
  project->detect_loci_under_selection(false);
  const auto samples = individuals_of(file("p_sim1.zep"));
  ASSERT_EQ(samples.size(), 4u) << file("p_sim1.zep");
  std::set<std::string> names;
  std::vector<double> excess(40, 0.0);
  double expected_sum = 0.0;
  for (const auto& sample : samples) {
    ASSERT_EQ(sample.size(), 10u);
    for (const Individual& individual : sample) {
      names.insert(individual.name);
      ASSERT_EQ(individual.copies[0].size(), 40u) << individual.name;
      ASSERT_EQ(individual.copies[1].size(), 40u) << individual.name;
    }
    for (std::size_t l = 0; l < excess.size(); ++l) {
      std::map<std::string, int> counts;
      double heterozygous = 0.0;
      for (const Individual& individual : sample) {
        ++counts[individual.copies[0][l]];
        ++counts[individual.copies[1][l]];
        heterozygous += individual.copies[0][l] != individual.copies[1][l];
      }
      const double n = 2.0 * static_cast<double>(sample.size());
      double homozygosity = 0.0;
      for (const auto& [allele, count] : counts) homozygosity += (count / n) * (count / n);
      const double expected = n / (n - 1.0) * (1.0 - homozygosity);
      expected_sum += expected;
      excess[l] += (heterozygous / static_cast<double>(sample.size()) - expected) / 4.0;
    }
  }
  EXPECT_EQ(names.size(), 40u);
  const double L = static_cast<double>(excess.size());
  double mean = 0.0;
  for (double d : excess) mean += d / L;
  double variance = 0.0;
  for (double d : excess) variance += (d - mean) * (d - mean) / (L - 1.0);
  EXPECT_GT(expected_sum / (4.0 * L), 0.2);  // enough diversity for the comparison to tell
  EXPECT_LT(std::abs(mean), 3.0 * std::sqrt(variance / L)) << mean;
}

// A parameter file with a value outside its bounds is refused with a log line and
// nothing is simulated.
TEST_F(LociUnderSelection, ParameterFileOutsideItsBoundsIsRefused) {
  prepare(data_text("selection_outlier.zep"), 1000);
  zeltest::write_text(log.dir().path() / "simParamFile.txt",
                      "Parameters\nFiles\n100000\nLoci per file\n5\nGroups\n2\nDemes per group\n10\nFST\n0.1\nFCT\n0.05\n");
  project->detect_loci_under_selection(false);
  EXPECT_TRUE(logged("\tsimParamFile.txt: the number of files (line 3) is outside its bounds: the file is refused\n"))
      << text();
  EXPECT_EQ(result_text(), "\tThe parameter file \"simParamFile.txt\" is refused: no locus is simulated\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "fdist2_simOut.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder / "sims.zeb"));
}

}  // namespace
