#include "input/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/public_utils.h"
#include "core/utf8.h"
#include "input/settings.h"
#include "input/settings_keys.h"
#include "input/settings_number.h"

ProfileFileLines::ProfileFileLines(const std::string& file_name) {
  errno = 0;
  std::ifstream in(file_name);
  if (!in) read_problem_ = std::strerror(errno != 0 ? errno : ENOENT);
  std::string line;
  // The lines one after the other in one text; their views once it is whole.
  std::vector<std::size_t> ends;
  while (ends.size() < max_lines && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (ends.empty()) line.erase(0, line.size() - without_byte_order_mark(line).size());
    text_ += line;
    ends.push_back(text_.size());
    errno = 0;
  }
  has_unread_lines_ = ends.size() == max_lines && in.peek() != std::char_traits<char>::eof();
  // A read error is no end of the file: the lines read are not the whole file.
  if (in.bad() && read_problem_.empty()) read_problem_ = std::strerror(errno != 0 ? errno : EIO);
  lines_.reserve(ends.size());
  keys_.reserve(ends.size());
  std::size_t begin = 0;
  for (const std::size_t end : ends) {
    const std::string_view read = std::string_view(text_).substr(begin, end - begin);
    lines_.push_back(read);
    keys_.push_back(is_key_line(read) ? std::optional(line_key(read)) : std::nullopt);
    if (keys_.back()) first_line_.try_emplace(*keys_.back(), keys_.size() - 1);
    begin = end;
  }
}

namespace {

constexpr std::string_view kBlanks = " \t";

}  // namespace

bool ProfileFileLines::is_key_line(std::string_view line) {
  const std::size_t first = line.find_first_not_of(kBlanks);
  return first != std::string_view::npos && line[first] != '#' && line.find('=') != std::string_view::npos;
}

std::string_view ProfileFileLines::line_key(std::string_view line) {
  std::string_view key = line.substr(0, line.find('='));
  const std::size_t first = key.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  key.remove_prefix(first);
  return key.substr(0, key.find_last_not_of(kBlanks) + 1);
}

bool ProfileFileLines::read_profile_string(std::string_view key, std::size_t size, std::string& value,
                                           std::size_t* line_number) const {
  value.clear();
  const auto first = first_line_.find(key);
  if (first == first_line_.end()) return false;
  for (std::size_t i = first->second; i < lines_.size(); ++i) {
    ++lines_looked_at_;
    if (keys_[i] != key) continue;
    const std::string_view line = lines_[i];
    const std::size_t equal = line.find('=');
    const std::size_t end = std::min(line.size(), size);
    if (equal + 1 >= end) continue;
    value.assign(line.substr(equal + 1, end - equal - 1));
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
      value.pop_back();
    if (line_number) *line_number = i + 1;
    return true;
  }
  return false;
}

std::vector<std::string> ProfileFileLines::unknown_key_lines() const {
  std::vector<std::string> unknown;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (!keys_[i]) continue;
    const std::string_view key = *keys_[i];
    if (find_settings_key(key)) continue;
    std::string named(1, '"');
    named.append(key).append("\" on line ").append(std::to_string(i + 1));
    unknown.push_back(std::move(named));
  }
  return unknown;
}

void write_key_value(const char* key, const char* value, std::ostream& os) {
  if (key)
    os << key;
  else
    os.setstate(std::ios::badbit);
  os << '=';
  if (value)
    os << value;
  else
    os.setstate(std::ios::badbit);
  os << std::endl;
}

