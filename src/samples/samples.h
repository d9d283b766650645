#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/read_file.h"
#include "core/my_string.h"
#include "input/dist_mat.h"
#include "input/profile_settings.h"
#include "samples/population_list.h"
#include "simulation/tree.h"

class HaploDef;
class Haplo_DB;
class Structure;
class TAlleleDB;
class settings;

// The samples of one project, in the order of the project file, each an object of
// the class its data type selects, with a copy of the project's profile.
class Samples {
 public:
  Samples() = default;
  Samples(const Samples&) = delete;
  Samples& operator=(const Samples&) = delete;
  ~Samples();

  // Deletes the samples (an owning list) and empties the list and shared_names; the
  // simulator's per-site hit counts go with them when it holds a genealogy.
  void flush_populations();

  // Reads the [[Samples]] section from the line after its header up to a line that
  // holds "[STRUCTURE]" or "[MANTEL]" (left in `line`) or the end of input, raising
  // `counter` per line and setting each flag when its keyword is met. A
  // [[DistanceMatrix]] block after the last sample is left unread: `is` and `counter`
  // go back to the line before it, and `line` is empty.
  // 1, or 0 after its own messages when the project cannot be read.
  int NewRead(ReadFile& is, ProfileSettings& project_profile, Haplo_DB& haplotypes, int& counter,
              my_string& line, bool& sample_name_seen, bool& sample_size_seen, bool& sample_data_seen);

  // Reads the [[Samples]] subsection of the keyword-table grammar: NbSamples samples of
  // the project profile, each a SampleName key, then its keys up to SampleData. 1, or 0
  // after the report.
  int Read(std::istream& is, ProfileSettings& project_profile, Haplo_DB& haplotypes);
  // Appends the sample object of the project's data type built from `read`, with the
  // name as written. 1, or 0 after a MEMORY report from `where`.
  int append_sample(Population& read, const char* where);
  // Once every sample is read: each sample whose name an earlier one bears is renamed
  // (repeated_name_renamings), one WARNING from `where` per digit appended, and a warning
  // in the log and on standard error that names the sample and its new name; the names
  // go into shared_names.
  void rename_repeated_samples(const char* where);
  // Explore pass of the keyword-table grammar: writes the announced number of samples
  // and the names (lower-cased) of that many SampleName lines to `out`; false when the
  // input ends first.
  bool explore(std::istream& is, const ProfileSettings& project_profile, std::ostream& out);

  // Geographic distances between the samples' locations into geo_distances, written to
  // "<directory>dgeo.txt": city-block distances, or great-circle distances in km with x
  // the longitude and y the latitude in degrees.
  void compute_planar_distances(const std::string& directory);
  void compute_spherical_distances(const std::string& directory);
  // Rescales both coordinates of every sample to [0, 1] over the samples, the range
  // always including 0; a coordinate that is 0 everywhere stays 0.
  void normalize_coordinates();

  // Checks that every sample holds data with one number of loci, the same in all
  // samples, removing the entries that hold only missing data. 1, or 0 after the
  // first failed check.
  int verify_data();

  // Gives every sample the project's allele database (not owned).
  void set_allele_database(TAlleleDB* db);
  // Enters every sample's phenotypes into the shared allele database.
  void build_allele_database(char separator);
  // Adds the samples' phenotypes to the project's haplotype list.
  void build_haplotype_definitions(Haplo_DB& list, const settings& www);
  // Sets the progress counters to the expected amount of work of the run.
  void estimate_workload(const settings& www);
  // DNA data only: upper-cases the sequences of every sample.
  void convert_dna_upper();
  // DNA and RFLP data with a locus separator: removes the blanks and tabs (the
  // separators) from the data; clears the separator unless a sample has no data.
  void rm_separators();
  // Runs every sample's within-sample analyses in list order, then writes the
  // within-samples summary. Returns 1.
  int run_test_methods(const Haplo_DB& haplotypes, settings& www);

  // Writes the [[Samples]] section in the line-based project grammar.
  std::ostream& write_samples_section(std::ostream& os);

  // The within-samples summary section of the pass and its hand-over to the summary
  // statistics; nothing when no within-sample task is selected or there is no sample.
  // `haplotypes` is the project's haplotype list.
  void outputWithinSampleSummary(const Haplo_DB& haplotypes, settings& www);
  // Anchor of a summary table in the result file and its tree-menu document entry.
  void add_summary_anchor(int level, settings& www, const my_string& kind, const my_string& title);

  // Allele frequencies of every sample at every locus of the pooled alleles of the run
  // settings (whose allele lists it sorts by name): "PopNames.txt" and
  // "AllFreqLocus_<L>.txt" in the result folder, "AllAlleleFreqs.txt" in the project's
  // directory.
  void outputAllAlleleFreqs(settings& www);
  // Site-frequency spectra of the samples, every locus of the pooled alleles being a site
  // (its allele lists are sorted by name): per sample, per pair of samples and over all
  // samples, as the settings ask, with their bootstrap replicates in "bootSFS/".
  void computeAndOutputSFS(settings& www);

  // DNA data: each sample's number of substitution sites that no other sample shows.
  void count_private_sites();

