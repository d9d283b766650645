#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "translator/translator_fixture.h"

namespace {

namespace fs = std::filesystem;
using zeltest::TranslatorTest;

// A Moravent data set in the folder "set": two groups of three samples, their ".pop"
// files with the prefix "P" and a distance matrix whose label line ends with a blank.
class MoraventTest : public TranslatorTest {
 protected:
  MoraventTest() {
    fs::create_directory(at("set"));
    write("set/proj.mor", "2 Test\nA B\nC\n\n");
    write("set/PA.pop", "25 Alpha\nh1 20\nh2 5\n");
    write("set/PB.pop", "10 Pop2\nh1 4\nh3 6\n");
    write("set/PC.pop", "5 Gamma\nh2 5\n");
    write("set/dist.dis", "h1 h2 h3 \n0\n0.1 0\n0.3 0.2 0\n");
  }
  // Converts the set's project file with its matrix and prefix (names relative to the
  // set's folder, which is not the working directory).
  int import_set(const std::string& project, const std::string& matrix, const std::string& prefix,
                 const std::string& output) {
    return convert("Moravent", "Zelmoran", project, output, matrix + "\n" + prefix + "\n");
  }
};

// The samples take the names that their files give after the size, the title is the
// text after the number of groups.
TEST_F(MoraventTest, ToProject) {
  ASSERT_EQ(import_set("set/proj.mor", "dist.dis", "P", "set/out.zep"), 0) << read("set/Zelmoran_log.txt");
  EXPECT_EQ(zeltest::text_from(read("set/out.zep"), "[Profile]"),
            "[Profile]\n\t Title=\"Test\"\n\t NbSamples=3\n\t GenotypicData=0\n\t DataType=FREQUENCY\n"
            "\t LocusSeparator=NONE\n\n\n[Data]\n\n\t\t[[DistanceMatrix]] \n\t\t     MatrixName=\"Generic Distmat\"\n"
            "\t\t     MatrixSize=3\n\t\t     LabelPosition=LINE \n\t\t     MatrixData=EXTERN \"dist.dis\"\n\n"
            "\t [[Samples]]\n"
                "# 25 Alpha\n\t\t SampleName=\"Alpha\"\n\t\t SampleSize=25\n\t\t SampleData={\nh1 20\nh2 5\n\n}\n\n"
                "# 10 Pop2\n\t\t SampleName=\"Pop2\"\n\t\t SampleSize=10\n\t\t SampleData={\nh1 4\nh3 6\n\n}\n\n"
                "# 5 Gamma\n\t\t SampleName=\"Gamma\"\n\t\t SampleSize=5\n\t\t SampleData={\nh2 5\n\n}\n\n"
                "     [[Structure]]\n     \tStructureName=\"Generic structure\"\n     \tNbGroups=2\n"
                "\t\tGroup={\n\"Alpha\"\n\"Pop2\"\n}\n \t\tGroup={\n\"Gamma\"\n}\n\n"
            // the project format's copy ends with one empty line more
            "\n");
}

// The project names the matrix file beside it: written into another folder it could not
// be read, so it is not written.
TEST_F(MoraventTest, ProjectThatCannotBeReadBackIsNotWritten) {
  EXPECT_EQ(import_set("set/proj.mor", "dist.dis", "P", "out.zep"), 1);
  const std::string log = read("set/Zelmoran_log.txt");
  EXPECT_NE(log.find("\t\tThe project written to \"" + path("out.zep") + "\" cannot be read back: not written\n"
                     "    Writing  " + path("out.zep") + "... failed.\nError during run of "),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("... done."), std::string::npos);
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().rfind("out.zep", 0), std::string::npos) << entry.path();
}

// Project to Moravent and back: the sample files and the matrix file go beside the
// target, and the set read again holds the same title, names, sizes, haplotypes and
// matrix. (The project names the matrix file as the run file did: it is written beside
// it.)
TEST_F(MoraventTest, RoundTrip) {
  ASSERT_EQ(import_set("set/proj.mor", "dist.dis", "P", "set/out.zep"), 0);
  fs::create_directory(at("back"));
  ASSERT_EQ(convert("Zelmoran", "Moravent", "set/out.zep", "back/proj.mor"), 0) << read("set/Zelmoran_log.txt");
  EXPECT_EQ(read("back/proj.mor"), "2 Test\n1 2 \n3 \n");
  EXPECT_EQ(read("back/Alpha1.pop"), "25 Alpha\nh1  20\nh2  5\n");
  EXPECT_EQ(read("back/Alpha2.pop"), "10 Pop2\nh1  4\nh3  6\n");
  EXPECT_EQ(read("back/Alpha3.pop"), "5 Gamma\nh2  5\n");
  EXPECT_EQ(read("back/dist.dis"),
            "h1 h2 h3 \n   0.00000\n   0.10000   0.00000\n   0.30000   0.20000   0.00000");

  ASSERT_EQ(import_set("back/proj.mor", "dist.dis", "Alpha", "back/again.zep"), 0) << read("back/Zelmoran_log.txt");
  const std::string again = read("back/again.zep");
  for (const char* piece : {"\t Title=\"Test\"\n", "\t\t     MatrixSize=3\n", "\t NbSamples=3\n",
                            "SampleName=\"Alpha\"\n\t\t SampleSize=25\n\t\t SampleData={\nh1  20\nh2  5\n",
                            "SampleName=\"Pop2\"\n\t\t SampleSize=10\n\t\t SampleData={\nh1  4\nh3  6\n",
                            "SampleName=\"Gamma\"\n\t\t SampleSize=5\n\t\t SampleData={\nh2  5\n",
                            "Group={\n\"Alpha\"\n\"Pop2\"\n}\n \t\tGroup={\n\"Gamma\"\n}\n"})
    EXPECT_NE(again.find(piece), std::string::npos) << piece << "\n" << again;
}

