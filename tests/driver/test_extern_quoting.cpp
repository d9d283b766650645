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

// Runs the numbers of haplotypes of `project`, written in `dir`.
zeltest::RunResult run_project(const zeltest::TempDir& dir, const std::string& project) {
  zeltest::write_text(dir.path() / "p.zep", project);
  zeltest::write_text(dir.path() / "zel_run.zes", "TaskNumber=1\nXMLOutput=0\n");
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  return zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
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
    const auto r = run_project(dir, project_naming(named));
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
  const auto r = run_project(dir, project);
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
    const auto r = run_project(dir, "[Profile]\n  Title=\"extern\"\n  NbSamples=1\n  DataType=DNA\n  GenotypicData=0\n"
                        "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[HaplotypeDefinition]]\n"
                        "    HaplListName=\"list\"\n    HaplList= EXTERN \"" + named + "\"\n  [[Samples]]\n"
                        "    SampleName=\"pop1\"\n    SampleSize=3\n    SampleData={\n      alice 3\n    }\n");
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

// The matrices named by EXTERN follow it too: the distance matrix of the data and a
// matrix of the [MANTEL] section, outside the project's folder, are named by the line
// that cannot be read and the reason, without the value it holds.
TEST(ExternQuoting, AMatrixOutsideTheProjectsFolderIsNotQuoted) {
  const std::string samples = "  [[Samples]]\n    SampleName=\"pop1\"\n    SampleData={\n      h1 2 A\n    }\n"
                              "    SampleName=\"pop2\"\n    SampleData={\n      h1 1 A\n      h2 1 C\n    }\n"
                              "    SampleName=\"pop3\"\n    SampleData={\n      h2 2 C\n    }\n";
  const std::string head = "[Profile]\n  Title=\"extern\"\n  NbSamples=3\n  DataType=DNA\n  GenotypicData=0\n"
                           "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n";
  const struct {
    const char* what;
    std::string matrix;  // the file's text
    std::string before, after;  // the project's text around the file's name
    std::string quoted, unquoted;  // the reason said, in the folder and outside it
  } cases[] = {
      {"MatrixData", "a 0\nb s3cr3t 0\n",
       head + "  [[DistanceMatrix]]\n    MatrixName=\"m\"\n    MatrixSize=2\n    LabelPosition=COLUMN\n"
              "    MatrixData= EXTERN \"",
       "\"\n" + samples,
       "the [[DistanceMatrix]] \"m\": distance #1 on line 2, \"s3cr3t\", is not a number",
       "the [[DistanceMatrix]] \"m\": distance #1 on line 2 of the external file \"@\" is not a number"},
      {"DistMatMantel", "0\n1 0\ns3cr3t 2 0\n",
       head + samples + "[MANTEL]\n  YMatrix=\"fst\"\n  MatrixSize=3\n  MatrixNumber=2\n"
                        "  YMatrixLabels={ pop1 pop2 pop3 }\n  DistMatMantel=EXTERN \"",
       "\"\n  UsedYMatrixLabels={ pop1 pop2 pop3 }\n",
       "the DistMatMantel block on line 28 (file \"@\"): \"s3cr3t\" (distance #1 of row 3 on line 3) is not a number",
       "the DistMatMantel block on line 28 (file \"@\"): a value (distance #1 of row 3 on line 3) is not a number"},
  };
  zeltest::TempDir elsewhere;
  for (const auto& c : cases) {
    const fs::path outside = elsewhere.path() / c.what;
    zeltest::write_text(outside, c.matrix);
    for (const bool in_folder : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (in_folder ? " in the folder" : " outside"));
      zeltest::TempDir dir;
      const std::string named = in_folder ? "matrix.txt" : outside.string();
      if (in_folder) zeltest::write_text(dir.path() / named, c.matrix);
      const auto r = run_project(dir, c.before + named + c.after);
      EXPECT_EQ(r.status, 1);
      const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
      ASSERT_FALSE(log.empty());
      std::string reason = in_folder ? c.quoted : c.unquoted;
      if (const auto at = reason.find('@'); at != std::string::npos) reason.replace(at, 1, named);
      EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
      if (in_folder) {
        EXPECT_NE(log.find("s3cr3t"), std::string::npos) << log;
        continue;
      }
      EXPECT_EQ(r.err.find("s3cr3t"), std::string::npos) << r.err;
      EXPECT_EQ(log.find("s3cr3t"), std::string::npos) << log;
      EXPECT_NE(log.find("\tError: " + reason), std::string::npos) << log;
    }
  }
}

}  // namespace
