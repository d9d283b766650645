#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/my_string.h"
#include "input/files_read.h"
#include "output/batch_streams.h"
#include "output/sum_stats.h"

class DistMat;
class Haplo_DB;
class Samples;
class Structure;
class TAlleleDB;
class TriMat;

// Task mask bits of TaskNumber.
enum TaskBit : long {
  TASK_STANDARD_INDICES = 1,
  TASK_MOLECULAR_DIVERSITY = 2,
  TASK_MISMATCH = 4,
  TASK_HAPLOTYPE_FREQUENCIES = 8,
  TASK_LINKAGE_DISEQUILIBRIUM = 16,
  TASK_HARDY_WEINBERG = 32,
  TASK_TAJIMA = 64,
  TASK_EWENS_WATTERSON = 128,
  TASK_CHAKRABORTY = 256,
  TASK_AMOVA = 512,
  TASK_PAIRWISE_FST = 1024,
  TASK_PAIRWISE_DISTANCES = 2048,
  TASK_AMOVA_PERMUTATIONS = 4096,
  TASK_EXACT_DIFFERENTIATION = 8192,
  TASK_FU_FS = 16384,
  TASK_GENOTYPE_ASSIGNMENT = 32768,
  TASK_MANTEL = 65536,
};

// Theta-estimator bits of ComputeTheta.
enum ThetaBit : int {
  THETA_HOM = 1,
  THETA_S = 2,
  THETA_K = 4,
  THETA_PI = 8,
};

// Every option of a run that copies with the record (see settings::operator=).
// Fields named like a settings-file key are filled by that key.
struct settings_values {
  // Copies of the project's [Profile] values, made before the settings section is written.
  int GenotypicData = 0;
  int GameticPhase = 0;

  // Hardy-Weinberg test
  int HardyWeinbergTestType = 0;
  int HwAuxFlag = 1;
  int MakeHWExactTest = 0;
  long MarkovChainStepsHW = 1000000;
  long MarkovChainDememorisationStepsHW = 100000;
  double HwAuxReal = 1.0;  // P-value of the last Hardy-Weinberg test
  double PrecisionOnPValueHW = 0.0;
  int SignificanceLevelHW = 2;
  int TypeOfTestHW = 0;

  // Linkage disequilibrium test
  int LinkageDisequilibriumTestType = 0;
  int LdAuxFlag = 1;
  int MakeExactTestLD = 0;
  long MarkovChainStepsLD = 100000;
  // The settings file gave MarkovChainStepsLD; otherwise its default follows the
  // project being run (see settings::take_profile).
  bool ld_chain_steps_given = false;
  long MarkovChainDememorisationStepsLD = 1000;
  double LdAuxReal = 1.0;  // P-value of the last pair of loci tested
  double PrecisionOnPValueLD = 0.0;
  double SignificanceLevelLD = 0.05;
  int PrintFlagHistogramLD = 0;
  int InitialCondEMLD = 2;
  int ComputeDvalues = 0;

  // Diversity indices and molecular distances
  int DivAuxInt1 = 0;
  int DivAuxInt2 = 2;
  int ComputeStandardDiversityIndices = 0;
  int DistanceMethod = 0;
  double GammaAValue = 0.0;
  int ComputeTheta = 0;
  int ThetaAuxInt = 0;
  bool ComputeAllAlleleFreqs = false;
  bool ComputeMissDataFreq = false;

  // Mismatch distribution
  int MismatchDistanceMethod = 0;
  double MismatchGammaAValue = 0.0;
  int NumBootExpDem = 100;
  bool MismatchDemogExp = false;
  bool MismatchSpatialExp = false;
  int MismatchSpatialExpNumParams = 0;

