#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// A file that is no sample data: its first line holds a word and no count.
const char* const kSecretLine = "localhost:5432:*:alice:s3cr3t-passw0rd";

std::string project_naming(const std::string& file) {
  return "[Profile]\n  Title=\"extern\"\n  NbSamples=1\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n"
         "  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"pop1\"\n    SampleSize=3\n"
         "    SampleData= EXTERN \"" + file + "\"\n";
}

// An EXTERN file outside the project's folder (named there, or through a link in the
// folder that leads out of it) may be anyone's private file: standard error and the log
// name its line and the reason, and quote none of it. One in the project's folder is
// quoted as before.
TEST(ExternQuoting, AFileOutsideTheProjectsFolderIsNotQuoted) {
  zeltest::TempDir elsewhere;
  const fs::path secret = elsewhere.path() / "pgpass";
  zeltest::write_text(secret, std::string(kSecretLine) + "\n");
  struct Case {
    const char* what;
    bool quoted;
  };
  const Case cases[] = {{"a file in another folder", false}, {"a link in the folder to it", false},
                        {"a file in the folder", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zeltest::TempDir dir;
    std::string named = secret.string();
    if (c.quoted) {
      named = "pgpass";
      zeltest::write_text(dir.path() / named, std::string(kSecretLine) + "\n");
    } else if (std::string(c.what).starts_with("a link")) {
      named = "data.txt";
      fs::create_symlink(secret, dir.path() / named);
    }
    zeltest::write_text(dir.path() / "p.zep", project_naming(named));
    zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=1\nXMLOutput=0\n");
    zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    EXPECT_EQ(r.status, 1);
    const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
    ASSERT_FALSE(log.empty());
    const std::string reason = " and no count: an entry is an identifier, a count and its data on one line";
    if (c.quoted) {
      EXPECT_NE(r.err.find("sample \"pop1\": line 1 holds \"" + std::string(kSecretLine) + "\"" + reason),
                std::string::npos)
          << r.err;
      EXPECT_NE(log.find(kSecretLine), std::string::npos) << log;
      continue;
    }
    EXPECT_EQ(r.err.find("s3cr3t"), std::string::npos) << r.err;
    EXPECT_EQ(log.find("s3cr3t"), std::string::npos) << log;
    const std::string said = "sample \"pop1\": line 1 of the external file \"" + named + "\" holds an identifier" + reason;
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    EXPECT_NE(log.find("\tError: " + said), std::string::npos) << log;
  }
}

// Microsatellite alleles are judged once the sample is read: an allele that is no size,
// in a file outside the project's folder, is named by its entry's kind and its locus.
TEST(ExternQuoting, AnAlleleOfAFileOutsideTheProjectsFolderIsNotQuoted) {
  zeltest::TempDir elsewhere;
  zeltest::TempDir dir;
  const fs::path secret = elsewhere.path() / "keys";
  zeltest::write_text(secret, "h1 3 s3cr3t\n");
  std::string project = project_naming(secret.string());
  project.replace(project.find("DataType=DNA"), 12, "DataType=MICROSAT");
  project.replace(project.find("LocusSeparator=NONE"), 19, "LocusSeparator=WHITESPACE");
  zeltest::write_text(dir.path() / "p.zep", project);
  zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=1\nXMLOutput=0\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find("s3cr3t"), std::string::npos) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt").find("s3cr3t"), std::string::npos);
  EXPECT_NE(r.err.find("sample \"pop1\", a haplotype of the external file \"" + secret.string() +
                       "\", locus 1: an allele is no allele size"),
            std::string::npos)
      << r.err;
}

// A haplotype list named by EXTERN follows the same rule: outside the project's folder
// its definition that cannot be read is named by its line, not by its identifier.
TEST(ExternQuoting, AHaplotypeListOutsideTheProjectsFolderIsNotQuoted) {
  zeltest::TempDir elsewhere;
  const fs::path outside = elsewhere.path() / "list";
  zeltest::write_text(outside, "alice s3cr3t!\n");
  for (const bool in_folder : {false, true}) {
    SCOPED_TRACE(in_folder ? "in the folder" : "outside");
    zeltest::TempDir dir;
    const std::string named = in_folder ? "list" : outside.string();
    if (in_folder) zeltest::write_text(dir.path() / named, "alice s3cr3t!\n");
    zeltest::write_text(dir.path() / "p.zep",
                        "[Profile]\n  Title=\"extern\"\n  NbSamples=1\n  DataType=DNA\n  GenotypicData=0\n"
                        "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[HaplotypeDefinition]]\n"
                        "    HaplListName=\"list\"\n    HaplList= EXTERN \"" + named + "\"\n  [[Samples]]\n"
                        "    SampleName=\"pop1\"\n    SampleSize=3\n    SampleData={\n      alice 3\n    }\n");
    zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=1\nXMLOutput=0\n");
    zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    EXPECT_EQ(r.status, 1);
    const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
    const std::string reason = " cannot be read: it holds '!', which DNA data do not hold";
    if (in_folder) {
      EXPECT_NE(r.err.find("the definition of haplotype \"alice\" on line 1 of the haplotype list" + reason),
                std::string::npos)
          << r.err;
      continue;
    }
    for (const std::string& text : {r.err, log}) {
      EXPECT_EQ(text.find("alice"), std::string::npos) << text;
      EXPECT_EQ(text.find("s3cr3t"), std::string::npos) << text;
    }
    EXPECT_NE(r.err.find("the definition of a haplotype on line 1 of the haplotype list, the external file \"" + named +
                         "\"," + reason),
              std::string::npos)
        << r.err;
  }
}

}  // namespace
