#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/project.h"
#include "input/haplo_def.h"
#include "project/project_reader_fixture.h"

namespace {

using zeltest::ProjectReaderTest;

// Three DNA haplotypes in two samples of one group.
const std::string kDnaProject =
    "[Profile]\nNbSamples=2\nDataType=DNA\nGenotypicData=0\nLocusSeparator=NONE\nMissingData='?'\n[Data]\n"
    "[[HaplotypeDefinition]]\nHaplListName=\"haps\"\nHaplList={\nh1 ACGT\nh2 ACGA\nh3 TCGA\n}\n[[Samples]]\n"
    "SampleName=\"pop1\"\nSampleSize=3\nSampleData={\nh1 2\nh2 1\n}\n"
    "SampleName=\"pop2\"\nSampleSize=2\nSampleData={\nh3 2\n}\n"
    "[[Structure]]\nStructureName=\"one\"\nNbGroups=1\nGroup={\n\"pop1\"\n\"pop2\"\n}\n";

// One genotypic sample of standard data with unknown phase.
std::string genotypic_project(bool recessive) {
  return std::string("[Profile]\nNbSamples=1\nDataType=STANDARD\nGenotypicData=1\nGameticPhase=0\nRecessiveData=") +
         (recessive ? "1" : "0") +
         "\nLocusSeparator=WHITESPACE\nMissingData='?'\n[Data]\n[[Samples]]\n"
         "SampleName=\"a\"\nSampleSize=2\nSampleData={\ni1 1 1 2\n 1 1\ni2 1 2 2\n 1 2\n}\n";
}

// The pass on a project read from text, with a result file and a tree menu of its own.
class StructurePass : public ProjectReaderTest {
 protected:
  void prepare(const std::string& project_text, long tasks) {
    ASSERT_TRUE(read_text(project_text)) << text();
    project->www.TaskNumber = tasks;
    ASSERT_EQ(project->make_run_possible(), 1) << text();
    result_path = log.dir().path() / "p.htm";
    menu_path = log.dir().path() / "p.js";
    std::filesystem::remove(menu_path);
    result.close();
    result.open(result_path, std::ios::out | std::ios::trunc);
    project->www.ResultStream = &result;
    project->www.ResultFileName = result_path.string();
    project->www.TreeScriptFileName = menu_path.string();
  }
  std::string result_text() {
    result.flush();
    return zeltest::read_file(result_path);
  }
  std::string menu_text() const { return zeltest::read_file(menu_path); }

