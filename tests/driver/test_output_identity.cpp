#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "driver/call_dir.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

using zeltest::CallDir;

const std::string call_header = "K_1\tK_2\tmean_K\tH_1\tH_2\t\n";
const std::string call_values = "2\t1\t1.5\t0.666667\t0\t\n";

// An output file and a batch file named through symbolic links to files not made yet
// are made where the links lead, whatever the append value: the links stay links.
TEST(OutputIdentity, ALinkToAFileNotMadeYetIsFollowed) {
  CallDir d;
  zeltest::write_text(d.at("glbstreams.txt"), "batch files\n_GENE_DIVERSITY_\n");
  fs::create_directory(d.at("sums"));
  fs::create_symlink("sums/out.txt", d.at("out.txt"));
  fs::create_symlink("sums/gen_div.sum", d.at("gen_div.sum"));
  for (const char* append : {"1", "0"}) {
    SCOPED_TRACE(append);
    fs::remove(d.at("sums/out.txt"));
    fs::remove(d.at("sums/gen_div.sum"));
    const auto r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", append, "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zeltest::read_file(d.at("sums/out.txt")), call_header + call_values);
    EXPECT_NE(zeltest::read_file(d.at("sums/gen_div.sum")).find("\"p.res/p.zep\"\t\"pop2\""), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(d.at("out.txt")));
    EXPECT_TRUE(fs::is_symlink(d.at("gen_div.sum")));
  }
}

// An output file named through a symbolic link to one of the call's own files not made
// yet (its seed record, its failure marker, a switch file that is missing) is refused as
// a link to one that is there: the summary text would be overwritten by the call's own
// text, or read as the next call's switches.
TEST(OutputIdentity, ALinkToTheCallsOwnFileNotMadeYetIsRefused) {
  const struct {
    const char* own;
    const char* how;
  } cases[] = {{"randseed.txt", "writes"}, {"zel_pro.txt", "writes"}, {"glbstreams.txt", "reads"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.own);
    CallDir d;
    fs::create_symlink(c.own, d.at("lines.txt"));
    for (const char* append : {"1", "0"}) {
      const auto r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "lines.txt", append, "0"});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, std::string("zelsumstat: the output file \"lines.txt\" is the file \"") + c.own +
                           "\" that the call " + c.how + "; nothing was run\n");
      EXPECT_FALSE(fs::exists(d.at(c.own)));
    }
  }
}

