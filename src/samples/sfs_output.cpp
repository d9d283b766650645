/*
 * Computes the site frequency spectra of a project and writes them for the observed data and then
 * for each bootstrap replicate. computeAndOutputSFS gathers the samples, flags the sites and
 * reduces each site to its counts once. Replicates differ only in `order`, the list of site
 * indexes, which SpectrumFiles reads through a reference. For each replicate, start must set the
 * names before the spectra are counted and written. A spectrum with too many cells is skipped,
 * while failing to get memory for the one over all samples ends the pass.
 */
#include <algorithm>
#include <climits>
#include <ctime>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "alleles/allele_db.h"
#include "alleles/allele_names.h"
#include "core/elapsed_ms.h"
#include "core/message_log.h"
#include "core/progress.h"
#include "core/public_utils.h"
#include "core/ran3.h"
#include "core/written_file.h"
#include "input/result_folder.h"
#include "input/settings.h"
#include "output/text_escape.h"
#include "samples/samples.h"
#include "samples/sfs_counts.h"
#include "samples/sfs_files.h"

namespace {

// Largest spectrum made: two arrays of doubles of this many cells take 256 MiB. The
// spectrum over all samples grows as the product of the sample sizes.
constexpr std::size_t kMaxSpectrumCells = std::size_t{1} << 24;

const char* const kLocation = "Samples::computeAndOutputSFS(settings& www)";

// The samples of the pass as the spectra use them.
struct SfsSamples {
  // The three vectors run in parallel. Null populations are left out, so a position here, which
  // also numbers the output files, can differ from the population's own `number`, which is used
  // for database look-ups.
  std::vector<const Population*> pops;
  std::vector<double> sizes;
  std::vector<int> bins;
  int total_copies = 0;  // N, summed in an int
};

SfsSamples sfs_samples(PopulationList& populations) {
  SfsSamples s;
  for (long i = 0; i < populations.count(); ++i) {
    const Population* p = populations[i];
    if (!p) continue;
    s.pops.push_back(p);
    s.sizes.push_back(p->sample_size);
    s.bins.push_back(sfs_bins(p->sample_size));
    // The sum is formed in a double so that it can be compared with the limits of int before the
    // cast: 2000000000 + 500000000 is held at INT_MAX instead of overflowing.
    const double sum = s.total_copies + p->sample_size;
    s.total_copies = sum >= INT_MAX ? INT_MAX : sum <= INT_MIN ? INT_MIN : static_cast<int>(sum);
  }
  return s;
}

// Site i with its alleles (in the name order of the pooled alleles) and their frequencies
// in the samples, read from the project's allele database.
SfsSiteAlleles site_alleles(TLocus* site, TLocus* project_locus, const SfsSamples& samples) {
  SfsSiteAlleles a;
  // A null site yields no alleles, so classify_sfs_site finds no minor allele and leaves it
  // uncounted.
  if (!site) return a;
  for (long j = 0; j < site->num_alleles(); ++j) {
    const TAllele* allele = site->allele(j);
    if (!allele) continue;
    // The name and its frequencies are added in the same turn, after the null check, so that
    // names[j] and freqs[j] stay about the same allele.
    a.names.push_back(allele->name.str());
    const my_string name = allele->name.text();
    std::vector<double> f;
    for (const Population* p : samples.pops) f.push_back(frequency_in_sample(project_locus, name, p->number));
    a.freqs.push_back(std::move(f));
  }
  return a;
}

// The spectrum over `chosen`, or none when its cells would pass the limit; `what`
// names it in the log line of the observed data.
std::optional<SfsSpectrum> sized_spectrum(std::vector<int> chosen, const SfsSamples& samples, const std::string& what,
                                          bool log) {
  std::vector<int> sizes;
  for (int p : chosen) sizes.push_back(samples.bins[static_cast<std::size_t>(p)]);
  // Tested before the constructor allocates anything. Three samples of 200 copies need 201 x 201 x
  // 201 = 8120601 cells and fit; three of 300 need 27270901 and pass the limit of 16777216.
  if (!spectrum_cells(sizes, kMaxSpectrumCells)) {
    // Sizes are the same in every replicate, so logging for the observed data alone avoids
    // repeating the line each time.
    if (log)
      *log_stream << "\t" << what << " not computed: it would hold more than " << kMaxSpectrumCells
                  << " cells\n";
    return std::nullopt;
  }
  return SfsSpectrum(std::move(chosen), samples.bins);
}

// `write` receives the open file as its stream. The result of closing goes to the diagnostics
// together with the path, and nothing is returned, so callers carry on with the next file.
void write_text_file(settings& www, const std::string& path, auto&& write) {
  WrittenFile file(path);
  write(file);
  www.diagnostics().note_unwritten_file(path, file.close_checked());
}


// Which sites hold more than two alleles, and which lack the ancestral allele.
struct SiteFlags {
  // One entry per pooled locus, holding 0 or 1, so the entries can be added directly to the totals
  // below.
  std::vector<unsigned char> multiallelic, no_ancestor;
  int multiallelic_sites = 0;
  long fixed_derived_sites = 0;
};

SiteFlags site_flags(settings& www, long S, char missing) {
  SiteFlags f;
  f.multiallelic.resize(static_cast<std::size_t>(S));
  f.no_ancestor.resize(static_cast<std::size_t>(S));
  for (long i = 0; i < S; ++i) {
    const TLocus* site = www.pooled_alleles().locus(i);
    // Two present alleles are still accepted; the third makes the site multiallelic. A null site
    // is not multiallelic.
    f.multiallelic[static_cast<std::size_t>(i)] = site && site->count_present_alleles(missing) >= 3;
    // A null site counts as lacking the ancestral allele, so it also enters the fixed derived
    // total that decides whether derived spectra are made.
    f.no_ancestor[static_cast<std::size_t>(i)] = !site || site->lacks_ancestral_allele(missing);
    f.multiallelic_sites += f.multiallelic[static_cast<std::size_t>(i)];
    f.fixed_derived_sites += f.no_ancestor[static_cast<std::size_t>(i)];
  }
  return f;
}

// The spectra of one replicate (the observed data first), written in their files.
class SpectrumFiles {
 public:
  // Samples, sites and order are kept as references and must outlive this object. The reference to
  // `order` is also what lets a reshuffle by the caller take effect without rebuilding anything.
  // The note is the same for all replicates and is owned here.
  SpectrumFiles(settings& www, std::ostream& out, const SfsSamples& samples, const std::vector<SfsSite>& sites,
                const std::vector<int>& order, bool derived, std::string note)
      : www_(www), out_(out), samples_(samples), sites_(sites), order_(order), derived_(derived),
        note_(std::move(note)) {}