  // Distance-matrix output and EM haplotype-frequency estimation
  int PrintHaplDistMat = 0;
  int PrintPopDistMat = 0;
  int InitialConditionsEM = 50;
  int MaximumNumOfIterationsEM = 1000;
  int RecessiveAllelesEM = 0;
  int CompactHaplotypeDataBaseEM = 0;
  int NumBootstrapReplicatesEM = 0;
  int NumInitCondBootstrapEM = 10;
  int EstimateHaplotypeFreqs = 1;  // derived by settings::read
  int ComputeAllSubHaplotypesEM = 0;
  double EpsilonValue = 1e-7;
  double FrequencyThreshold = 1e-5;
  int EmAuxFlag = 1;
  std::uint64_t AuxWord1 = 0;
  std::uint64_t AuxWord2 = 0;
  std::uint64_t AuxWord3 = 0;
  std::uint64_t AuxWord5 = 0;
  std::uint64_t AuxWord6 = 0;
  std::string NullDistribFileVa;
  std::string NullDistribFileVb;
  std::string NullDistribFileVc;
  std::string NullDistribFileVd;
  std::string AuxText = "none";
  std::string LdDistFileName = "ld_dis.xl";
  // The place of that file named in the result file: where it is once the run's files
  // are in the result folder.
  std::string LdDistFileShownName = "ld_dis.xl";

  // AMOVA and distance matrices
  int ComputeConventionalFST = 0;
  int IncludeIndividualLevel = 0;
  int ComputeDistanceMatrixAMOVA = 1;
  int DistanceMethodAMOVA = 0;
  double GammaAValueAMOVA = 0.0;
  int PrintDistanceMatrix = 0;
  int PrintMinSpannNetworkPop = 0;
  int PrintMinSpannNetworkGlob = 0;

  // Pairwise distances, Mantel test and AMOVA permutations
  int TestSignificancePairewiseFST = 0;
  long NumPermutationsFST = 100;
  int FstAuxInt = 0;
  int ComputePairwiseFST = 0;
  int ComputeDeltaMuSqr = 0;
  double FstAuxReal1 = 1.0;
  double FstAuxReal2 = 1.0;
  double FstAuxReal3 = 10000.0;
  double FSTSignifLevel = 0.05;
  long NumPermMantel = 1000;
  int PrintFstVals = 0;
  int PrintConcestryCoeff = 0;
  int PrintSlatkinsDist = 0;
  int PrintMissIntermatchs = 0;
  int UnequalPopSizeDiv = 0;
  int TestSignificanceAMOVA = 0;
  long NumPermutationsAMOVA = 1000;
  int KeepNullDistrib = 0;
  int LocByLocAMOVA = 0;
  int HaplAMOVA = 0;
  int PopSpecificFST = 0;
  int PopSpecificFIS = 0;

  // Exact test of population differentiation
  long NumPermutPopDiff = 100000;
  long NumDememoPopDiff = 10000;
  double PrecProbPopDiff = 0.0;
  double SignLevelPopDiff = 0.05;
  int PopDiffAuxInt = 30;
  int PrintHistoPopDiff = 1;

  // Detection of loci under selection
  int DetectSelectedLoci = 0;
  int UseHierarchicalIslandModel = 0;
  int NumberOfDemesForFDist2 = 100;
  int NumberOfGroupsForFDist2 = 10;
  int NumberOfSimsForFDist2 = 20000;
  int UseSimFileForFDist2 = 0;
  std::string SimFileNameForFDist2;
  double TargetHetLowBound = 0.0;
  double TargetHetHighBound = 1.0;
  double MinDafFreq = 0.0;
  int IterativeProcForFDist2 = 0;

  // Neutrality tests
  int NeutralityAuxInt1 = 0;
  int EwensWattersonHomozygosityTest = 0;
  int NeutralityAuxInt2 = 0;
  int NumIterationsNeutralityTests = 1000;
  int NumSimulFuTest = 1000;

  // Keys read and never written
  int IsFontKnown = 0;
  int NbFrontSegments = 0;
  double SegmentLength = 0.0;
  int NumOfGroups = 1;
  int DiffusionMode = 2;
  int NbFrontPerm = 0;

  // EM options and site-frequency spectra
  int ComputeAllHaplotypesEM = 0;  // also set by the key EMEstimHaplFreqs
  int ComputeAllAllelesEM = 0;
  int EMEstimateInbreedingCoeff = 0;
  double EMInbreedingFixedVal = 0.0;
  int EMUseZipper = 0;
  int EMWinSize = 1;
  int EMLociRandOrder = 0;
  int EMInbreedingEachLocus = 0;
  int EMCheckPhenRedundancy = 0;
  int EMCompGamPhaseForAllInitConds = 0;
  int EMNumZipRandOrders = 0;
  int ComputePopSFS = 0;
  int ComputeJointSFS = 0;
  int ComputeMultiSFS = 0;
  int NumBootSFS = 0;

