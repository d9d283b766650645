/*
 * Decides which batch summary files a run fills and moves their rows out or back. The switches are
 * read from glbstreams.txt first, because initialize_zelmoran_global_objects creates a stream only
 * for files switched on. From then on rows gather in the streams until write_batch_rows writes
 * them for a project, drop_batch_rows forgets them or take_back_batch_rows withdraws them. The
 * table in batch_file_specs ties switch, stream, name and opening text together, and every step
 * loops over it.
 */
#include "output/batch_streams.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "core/link_end.h"
#include "core/message_log.h"
#include "core/read_file.h"
#include "output/sum_stats.h"

namespace {

// Pairs a keyword with the switch it turns on; the pointer to member lets one loop set any of
// them. Keywords must be in capitals, because lines are capitalised before the search.
struct SwitchToken {
  std::string_view token;
  int BatchSwitches::*flag;
};

// In the order in which they are tested on each line.
constexpr std::array<SwitchToken, 15> switch_tokens{{
    {"_GENE_DIVERSITY_", &BatchSwitches::gene_diversity},
    {"_NUCLEOTIDE_COMPOSITION_", &BatchSwitches::nucleotide_composition},
    {"_MOLECULAR_DIVERSITY_", &BatchSwitches::molecular_diversity},
    {"_MISMATCH_", &BatchSwitches::mismatch},
    {"_THETA_", &BatchSwitches::theta},
    {"_LINKAGE_DISEQUILIBRIUM_", &BatchSwitches::linkage_disequilibrium},
    {"_HARDY_WEINBERG_", &BatchSwitches::hardy_weinberg},
    {"_TAJIMA_", &BatchSwitches::tajima},
    {"_FU_FS_", &BatchSwitches::fu_fs},
    {"_EWENS_WATTERSON_", &BatchSwitches::ewens_watterson},
    {"_CHAKRABORTY_", &BatchSwitches::chakraborty},
    {"_PAIRWISE_DIST_", &BatchSwitches::pairwise_dist},
    {"_AMOVA_RES_", &BatchSwitches::amova_res},
    {"_ALLELE_FREQS_", &BatchSwitches::allele_freqs},
    {"_DETECT_SELECTION_", &BatchSwitches::detect_selection},
}};

// A longer directory name is treated like a missing file: no switch is set and no problem is
// returned.
constexpr std::size_t max_directory_length = 350;
constexpr int max_switch_lines = 200;
// A line of switches is a few hundred bytes; an endless one is refused, not held.
constexpr std::size_t max_switch_line_length = 65536;

using Stream = std::unique_ptr<BatchFile> BatchSummaryStreams::*;

// One batch file: its stream, name and opening text. With `titled` the opening
// text follows the title block; with `line_end` it is ended by a line end.
struct BatchFileSpec {
  // Several files may share a switch: mismatch alone brings four of them.
  int BatchSwitches::*flag;
  Stream stream;
  const char* file_name;
  // Only a pointer is kept, so the text must live as long as the table: a literal or a static
  // string.
  const char* header;
  bool titled = true;
  bool line_end = true;
  BatchFile::Mode mode = BatchFile::Mode::append;
};

constexpr const char* mismatch_columns_tail = "\tMismatch distribution starting from the zero difference class";

// In the order in which the files are created.
const std::array<BatchFileSpec, 28>& batch_file_specs() {
  using S = BatchSwitches;
  using B = BatchSummaryStreams;
  // This header and the two after it are static and built before the table, whose entries point
  // into them through c_str().
  static const std::string mismatch_header =
      std::string("Mismatch distribution\nfile_name\tpop_name\tDistance\tgamma_a\tmean\tvariance\ttheta0\ttau") +
      mismatch_columns_tail;
  static const std::string mismatch_sp3_header =
      std::string("Mismatch distribution\nfile_name\tpop_name\tDistance\tgamma_a\tmean\tvariance\ttau\ttheta\tM") +
      mismatch_columns_tail;
  static const std::string mismatch_sp4_header =
      std::string(
          "Mismatch distribution\nfile_name\tpop_name\tDistance\tgamma_a\tmean\tvariance\ttheta0\ttau\ttheta\tM") +
      mismatch_columns_tail;
  // The size must equal the number of entries. A spare element would hold null pointers to
  // members, which the loops over the table would follow.
  static const std::array<BatchFileSpec, 28> specs{{
      {&S::gene_diversity, &B::gen_div, "gen_div.sum",
       "Gene diversity indices:\n"
       "file_name\tpop_name\tnb_gene_copies\tnb_haplotypes\t[orig_nb_haplotypes]\tnum_loci\t"
       "_nb_usable_loci\t_nb_pol_sites\tgene_diversity"},
      {&S::nucleotide_composition, &B::nucl_comp, "nucl_comp.sum",
       "Nucleotide composition\nfile_name\tpop_name\tC\tT\tA\tG\tsum(CTAG)"},
      {&S::molecular_diversity, &B::mold_div, "mold_div.sum",
       "Molecular diversity indices\n"
       "file_name\tpop_name\tindel_w\tts_w\ttv_w\tmiss_lev\t#ts_s\t#tv_s\t#subs_s\t#del_s\t"
       "#pol_s\t#nucl_s\t#usa_loci\tdist_met\tgamma_a\tmol_div\tnucl_div"},
      {&S::mismatch, &B::mismatch, "mismatch.sum", mismatch_header.c_str()},
      {&S::mismatch, &B::mismatch_sp3, "mismatch_sp3.sum", mismatch_sp3_header.c_str()},
      {&S::mismatch, &B::mismatch_sp4, "mismatch_sp4.sum", mismatch_sp4_header.c_str()},
      {&S::mismatch, &B::only_mismatch_sp, "only_mismatch_sp.txt", "Mismatch distributions\n", false, false,
       BatchFile::Mode::truncate},
      {&S::theta, &B::theta, "theta.sum", "\tfile_name"},
      {&S::linkage_disequilibrium, &B::link_dis, "link_dis.sum",
       "Linkage disequilibrium indices\nalpha_lev\ty\t#usable_loci"},
      {&S::linkage_disequilibrium, &B::l_d_pro, "l_d_pro.sum",
       "Linkage disequilibrium probabilities\n"
       "file_name\tpop_name\tloc_1\tloc_2\t#resampl\tl_d_proba\ts.d."},
      {&S::linkage_disequilibrium, &B::l_d_proIBD, "l_d_proIBD.sum",
       "Linkage disequilibrium likelihood ration test with inbreeding\n"
       "file_name\tpop_name\tComp_inbreeding \tlnLHoodLDf \tf_coeff_LD \tlnLHoodLEf \tf_coeff_LE\tChi2f "
       "\tdf \tP_Chi2f\t"
       "Comp_inbreeding \tlnLHoodLDf \tf_coeff_LD \tlnLHoodLE \tf_coeff_LE\tChi2 \tdf \tP_Chi2\t"
       "\tP_Chi2_resamp\tnum_boot"},
      {&S::linkage_disequilibrium, &B::l_d_val, "l_d_val.sum",
       "Linkage disequilibrium values\n"
       "file_name\tpop_name\tloc_1\tloc_2\tD\tDprime\tD_hedrick\tR\tR2\tR2_hedrick"},
      {&S::hardy_weinberg, &B::hw, "hw.sum", "file_name\tpop_name\nlocus\tHetObs\tHetExp\tHWEPval\tdeltaPval"},
      {&S::tajima, &B::tajima, "tajima.sum",
       "Tajima's D indices:\n"
       "file_name\tpop_name\tnum gene copies\tnum polym sites\ttheta_S\ttheta_pi\tTajima's D\t"
       "P-value beta approx.\tP-value simul.\tProb(Simulated D <= 0)\tNum. simulations"},
      {&S::fu_fs, &B::fu_fs, "fu_fs.sum",
       "file_name\tpop_name\tNo. of Genes copies\tNo. of Haplotypes\tTheta\tFs\t"
       "Prob(sim_Fs <=obs_Fs)\tP( Fs <= 0\tNo. Simulations"},
      {&S::ewens_watterson, &B::ewens, "ewens.sum",
       "Ewens-Watterson neutrality test indices\n"
       "file_name\tpop_name\tnb_genes\t[nb_orig_hapl]\tnb_#all\tobs_F\texp_F\tp_Ewens_Watt\tp_exact_Slatkin"},
      {&S::chakraborty, &B::chakra, "chakra.sum",
       "Chakraborty's neutrality test indices\n"
       "file_name\tpop_name\tnb_genes\tnb_haplotypes\thomozygosity\texp_k(hom)\tp_k_all\tp_>=k_all"},
      {&S::pairwise_dist, &B::pairdist, "pairdist.sum", "\tfile_name"},
      {&S::pairwise_dist, &B::FSTdist, "FSTdist.sum", "\tfile_name"},
      {&S::pairwise_dist, &B::VCompdist, "VCompdist.sum", ""},
      {&S::pairwise_dist, &B::pairdiff, "pairdiff.sum", "\tfile_name"},
      {&S::pairwise_dist, &B::tau_uneq, "tau_uneq.sum", "\tfile_name"},
      {&S::pairwise_dist, &B::coanst_c, "coanst_c.sum", "\tfile_name"},
      {&S::pairwise_dist, &B::slatkin, "slatkin.sum", "\tfile_name"},
      {&S::pairwise_dist, &B::NM_value, "NM_value.sum", "\tfile_name"},
      {&S::amova_res, &B::amovares, "amovares.sum", "\nAMOVA computations ...\nfile_name\n", false, false},
      {&S::detect_selection, &B::selectionDetection, "selectionDetection.sum",
       // One name per field of the rows: the loci below the mean FST, then those above it,
       // with a P-value at each level.
       "\nDetection of loci under selection:"
       "\nfileName\tnumSims\tNumTestedLoci\tnumLowFSTLociBelow_1e-3\tnumLowFSTLociBelow_5e-3"
       "\tnumLowFSTLociBelow_1e-2\tnumLowFSTLociBelow_2.5e-2\tnumLowFSTLociBelow_5e-2"
       "\tnumHighFSTLociBelow_1e-3\tnumHighFSTLociBelow_5e-3\tnumHighFSTLociBelow_1e-2"
       "\tnumHighFSTLociBelow_2.5e-2\tnumHighFSTLociBelow_5e-2\n",
       false, false},
      {&S::allele_freqs, &B::allele_freqs, "allele_freqs.sum",
       "Allele frequencies\nfile_name\n"
       "Population 1 id\tFreq. all. 1\tFreq. all. 2\t...\tPopulation 2 id\tFreq. all. 1\tFreq. all. 2\t..."},
  }};
  return specs;
}

std::string title_block() {
  return "\n\n" + std::string(67, '-') + "\nZelmoran batch run summary file\n";
}

}  // namespace