  // The classes of the haplotypes of `list` at distance 0 in `matrix` (by definition
  // index), with the absolute and relative frequencies of every class in every sample;
  // nb_distinct_haplotypes becomes the number of classes. Nothing is written when the
  // matrix does not fit the list (ERROR 135). Given `merge_classes` (one class per
  // position, those the samples' entries are about to be merged by), the classes are
  // those, so that the tables list the merged haplotypes, and the matrix is not read.
  void print_out_haplo_cl(std::ostream& out, DistMat& matrix, Haplo_DB& list,
                          std::span<const int> merge_classes = {});
  // Makes each class of `classes` (indexed by definition index, holding the index of
  // the class's definition) one haplotype over all samples: every entry takes its
  // class's definition, which takes the counts of the other definitions of the class,
  // and within a sample the first entry of a class takes the counts of the others,
  // which are removed; each gene copy of genotypes takes its class's definition. Sets
  // each sample's numbers of original and of different haplotypes.
  void merge_identical_haplotypes(Haplo_DB& list, std::span<const int> classes);

  // Fills this empty collection with one-locus copies of the samples of `source` that
  // belong to `structure`: the alleles at `locus` become haplotypes of `list` ("h<i>",
  // the allele name as text). With `include_individual_level` an individual missing an
  // allele at the locus adds no gene; `one_allele_left_out`, when given, receives the
  // number of those typed for the other allele. Given `untyped`, a structured sample that
  // holds no data at the locus gets no copy and its name is appended there. 1, or 0
  // (after its log lines) when, without `untyped`, a structured sample holds no data at
  // the locus, or when the locus index is too large.
  int build_one_loci_sample(int locus, Samples& source, Structure& structure, Haplo_DB& list,
                            int include_individual_level, std::vector<my_string>* untyped = nullptr,
                            long* one_allele_left_out = nullptr);

  long population_count() const { return populations.count(); }

  // Places mutations on the simulator's genealogy: one on a branch drawn by
  // length under the binary and nucleotide models (threshold MinDafFreq), a
  // Poisson number per branch at `rate` under the others. Returns the number
  // placed (mutation_count); 0 when the hit counts have another length.
  std::int64_t& sprinkle_mutations(double& rate, const int& num_sites, const int& model, const double& shape,
                                   const double& r0, const double& p, const double& transition_share,
                                   const int& range_flag);
  // Fills this empty collection with one sample per observed sample (in list
  // order, or group by group with `structure`) from its block of the
  // simulator's tips, with the observed sample's name and size, of the class of
  // the mutation model. Haplotypes are matched in `haplotypes` by id and
  // appended when new. 1, or 0 after an ERROR report (the samples built so far
  // stay).
  int readPopDataFromSims(Samples& observed, Haplo_DB& haplotypes, TAlleleDB* allele_db, const int& model,
                          bool genotypic);
  int readPopDataFromSims(Samples& observed, const Structure& structure, Haplo_DB& haplotypes,
                          TAlleleDB* allele_db, const int& model);
  // Appends the alleles at locus `l` of the samples of `source` to the phenotypes of
  // this collection, each followed by the locus separator. The first call (this
  // collection empty) makes one sample per source sample: a haplotypic source's
  // gene copies, in the order of the simulated tips (random), pair into individuals
  // named "simPhen<sample>_<individual>" (an odd last copy alone); a genotypic
  // source's individuals keep their names and texts. Later calls extend
  // individual i of sample k by the locus, text by text. `num_loci` is the number
  // of loci the caller will gather. 1, or 0 after an ERROR report (a source allele
  // missing at the locus, or samples or individuals that do not match those held),
  // nothing changed.
  int buildPhenSamplesFromSims(Samples& source, int l, int num_loci, bool source_genotypic);

  ProfileSettings profile;
  PopulationList populations{20, 20, true};
  DistMat geo_distances;
  int nb_distinct_haplotypes = 0;
  bool group_level = false;  // the pooled per-group samples of the intra-group pass
  // The names, as written, that more than one sample of the project bears: a group that
  // names one cannot say which sample it means.
  std::unordered_set<std::string> shared_names;
  TTree simulator;
  std::int64_t mutation_count = 0;
  // For every tip read by the last readPopDataFromSims of haplotypic data, in tip
  // order: the index of its entry in its sample's haplotype list.
  std::vector<long> tip_entries;

 private:
  // One sample's data block of NewRead (see samples_read.cpp).
  bool read_sample_data(Population& read, std::istream& is, Haplo_DB& haplotypes, int& counter, my_string& line,
                        std::clock_t& start);
  // One simulated sample from the tips first .. first + size - 1.
  int add_simulated_sample(int first, const Population& observed, const Samples& source, Haplo_DB& haplotypes,
                           TAlleleDB* allele_db, int model, bool genotypic, int number, const char* count_location);
  // geo_distances(i, j) = distance(sample i, sample j) for j <= i, then "dgeo.txt".
  void fill_geo_distances(const std::string& directory,
                          const std::function<double(const Population&, const Population&)>& distance);
};

// Index of the first definition with the identifier of `wanted`, or the
// largest int.
long find_haplodef_by_id(HaploDef* const* definitions, long count, const HaploDef& wanted);

// A sample left with no data: an ERROR from `where` that names the sample, and the
// reason `sample "name" <what>` for the run's failure line.
void report_sample_without_data(const char* where, const Population& pop, const char* what);