  // Pseudo-Gibbs phase estimation
  int GibbsInferGamPhase = 0;
  int GibbsOutputGamPhase = 0;
  int GibbsBurnIn = 100000;
  int GibbsSamplingInterval = 500;
  int GibbsNumSamples = 2000;
  double GibbsAlphaInitValue = 0.01;
  int GibbsWindowSize = 0;  // shown in the phase report; no key sets it
  int GibbsAuxInt2 = 0;
  std::uint64_t GibbsAuxWord = 0;
  double GibbsEpsilonValue = 0.01;
  double GibbsGamma = 0.0;
  int GibbsHetSiteInfluenceZone = 5;
  double GibbsPercentageOfRecSteps = 0.0;

  // Result paths that start empty
  std::string ResultDir;       // "<project without extension>.res/"
  std::string ResultFileName;  // the result file (".htm" or ".xml")
  std::string BackupFileName;  // "<project without extension>.bac"
  std::string ProjectDir;      // directory of the project file, with its trailing separator
  std::string SettingsFileName;

  // General
  long TaskNumber = 0;
  std::uint64_t AuxWord4 = 0;
  double DeletionWeight = 1.0;
  double TransitionWeight = 1.0;
  double TranversionWeight = 1.0;
  double AllowedLevelOfMissingData = 0.05;
  int GameticPhaseIsKnown = 0;
  int AppendTextOutputs = 1;
  int XMLOutput = 1;
  int zelmcore64 = 1;
  int ComputeSumStatsWithinGroups = 0;
  int AuxInt0 = 0;
  int InferHaplotypeDefinitionFromDistanceMatrix = 0;
  int EliminateRedondHaplodefs = 0;
  int AuxInt = 0;
  std::string AuxText2;
};

class WrittenFile;

// The run settings, passed as `settings& www` to every analysis.
class settings : public settings_values {
 public:
  int StopFlag = 0;                      // analyses end early when non-zero
  int SampleBanner = 1;                  // 0: the sample drivers write no sample banner
  std::ostream* ResultStream = nullptr;  // the open result file; not owned
  // The run's open tree-menu script, which the sections' entries are appended to; not
  // owned. Without one, each entry opens the file at TreeScriptFileName for itself.
  WrittenFile* TreeScript = nullptr;
  std::vector<char> AuxBuffer;           // working buffer
  unsigned char AuxByte = 0;             // working value
  Samples* current_samples = nullptr;    // the samples of the current pass; not owned
  TAlleleDB* allele_db = nullptr;        // the project's allele database; not owned
  // The structure, distance matrix and haplotype list of the AMOVA at hand, set with
  // current_samples by the AMOVA drivers; not owned.
  Structure* current_structure = nullptr;
  DistMat* current_dist_mat = nullptr;
  Haplo_DB* current_haplo_db = nullptr;
  // What a pass says and writes besides its values, and how a locus-by-locus AMOVA
  // treats a locus that not every gene copy typed: all on for the project's own passes.
  // The detection of loci under selection turns them all off on the run settings of its
  // own, whose analyses compute values alone. Never copied.
  struct PassOptions {
    // A refused analysis is said (log, result file, diagnostics) and its columns N.A.
    bool refusals_said = true;
    // The result sections' anchors and the entries of the result browser's menu
    // (add_result_link, add_result_folder, add_tree_folder).
    bool result_sections_linked = true;
    // "MissDataPerLocus.txt", the usable-loci report of the structure's distances.
    bool usable_loci_report_written = true;
    // The locus-by-locus AMOVA's table of its average over loci.
    bool average_over_loci_written = true;
    // A locus's AMOVA leaves out the samples that did not type it and takes individuals
    // with one gene copy there as gene copies; off, such a locus is not tested.
    bool locus_amova_fits_missing_data = true;
    // A locus whose AMOVA leaves a source without a degree of freedom gets no fixation
    // index; off, it keeps the values its AMOVA gave.
    bool loci_without_degree_of_freedom_refused = true;