  // The files of one replicate start with `prefix` in `folder`; the observed data's are
  // listed in the result file.
  void start(const std::string& folder, const std::string& prefix, bool observed) {
    // The folder is used only to open files, while the prefix also appears in the listing.
    // Subfolders therefore belong in the prefix.
    folder_ = folder;
    prefix_ = prefix;
    observed_ = observed;
  }

  void sample_spectra() {
    const int P = static_cast<int>(samples_.pops.size());
    if (observed_) out_ << "   Computing population specific SFS files ... \n";
    for (int p = 0; p < P; ++p) {
      // A new zeroed spectrum is made for each sample and replicate, so no counts carry over.
      auto spectrum = sized_spectrum({p}, samples_, "The SFS of sample " + std::to_string(p), observed_);
      if (!spectrum) continue;
      count_sites(*spectrum);
      const std::string suffix = "pop" + std::to_string(p) + ".obs";
      write_pair(
          prefix_ + "_DAF" + suffix, prefix_ + "_MAF" + suffix,
          [&](std::ostream& os) { write_sample_spectrum(os, p, spectrum->derived(), true, note_); },
          [&](std::ostream& os) { write_sample_spectrum(os, p, spectrum->minor(), false, note_); });
    }
  }

  void joint_spectra() {
    const int P = static_cast<int>(samples_.pops.size());
    for (int p1 = 1; p1 < P; ++p1) {
      // Visits each unordered pair once with the larger index first: three samples give 1_0, 2_0
      // and 2_1.
      for (int p2 = 0; p2 < p1; ++p2) {
        const std::string pair = std::to_string(p1) + "_" + std::to_string(p2);
        auto spectrum = sized_spectrum({p1, p2}, samples_, "The joint SFS of samples " + pair, observed_);
        if (!spectrum) continue;
        count_sites(*spectrum);
        // p2 comes last in the chosen pair and so varies fastest, which makes its number of cells
        // the row length: 10 copies give 11 columns.
        const std::size_t columns = static_cast<std::size_t>(samples_.bins[static_cast<std::size_t>(p2)]) + 1;
        write_pair(
            prefix_ + "_jointDAFpop" + pair + ".obs", prefix_ + "_jointMAFpop" + pair + ".obs",
            [&](std::ostream& os) { write_joint_spectrum(os, p1, p2, columns, spectrum->derived(), true, note_); },
            [&](std::ostream& os) { write_joint_spectrum(os, p1, p2, columns, spectrum->minor(), false, note_); });
      }
    }
  }