  std::filesystem::path result_path;
  std::filesystem::path menu_path;
  std::fstream result;
  std::ostringstream notices;
};

// RecessiveAllelesEM=1 on genotypes of unknown phase: the AMOVA, the pairwise FSTs and
// the exact tests are refused for the pass (the mask is whole again after it); at 0 the
// recessive allele is an ordinary allele and nothing is refused.
TEST_F(StructurePass, RecessiveAllelesRefuseTheStructureAnalyses) {
  const long mask = TASK_AMOVA + TASK_PAIRWISE_FST + TASK_EXACT_DIFFERENTIATION;
  prepare(genotypic_project(true), mask);
  project->www.RecessiveAllelesEM = 1;
  project->GenStructCalculations(notices);
  EXPECT_EQ(notices.str(),
            "\n\nThe computation of AMOVA and PAIRWISE FST is\nnot implemented yet with recessive data, sorry\n\n"
            "The exact test of differentiation is\nnot implemented yet with recessive data, sorry\n\n");
  EXPECT_EQ(project->www.TaskNumber, mask);
  EXPECT_EQ(menu_text().find("Exact tests"), std::string::npos) << menu_text();
  EXPECT_EQ(result_text().find("GENETIC STRUCTURE ANALYSIS"), std::string::npos);

  std::ostringstream ordinary;
  project->www.RecessiveAllelesEM = 0;
  project->GenStructCalculations(ordinary);
  EXPECT_EQ(ordinary.str(), "");
  EXPECT_NE(menu_text().find("Exact tests"), std::string::npos) << menu_text();
}

TEST_F(StructurePass, ConventionalFstWithUnknownPhaseIsRefusedThenPhenotypesAreConverted) {
  prepare(genotypic_project(false), TASK_AMOVA + TASK_PAIRWISE_FST);
  project->www.ComputeConventionalFST = 1;
  project->haplo_defs_built = 0;
  project->haplo_list_decoded = 0;
  const long definitions_before = project->haplo_db.haplotypes.count();
  project->GenStructCalculations(notices);
  const std::string refusal =
      "\n\nThe computation of AMOVA with the option \"CONVENTIONAL FST\" is\n"
      "not possible with unknown gametic phase data.\nSKIPPING COMPUTATION OF F-STATISTICS\n\n";
  EXPECT_EQ(notices.str(), refusal);
  EXPECT_TRUE(logged(refusal));
  EXPECT_TRUE(logged("from function \"GenStructCalculations()\" : "
                     "unable to compute Genetic Structure with current settings"));
  // Refused for the pass only.
  EXPECT_EQ(project->www.TaskNumber, TASK_AMOVA + TASK_PAIRWISE_FST);
  EXPECT_EQ(project->www.ComputeConventionalFST, 1);
  EXPECT_TRUE(logged("\tConverting phenotypic to haplotypic data ...\n\tdone ! ("));
  EXPECT_EQ(project->haplo_defs_built, 1);
  EXPECT_EQ(project->haplo_list_decoded, 1);
  // Gametes 1 1, 1 2 and 2 2 of the two individuals: definitions "1 1" and "2 2" at least.
  EXPECT_GT(project->haplo_db.haplotypes.count(), definitions_before);
}

// Each refusal of the pass is said (its notice, in the log with its WARNING where it
// logs one) only where the settings say refusals; otherwise the analysis is left out in
// silence, refused all the same.
TEST_F(StructurePass, RefusalsAreSaidWhereTheSettingsSaySo) {
  // pop1 and pop2 in groups of their own.
  std::string one_sample_groups = kDnaProject;
  one_sample_groups.replace(one_sample_groups.find("NbGroups=1\nGroup={\n\"pop1\"\n\"pop2\"\n}"),
                            std::string("NbGroups=1\nGroup={\n\"pop1\"\n\"pop2\"\n}").size(),
                            "NbGroups=2\nGroup={\n\"pop1\"\n}\nGroup={\n\"pop2\"\n}");
  struct Case {
    const char* what;
    std::string project;
    int recessive;
    int conventional;
    const char* notice;
    bool logged;  // the notice goes to the log too
  };
  const Case cases[] = {
      {"recessive alleles", genotypic_project(true), 1, 0, "not implemented yet with recessive data, sorry\n", false},
      {"conventional FST of unknown phase", genotypic_project(false), 0, 1,
       "SKIPPING COMPUTATION OF F-STATISTICS\n", true},
      {"groups of one sample", one_sample_groups, 0, 0, "every group of the genetic structure holds one\n", true},
  };
  for (const Case& c : cases) {
    for (const bool said : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (said ? ", said" : ", silent"));
      prepare(c.project, TASK_AMOVA);
      project->www.HaplAMOVA = 1;
      project->www.RecessiveAllelesEM = c.recessive;
      project->www.ComputeConventionalFST = c.conventional;
      project->www.pass_options.refusals_said = said;
      const std::size_t log_size = text().size();
      notices.str("");
      project->GenStructCalculations(notices);
      EXPECT_EQ(notices.str().find(c.notice) != std::string::npos, said) << notices.str();
      EXPECT_EQ(notices.str().empty(), !said) << notices.str();
      EXPECT_EQ(text().find(c.notice, log_size) != std::string::npos, said && c.logged) << text().substr(log_size);
      EXPECT_EQ(text().find("WARNING", log_size) != std::string::npos, said && c.logged) << text().substr(log_size);
      EXPECT_EQ(menu_text().find("_pop_amova"), std::string::npos) << menu_text();
      EXPECT_EQ(project->www.TaskNumber, TASK_AMOVA);
    }
  }
}