    static constexpr PassOptions values_alone() { return {false, false, false, false, false, false}; }
    bool operator==(const PassOptions&) const = default;
  };
  PassOptions pass_options;
  // The linkage-disequilibrium families the linkage tables collect for the summary line,
  // set by the driver at the start of each pass from what the line can take; none where
  // no line is composed (a test's settings, the translator's).
  struct LinkageRequest {
    bool adjacent_dprime = false;   // |D'| of each pair of adjacent polymorphic loci, and their mean
    bool adjacent_r2 = false;       // r2 of the same pairs, and their mean
    bool all_pairs_dprime = false;  // the mean |D'| over all pairs
    bool all_pairs_r2 = false;      // the mean r2 over all pairs
    bool flanking_dprime = false;   // |D'| of the first and the last polymorphic locus
    bool flanking_r2 = false;       // r2 of the same pair
    bool operator==(const LinkageRequest&) const = default;
  };
  LinkageRequest linkage_request;
  // Sites with more than two alleles met by the last site-frequency spectra; their
  // files name it in their headers.
  int sfs_multiallelic_sites = 0;

  // Phase output files of the pseudo-Gibbs sampler, one per sample, with their names;
  // each keeps the first error of its opening and writing (an errno value, 0 while every
  // append reached the file whole).
  struct PhaseOutputFile {
    std::ofstream stream;
    int error = 0;
  };
  std::vector<std::unique_ptr<PhaseOutputFile>> PhaseOutputStreams;
  std::vector<std::string> PhaseOutputFileNames;
  int PhaseOutputFailureLogged = 0;  // a phase file of this pass could not be opened (logged)

  // Path buffers of the run driver; neither the constructor nor reset touches them.
  // The project being run (during a run, its cleaned copy in the result folder): the
  // readers open it, and the batch rows and side files name the project by it.
  std::string current_project_path;
  std::string AuxPath3;
  std::string ResultFileNameAlt;
  std::string TreeFileName;        // result folder, project name, "_tree.htm"
  std::string TreeScriptFileName;  // result folder, project name, ".js"
  std::string MainFileName;        // result folder, project name, "_main.htm"
  std::string AuxPath5;
  std::string RunTimeStamp;  // "%d/%m/%y at %H:%M:%S" without blanks
  std::string GraphicsDir;   // result folder and "Graphics/"

  settings();
  ~settings();
  settings(const settings&) = delete;
  // Copies every option and text; the stop flag, result stream, work buffers, phase
  // files, diagnostics, files read, summary values and batch files stay this object's own.
  settings& operator=(const settings& other);

  // Back to the defaults; the profile copies GenotypicData and GameticPhase stay, since
  // MarkovChainStepsLD's default depends on them.
  void reset();

  // The project's GenotypicData and GameticPhase, copied before the settings section is
  // written; a MarkovChainStepsLD the settings file did not give takes the default for
  // that kind of data.
  void take_profile(int genotypic_data, int gametic_phase);

  // Settings file (the reader and the writer). A key missing from the file takes its
  // default, or, from EMEstimHaplFreqs on, keeps its value.
  struct ReadReport {
    std::vector<std::string> missing_keys;  // among those the writer writes, in reading order
    std::vector<std::string> unknown_keys;  // "<key>" on line <n>, for each line no key reads
    // "<key>" on line <n>: "<value>", for each value that is not a number its key's field
    // can hold, in reading order; the field keeps its value, and such a file must not be run.
    std::vector<std::string> refused_values;
    // Whether the file has more lines than are read (ProfileFileLines::max_lines).
    bool lines_unread = false;
    // Why the file could not be opened or read whole (the keys of the lines before a read
    // error are read); such a file must not be run.
    std::string read_problem;
    // Whether the file gives no key at all (an empty file, one being rewritten): every
    // key would take its default, and nothing would run.
    bool no_key = false;
  };
  ReadReport read(const my_string& file_name);
  void write(const my_string& file_name) const;