  // False when the spectrum's room could not be had (reported).
  bool multi_spectrum() {
    if (observed_) out_ << "\n   Computing multidimensional SFS files ... \n";
    std::vector<int> all(samples_.pops.size());
    std::iota(all.begin(), all.end(), 0);
    std::optional<SfsSpectrum> spectrum;
    // The limit on cells does not guarantee that the memory is there, so a failed allocation is
    // caught and returned as false, which stops the caller.
    try {
      spectrum = sized_spectrum(std::move(all), samples_, "The multidimensional SFS", observed_);
    } catch (const std::bad_alloc&) {
      message_log.report(MEMORY, my_string(kLocation) + ": Unable to allocate enough memory for multiSFS",
                         MessageCode::not_enough_memory);
      return false;
    }
    // No spectrum here means that it was over the limit. That is not a failure: true is still
    // returned and the replicates go on.
    if (spectrum) {
      count_sites(*spectrum);
      write_pair(
          prefix_ + "_DSFS.obs", prefix_ + "_MSFS.obs",
          [&](std::ostream& os) { write_multi_spectrum(os, samples_.sizes, spectrum->derived(), false, note_); },
          [&](std::ostream& os) { write_multi_spectrum(os, samples_.sizes, spectrum->minor(), true, note_); });
    }
    return true;
  }

 private:
  void count_sites(SfsSpectrum& spectrum) const {
    // Sites are reached through the order, so an index that occurs twice adds its site twice.
    for (int k : order_) spectrum.add_site(sites_[static_cast<std::size_t>(k)]);
  }

  // Writes the pair of files and, for the observed data, their listing line.
  void write_pair(const std::string& daf_name, const std::string& maf_name, auto&& write_daf, auto&& write_maf) {
    // Without an ancestral state in the data, neither the derived file nor its name in the listing
    // is written.
    if (derived_) write_text_file(www_, folder_ + daf_name, write_daf);
    write_text_file(www_, folder_ + maf_name, write_maf);
    if (observed_)
      out_ << "      " << (derived_ ? markup_escape(daf_name) + "\t" : "") << markup_escape(maf_name) << "\n";
  }

  settings& www_;
  std::ostream& out_;
  const SfsSamples& samples_;
  const std::vector<SfsSite>& sites_;
  const std::vector<int>& order_;
  const bool derived_;
  const std::string note_;
  std::string folder_;
  std::string prefix_;
  bool observed_ = true;
};

}  // namespace