TEST_F(StructurePass, SectionsByTaskMask) {
  struct Case {
    const char* what;
    long tasks;
    int hapl_amova;
    int loc_by_loc;
    bool folder;
    bool banner;
    bool amova_link;
    bool f_statistics_line;
    bool exact_tests;
    bool amova_head;  // the global AMOVA saw the AMOVA bit
  };
  const Case cases[] = {
      {"pairwise FST only", TASK_PAIRWISE_FST, 0, 0, true, true, false, false, false, false},
      {"exact tests only", TASK_EXACT_DIFFERENTIATION, 0, 0, true, false, false, false, true, false},
      {"AMOVA table", TASK_AMOVA, 1, 0, true, true, true, true, false, true},
      // Without the AMOVA table the global call runs the pairwise comparisons only.
      {"locus by locus with pairwise FST", TASK_AMOVA + TASK_PAIRWISE_FST, 0, 1, true, true, false, true, false,
       false},
      // With the Mantel test the mask stays whole.
      {"locus by locus with Mantel test", TASK_AMOVA + TASK_MANTEL, 0, 1, true, true, false, true, false, true},
      {"Mantel test only", TASK_MANTEL, 0, 0, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    prepare(kDnaProject, c.tasks);
    project->www.TaskNumber = c.tasks;  // as given, whatever the run checks added
    const long mask = c.tasks;
    project->www.HaplAMOVA = c.hapl_amova;
    project->www.LocByLocAMOVA = c.loc_by_loc;
    const std::size_t log_size = text().size();
    project->GenStructCalculations(notices);
    const std::string menu = menu_text();
    const std::string r = result_text();
    const std::string new_log = text().substr(log_size);
    EXPECT_EQ(menu.find("Genetic structure (samp=pop)") != std::string::npos, c.folder) << c.what << menu;
    EXPECT_EQ(r.find(std::string(79, '=') + "\n== GENETIC STRUCTURE ANALYSIS\n" + std::string(79, '=') + "\n\n") !=
                  std::string::npos,
              c.banner)
        << c.what << r;
    EXPECT_EQ(menu.find("_pop_amova") != std::string::npos, c.amova_link) << c.what;
    EXPECT_EQ(new_log.find("\t\tComputing F statistics ...\n") != std::string::npos, c.f_statistics_line) << c.what;
    EXPECT_EQ(menu.find("Exact tests") != std::string::npos, c.exact_tests) << c.what;
    EXPECT_EQ(r.find("\n  AMOVA ANALYSIS\n") != std::string::npos, c.amova_head) << c.what;
    EXPECT_EQ(project->www.TaskNumber, mask) << c.what;
    // The locus-by-locus section is the only text the pass writes to its stream here.
    EXPECT_EQ(notices.str().find("\nLocus by locus AMOVA:\n") != std::string::npos, c.loc_by_loc == 1) << c.what;
    EXPECT_EQ(notices.str().empty(), c.loc_by_loc == 0) << c.what;
    notices.str("");
  }
}

// The structure folder and the links of the AMOVA and of the locus-by-locus AMOVA are
// added to the menu only where the settings link result sections (the selection scan's
// do not).
TEST_F(StructurePass, SelectionScanWritesNoFolderLink) {
  for (const bool linked : {true, false}) {
    SCOPED_TRACE(linked ? "linked" : "not linked");
    prepare(kDnaProject, TASK_AMOVA + TASK_PAIRWISE_FST);
    project->www.pass_options.result_sections_linked = linked;
    project->www.HaplAMOVA = 1;
    project->www.LocByLocAMOVA = 1;
    project->GenStructCalculations(result);
    const std::string menu = menu_text();
    for (const char* link : {"Genetic structure (samp=pop)", "_pop_amova", "pop_Loc_by_Loc_AMOVA"})
      EXPECT_EQ(menu.find(link) != std::string::npos, linked) << link << "\n" << menu;
  }
}

TEST_F(StructurePass, GroupPassAnchors) {
  prepare(kDnaProject, TASK_AMOVA);
  project->samples->group_level = true;
  project->www.HaplAMOVA = 1;
  project->GenStructCalculations(notices);
  EXPECT_NE(menu_text().find("Genetic structure (samp=group)"), std::string::npos) << menu_text();
  EXPECT_NE(menu_text().find("_gr_gen_struct"), std::string::npos);
  EXPECT_NE(menu_text().find("_gr_amova"), std::string::npos);
}

TEST_F(StructurePass, DistanceMatrixOnlyWhenAStructureAnalysisReadsIt) {
  // Pairwise FST without any of its distance options reads no matrix.
  prepare(kDnaProject, TASK_PAIRWISE_FST);
  project->GenStructCalculations(notices);
  EXPECT_EQ(project->dist_mat.MatrixSize, 0);

  prepare(kDnaProject, TASK_PAIRWISE_FST);
  project->www.ComputePairwiseFST = 1;
  project->GenStructCalculations(notices);
  ASSERT_EQ(project->dist_mat.MatrixSize, 3);
  EXPECT_EQ(project->dist_mat(2, 0), 2.0);
  EXPECT_NE(result_text().find("Number of usable loci for distance computation : 4"), std::string::npos);
  // The global AMOVA relabels the matrix with the haplotype ids.
  ASSERT_EQ(project->dist_mat.labels.size(), 3u);
  EXPECT_EQ(project->dist_mat.labels[0], my_string("h1"));
  EXPECT_EQ(project->dist_mat.labels[2], my_string("h3"));
}

// Five haplotypes of two sites (DNA) or two loci (standard data), AA x2, AC and CA in
// one sample, CC x2 and AG in the other: every difference adds 1. The pairs of the
// first sample sum to 6, of the second to 4, across to 17: over N = 7 copies Va = 2/15,
// Vb = 17/30 and FST = 4/21.
std::string five_haplotypes(bool dna) {
  const char* const defs[] = {"AA", "AC", "CA", "CC", "AG"};
  std::string list;
  for (int i = 0; i < 5; ++i)
    list += "h" + std::to_string(i + 1) + " " + (dna ? std::string(defs[i]) : std::string{defs[i][0], ' ', defs[i][1]}) + "\n";
  return std::string("[Profile]\nNbSamples=2\nDataType=") + (dna ? "DNA" : "STANDARD") +
         "\nGenotypicData=0\nLocusSeparator=" + (dna ? "NONE" : "WHITESPACE") +
         "\nMissingData='?'\n[Data]\n[[HaplotypeDefinition]]\nHaplListName=\"haps\"\nHaplList={\n" + list +
         "}\n[[Samples]]\nSampleName=\"pop1\"\nSampleSize=4\nSampleData={\nh1 2\nh2 1\nh3 1\n}\n"
         "SampleName=\"pop2\"\nSampleSize=3\nSampleData={\nh4 2\nh5 1\n}\n"
         "[[Structure]]\nStructureName=\"one\"\nNbGroups=1\nGroup={\n\"pop1\"\n\"pop2\"\n}\n";
}

// The AMOVA, the pairwise FSTs and the Mantel test's FSTs read the distances as sums over
// pairs of gene copies: they come from the allele (site) counts, with no matrix between
// the haplotypes, unless the matrix is printed.
TEST_F(StructurePass, SumsOfDistancesComeFromCountsWithoutAMatrix) {
  const struct {
    const char* name;
    long tasks;
    bool printed;
  } cases[] = {
      {"AMOVA and pairwise FSTs", TASK_AMOVA | TASK_PAIRWISE_FST, false},
      {"pairwise FSTs alone", TASK_PAIRWISE_FST, false},
      {"matrix printed", TASK_AMOVA | TASK_PAIRWISE_FST, true},
  };
  for (const bool dna : {true, false})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(dna ? "DNA, " : "standard, ") + c.name);
      prepare(five_haplotypes(dna), c.tasks);
      project->www.HaplAMOVA = 1;
      project->www.ComputePairwiseFST = 1;
      project->www.PrintFstVals = 1;
      project->www.PrintDistanceMatrix = c.printed;
      project->www.NumPermutationsAMOVA = 0;
      project->www.NumPermutationsFST = 0;
      project->GenStructCalculations(notices);
      EXPECT_EQ(project->locus_table.has_value(), !c.printed);
      EXPECT_EQ(project->dist_mat.MatrixSize, c.printed ? 5 : 0);
      const std::string text = result_text();
      EXPECT_NE(text.find("  2   0.19048   0.00000\n"), std::string::npos) << text;  // the pairwise FST, 4/21
      if (c.tasks & TASK_AMOVA) {
        EXPECT_NEAR(project->amova_result.fst, 4.0 / 21.0, 1e-12);
      }
    }
}