namespace {

bool written_by_writer(std::string_view name);

// Stores a value in its field; false, storing nothing, when the value is not a number
// the field can hold.
bool store_value(settings_values& www, const SettingsKey& key, const std::string& value) {
  return std::visit(
      [&](auto member) {
        using T = std::remove_reference_t<decltype(www.*member)>;
        if constexpr (std::is_same_v<T, std::string>) {
          www.*member = value;
          return true;
        } else if constexpr (std::is_same_v<T, double>) {
          const std::optional<double> real = read_settings_real(value);
          if (real) www.*member = *real;
          return real.has_value();
        } else {
          using Limits = std::numeric_limits<std::conditional_t<std::is_same_v<T, bool>, long long, T>>;
          const std::optional<long long> integer = read_settings_integer(value, Limits::min(), Limits::max());
          if (integer) www.*member = static_cast<T>(*integer);
          return integer.has_value();
        }
      },
      key.field);
}

}  // namespace

settings::ReadReport settings::read(const my_string& file_name) {
  const ProfileFileLines file(file_name.str());
  settings_values defaults;
  defaults.MarkovChainStepsLD = default_ld_chain_steps(GenotypicData, GameticPhase);
  ReadReport report{{}, file.unknown_key_lines(), {}, file.has_unread_lines(), file.read_problem(), false};
  std::vector<std::string>& missing = report.missing_keys;
  bool any_key = false;
  std::string value;
  ld_chain_steps_given = false;
  for (int k = 0; k < settings_key_count; ++k) {
    const SettingsKey& key = settings_keys[k];
    const std::string_view name = key.name;
    const std::size_t size = name == "SimFileNameForFDist2" ? 400 : 100;
    std::size_t line = 0;
    if (file.read_profile_string(name, size, value, &line)) {
      any_key = true;
      if (!store_value(*this, key, value)) {
        std::string named(1, '"');
        named.append(name).append("\" on line ").append(std::to_string(line)).append(": \"").append(value).append(1, '"');
        report.refused_values.push_back(std::move(named));
        continue;
      }
      if (name == "PrintPopDistMat") PrintHaplDistMat = PrintPopDistMat;
      if (name == "MarkovChainStepsLD") ld_chain_steps_given = true;
      continue;
    }
    // A complete file lacks the keys the writer never writes: they are not news.
    if (written_by_writer(name)) missing.emplace_back(name);
    if (k < first_keep_when_missing_key)
      std::visit([&](auto member) { this->*member = defaults.*member; }, key.field);
  }
  EstimateHaplotypeFreqs = (ComputeAllAllelesEM != 0 || ComputeAllHaplotypesEM != 0 ||
                            ComputeAllSubHaplotypesEM != 0 || GibbsInferGamPhase != 0)
                               ? 1
                               : 0;
  report.no_key = !any_key;
  return report;
}

