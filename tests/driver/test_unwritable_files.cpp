#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>

#include "driver/call_dir.h"
#include "support/file_locks.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

using zeltest::CallDir;

// Whether a call left its private folder in the result folder of "p.zep".
bool private_folder_stays(const CallDir& d) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(d.at("p.res"), ec))
    if (entry.path().filename().string().starts_with(".run_")) return true;
  return false;
}

// A summary text that does not fit on the disk, or within a file-size limit (ulimit -f,
// under which the kernel's SIGXFSZ would end the call unheard), leaves no part of itself,
// with or without a lock on the file (a file system mounted without lock support): the
// call fails and says why, the file is as it was, the call leaves no private folder, and
// the next call's line follows the earlier lines, not a fragment.
TEST(UnwritableFiles, ASummaryTextThatDoesNotFitLeavesNoPart) {
  const bool without_locks = zeltest::file_locks_can_be_refused();
  for (const bool locks : {true, false}) {
    SCOPED_TRACE(locks);
    if (!locks && !without_locks) {
      std::cerr << "locks cannot be refused here (no seccomp filters): the calls without locks are not tried\n";
      continue;
    }
    CallDir d;
    std::string earlier;
    while (earlier.size() < 100000) earlier += "3\t2\t0.8\t0.5\t2.5\t\n";
    zeltest::write_text(d.at("out.txt"), earlier);
    for (const std::uint64_t room : {0u, 10u}) {
      SCOPED_TRACE(room);
      const std::vector<std::string> args{"p.zep", "out.txt", "1", "1"};
      const auto r = locks ? zeltest::run_zelsumstat_limited(d.dir.path(), args, earlier.size() + room)
                           : zeltest::run_zelsumstat_without_locks(d.dir.path(), args, earlier.size() + room);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err,
                "zelsumstat: Unable to write the summary statistics output file out.txt: File too large; it was left "
                "as it was; the log is p.res/Zelmoran_log.txt\n");
      EXPECT_TRUE(zeltest::read_file(d.at("out.txt")) == earlier);
      EXPECT_FALSE(private_folder_stays(d));
    }
    const std::vector<std::string> args{"p.zep", "out.txt", "1", "0"};
    const auto r = locks ? zeltest::run_zelsumstat(d.dir.path(), args)
                         : zeltest::run_zelsumstat_without_locks(d.dir.path(), args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string after = zeltest::read_file(d.at("out.txt"));
    EXPECT_TRUE(after.starts_with(earlier));
    EXPECT_EQ(after.substr(std::min(after.size(), earlier.size())), "2\t1\t1.5\t0.666667\t0\t\n");
  }

  if (!fs::exists("/dev/full")) return;
  CallDir d;
  const auto r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "/dev/full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "zelsumstat: Unable to write the summary statistics output file /dev/full: No space left on device; it "
            "was left as it was; the log is p.res/Zelmoran_log.txt\n");
}

// With append 0 the new text replaces the output file only once whole: where the disk
// cannot take it (a small file system, filled up), the call fails and the file keeps
// what it held.
TEST(UnwritableFiles, AppendZeroOnAFullDiskLeavesTheFileAsItWas) {
  if (::geteuid() != 0 || !zeltest::program_on_path("unshare"))
    GTEST_SKIP() << "no small file system can be mounted here (root and unshare(1) are needed)";
  CallDir d;
  // A header and line of some 6 kB: more than the page the file's old text frees.
  std::string project =
      "[Profile]\n  NbSamples=400\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n[Data]\n"
      "  [[Samples]]\n";
  for (int i = 1; i <= 400; ++i)
    project += "    SampleName=\"s" + std::to_string(i) + "\"\n    SampleSize=2\n    SampleData={\n      h1 2 ACGT\n    }\n";
  zeltest::write_text(d.at("p.zep"), project);
  fs::create_directory(d.at("disk"));
  const std::string script =
      "mount -t tmpfs -o size=16k tmpfs disk || exit 0; printf 'old\\tline\\t\\n' > disk/out.txt; "
      "cat /dev/zero > disk/filler 2> /dev/null; \"$0\" p.zep disk/out.txt 0 1 > /dev/null 2>&1; echo $?; ls disk; "
      "cat disk/out.txt";
  const auto r = zeltest::run_program(d.dir.path(), {"unshare", "-m", "sh", "-c", script, ZEL_BINARY});
  if (r.out.empty()) GTEST_SKIP() << "no small file system could be mounted: " << r.err;
  EXPECT_EQ(r.out, "1\nfiller\nout.txt\nold\tline\t\n");
}