namespace {

// Reads one line, without its line end, into `line`: false at the end of the file, on a
// read error, or where the line goes on past max_switch_line_length bytes (`too_long`).
bool read_switch_line(std::istream& in, std::string& line, bool& too_long) {
  line.clear();
  char c = 0;
  while (in.get(c)) {
    if (c == '\n') return true;
    // Tested after the line end, so a line of exactly 65536 bytes still passes and only one more
    // byte refuses it.
    if (line.size() == max_switch_line_length) {
      too_long = true;
      return false;
    }
    line += c;
  }
  // A last line without a line end still counts, but the part of a line cut off by a read error
  // does not.
  return !line.empty() && !in.bad();
}

}  // namespace

// Returns an empty text when the switches can be used, which includes having no file at all, and
// otherwise the reason, worded to follow the file's name. The directory must end with its
// separator, since the file name is appended directly.
std::string read_global_stream_switches(BatchSummaryStreams& batch, std::string_view directory) {
  // Cleared before anything can return, so that switches of an earlier reading never survive.
  batch.switches = BatchSwitches{};
  batch.group_pass = false;
  if (directory.size() > max_directory_length) return "";
  // Read as every other input: a file, opened once and never waited for, so that a FIFO
  // or a device put there stops nothing.
  ReadFile in(std::string(directory) + "glbstreams.txt");
  if (!in.is_open()) {
    // No file asks for no batch file; one that is there must be read.
    if (in.error() == ENOENT) return "";
    if (in.not_regular()) return "cannot be opened: " + std::string(not_regular_file_text);
    // An error number of 0 would be described as a success, so EIO stands in for it.
    return "cannot be opened: " + std::string(std::strerror(in.error() != 0 ? in.error() : EIO));
  }
  std::string line;
  bool too_long = false;
  // The title line is read and discarded, so a keyword in it switches nothing on. If it is too
  // long, too_long keeps the loop below from starting.
  read_switch_line(in, line, too_long);  // title line
  for (int n = 0; n < max_switch_lines && !too_long && read_switch_line(in, line, too_long); ++n) {
    // Changes only the letters a to z, whatever the locale, so keywords may be written in either
    // case.
    for (char& c : line)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // A keyword counts anywhere in the line, and a line may hold several: `_tajima_ _fu_fs_` sets
    // both switches. Whatever else the line says is ignored.
    for (const auto& t : switch_tokens)
      if (line.find(t.token) != std::string::npos) batch.switches.*(t.flag) = 1;
  }
  if (!in.bad() && !too_long) return "";
  // Lines before the failure may already have set switches; clearing them makes a file read in
  // part ask for nothing.
  batch.switches = BatchSwitches{};
  if (too_long)
    return "has a line longer than " + std::to_string(max_switch_line_length) + " bytes, which is not read";
  return "could not be read: " + std::string(std::strerror(in.error() != 0 ? in.error() : EIO));
}