namespace {

// One line of the written file's layout: a group title, a sub-heading, a comment or a key.
struct LayoutLine {
  enum Kind { GROUP, SUBHEADING, COMMENT, KEY } kind;
  const char* text;
};

constexpr LayoutLine G(const char* t) { return {LayoutLine::GROUP, t}; }
constexpr LayoutLine S(const char* t) { return {LayoutLine::SUBHEADING, t}; }
constexpr LayoutLine C(const char* t) { return {LayoutLine::COMMENT, t}; }
constexpr LayoutLine K(const char* t) { return {LayoutLine::KEY, t}; }

const LayoutLine file_layout[] = {
    G("GENERAL SETTINGS"),
    C("#XMLOutput: 1 writes the results as an XML file, 0 as an HTML result browser"),
    K("XMLOutput"),
    C("#zelmcore64: read and written back; it has no effect in this program"),
    K("zelmcore64"),
    C("#Relative weights of deletions, transitions and transversions (DNA data only)"),
    K("DeletionWeight"),
    K("TransitionWeight"),
    K("TranversionWeight"),
    C("#ComputeSumStatsWithinGroups: 1 pools the samples of each group of the structure"),
    C("#into one sample and computes the statistics per group"),
    K("ComputeSumStatsWithinGroups"),
    C("#InferHaplotypeDefinitionFromDistanceMatrix: 1 checks the haplotype definitions by"),
    C("#computing the distances between all haplotypes instead of trusting them"),
    K("InferHaplotypeDefinitionFromDistanceMatrix"),
    C("#EliminateRedondHaplodefs: 1 searches identical haplotypes within and between samples"),
    C("#at the selected loci"),
    K("EliminateRedondHaplodefs"),
    C("#AllowedLevelOfMissingData: largest fraction of missing data at a locus for the locus"),
    C("#to be used (over all samples of the structure for AMOVA, otherwise per sample)"),
    K("AllowedLevelOfMissingData"),
    C("#GameticPhaseIsKnown: obsolete, the project file's GameticPhase prevails"),
    K("GameticPhaseIsKnown"),
    C("#KeepNullDistrib: 1 writes the null distributions of the variance components and"),
    C("#F-statistics to their own files"),
    K("KeepNullDistrib"),

    G("SETTINGS FOR TEST OF HARDY-WEINBERG EQUILIBRIUM"),
    C("#MakeHWExactTest: 1 performs the exact test of Hardy-Weinberg equilibrium"),
    K("MakeHWExactTest"),
    C("#HardyWeinbergTestType: deprecated form of TypeOfTestHW"),
    K("HardyWeinbergTestType"),
    C("#TypeOfTestHW: 0 tests association at the locus level, 1 at the haplotype level,"),
    C("#2 at both levels"),
    K("TypeOfTestHW"),
    C("#Steps of the Markov chain and its burn-in (dememorisation) steps"),
    K("MarkovChainStepsHW"),
    K("MarkovChainDememorisationStepsHW"),
    C("#PrecisionOnPValueHW: required precision of the P-value"),
    K("PrecisionOnPValueHW"),
    C("#SignificanceLevelHW: level under which a test is flagged significant"),
    K("SignificanceLevelHW"),

    G("SETTINGS FOR TEST OF LINKAGE DISEQUILIBRIUM"),
    C("#LinkageDisequilibriumTestType: obsolete"),
    K("LinkageDisequilibriumTestType"),
    C("#MakeExactTestLD: 1 performs the linkage disequilibrium test whatever the phase"),
    C("#(exact test with known phase, likelihood-ratio test otherwise)"),
    K("MakeExactTestLD"),
    C("#Burn-in steps of the Markov chain, then the steps after burn-in (known phase) or"),
    C("#the number of permutations of the likelihood-ratio test (unknown phase)"),
    K("MarkovChainDememorisationStepsLD"),
    K("MarkovChainStepsLD"),
    C("#PrecisionOnPValueLD: required precision of the P-value"),
    K("PrecisionOnPValueLD"),
    C("#SignificanceLevelLD: p-value under which a test counts as significant"),
    K("SignificanceLevelLD"),
    C("#PrintFlagHistogramLD: table of significant tests, 1 with p-values, 2 with +/- marks"),
    K("PrintFlagHistogramLD"),
    C("#InitialCondEMLD: EM runs from different initial conditions per likelihood-ratio test"),
    K("InitialCondEMLD"),
    C("#ComputeDvalues: 1 computes D and D' (known phase only)"),
    K("ComputeDvalues"),

    G("SETTINGS FOR DIVERSITY INDICES"),
    C("#ComputeStandardDiversityIndices: 1 computes the standard diversity indices"),
    K("ComputeStandardDiversityIndices"),
    C("#ComputeAllAlleleFreqs: 1 computes the allele frequencies at all loci"),
    K("ComputeAllAlleleFreqs"),
    C("#ComputeMissDataFreq: 1 counts missing data as an allele instead of ignoring it"),
    K("ComputeMissDataFreq"),
    C("#DistanceMethod: distance between haplotypes"),
    C("#  DNA: 0 pairwise difference, 1 Jukes and Cantor, 2 Kimura 2P, 3 proportion of"),
    C("#  difference, 4 Tajima and Nei, 5 Tamura, 6 Tamura and Nei"),
    C("#  RFLP: 0 pairwise difference, 1 proportion of difference"),
    C("#  MICROSAT: 0 number of different alleles (FST), 1 sum of squared size difference (RST)"),
    C("#  STANDARD: 0 pairwise difference"),
    K("DistanceMethod"),
    C("#GammaAValue: shape of gamma-distributed mutation rates (DNA only, 0 homogeneous rates)"),
    K("GammaAValue"),
    C("#ComputeTheta: sum of +1 Theta(Hom), +2 Theta(S), +4 Theta(k), +8 Theta(pi)"),
    K("ComputeTheta"),
    C("#PrintHaplDistMat and PrintPopDistMat: 1 prints the distances between haplotypes"),
    K("PrintHaplDistMat"),
    K("PrintPopDistMat"),
    C("#PrintMinSpannNetworkPop: 1 computes the minimum spanning network of each sample"),
    K("PrintMinSpannNetworkPop"),
    S("#Site Frequency Spectrum parameters"),
    C("#ComputePopSFS: 1 computes the site-frequency spectrum of each sample"),
    K("ComputePopSFS"),
    C("#ComputeJointSFS: 1 computes the joint spectra of all pairs of samples"),
    K("ComputeJointSFS"),
    C("#ComputeMultiSFS: 1 computes the joint multidimensional spectrum"),
    K("ComputeMultiSFS"),
    C("#NumBootSFS: bootstrap replicates of the spectra"),
    K("NumBootSFS"),

    G("SETTINGS FOR MISMATCH DISTRIBUTION"),
    C("#MismatchDemogExp: 1 fits a pure demographic expansion"),
    K("MismatchDemogExp"),
    C("#MismatchSpatialExp: 1 fits a spatial range expansion"),
    K("MismatchSpatialExp"),
    C("#MismatchDistanceMethod and MismatchGammaAValue: obsolete, always 0"),
    K("MismatchDistanceMethod"),
    K("MismatchGammaAValue"),
    C("#NumBootExpDem: bootstrap replicates of the expansion fits"),
    K("NumBootExpDem"),
    C("#MismatchSpatialExpNumParams: kind of range expansion (3 for Theta, M and tau)"),
    K("MismatchSpatialExpNumParams"),

    G("SETTINGS FOR HAPLOTYPE FREQUENCY ESTIMATION"),
    S("#EM algorithm specific settings"),
    C("#ComputeAllHaplotypesEM: 1 estimates the haplotype frequencies by EM"),
    K("ComputeAllHaplotypesEM"),
    C("#ComputeAllAllelesEM: 1 estimates all allele frequencies by EM"),
    K("ComputeAllAllelesEM"),
    C("#InitialConditionsEM: EM runs from different random initial conditions"),
    K("InitialConditionsEM"),
    C("#MaximumNumOfIterationsEM: maximum EM iterations per run"),
    K("MaximumNumOfIterationsEM"),
    C("#RecessiveAllelesEM: 1 considers recessive alleles in homozygotes"),
    K("RecessiveAllelesEM"),
    C("#CompactHaplotypeDataBaseEM: obsolete, kept at 0"),
    K("CompactHaplotypeDataBaseEM"),
    C("#NumBootstrapReplicatesEM: bootstrap replicates for the standard deviations"),
    K("NumBootstrapReplicatesEM"),
    C("#NumInitCondBootstrapEM: random initial conditions per bootstrap replicate"),
    K("NumInitCondBootstrapEM"),
    C("#ComputeAllSubHaplotypesEM: 1 estimates the frequencies of all two-locus haplotypes"),
    K("ComputeAllSubHaplotypesEM"),
    C("#EMCheckPhenRedundancy: 1 merges identical phenotypes before the EM"),
    K("EMCheckPhenRedundancy"),
    C("#EpsilonValue: convergence threshold on the summed change of frequencies"),
    K("EpsilonValue"),
    C("#FrequencyThreshold: smallest estimated frequency of a listed haplotype"),
    K("FrequencyThreshold"),
    C("#EMEstimateInbreedingCoeff: 1 estimates the inbreeding coefficient as well"),
    K("EMEstimateInbreedingCoeff"),
    C("#EMInbreedingFixedVal: fixed inbreeding value used by the EM"),
    K("EMInbreedingFixedVal"),
    C("#EMUseZipper: 1 uses the zipper EM (two-locus frequencies first, then loci one by one)"),
    K("EMUseZipper"),
    C("#EMLociRandOrder: 1 adds the loci in random order in the zipper EM"),
    K("EMLociRandOrder"),
    C("#EMNumZipRandOrders specifies how many random orders have to be considered assuming EMLociRandOrder=1"),
    K("EMNumZipRandOrders"),
    S("#KVD algorithm specific settings"),
    C("#GibbsInferGamPhase: 1 estimates phases and frequencies with the pseudo-Gibbs sampler"),
    K("GibbsInferGamPhase"),
    C("#GibbsBurnIn: burn-in steps"),
    K("GibbsBurnIn"),
    C("#GibbsSamplingInterval: steps between two kept samples"),
    K("GibbsSamplingInterval"),
    C("#GibbsNumSamples: samples kept for the posterior distribution of the phases"),
    K("GibbsNumSamples"),
    C("#GibbsAlphaInitValue: alpha of the Dirichlet prior on haplotype frequencies"),
    K("GibbsAlphaInitValue"),
    C("#GibbsEpsilonValue: epsilon for haplotypes similar to the compatible ones"),
    C("#(0.01 suits SNPs, 0.1 microsatellites)"),
    K("GibbsEpsilonValue"),
    C("#GibbsGamma: keeps the dynamic windows from growing too large"),
    K("GibbsGamma"),
    C("#GibbsHetSiteInfluenceZone: loci taken around each heterozygous site"),
    C("#(0 heterozygous sites only, negative all loci)"),
    K("GibbsHetSiteInfluenceZone"),
    C("#GibbsPercentageOfRecSteps: fraction of recombination steps around the focal locus"),
    K("GibbsPercentageOfRecSteps"),
    C("#GibbsOutputGamPhase: 1 writes the phases of every kept sample to project files"),
    K("GibbsOutputGamPhase"),

    G("SETTINGS FOR AMOVA"),
    C("#HaplAMOVA: 1 runs AMOVA over all loci at once, as for haplotypes"),
    K("HaplAMOVA"),
    C("#LocByLocAMOVA: 1 runs AMOVA separately for each locus"),
    K("LocByLocAMOVA"),
    C("#PopSpecificFST and PopSpecificFIS: 1 computes sample-specific FST and FIS"),
    K("PopSpecificFST"),
    K("PopSpecificFIS"),
    C("#TestSignificanceAMOVA: obsolete, significance is governed by NumPermutationsAMOVA"),
    K("TestSignificanceAMOVA"),
    C("#NumPermutationsAMOVA: permutations testing the variance components"),
    K("NumPermutationsAMOVA"),
    C("#ComputeConventionalFST: 1 uses haplotype frequencies only, not molecular distances"),
    K("ComputeConventionalFST"),
    C("#IncludeIndividualLevel: 1 includes the individual level (FIS)"),
    K("IncludeIndividualLevel"),
    C("#ComputeDistanceMatrixAMOVA: 1 computes the distances between haplotypes,"),
    C("#0 uses the project's own matrix"),
    K("ComputeDistanceMatrixAMOVA"),
    C("#DistanceMethodAMOVA and GammaAValueAMOVA: distance and gamma shape of that matrix"),
    K("DistanceMethodAMOVA"),
    K("GammaAValueAMOVA"),
    C("#PrintDistanceMatrix: 1 prints the distances between all haplotypes of the structure"),
    K("PrintDistanceMatrix"),
    C("#PrintMinSpannNetworkGlob: 1 computes the minimum spanning network of all haplotypes"),
    K("PrintMinSpannNetworkGlob"),

    G("SETTINGS FOR PAIRWISE DISTANCE COMPUTATIONS"),
    C("#TestSignificancePairewiseFST: 1 tests the pairwise distances by permutation"),
    K("TestSignificancePairewiseFST"),
    C("#NumPermutationsFST: permutations for the pairwise distances"),
    K("NumPermutationsFST"),
    C("#ComputePairwiseFST: 1 computes FST between all pairs of samples"),
    K("ComputePairwiseFST"),
    C("#ComputeDeltaMuSqr: 1 computes the delta-mu squared distance between all pairs"),
    K("ComputeDeltaMuSqr"),
    C("#FSTSignifLevel: p-value under which pairwise distances count as significant"),
    K("FSTSignifLevel"),
    C("#Print the pairwise FST values, Reynolds' distances (coancestry coefficients),"),
    C("#Slatkin's distances, the mean numbers of pairwise differences between samples and"),
    C("#the distances allowing for unequal sample sizes"),
    K("PrintFstVals"),
    K("PrintConcestryCoeff"),
    K("PrintSlatkinsDist"),
    K("PrintMissIntermatchs"),
    K("UnequalPopSizeDiv"),

    G("SETTINGS FOR POPULATION DIFFERENTIATION"),
    C("#Steps of the Markov chain and its burn-in steps"),
    K("NumPermutPopDiff"),
    K("NumDememoPopDiff"),
    C("#PrecProbPopDiff: obsolete, kept at 0"),
    K("PrecProbPopDiff"),
    C("#PrintHistoPopDiff: 1 prints the summary table of significant differences"),
    K("PrintHistoPopDiff"),
    C("#SignLevelPopDiff: p-value under which differences count as significant"),
    K("SignLevelPopDiff"),

    G("SETTINGS FOR DETECTION OF SELECTED LOCI FROM COMPARISON BETWEEN FST AND HETEROZYGOSITY"),
    C("#DetectSelectedLoci: 1 runs the FST-heterozygosity test of selection"),
    K("DetectSelectedLoci"),
    C("#UseHierarchicalIslandModel: 1 simulates a hierarchical island model"),
    K("UseHierarchicalIslandModel"),
    C("#Groups and demes per group of the simulated island model"),
    K("NumberOfGroupsForFDist2"),
    K("NumberOfDemesForFDist2"),
    C("#NumberOfSimsForFDist2: coalescent simulations"),
    K("NumberOfSimsForFDist2"),
    C("#UseSimFileForFDist2: 1 uses a file of pre-simulated data, named below"),
    K("UseSimFileForFDist2"),
    K("SimFileNameForFDist2"),
    C("#Bounds of the simulated heterozygosity"),
    K("TargetHetLowBound"),
    K("TargetHetHighBound"),
    C("#MinDafFreq: minimum frequency of the simulated derived allele (0 for none)"),
    K("MinDafFreq"),
    C("#IterativeProcForFDist2: 1 uses the iterative procedure"),
    K("IterativeProcForFDist2"),

    G("SETTINGS FOR NEUTRALITY TESTS"),
    C("#EwensWattersonHomozygosityTest: 1 performs the Ewens-Watterson test"),
    K("EwensWattersonHomozygosityTest"),
    C("#NumIterationsNeutralityTests: simulations of the infinite-allele tests"),
    K("NumIterationsNeutralityTests"),
    C("#NumSimulFuTest: coalescent simulations of the infinite-site tests"),
    K("NumSimulFuTest"),

    G("SETTINGS FOR MANTEL TEST"),
    C("#NumPermMantel: permutations of the Mantel test"),
    K("NumPermMantel"),
};

// The text of one key's value as the writer formats it.
std::string written_value(const settings& www, std::string_view name) {
  char buffer[64];
  if (name == "PrintPopDistMat") {
    std::snprintf(buffer, sizeof buffer, "%d", www.PrintHaplDistMat);
    return buffer;
  }
  if (name == "GameticPhaseIsKnown") {
    std::snprintf(buffer, sizeof buffer, "%d", www.GameticPhase);
    return buffer;
  }
  const bool exponent = name == "EpsilonValue" || name == "FrequencyThreshold";
  const SettingsKey* key = find_settings_key(name);
  return std::visit(
      [&](auto member) -> std::string {
        const auto& value = www.*member;
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>)
          return value;
        else if constexpr (std::is_same_v<T, double>)
          std::snprintf(buffer, sizeof buffer, exponent ? "%e" : "%f", value);
        else if constexpr (std::is_same_v<T, long>)
          std::snprintf(buffer, sizeof buffer, "%ld", value);
        else
          std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
        return buffer;
      },
      key->field);
}