// A file of the names the export would write is not overwritten: the export fails, and
// the files it had made are removed again.
TEST_F(MoraventTest, ExistingFilesAreNotOverwritten) {
  ASSERT_EQ(import_set("set/proj.mor", "dist.dis", "P", "set/out.zep"), 0);
  fs::create_directory(at("back"));
  write("back/Alpha2.pop", "someone's file\n");
  EXPECT_EQ(convert("Zelmoran", "Moravent", "set/out.zep", "back/proj.mor"), 1);
  EXPECT_NE(read("set/Zelmoran_log.txt").find("\t\tThe file \"" + path("back/Alpha2.pop") + "\" exists already or cannot be made: it is not overwritten"),
            std::string::npos);
  EXPECT_EQ(read("back/Alpha2.pop"), "someone's file\n");
  EXPECT_FALSE(fs::exists(at("back/Alpha1.pop")));
  EXPECT_FALSE(fs::exists(at("back/proj.mor")));
}

// Names taken from the data: a sample identifier must be a plain file name; the files
// named by samples and by the matrix are written beside the target only.
TEST_F(MoraventTest, NamesFromTheData) {
  write("set/bad.mor", "1 Bad\nA ../PB\n");
  EXPECT_EQ(import_set("set/bad.mor", "dist.dis", "P", "bad.zep"), 1);
  EXPECT_NE(read("set/Zelmoran_log.txt").find("Sample identifier \"../PB\" is not a plain file name: refused"),
            std::string::npos);

  write("freq.zep",
        "[Profile]\n  Title=\"F\"\n  NbSamples=2\n  GenotypicData=0\n  DataType=FREQUENCY\n  LocusSeparator=NONE\n"
        "[Data]\n  [[DistanceMatrix]]\n    MatrixName=\"../dm\"\n    MatrixSize=2\n    LabelPosition=LINE\n"
        "    MatrixData={\n      h1 h2\n      0\n      0.5 0\n    }\n  [[Samples]]\n    SampleName=\"../s1\"\n"
        "    SampleSize=3\n    SampleData={\n      h1 2\n      h2 1\n    }\n    SampleName=\"s2\"\n    SampleSize=2\n"
        "    SampleData={\n      h2 2\n    }\n  [[Structure]]\n    StructureName=\"g\"\n    NbGroups=1\n"
        "    Group={ \"../s1\" \"s2\" }\n");
  fs::create_directory(at("out"));
  ASSERT_EQ(convert("Zelmoran", "Moravent", "freq.zep", "out/f.mor"), 0) << log();
  EXPECT_EQ(read("out/_s11.pop"), "3 ../s1\nh1  2\nh2  1\n");
  EXPECT_EQ(read("out/_s12.pop"), "2 s2\nh2  2\n");
  EXPECT_TRUE(fs::exists(at("out/dm")));
  EXPECT_EQ(read("out/f.mor"), "1 F\n1 2 \n");
  EXPECT_FALSE(fs::exists(at("dm")));
}

// Data without groups, or genotypic data: the target holds the refusal, no sample or
// matrix file is written.
TEST_F(TranslatorTest, MoraventRefusals) {
  write("in.gen", "t\nL1\nPOP\na, 0102\n");
  EXPECT_EQ(convert("Genepop", "Moravent", "in.gen", "out.mor", "1\n"), 1);
  EXPECT_EQ(read("out.mor"),
            "\tNo genetic structure has been defined, it makes therefore no sense to\n build a Moravent file.\n");
  write("g.zep",
        "[Profile]\n  Title=\"G\"\n  NbSamples=1\n  GenotypicData=1\n  GameticPhase=0\n  DataType=STANDARD\n"
        "  LocusSeparator=WHITESPACE\n  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"s\"\n"
        "    SampleSize=1\n    SampleData={\n      a 1 1 2\n          1 1\n    }\n  [[Structure]]\n"
        "    StructureName=\"g\"\n    NbGroups=1\n    Group={ \"s\" }\n");
  EXPECT_EQ(convert("Zelmoran", "Moravent", "g.zep", "g.mor"), 1);
  EXPECT_EQ(read("g.mor"), "    Moravent accepts only Haplotypic data format, the\n    source data file contained Genoytypic data\n");
  EXPECT_TRUE(logged("... failed.\nError during run of "));
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_NE(entry.path().extension(), ".pop") << entry.path();
  EXPECT_FALSE(fs::exists(at("dist_mat.dis")));

  // Groups of haplotypes without a distance matrix: the matrix file would be empty.
  write("nomatrix.zep",
        "[Profile]\n  Title=\"N\"\n  NbSamples=1\n  GenotypicData=0\n  DataType=DNA\n  LocusSeparator=NONE\n"
        "  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"s\"\n    SampleSize=2\n    SampleData={\n"
        "      h1 1 ACGT\n      h2 1 ACGA\n    }\n  [[Structure]]\n    StructureName=\"g\"\n    NbGroups=1\n"
        "    Group={ \"s\" }\n");
  const std::string notice =
      "    No distance matrix between haplotypes is defined in the project: a Moravent\n"
      "    data set cannot be built without one.\n";
  EXPECT_EQ(convert("Zelmoran", "Moravent", "nomatrix.zep", "n.mor"), 1);
  EXPECT_EQ(read("n.mor"), notice);
  EXPECT_TRUE(logged(notice + "    Writing  " + path("n.mor") + "... failed.\nError during run of "));
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_NE(entry.path().extension(), ".pop") << entry.path();
  EXPECT_FALSE(fs::exists(at("dist_mat.dis")));
}

}  // namespace