// Lists the names in creation order from the switches alone, so a file that is later refused
// because of its links is named too.
std::vector<std::string> batch_file_names(const BatchSwitches& switches) {
  std::vector<std::string> names;
  for (const auto& spec : batch_file_specs())
    if (switches.*(spec.flag)) names.emplace_back(spec.file_name);
  return names;
}

void initialize_zelmoran_global_objects(BatchSummaryStreams& batch) {
  try {
    const std::string title = title_block();
    // Starts the list afresh, so that it describes this set of streams only.
    batch.refused_files.clear();
    for (const auto& spec : batch_file_specs()) {
      auto& stream = batch.*(spec.stream);
      // A stream left from an earlier call is destroyed when its switch is now off, along with any
      // rows it still held.
      if (!(batch.switches.*(spec.flag))) {
        stream.reset();
        continue;
      }
      // A refused file gets no stream, which later steps take as switched off. The reason is kept
      // in refused_files and the other files go on.
      if (const LinkChain chain = follow_links(spec.file_name); !chain.refusal.empty()) {
        stream.reset();
        batch.refused_files.push_back("the batch file \"" + std::string(spec.file_name) +
                                      "\" takes no row: " + chain.refusal);
        continue;
      }
      // For gen_div.sum this is the title block, the header and a line end; for
      // only_mismatch_sp.txt it is the header alone, which brings its own line end.
      const std::string opening = (spec.titled ? title : std::string()) + spec.header + (spec.line_end ? "\n" : "");
      // Creating the stream only stores the opening text; the file itself is not touched until
      // rows are written. The name has no directory, so it refers to the current one.
      stream = std::make_unique<BatchFile>(spec.file_name, spec.mode, opening);
    }
  } catch (const std::bad_alloc&) {
    // Memory may run out halfway through the table; removing every stream avoids leaving an
    // incomplete set.
    delete_global_objects(batch);
    message_log.report(MEMORY, "initialize_zelmoran_global_objects()", MessageCode::not_enough_memory);
  }
}