bool written_by_writer(std::string_view name) {
  if (name == "TaskNumber") return true;
  return std::any_of(std::begin(file_layout), std::end(file_layout),
                     [&](const LayoutLine& line) { return line.kind == LayoutLine::KEY && name == line.text; });
}

void write_key(const settings& www, const char* name, std::ostream& os) {
  write_key_value(name, written_value(www, name).c_str(), os);
}

const char* const task_mask_lines[] = {
    "#STANDARD INDICES: +1",
    "#MOLECULAR DIVERSITY: +2",
    "#MISMATCHDISTRIBution: +4",
    "#HAPLOTYPE FREQUENCIES: +8",
    "#LINKAGE DISEQUILIBRIUM: +16",
    "#HARDY-WEINBERG EQUILIBIRUM: +32",
    "#TAJIMA'S TEST: +64",
    "#EWENS-WATTERSON'S TEST: +128",
    "#CHAKRABORTY'S TEST: +256",
    "#AMOVA: +512",
    "#PAIRWISE FST: +1024",
    "#PAIRWISE GENETIC DISTANCES : +2048",
    "#PREPARE FOR AMOVA PERMUTATIONS: +4096",
    "#EXACT TEST FOR POPULATION DIFERENCES: +8192",
    "#FU FS TEST: +16384",
    "#GENOTYPE ASSIGNMENT TEST: +32768",
    "#MANTEL TEST: +65536",
};