// Project::AMOVA on samples D, C, B, A (file order) in groups {A, B} and {B, C}.
class GlobalAmova : public ProjectReaderTest {
 protected:
  void SetUp() override {
    const std::string text =
        "[Profile]\nNbSamples=4\nDataType=DNA\nGenotypicData=0\nLocusSeparator=NONE\nMissingData='?'\n[Data]\n"
        "[[HaplotypeDefinition]]\nHaplListName=\"haps\"\nHaplList={\nh1 ACGT\nh2 ACGA\n}\n[[Samples]]\n"
        "SampleName=\"D\"\nSampleSize=1\nSampleData={\nh1 1\n}\n"
        "SampleName=\"C\"\nSampleSize=1\nSampleData={\nh2 1\n}\n"
        "SampleName=\"B\"\nSampleSize=1\nSampleData={\nh1 1\n}\n"
        "SampleName=\"A\"\nSampleSize=1\nSampleData={\nh2 1\n}\n";
    ASSERT_TRUE(read_text(text)) << this->text();
    // The project reader refuses a sample in two groups; other builders need not.
    set_groups({{"A", "B"}, {"B", "C"}});
  }
  void set_groups(const std::vector<std::vector<const char*>>& names) {
    Structure& s = *project->structure;
    s.flush_groups();
    s.group_sizes.clear();
    s.nb_grouped_samples = 0;
    for (const auto& group : names) {
      auto list = std::make_unique<PopulationList>(Structure::group_capacity, Structure::group_step, false);
      for (const char* name : group) list->push_back(sample(name));
      s.groups.push_back(std::move(list));
      s.group_sizes.push_back(static_cast<int>(group.size()));
      s.nb_grouped_samples += static_cast<int>(group.size());
    }
    s.nb_groups = static_cast<int>(names.size());
  }
  Population* sample(const char* name) const {
    for (long i = 0; i < project->samples->populations.count(); ++i)
      if (project->samples->populations[i]->name == name) return project->samples->populations[i];
    return nullptr;
  }
  int number_of(const char* name) const { return sample(name)->number; }