// Append 0 keeps what makes the output file itself: a second hard link sees the new
// text, and a file of another owner keeps its owner and group. A file whose folder takes
// no new file cannot have the copy of its old text beside it, so append 0, which would
// write it in place, refuses, says why and what to do, and leaves it as it was (append 1
// works there); no copy is made elsewhere.
TEST(OutputIdentity, AppendZeroKeepsLinksOwnerAndFolder) {
  const fs::path reach = zeltest::folder_others_reach();
  CallDir d(reach);
  zeltest::write_text(d.at("out.txt"), "old\n");
  fs::create_hard_link(d.at("out.txt"), d.at("other.txt"));
  auto r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(d.at("other.txt")), call_header + call_values);
  EXPECT_EQ(fs::hard_link_count(d.at("out.txt")), 2u);

  if (::geteuid() != 0) GTEST_SKIP() << "files of another owner can be made by the superuser only";
  if (reach.empty()) GTEST_SKIP() << zeltest::no_folder_others_reach;
  const unsigned other = 65534;  // nobody, as a number: it needs no entry in the user list
  fs::remove(d.at("other.txt"));
  ASSERT_EQ(::chown(d.at("out.txt").c_str(), 12345, 12346), 0);
  r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", "0", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  struct stat st {};
  ASSERT_EQ(::stat(d.at("out.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 12345u);
  EXPECT_EQ(st.st_gid, 12346u);
  EXPECT_EQ(zeltest::read_file(d.at("out.txt")), call_values);

  // A folder the caller cannot add a file to, holding a file the caller may write.
  fs::remove_all(d.at("p.res"));
  fs::permissions(d.dir.path(), fs::perms::all);
  fs::create_directory(d.at("closed"));
  zeltest::write_text(d.at("closed/out.txt"), "old\n");
  fs::permissions(d.at("closed/out.txt"), fs::perms::all);
  fs::permissions(d.at("closed"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  r = zeltest::run_zelsumstat_as(d.dir.path(), {"p.zep", "closed/out.txt", "1", "0"}, other);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(d.at("closed/out.txt")), "old\n" + call_values);
  r = zeltest::run_zelsumstat_as(d.dir.path(), {"p.zep", "closed/out.txt", "0", "0"}, other);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "zelsumstat: Unable to write the summary statistics output file closed/out.txt: its old text cannot be "
            "copied into \"closed/out.txt.kept\" (Permission denied) before it is written in place; it was left as it "
            "was: append 0 writes it in place only where its folder takes that copy; name an output file in a folder "
            "that takes new files, or append to it; the log is p.res/Zelmoran_log.txt\n");
  EXPECT_EQ(zeltest::read_file(d.at("closed/out.txt")), "old\n" + call_values);
  EXPECT_EQ(std::distance(fs::directory_iterator(d.at("closed")), {}), 1);
  for (const auto& entry : fs::directory_iterator(d.dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".kept"), std::string::npos) << entry.path();
}

// Append 0 keeps what the user set on the output file, also where it is replaced by a
// new file: its extended attributes, and its ACL (a colleague's write permission), with
// its permissions, so that the owning group gains nothing from the ACL's mask.
TEST(OutputIdentity, AppendZeroKeepsAttributesAndTheAcl) {
  CallDir d;
  const fs::path out = d.at("out.txt");
  zeltest::write_text(out, "old\n");
  if (::setxattr(out.c_str(), "user.zel_note", "shared", 6, 0) != 0)
    GTEST_SKIP() << "no extended attributes here: " << std::strerror(errno);
  const bool acl = zeltest::program_on_path("setfacl") &&
                   zeltest::run_program(d.dir.path(), {"setfacl", "-m", "u:12345:rw", "out.txt"}).status == 0;
  const auto attribute = [&out](const char* name) {
    std::string value(256, '\0');
    const ssize_t n = ::getxattr(out.c_str(), name, value.data(), value.size());
    value.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return value;
  };
  const std::string acl_before = attribute("system.posix_acl_access");
  const fs::perms perms_before = fs::status(out).permissions();
  const auto r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", "0", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(out), call_values);
  EXPECT_EQ(attribute("user.zel_note"), "shared");
  if (!acl) GTEST_SKIP() << "no ACL could be set here (setfacl is needed): only the attribute was tried";
  EXPECT_FALSE(acl_before.empty());
  EXPECT_EQ(attribute("system.posix_acl_access"), acl_before);
  EXPECT_EQ(fs::status(out).permissions(), perms_before);
}

// A file the caller may write but not read (another's, mode 622) cannot keep its old
// text while append 0 writes it in place: the call fails, says so, and leaves it as it
// was.
TEST(OutputIdentity, AFileThatCannotBeReadIsNotWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of another owner can be made by the superuser only";
  const fs::path reach = zeltest::folder_others_reach();
  if (reach.empty()) GTEST_SKIP() << zeltest::no_folder_others_reach;
  CallDir d(reach);
  fs::permissions(d.dir.path(), fs::perms::all);
  zeltest::write_text(d.at("out.txt"), "old\n");
  fs::permissions(d.at("out.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write |
                                       fs::perms::others_write);
  const auto r = zeltest::run_zelsumstat_as(d.dir.path(), {"p.zep", "out.txt", "0", "0"}, 65534);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "zelsumstat: Unable to write the summary statistics output file out.txt: it cannot be read (Permission "
            "denied), so its old text cannot be kept while it is written in place; it was left as it was; the log is "
            "p.res/Zelmoran_log.txt\n");
  EXPECT_EQ(zeltest::read_file(d.at("out.txt")), "old\n");
}

}  // namespace