std::string dash_line(std::size_t n) {
  std::string line(n + 1, '-');
  line[0] = '#';
  return line;
}

}  // namespace

void settings::write(const my_string& file_name) const {
  std::ofstream os(file_name.str(), std::ios::out | std::ios::trunc);
  if (!os) return;
  os << "\n\n"
     << "             DO NOT EDIT THIS FILE BY HAND UNLESS YOU KNOW EXACTLY WHAT YOU\n"
     << "               ARE DOING. ERRONEOUS COMPUTATIONS MAY RESULT AS A CONSEQUENCE !!!\n"
     << "\n"
     << "#Below are listed all parameter settings used for the choice of \n"
     << "#ZELMORAN computations\n"
     << "\n"
     << "[Setting for Calculations]\n"
     << "\n";
  os << dash_line(76) << '\n'
     << "#KEY \"TaskNumber\" sets which computations need to be performed by Zelmoran\n";
  for (const char* line : task_mask_lines) os << line << '\n';
  os << '\n';
  write_key(*this, "TaskNumber", os);
  os << dash_line(76) << '\n';
  for (const LayoutLine& line : file_layout) {
    const std::string_view text = line.text;
    switch (line.kind) {
      case LayoutLine::GROUP:
        os << '\n' << dash_line(text.size()) << "\n#" << text << '\n' << dash_line(text.size()) << '\n';
        break;
      case LayoutLine::SUBHEADING:
        os << text << '\n' << dash_line(text.size() - 1) << '\n';
        break;
      case LayoutLine::COMMENT:
        os << text << '\n';
        break;
      case LayoutLine::KEY:
        write_key(*this, line.text, os);
        break;
    }
  }
}