  int run() {
    Project& p = *project;
    return p.AMOVA(p.dist_mat, p.haplo_db, *p.samples, *p.structure, p.allele_db, p.amova_result);
  }
};

TEST_F(GlobalAmova, SamplesAreNumberedGroupByGroupThenTheRest) {
  project->www.TaskNumber = TASK_PAIRWISE_FST;
  EXPECT_EQ(run(), 1) << text();
  EXPECT_EQ(number_of("A"), 0);
  EXPECT_EQ(number_of("B"), 1);
  EXPECT_EQ(number_of("C"), 2);
  EXPECT_EQ(number_of("D"), 3);
  EXPECT_EQ(project->www.current_samples, project->samples.get());
  EXPECT_EQ(project->www.current_structure, project->structure.get());
  EXPECT_EQ(project->www.current_dist_mat, &project->dist_mat);
  EXPECT_EQ(project->www.current_haplo_db, &project->haplo_db);
  EXPECT_EQ(project->www.allele_db, &project->allele_db);
}

TEST_F(GlobalAmova, AbandonedAnalysisGivesZero) {
  // B listed in two groups: the AMOVA cannot give each population one slot and gives up.
  project->www.TaskNumber = TASK_AMOVA;
  project->www.HaplAMOVA = 1;
  project->dist_mat.resize(2);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(logged("from function \"Amova::initialize()\" : ill-defined genetic structure")) << text();
  EXPECT_EQ(number_of("B"), 1);
}

TEST_F(GlobalAmova, RefusalsOfStructureAndMatrix) {
  struct Case {
    const char* what;
    long tasks;
    int hapl_amova;
    int matrix_computed;
    int matrix_size;  // of a non-uniform matrix without labels
    int grouped;      // grouped samples: as many as groups is no AMOVA structure
    int result;
    const char* level;
    const char* message;
    int numbered;  // number of A afterwards
  };
  const char* const invalid = "] from function \"Project::AMOVA()\" : project contains invalid data after check";
  const char* const incompatible =
      "] from function \"Project::AMOVA()\" : haplotype list incompatible with distance matrix";
  const Case cases[] = {
      {"structure refused", TASK_AMOVA, 1, 1, 2, 2, 0, "WARNING", invalid, -1},
      {"structure refused, pairwise FST go on", TASK_AMOVA + TASK_PAIRWISE_FST, 1, 1, 2, 2, 1, "WARNING", invalid, 0},
      {"list and matrix of different orders", TASK_PAIRWISE_FST, 0, 1, 3, 3, 0, "ERROR", incompatible, -1},
      {"matrix without labels", TASK_PAIRWISE_FST, 0, 0, 2, 3, 0, "WARNING", incompatible, -1},
      {"fitting matrix", TASK_PAIRWISE_FST, 0, 1, 2, 3, 1, "", "", 0},
  };
  for (const Case& c : cases) {
    SetUp();
    set_groups({{"A", "B"}, {"C"}});
    const std::size_t log_size = text().size();
    project->structure->nb_grouped_samples = c.grouped;
    for (long i = 0; i < project->samples->populations.count(); ++i) project->samples->populations[i]->number = -1;
    project->www.TaskNumber = c.tasks;
    project->www.HaplAMOVA = c.hapl_amova;
    project->www.ComputePairwiseFST = 1;
    project->www.ComputeDistanceMatrixAMOVA = c.matrix_computed;
    project->dist_mat.resize(c.matrix_size);
    project->dist_mat.labels.clear();
    EXPECT_EQ(run(), c.result) << c.what << text();
    const std::string new_log = text().substr(log_size);
    const std::size_t at = new_log.find(c.message);
    ASSERT_NE(at, std::string::npos) << c.what << new_log;
    const std::size_t line_start = new_log.rfind('\n', at);
    EXPECT_NE(new_log.substr(line_start == std::string::npos ? 0 : line_start, at - line_start).find(c.level),
              std::string::npos)
        << c.what << new_log;
    EXPECT_EQ(number_of("A"), c.numbered) << c.what;
  }
}

}  // namespace
