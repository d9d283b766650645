/*
 * Checks the batch summary files from the reading of glbstreams.txt to the bytes left on disk. A
 * call goes through a fixed order: read the switches, create a stream for each file whose switch
 * is on, insert rows, write the held rows, then delete the streams. Inserted rows stay in memory
 * until write_batch_rows, so a failed project can be dropped or taken back without leaving part of
 * a row. The tests compare whole file contents and returned texts, where an empty text means
 * success. The later tests use BatchFile directly, for unfinished rows and for several processes
 * appending to one file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "output/batch_streams.h"
#include "support/run_binary.h"

using zeltest::read_file;
using zeltest::TempDir;

namespace {

// Runs a test inside a fresh working directory, where the batch files go, and
// leaves no batch file open behind it.
class BatchStreamsTest : public ::testing::Test {
 protected:
  // The starting directory is stored in the initializer list, before the body moves into the
  // temporary one; the relative file names used below all depend on that move.
  BatchStreamsTest() : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
  }
  // The batch files are closed while their directory is still current, and the old directory is
  // restored before dir_ is destroyed, since members go after the body. Some tests have already
  // called delete_global_objects, so a second call on the same streams has to be harmless.
  ~BatchStreamsTest() override {
    delete_global_objects(batch_);
    std::filesystem::current_path(saved_);
  }
  void write_switches(const std::string& text) { write_text_file("glbstreams.txt", text); }
  // The unnamed stream is closed at the end of the statement, so the text is on disk before the
  // next call reads it. Opening this way also replaces earlier content, which lets a test write
  // the switch file twice.
  static void write_text_file(const char* name, const std::string& text) { std::ofstream(name) << text; }

  TempDir dir_;
  std::filesystem::path saved_;
  BatchSummaryStreams batch_;
};

const std::string title_block =
    "\n\n" + std::string(67, '-') + "\nZelmoran batch run summary file\n";

// The sum is a count only because each switch is 0 or 1. A switch added to BatchSwitches has to be
// added here too, or the totals in the tests would miss it.
int switches_on(const BatchSwitches& s) {
  return s.gene_diversity + s.nucleotide_composition + s.molecular_diversity + s.mismatch + s.theta +
         s.linkage_disequilibrium + s.hardy_weinberg + s.tajima + s.fu_fs + s.ewens_watterson +
         s.chakraborty + s.pairwise_dist + s.amova_res + s.allele_freqs + s.detect_selection;
}

}  // namespace

// A token is found in either case and inside a longer word: "my_tajima_test" holds "_tajima_", and
// "x_HARDY_WEINBERG_x" counts as well. The underscores at both ends belong to the token.
TEST_F(BatchStreamsTest, SwitchFileTokens) {
  write_switches("_THETA_ on the title line counts for nothing\n"
                 "my_tajima_test and _fu_fs_\n"
                 "x_HARDY_WEINBERG_x _AMOVA_RES_ _ALLELE_FREQS_ _DETECT_SELECTION_\n"
                 "# _MISMATCH_ (no comment syntax)\n");
  read_global_stream_switches(batch_, "");
  const BatchSwitches& s = batch_.switches;
  EXPECT_EQ(s.theta, 0);
  EXPECT_EQ(s.tajima, 1);
  EXPECT_EQ(s.fu_fs, 1);
  EXPECT_EQ(s.hardy_weinberg, 1);
  EXPECT_EQ(s.amova_res, 1);
  EXPECT_EQ(s.allele_freqs, 1);
  EXPECT_EQ(s.detect_selection, 1);
  EXPECT_EQ(s.mismatch, 1);
  // Seven is the number of switches expected on above, so this also proves that the ones not named
  // here stayed off.
  EXPECT_EQ(switches_on(batch_.switches), 7);

  // Every call starts from cleared switches.
  write_switches("title\n_GENE_DIVERSITY_");
  // The token now stands on a last line without a line end, which must still be read.
  read_global_stream_switches(batch_, "");
  EXPECT_EQ(switches_on(batch_.switches), 1);
  EXPECT_EQ(batch_.switches.gene_diversity, 1);
}

TEST_F(BatchStreamsTest, OnlyTwoHundredLinesAfterTheTitleAreRead) {
  std::string text = "title\n";
  for (int line = 2; line <= 201; ++line) text += line == 201 ? "_THETA_\n" : "nothing\n";
  write_switches(text + "_TAJIMA_\n");
  read_global_stream_switches(batch_, "");
  EXPECT_EQ(batch_.switches.theta, 1);
  EXPECT_EQ(batch_.switches.tajima, 0);
}

TEST_F(BatchStreamsTest, MissingFileOrOverlongDirectoryTurnsEverythingOff) {
  read_global_stream_switches(batch_, "");
  EXPECT_EQ(switches_on(batch_.switches), 0);

  // Five names of 68 characters and four slashes make 5 x 68 + 4 = 344. One name of that length
  // would be more than common file systems accept.
  std::string sub = std::string(68, 'd');
  for (int i = 0; i < 4; ++i) sub += "/" + std::string(68, 'd');  // 344 characters
  std::filesystem::create_directories(sub);
  std::ofstream(sub + "/glbstreams.txt") << "title\n_THETA_\n";
  // Repeated slashes do not change the folder meant, so both paths lead to the same switch file
  // and differ in length alone: 4 + 344 + 2 = 350 and 5 + 344 + 2 = 351.
  const std::string dir_350 = ".///" + sub + "//";
  const std::string dir_351 = ".////" + sub + "//";
  ASSERT_EQ(dir_350.size(), 350u);
  ASSERT_EQ(dir_351.size(), 351u);
  read_global_stream_switches(batch_, dir_350);
  EXPECT_EQ(batch_.switches.theta, 1);
  // The call before left theta on, so a zero count here shows that a refused directory also clears
  // the earlier switches.
  read_global_stream_switches(batch_, dir_351);
  EXPECT_EQ(switches_on(batch_.switches), 0);
}

// The switch file is read as every other input: what is no file is refused at once (a
// FIFO nobody writes would hold the call for ever), and so is a line without end, which
// would grow the call without bound. Every switch stays off then.
TEST_F(BatchStreamsTest, AFifoOrAnEndlessLineIsRefused) {
  ASSERT_EQ(::mkfifo("glbstreams.txt", 0600), 0);
  EXPECT_EQ(read_global_stream_switches(batch_, ""),
            "cannot be opened: it is not a regular file (a device, a pipe or a folder)");
  EXPECT_EQ(switches_on(batch_.switches), 0);
  // The FIFO has to go first: opening it for writing in write_switches would wait for a reader
  // that never comes.
  std::filesystem::remove("glbstreams.txt");

  // 65,536 bytes are a line; one more byte is not.
  const std::string longest = std::string(65536 - 7, 'x') + "_THETA_";
  // "_THETA_" is 7 characters, so the line is exactly 65536 bytes long, and its token is found
  // only if the line is read to its very end. _TAJIMA_ after it shows that reading goes on
  // normally.
  write_switches("title\n" + longest + "\n_TAJIMA_\n");
  EXPECT_EQ(read_global_stream_switches(batch_, ""), "");
  EXPECT_EQ(batch_.switches.theta, 1);
  EXPECT_EQ(batch_.switches.tajima, 1);
  // _TAJIMA_ comes before the line of 65537 bytes, so a switch already found must be given up when
  // a later line is refused.
  write_switches("title\n_TAJIMA_\nx" + longest + "\n");
  EXPECT_EQ(read_global_stream_switches(batch_, ""), "has a line longer than 65536 bytes, which is not read");
  EXPECT_EQ(switches_on(batch_.switches), 0);
  // Also the title line.
  write_switches("x" + longest + "\n_TAJIMA_\n");
  // Tokens on the title line are ignored, but its length is still held to the limit.
  EXPECT_EQ(read_global_stream_switches(batch_, ""), "has a line longer than 65536 bytes, which is not read");
  EXPECT_EQ(switches_on(batch_.switches), 0);
}

TEST_F(BatchStreamsTest, OpeningTextsOfEveryFile) {
  write_switches("all\n_GENE_DIVERSITY_ _NUCLEOTIDE_COMPOSITION_ _MOLECULAR_DIVERSITY_ _MISMATCH_\n"
                 "_THETA_ _LINKAGE_DISEQUILIBRIUM_ _HARDY_WEINBERG_ _TAJIMA_ _FU_FS_\n"
                 "_EWENS_WATTERSON_ _CHAKRABORTY_ _PAIRWISE_DIST_ _AMOVA_RES_ _ALLELE_FREQS_\n"
                 "_DETECT_SELECTION_\n");
  read_global_stream_switches(batch_, "");
  // All 15 switches are on, and together they open the 28 files listed below.
  EXPECT_EQ(switches_on(batch_.switches), 15);
  initialize_zelmoran_global_objects(batch_);
  // A file gets its opening text with its first rows: without rows only the file that
  // every call starts anew is written.
  EXPECT_EQ(write_batch_rows(batch_), "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2);  // + glbstreams.txt
  EXPECT_EQ(read_file("only_mismatch_sp.txt"), "Mismatch distributions\n");
  BatchSummaryStreams& b = batch_;
  // The list holds the addresses of the owning pointers, so nothing is moved out of batch_; the
  // first star gives the pointer and the second the file.
  for (const auto* file :
       {&b.gen_div, &b.nucl_comp, &b.mold_div, &b.mismatch, &b.mismatch_sp3, &b.mismatch_sp4, &b.only_mismatch_sp,
        &b.theta, &b.link_dis, &b.l_d_pro, &b.l_d_proIBD, &b.l_d_val, &b.hw, &b.tajima, &b.fu_fs, &b.ewens, &b.chakra,
        &b.pairdist, &b.FSTdist, &b.VCompdist, &b.pairdiff, &b.tau_uneq, &b.coanst_c, &b.slatkin, &b.NM_value,
        &b.amovares, &b.allele_freqs, &b.selectionDetection})
    **file << "row\n";
  // The opening text of only_mismatch_sp.txt went out with the first write and must not be
  // repeated now; the other 27 files get theirs together with this row.
  EXPECT_EQ(write_batch_rows(batch_), "");
  delete_global_objects(batch_);
  EXPECT_EQ(batch_.gen_div, nullptr);

  struct Expected {
    const char* file;
    std::string text;
  };
  // The three mismatch headers differ in their parameter columns but share this ending.
  const std::string mm_tail = "\tMismatch distribution starting from the zero difference class\n";
  // The texts are compared byte for byte, tabs and spaces included, so a change to a header has to
  // be made here too. Three files do without the common title block: only_mismatch_sp.txt,
  // amovares.sum and selectionDetection.sum.
  const Expected expected[] = {
      {"gen_div.sum", title_block + "Gene diversity indices:\nfile_name\tpop_name\tnb_gene_copies\t"
                                    "nb_haplotypes\t[orig_nb_haplotypes]\tnum_loci\t_nb_usable_loci\t"
                                    "_nb_pol_sites\tgene_diversity\n"},
      {"nucl_comp.sum", title_block + "Nucleotide composition\nfile_name\tpop_name\tC\tT\tA\tG\tsum(CTAG)\n"},
      {"mold_div.sum", title_block + "Molecular diversity indices\nfile_name\tpop_name\tindel_w\tts_w\t"
                                     "tv_w\tmiss_lev\t#ts_s\t#tv_s\t#subs_s\t#del_s\t#pol_s\t#nucl_s\t"
                                     "#usa_loci\tdist_met\tgamma_a\tmol_div\tnucl_div\n"},
      {"mismatch.sum", title_block + "Mismatch distribution\nfile_name\tpop_name\tDistance\tgamma_a\t"
                                     "mean\tvariance\ttheta0\ttau" + mm_tail},
      {"mismatch_sp3.sum", title_block + "Mismatch distribution\nfile_name\tpop_name\tDistance\t"
                                         "gamma_a\tmean\tvariance\ttau\ttheta\tM" + mm_tail},
      {"mismatch_sp4.sum", title_block + "Mismatch distribution\nfile_name\tpop_name\tDistance\t"
                                         "gamma_a\tmean\tvariance\ttheta0\ttau\ttheta\tM" + mm_tail},
      {"only_mismatch_sp.txt", "Mismatch distributions\n"},
      {"theta.sum", title_block + "\tfile_name\n"},
      {"link_dis.sum", title_block + "Linkage disequilibrium indices\nalpha_lev\ty\t#usable_loci\n"},
      {"l_d_pro.sum", title_block + "Linkage disequilibrium probabilities\nfile_name\tpop_name\tloc_1\t"
                                    "loc_2\t#resampl\tl_d_proba\ts.d.\n"},
      {"l_d_proIBD.sum",
       title_block + "Linkage disequilibrium likelihood ration test with inbreeding\nfile_name\t"
                     "pop_name\tComp_inbreeding \tlnLHoodLDf \tf_coeff_LD \tlnLHoodLEf \tf_coeff_LE\t"
                     "Chi2f \tdf \tP_Chi2f\tComp_inbreeding \tlnLHoodLDf \tf_coeff_LD \tlnLHoodLE \t"
                     "f_coeff_LE\tChi2 \tdf \tP_Chi2\t\tP_Chi2_resamp\tnum_boot\n"},
      {"l_d_val.sum", title_block + "Linkage disequilibrium values\nfile_name\tpop_name\tloc_1\tloc_2\t"
                                    "D\tDprime\tD_hedrick\tR\tR2\tR2_hedrick\n"},
      {"hw.sum", title_block + "file_name\tpop_name\nlocus\tHetObs\tHetExp\tHWEPval\tdeltaPval\n"},
      {"tajima.sum", title_block + "Tajima's D indices:\nfile_name\tpop_name\tnum gene copies\t"
                                   "num polym sites\ttheta_S\ttheta_pi\tTajima's D\tP-value beta approx.\t"
                                   "P-value simul.\tProb(Simulated D <= 0)\tNum. simulations\n"},
      {"fu_fs.sum", title_block + "file_name\tpop_name\tNo. of Genes copies\tNo. of Haplotypes\tTheta\t"
                                  "Fs\tProb(sim_Fs <=obs_Fs)\tP( Fs <= 0\tNo. Simulations\n"},
      {"ewens.sum", title_block + "Ewens-Watterson neutrality test indices\nfile_name\tpop_name\t"
                                  "nb_genes\t[nb_orig_hapl]\tnb_#all\tobs_F\texp_F\tp_Ewens_Watt\t"
                                  "p_exact_Slatkin\n"},
      {"chakra.sum", title_block + "Chakraborty's neutrality test indices\nfile_name\tpop_name\t"
                                   "nb_genes\tnb_haplotypes\thomozygosity\texp_k(hom)\tp_k_all\tp_>=k_all\n"},
      {"pairdist.sum", title_block + "\tfile_name\n"},
      {"FSTdist.sum", title_block + "\tfile_name\n"},
      {"VCompdist.sum", title_block + "\n"},
      {"pairdiff.sum", title_block + "\tfile_name\n"},
      {"tau_uneq.sum", title_block + "\tfile_name\n"},
      {"coanst_c.sum", title_block + "\tfile_name\n"},
      {"slatkin.sum", title_block + "\tfile_name\n"},
      {"NM_value.sum", title_block + "\tfile_name\n"},
      {"amovares.sum", "\nAMOVA computations ...\nfile_name\n"},
      {"selectionDetection.sum",
       "\nDetection of loci under selection:\nfileName\tnumSims\tNumTestedLoci\t"
       "numLowFSTLociBelow_1e-3\tnumLowFSTLociBelow_5e-3\tnumLowFSTLociBelow_1e-2\t"
       "numLowFSTLociBelow_2.5e-2\tnumLowFSTLociBelow_5e-2\tnumHighFSTLociBelow_1e-3\t"
       "numHighFSTLociBelow_5e-3\tnumHighFSTLociBelow_1e-2\tnumHighFSTLociBelow_2.5e-2\t"
       "numHighFSTLociBelow_5e-2\n"},
      {"allele_freqs.sum", title_block + "Allele frequencies\nfile_name\nPopulation 1 id\tFreq. all. 1\t"
                                         "Freq. all. 2\t...\tPopulation 2 id\tFreq. all. 1\t"
                                         "Freq. all. 2\t...\n"},
  };
  int files = 0;
  for (const auto& e : expected) {
    EXPECT_EQ(read_file(e.file), e.text + "row\n") << e.file;
    ++files;
  }
  // Guards the table itself: an entry lost from it would otherwise go unnoticed.
  EXPECT_EQ(files, 28);
  // The 28 files and the switch file make 29, so no file outside the table was created.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 29);  // + glbstreams.txt
}

TEST_F(BatchStreamsTest, FilesOfSwitchesThatAreOffStayNullAndUnwritten) {
  write_switches("title\n_THETA_\n");
  read_global_stream_switches(batch_, "");
  initialize_zelmoran_global_objects(batch_);
  EXPECT_NE(batch_.theta, nullptr);
  EXPECT_EQ(batch_.gen_div, nullptr);
  EXPECT_EQ(batch_.mismatch, nullptr);
  EXPECT_EQ(batch_.pairdist, nullptr);
  // Most pointers are null here, and writing has to pass over them without an error.
  EXPECT_EQ(write_batch_rows(batch_), "");
  delete_global_objects(batch_);
  EXPECT_FALSE(std::filesystem::exists("gen_div.sum"));
}

TEST_F(BatchStreamsTest, EachCallAppendsItsBlockExceptOnlyMismatchWhichStartsAnew) {
  write_switches("title\n_THETA_ _MISMATCH_\n");
  // Each turn plays one run of the program with streams of its own. It does not use batch_, so it
  // has to delete them itself before the next turn.
  for (const char* row : {"\"a.zep\"\t1.5", "\"b.zep\"\t2.5"}) {
    BatchSummaryStreams call;
    read_global_stream_switches(call, "");
    initialize_zelmoran_global_objects(call);
    *call.theta << row << std::endl;
    *call.only_mismatch_sp << row << "\n";
    EXPECT_EQ(write_batch_rows(call), "");
    delete_global_objects(call);
  }
  // The title block appears twice because the opening text is due once per call, even if the file
  // already has content.
  EXPECT_EQ(read_file("theta.sum"),
            title_block + "\tfile_name\n\"a.zep\"\t1.5\n" + title_block + "\tfile_name\n\"b.zep\"\t2.5\n");
  EXPECT_EQ(read_file("only_mismatch_sp.txt"), "Mismatch distributions\n\"b.zep\"\t2.5\n");
  // No call gave mismatch.sum a row: it has no title block either.
  EXPECT_FALSE(std::filesystem::exists("mismatch.sum"));
}

// A batch file that cannot be written fails the project, whose rows go back from every
// file: the files are as they were.
TEST_F(BatchStreamsTest, AFileThatCannotBeWrittenLeavesNoRowOfTheProject) {
  // A folder with the name of the batch file makes opening it fail, whatever the rights of the
  // user who runs the test.
  std::filesystem::create_directory("tajima.sum");
  write_switches("title\n_HARDY_WEINBERG_ _TAJIMA_ _FU_FS_\n");
  read_global_stream_switches(batch_, "");
  initialize_zelmoran_global_objects(batch_);
  // The blocked file stands between two that could be written, so the failure must undo or prevent
  // rows on both sides of it.
  for (BatchFile* file : {batch_.hw.get(), batch_.tajima.get(), batch_.fu_fs.get()})
    *file << "row" << std::endl;
  EXPECT_EQ(write_batch_rows(batch_),
            "the batch file \"tajima.sum\" could not be written whole: it cannot be opened: Is a directory");
  EXPECT_TRUE(std::filesystem::is_directory("tajima.sum"));
  EXPECT_EQ(read_file("hw.sum"), "");
  EXPECT_FALSE(std::filesystem::exists("fu_fs.sum"));
  // The next project writes its own rows after the opening text, which waited for them.
  *batch_.hw << "next" << std::endl;
  std::filesystem::remove("tajima.sum");
  // The failed write also dropped the held rows: "next" is the only row that follows the opening
  // text, and the earlier "row" does not come back.
  EXPECT_EQ(write_batch_rows(batch_), "");
  EXPECT_EQ(read_file("hw.sum"), title_block + "file_name\tpop_name\nlocus\tHetObs\tHetExp\tHWEPval\tdeltaPval\nnext\n");
  EXPECT_EQ(read_file("tajima.sum").find("row"), std::string::npos);
}

// Rows that do not fit on the disk say why, and leave no part of themselves.
TEST_F(BatchStreamsTest, RowsThatDoNotFitSayWhy) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // On Linux /dev/full can be opened, but each write to it fails for lack of space, so the error
  // arises in the write and not in the opening.
  BatchFile full("/dev/full", BatchFile::Mode::append);
  full << "row\n" << std::flush;
  EXPECT_EQ(full.write_held(1), "No space left on device; it was left as it was");
}

// The rows of a project that failed are dropped; the opening text waits for the rows of
// a project that succeeds, and rows written are taken back where the call fails after.
TEST_F(BatchStreamsTest, RowsOfAFailedProjectOrCallAreNotLeft) {
  write_switches("title\n_THETA_\n");
  read_global_stream_switches(batch_, "");
  const std::string opening = title_block + "\tfile_name\n";
  // Content from before the call, which has to survive every take-back below.
  write_text_file("theta.sum", "earlier\n");
  initialize_zelmoran_global_objects(batch_);
  *batch_.theta << "\"failed.zep\"\t1" << std::endl;
  // Only the row is dropped. The opening text was not written yet, so it still goes out with the
  // first row that is.
  drop_batch_rows(batch_);
  *batch_.theta << "\"first.zep\"\t2" << std::endl;
  EXPECT_EQ(write_batch_rows(batch_), "");
  *batch_.theta << "\"second.zep\"\t3" << std::endl;
  EXPECT_EQ(write_batch_rows(batch_), "");
  EXPECT_EQ(read_file("theta.sum"), "earlier\n" + opening + "\"first.zep\"\t2\n\"second.zep\"\t3\n");
  // The second project failed after its rows were written: they alone go back.
  EXPECT_EQ(take_back_batch_rows(batch_, BatchRows::project), "");
  EXPECT_EQ(read_file("theta.sum"), "earlier\n" + opening + "\"first.zep\"\t2\n");
  // The end of the call failed: every row of the call goes back.
  EXPECT_EQ(take_back_batch_rows(batch_, BatchRows::call), "");
  // Taking back the whole call removes its opening text too, which is why that text is written
  // again ahead of the third project's row.
  EXPECT_EQ(read_file("theta.sum"), "earlier\n");
  // Where another call wrote after them, the rows stay, and the text says so.
  *batch_.theta << "\"third.zep\"\t4" << std::endl;
  EXPECT_EQ(write_batch_rows(batch_), "");
  std::ofstream("theta.sum", std::ios::app) << "another call\n";
  // Cutting the file back to its old length would now destroy the other call's line, so the rows
  // are left and the reason is returned.
  EXPECT_EQ(take_back_batch_rows(batch_, BatchRows::call),
            "its rows stay in the batch file \"theta.sum\": the file changed after it");
  EXPECT_EQ(read_file("theta.sum"), "earlier\n" + opening + "\"third.zep\"\t4\nanother call\n");
}

TEST_F(BatchStreamsTest, RowsHeldAreDroppedWhenTheFileIsClosed) {
  {
    // The inner block closes the file before the check. Flushing does not bring held rows to the
    // disk, and neither does closing; without a write_held not even the opening text creates the
    // file.
    BatchFile file("rows.sum", BatchFile::Mode::append, "opening\n");
    file << "first\trow\n" << "partial" << std::flush;
  }
  EXPECT_FALSE(std::filesystem::exists("rows.sum"));
}

// Only the last row matters. A row that stops after a tab lacks a value and gets "none" and a line
// end, one that stops after a value gets the line end alone, and an empty or ended text is
// unchanged.
TEST_F(BatchStreamsTest, AnOpenRowIsEndedAnEndedOneLeftAlone) {
  struct Case {
    const char* written;
    const char* file;
  } cases[] = {
      {"", ""},
      {"path\t", "path\tnone\n"},
      {"path\t1\t2", "path\t1\t2\n"},
      {"path\t1\n", "path\t1\n"},
      {"a\nb\t", "a\nb\tnone\n"},
  };
  for (const Case& c : cases) {
    {
      // Truncating lets all cases share one file name, as each starts from an empty file.
      BatchFile file("row.sum", BatchFile::Mode::truncate);
      file << c.written;
      file.end_open_row();
      // The first call has ended the row, so the second must add nothing.
      file.end_open_row();
      EXPECT_EQ(file.write_held(1), "");
    }
    EXPECT_EQ(read_file("row.sum"), c.file) << c.written;
  }
}

TEST_F(BatchStreamsTest, ProcessesAppendingAtOnceNeverInterleaveInsideARow) {
  constexpr int processes = 4;
  constexpr int rows = 500;
  // The pipe is a starting signal: nothing is ever written to it, only its closing counts.
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < processes; ++p) {
    const pid_t pid = fork();
    if (pid == 0) {
      // All writers start together, when the parent closes the pipe.
      close(start[1]);
      char c;
      // The read returns 0 only when every copy of the write end is closed, the child's own
      // included. A child that kept its copy would wait here for ever.
      while (read(start[0], &c, 1) > 0) {
      }
      {
        // Opened after the fork, so each process has its own file and buffer and the processes
        // meet only on disk.
        BatchFile file("shared.sum", BatchFile::Mode::append);
        const std::string field(3000, static_cast<char>('a' + p));
        // Rows are written at r = 49, 99, up to 499, which is ten blocks of 50 per process. The
        // last block ends with the last row, so none is still held when the file closes.
        for (int r = 0; r < rows; ++r) {
          // A row made of several pieces, as the analyses write them.
          file << p << "\t" << field << "\t" << r;
          // Half of the rows end with a flush, which must not push part of a block out early.
          if (r % 2) file << std::endl;
          else file << "\n";
          // Each project's rows in one write, the processes taking turns.
          if (r % 50 == 49 && !file.write_held(r).empty()) _exit(1);
        }
      }
      // Leaving through _exit skips the fixture's destructor and the rest of the test program,
      // which belong to the parent. The status is the child's only way to report a failure.
      _exit(0);
    }
    children.push_back(pid);
  }
  close(start[0]);
  // This has to come after the last fork and before the waiting: the children wait for this close,
  // and the parent waits for the children.
  close(start[1]);
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::istringstream in(read_file("shared.sum"));
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    ++count;
    // The shortest row is a digit, a tab, 3000 letters, a tab and a one-digit row number: 1 + 1 +
    // 3000 + 1 + 1 = 3004.
    ASSERT_GE(line.size(), 3004u);
    const int p = line[0] - '0';
    ASSERT_TRUE(p >= 0 && p < processes) << line.substr(0, 20);
    // The field starts at index 2, after the digit and the tab. A letter of another process inside
    // it would mean that two writes were mixed.
    ASSERT_EQ(line.substr(2, 3000), std::string(3000, static_cast<char>('a' + p))) << "row " << count;
  }
  // 4 x 500 = 2000 lines: none was lost, overwritten or split.
  EXPECT_EQ(count, processes * rows);
}