// A call that fails leaves no row in the batch files, whether it fails before its rows
// are written (a folder stands where its result page goes) or after (its summary line
// cannot be written): a call run again adds its rows once.
TEST(UnwritableFiles, AFailedCallLeavesNoBatchRow) {
  CallDir d;
  zeltest::write_text(d.at("glbstreams.txt"), "batch files\n_GENE_DIVERSITY_\n");
  zeltest::write_text(d.at("gen_div.sum"), "earlier\n");
  fs::create_directories(d.at("p.res/p.htm"));
  const auto in_the_way = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt"});
  EXPECT_EQ(in_the_way.status, 1);
  EXPECT_EQ(zeltest::read_file(d.at("gen_div.sum")), "earlier\n");
  if (fs::exists("/dev/full")) {
    fs::remove_all(d.at("p.res"));
    const auto full = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(zeltest::read_file(d.at("gen_div.sum")), "earlier\n");
  }
  fs::remove_all(d.at("p.res"));
  ASSERT_EQ(zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt"}).status, 0);
  EXPECT_EQ(zeltest::read_file(d.at("gen_div.sum")),
            "earlier\n\n\n" + std::string(67, '-') +
                "\nZelmoran batch run summary file\nGene diversity indices:\nfile_name\tpop_name\tnb_gene_copies\t"
                "nb_haplotypes\t[orig_nb_haplotypes]\tnum_loci\t_nb_usable_loci\t_nb_pol_sites\tgene_diversity\n"
                "\"p.res/p.zep\"\t\"pop1\"\t3\t2\t8\t8\t1\t0.666667\n"
                "\"p.res/p.zep\"\t\"pop2\"\t2\t1\t8\t8\t0\t0.000000\n");
  EXPECT_EQ(zeltest::read_file(d.at("out.txt")), "2\t1\t1.5\t0.666667\t0\t\n");
}

// Every result file, batch file and the log are written whole, or the call fails: on a
// disk that takes only so many bytes of each file, the call ends with status 1, says on
// standard error which file could not be written whole, appends no line, leaves no
// private folder, and names a log only where it ends saying that the run failed.
TEST(UnwritableFiles, EveryFileIsWholeOrTheCallFails) {
  const auto prepare = [](const CallDir& d) {
    zeltest::write_text(d.at("zel_run.zes"), "TaskNumber=1027\nXMLOutput=0\nComputePairwiseFST=1\n");
    zeltest::write_text(d.at("glbstreams.txt"), "batch files\n_GENE_DIVERSITY_\n");
    zeltest::write_text(d.at("out.txt"), "old\n");
  };
  std::uintmax_t largest = 0;
  {
    CallDir d;
    prepare(d);
    ASSERT_EQ(zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", "1", "0"}).status, 0);
    for (const auto& e : fs::recursive_directory_iterator(d.dir.path()))
      if (e.is_regular_file()) largest = std::max(largest, e.file_size());
    ASSERT_TRUE(fs::exists(d.at("p.res/MissDataPerLocus.txt")));
    ASSERT_TRUE(fs::exists(d.at("gen_div.sum")));
  }
  for (std::uintmax_t limit = 0; limit < largest; limit += largest / 40 + 1) {
    SCOPED_TRACE(limit);
    CallDir d;
    prepare(d);
    const auto r = zeltest::run_zelsumstat_limited(d.dir.path(), {"p.zep", "out.txt", "1", "0"}, limit);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(zeltest::read_file(d.at("out.txt")), "old\n");
    EXPECT_FALSE(private_folder_stays(d));
    EXPECT_TRUE(r.err.starts_with("zelsumstat: ")) << r.err;
    EXPECT_TRUE(r.err.find(" could not be written whole") != std::string::npos ||
                r.err.find("the run file cannot be created") != std::string::npos)
        << r.err;
    const std::size_t named = r.err.find("; the log is ");
    if (named != std::string::npos) {
      const std::string log = r.err.substr(named + 13, r.err.find('\n', named) - named - 13);
      EXPECT_TRUE(zeltest::read_file(d.at(log)).ends_with("\nError during run of p.zep\n")) << log;
    }
  }
  CallDir d;
  prepare(d);
  const auto r = zeltest::run_zelsumstat_limited(d.dir.path(), {"p.zep", "out.txt", "1", "0"}, largest + 4096);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(zeltest::read_file(d.at("p.res/Zelmoran_log.txt")).ends_with("\nSuccessful run of p.zep\n"));
}

// A call that fails names no log where none could be written, and says why there is
// none.
TEST(UnwritableFiles, AFailedCallWithoutALogSaysWhyThereIsNone) {
  CallDir d;
  fs::remove(d.at("zel_run.zes"));
  zeltest::write_text(d.at("p.res"), "in the way\n");
  const auto r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zelsumstat: the settings file \"" + d.at("zel_run.zes").string() +
                       "\" cannot be opened; nothing was run; no log could be written: the result folder \"p.res/\" "
                       "cannot be made (File exists)\n"
                       "zelsumstat: \"p.zep\": WARNING: the result folder \"p.res/\" cannot be made (File exists); no result "
                       "files were written\n");
}

}  // namespace