void Samples::computeAndOutputSFS(settings& www) {
  www.add_result_link(1, my_string("_SFS"), my_string("Site Frequency Spectrum"));
  // Without a result stream the text is discarded, so the code below can write without testing for
  // it.
  std::ostream& out = www.ResultStream ? static_cast<std::ostream&>(*www.ResultStream) : discard_stream();
  const std::string rule(79, '=');
  out << "\n" << rule << "\n" << "== Site Frequency Spectrum \n" << rule << "\n\n";
  *log_stream << "\nComputing SFS ... \n";
  progress_text = "Computing SFS...";
  update_progress();
  const std::clock_t start = std::clock();

  const long S = www.pooled_alleles().num_loci();
  std::vector<int> order;
  try {
    order.resize(static_cast<std::size_t>(S));
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, kLocation, MessageCode::not_enough_memory);
    return;
  }
  // The identity order makes the observed pass count each site exactly once.
  std::iota(order.begin(), order.end(), 0);
  const std::string folder(directory_part(www.ResultFileName));
  const std::string base = file_name_stem(path_file_name(www.current_project_path));
  const SfsSamples samples = sfs_samples(populations);
  const char missing = profile.MissingData;

  // The flags are needed before the reduction: they settle the note and whether derived spectra
  // exist, and are copied into each site below.
  const SiteFlags flags = site_flags(www, S, missing);
  const int M = flags.multiallelic_sites;
  const long F = flags.fixed_derived_sites;
  www.sfs_multiallelic_sites = M;
  const std::string note = multiallelic_note(www.sfs_multiallelic_sites);
  out << "Computing SFS over " << S << " sites\n\n"
      << "Number of sites with more than 2 alleles: " << M << "(which will be discarded from the analyses)\n"
      << "Number of fixed derived sites: " << F << "\n\n";
  // One site with the ancestral allele is enough: with S = 100 and F = 99 derived spectra are
  // still made. With no sites at all F equals S, and they are not.
  const bool derived = F < S;
  if (!derived) {
    out << "Impossible to compute derived SFS as ancestral allelic state (\"0\") not found in data.\n"
           "Consider recoding your data\n\n";
    *log_stream << "\n\tImpossible to compute derived SFS as ancestral allelic state (\"0\") not found in data.\n"
                   "\tConsider recoding your data as 0, 1, 2, 3\n";
  }

  // The sites do not change between replicates: they are reduced to their counts once.
  std::vector<SfsSite> sites;
  long polymorphic = 0;
  for (long i = 0; i < S; ++i) {
    TLocus* site = www.pooled_alleles().locus(i);
    // Must come before site_alleles, which takes the alleles in stored order; ties for the minor
    // allele go to the first one.
    if (site) sort_alleles_by_name(*site);
    SfsSiteAlleles alleles = site_alleles(site, www.allele_db ? www.allele_db->locus(i) : nullptr, samples);
    alleles.multiallelic = flags.multiallelic[static_cast<std::size_t>(i)];
    alleles.no_ancestor = flags.no_ancestor[static_cast<std::size_t>(i)];
    sites.push_back(classify_sfs_site(alleles, samples.sizes, missing, samples.total_copies));
    // Counted from the pooled locus on its own terms, so a site left out of the spectra can still
    // be included here.
    if (site && site->is_polymorphic_excluding(missing, profile.RecessiveAllele)) ++polymorphic;
  }

  // A negative number of replicates asks for none.
  const int replicates = std::max(0, www.NumBootSFS);
  SpectrumFiles files(www, out, samples, sites, order, derived, note);
  std::string sub_folder;
  // Pass 0 is the observed data, so 100 replicates make 101 passes.
  for (int b = 0; b <= replicates; ++b) {
    const bool observed = b == 0;
    std::string replicate;
    // Done once, on the first replicate. The subfolder name then stays set for the later ones, and
    // the parent directory exists before the replicate directories are made in it.
    if (b == 1) {
      out << "\n   Computing SFS on " << www.NumBootSFS
          << " boostraps of assumed independent sites  (results written in subdirectory \"bootSFS\")\n";
      sub_folder = "bootSFS/";
      Public::my_mkdir((folder + sub_folder).c_str());
    }
    if (!observed) {
      if (S > 0) random_int_vector(order.data(), static_cast<int>(S));
      // Directories are numbered from 0: with base "x", pass 1 writes to "bootSFS/x_0/".
      replicate = base + "_" + std::to_string(b - 1) + "/";
      Public::my_mkdir((folder + sub_folder + replicate).c_str());
    }
    files.start(folder, sub_folder + replicate + base, observed);
    if (www.ComputePopSFS) files.sample_spectra();
    if (www.ComputeJointSFS) {
      if (observed) out << "\n   Computing pairwise joint SFS files ... \n";
      write_text_file(www, folder + base + "_numPolymSites.obs",
                      [&](std::ostream& os) { write_polymorphic_sites(os, S, polymorphic); });
      files.joint_spectra();
    }
    // Stopping here skips the closing log line and progress text; files already written stay.
    if (www.ComputeMultiSFS && !files.multi_spectrum()) return;
  }

  *log_stream << "done ! (" << elapsed_ms(start) << " ms)\n";
  progress_text = "Finished computing SFS...";
  update_progress();
}