namespace {

// Each open batch file, in the order in which the files are created.
template <class Visit>
void each_batch_file(BatchSummaryStreams& batch, Visit visit) {
  // A null stream means a file that is switched off or was refused, and it is passed over.
  for (const auto& spec : batch_file_specs())
    if (BatchFile* file = (batch.*(spec.stream)).get()) visit(*file);
}

}  // namespace

std::string write_batch_rows(BatchSummaryStreams& batch) {
  std::string problem;
  // A new number for each writing lets take_back_batch_rows find exactly the texts of this
  // project.
  ++batch.write_round;
  each_batch_file(batch, [&problem, &batch](BatchFile& file) {
    // The loop cannot be left from inside the visit, so after the first failure the remaining
    // files are skipped here and keep their rows held.
    if (!problem.empty()) return;
    const std::string unwritten = file.write_held(batch.write_round);
    if (!unwritten.empty()) problem = "the batch file \"" + file.path() + "\" could not be written whole: " + unwritten;
  });
  if (problem.empty()) return "";
  // The rows of the files written before go back too: the project leaves none.
  const std::string kept = take_back_batch_rows(batch, BatchRows::project);
  // Files not reached still hold rows of this project, which would otherwise be written with those
  // of the next.
  drop_batch_rows(batch);
  return kept.empty() ? problem : problem + "; " + kept;
}

void drop_batch_rows(BatchSummaryStreams& batch) {
  each_batch_file(batch, [](BatchFile& file) { file.drop_held(); });
}

std::string take_back_batch_rows(BatchSummaryStreams& batch, BatchRows which) {
  std::string kept;
  each_batch_file(batch, [&kept, which, &batch](BatchFile& file) {
    // With write_round at 3, a project takes back round 3 only, while a call starts from 0 and
    // takes back all rounds.
    const std::string stays = file.take_back_written(which == BatchRows::call ? 0 : batch.write_round);
    // Every file is still visited after one keeps its rows; only the first reason is returned.
    if (!stays.empty() && kept.empty())
      kept = "its rows stay in the batch file \"" + file.path() + "\": " + stays;
  });
  return kept;
}

// Rows still held are lost with their streams, so they must be written before this call if they
// are wanted.
void delete_global_objects(BatchSummaryStreams& batch) {
  for (const auto& spec : batch_file_specs()) (batch.*(spec.stream)).reset();
}