  // Settings section of the result file and the outputs that print settings.
  // `distance_matrix_read`: whether the project gives a distance matrix, which
  // ComputeDistanceMatrixAMOVA=0 uses; without one the distances are computed, and the
  // section says so.
  void print_settings(std::ostream& os, bool distance_matrix_read = true) const;
  void print_distance_method(std::ostream& os, int method) const;
  int print_signif_LD_table(TriMat& p_values, int n, const int* loci) const;

  // Result-folder names derived from a project path.
  void make_result_file_names(const my_string& project_path);
  void make_null_distrib_file_names();

  // Result sections: an anchor in the result file and a tree-menu entry linking to it,
  // a document entry or a folder entry; a folder entry without a section of its own;
  // and the tree-menu entry of the log file. The first three write nothing where
  // pass_options.result_sections_linked is off.
  void add_result_link(int level, const my_string& key, const my_string& title);
  void add_result_folder(int level, const my_string& key, const my_string& title);
  void add_tree_folder(int level, const my_string& title);
  void add_log_file_link();

  // A count from the settings file (steps, permutations, samples) that is below 1 means
  // "no steps": the value is kept as read, this gives 0 and logs why.
  static long usable_count(long value, const char* key);

  // Where the readers and analyses keep what standard error says at the end of the
  // call: the call's own diagnostics once the core driver attached them, this object's
  // own before (a test's settings, those of the older-grammar probe or the translator).
  Diagnostics& diagnostics() const { return *diagnostics_; }
  void attach_diagnostics(Diagnostics& call) { diagnostics_ = &call; }
  // Where the readers note the files they open (see FilesRead), in the same way: the
  // call's own list once attached, this object's own before.
  FilesRead& files_read() const { return *files_read_; }
  void attach_files_read(FilesRead& call) { files_read_ = &call; }
  // Where the analyses hand the values of the summary line (see SumStats), in the same
  // way: the call's own once attached, this object's own before.
  SumStats& sum_stats() const { return *sum_stats_; }
  void attach_sum_stats(SumStats& call) { sum_stats_ = &call; }
  // Where the analyses write the rows of the batch summary files, in the same way: the
  // call's own once attached, this object's own before, whose switches are all off.
  BatchSummaryStreams& batch() const { return *batch_; }
  void attach_batch(BatchSummaryStreams& call) { batch_ = &call; }
  // Back to this object's own files read and batch files: those of a call end with it.
  void detach_call_files() {
    files_read_ = &own_files_read_;
    batch_ = &own_batch_;
  }
  // The alleles of every sample of the pass pooled, locus by locus, as the within-sample
  // analyses count them: this object's own, so that a project, and the selection scan's
  // project, count into their own.
  TAlleleDB& pooled_alleles() const { return *pooled_alleles_; }

 private:
  void set_dependent_defaults();
  // The sections of print_settings, in the order it prints them.
  void print_general_settings(std::ostream& os) const;
  void print_diversity_tasks(std::ostream& os) const;
  void print_mismatch_frequency_and_sfs_tasks(std::ostream& os, bool genotypic_case) const;
  void print_linkage_and_hw_tasks(std::ostream& os, bool genotypic_case) const;
  void print_neutrality_tasks(std::ostream& os, bool genotypic_case) const;
  void print_structure_tasks(std::ostream& os, bool distance_matrix_read) const;
  void print_differentiation_tasks(std::ostream& os, bool genotypic_case) const;

  Diagnostics own_diagnostics_;
  Diagnostics* diagnostics_ = &own_diagnostics_;
  FilesRead own_files_read_;
  FilesRead* files_read_ = &own_files_read_;
  SumStats own_sum_stats_;
  SumStats* sum_stats_ = &own_sum_stats_;
  BatchSummaryStreams own_batch_;
  BatchSummaryStreams* batch_ = &own_batch_;
  std::unique_ptr<TAlleleDB> pooled_alleles_;
};

// MarkovChainStepsLD's default: with unknown gametic phase the LD test is a permutation
// test, which takes far fewer steps.
long default_ld_chain_steps(int genotypic_data, int gametic_phase);

// Whether the pass asks for an AMOVA: bit 512 with the haplotypic or the locus-by-locus
// design.
bool amova_asked(const settings_values& www);
