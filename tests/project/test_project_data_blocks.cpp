/*
 * Feeds small project texts to Project::newOpen and checks how it reads the [Data] blocks:
 * haplotype list, distance matrix, external files, and the order of sections. A test builds its
 * text with with_data, reads it through the fixture, then compares the return value (1 for a read
 * that succeeds, 0 for one that stops), the fields of the project and the log. Expected messages
 * quote line numbers, so moving a line in a text changes them. Tests that read more than once open
 * a further LogCapture before the later read, so that its log can be checked apart from the
 * earlier ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "input/settings.h"
#include "project/project_file_reader.h"
#include "project/project_reader_fixture.h"

namespace {

using zeltest::input_data;
using zeltest::kProfile;
using zeltest::kSamples;
using zeltest::ProjectReaderTest;
using zeltest::write_text;

using ProjectDataBlocks = ProjectReaderTest;

std::string with_data(const std::string& data) { return std::string(kProfile) + "[Data]\n" + data + kSamples; }

// The same rule has two strengths. A [[HaplotypeDefinition]] header ahead of [Data] is reported
// and the read goes on to succeed, while a HaplList without its header stops it.
TEST_F(ProjectDataBlocks, OrderRulesOfTheHaplotypeBlock) {
  // Before [Data]: a message only.
  ASSERT_EQ(read_text(std::string(kProfile) + "[[HaplotypeDefinition]]\n[Data]\nHaplListName=\"n\"\n"
                                              "HaplList={\nh1 A\n}\nUsedHaplList=\"n\"\n" +
                      kSamples),
            1);
  EXPECT_TRUE(logged("\tProject file, Line #7 : HaplotypeDefinition keyword declared before the beginning of the "
                     "'Data' section...\n"));
  EXPECT_EQ(project->haplo_db.HaplListName, "n");
  EXPECT_EQ(project->haplo_db.haplotypes.count(), 2);  // h1 and the sample's own

  // Opened after the first read, so the exact comparison below covers the second read alone.
  zeltest::LogCapture second;
  EXPECT_EQ(read_text(with_data("HaplListName=\"n\"\nHaplList={\nh1 A\n}\n")), 0);
  EXPECT_EQ(second.text(),
            "Reading input file ...\n"
            "\tProject file, Line #8 : HaplListName keyword declared before the beginning of the "
            "'HaplotypeDefinition' section...\n"
            "\tProject file, Line #9 : HaplList keyword declared before the beginning of the 'HaplotypeDefinition' "
            "section...\n\t Stopping reading input file!\n");
}

// The second header drops h1 and h2, so the list is left with h3, but the name given under the
// first header stays because the second section sets none.
TEST_F(ProjectDataBlocks, NewHaplotypeSectionEmptiesTheListAndKeepsItsName) {
  ASSERT_EQ(read_text(with_data("[[HaplotypeDefinition]]\nHaplListName=\"first\"\nHaplList={\nh1 A\nh2 C\n}\n"
                                "[[HaplotypeDefinition]]\nHaplList={\nh3 G\n}\n")),
            1);
  // The sample's own haplotype follows the list's.
  ASSERT_EQ(project->haplo_db.haplotypes.count(), 2);
  EXPECT_EQ(project->haplo_db.haplotypes[0]->id, "h3");
  EXPECT_EQ(project->haplo_db.HaplListName, "first");
}

// A name without quotes is logged as a warning, yet it ends the read: both texts do contain a
// [[Samples]] block, and it is reported as not found.
TEST_F(ProjectDataBlocks, UnreadableNamesStopReading) {
  EXPECT_EQ(read_text(with_data("[[HaplotypeDefinition]]\nHaplListName=noquote\n")), 0);
  EXPECT_EQ(project->haplo_db.HaplListName, "");
  EXPECT_TRUE(logged("#[WARNING # 2] from function \"Project::newOpen()\" : bad value assigned to \"HaplListName\"\n"));
  // The rest of the file is not read: the samples are missing.
  EXPECT_TRUE(logged("\tSection \"Samples\" not found in project."));

  zeltest::LogCapture second;
  EXPECT_EQ(read_text(with_data("[[DistanceMatrix]]\nMatrixName=noquote\n")), 0);
  // The refused value is not stored: the matrix is left with this placeholder name, where the
  // haplotype list above is left with an empty one.
  EXPECT_EQ(project->dist_mat.MatrixName, "undefined");
  EXPECT_NE(second.text().find("\tWarning: Unable to read MatrixName on line 9\n   2 #[WARNING # 2] from function "
                               "\"Project::newOpen()\" : error while reading distance matrix\n"),
            std::string::npos)
      << second.text();
  EXPECT_NE(second.text().find("\tSection \"Samples\" not found in project."), std::string::npos);
}

TEST_F(ProjectDataBlocks, DistanceMatrixBeforeDataEndsTheRead) {
  EXPECT_EQ(read_text(std::string(kProfile) + "[[DistanceMatrix]]\n[Data]\n" + kSamples), 0);
  EXPECT_EQ(text(),
            "Reading input file ...\n\tProject file, Line #7 : DistanceMatrix keyword declared before the beginning "
            "of the 'Data' section..., aborting project reading!\n");
}

// One MatrixSize value and what must come of it. `order` is compared when `result` is 1 and
// `log_piece` when it is 0; the other field is then a filler.
struct SizeCase {
  const char* value;
  int result;
  int order;              // when read
  const char* log_piece;  // when refused
};

TEST_F(ProjectDataBlocks, MatrixSizeValues) {
  const SizeCase cases[] = {
      {"2.9", 1, 2, ""},
      {"0", 0, 0, "\tBad size (0) for distance matrix \"m\". Check size (0) reported on line 10\n"},
      {"-3", 0, 0, "\tBad size (-3) for distance matrix \"m\". Check size (-3) reported on line 10\n"},
      {"1e9", 0, 0, "\tBad size (1e+09) for distance matrix \"m\". Check size (1e+09) reported on line 10\n"},
      {"abc", 0, 0, "\tWarning: Unable to read MatrixSize on line 10. Aborting project reading.\n"},
      {"nan", 0, 0, "\tWarning: Unable to read MatrixSize on line 10. Aborting project reading.\n"},
  };
  for (const SizeCase& c : cases) {
    // A capture for each case, since the ends_with check below needs a log that holds one read.
    zeltest::LogCapture own;
    const std::string rows = "MatrixData={\na b\n0\n1 0\n}\n";
    EXPECT_EQ(read_text(with_data(std::string("[[DistanceMatrix]]\nMatrixName=\"m\"\nMatrixSize=") + c.value + "\n" +
                                  rows)),
              c.result)
        << c.value;
    const std::string t = own.text();
    if (c.result) {
      EXPECT_EQ(project->dist_mat.dim, c.order);
      EXPECT_EQ(project->dist_mat.MatrixSize, c.order);
      EXPECT_EQ(project->dist_mat(1, 0), 1.0);
    } else {
      EXPECT_NE(t.find(c.log_piece), std::string::npos) << c.value << "\n" << t;
      // The error has to be the last thing logged: after a refused size neither the rows nor the
      // samples are reported on.
      EXPECT_TRUE(t.ends_with("#[ERROR # 1] from function \"Project::newOpen()\" : invalid value assigned to "
                              "\"MatrixSize\"\n"))
          << t;
    }
  }
}

// The two layouts describe the same matrix: LINE puts the labels on a line of their own before the
// rows, COLUMN puts each label at the head of its row. The mixed spellings "line" and "Column"
// check that letter case does not matter.
TEST_F(ProjectDataBlocks, LabelPositionValues) {
  for (const char* value : {"line", "Column"}) {
    zeltest::LogCapture own;
    const bool column = std::string(value) == "Column";
    const std::string rows = column ? "MatrixData={\na 0\nb 4 0\n}\n" : "MatrixData={\na b\n0\n4 0\n}\n";
    ASSERT_EQ(read_text(with_data(std::string("[[DistanceMatrix]]\nMatrixSize=2\nLabelPosition=") + value + "\n" +
                                  rows)),
              1)
        << own.text();
    EXPECT_EQ(project->dist_mat.LabelPosition, column ? DistMat::COLUMN : DistMat::LINE);
    EXPECT_EQ(project->dist_mat.labels[1], "b");
    EXPECT_EQ(project->dist_mat(1, 0), 4.0);
  }
  zeltest::LogCapture own;
  EXPECT_EQ(read_text(with_data("[[DistanceMatrix]]\nMatrixSize=2\nLabelPosition=ROW\n")), 0);
  EXPECT_EQ(own.text(),
            "Reading input file ...\n\tInvalid keyword for LabelPosition on line10. Aborting reading project.\n"
            "   1 #[ERROR # 1] from function \"Project::newOpen()\" : invalid value assigned to \"LabelPosition\"\n");
}

// The brace after the last row is left out, so the line that follows "1 0" is the [[Samples]]
// header. The block fails, and its failure ends the whole read.
TEST_F(ProjectDataBlocks, FailedMatrixBlockEndsTheRead) {
  EXPECT_EQ(read_text(with_data("[[DistanceMatrix]]\nMatrixName=\"m\"\nMatrixSize=2\nMatrixData={\na b\n0\n1 0\n")),
            0);
  EXPECT_TRUE(logged("\tNo closing brace in Matrix Data \"m\"definition. Aborting reading project.\n"));
  EXPECT_TRUE(logged("\t\tProblems in reading DistanceMatrix section... aborting reading  project file.\n\n"));
  EXPECT_FALSE(logged("done ! ("));
}

// The project file comes from the test data folder, and its EXTERN names are found beside it,
// without any run settings.
TEST_F(ProjectDataBlocks, ExternalBlocksNextToTheProject) {
  ASSERT_EQ(read_path(input_data("extern_blocks.zep")), 1) << text();
  ASSERT_EQ(project->haplo_db.haplotypes.count(), 2);
  // The definition keeps the space in front of its first locus.
  EXPECT_EQ(project->haplo_db.haplotypes[1]->definition, " 112 116");
  EXPECT_EQ(project->dist_mat.labels[1], "b");
  EXPECT_EQ(project->dist_mat(1, 0), 0.5);
  EXPECT_TRUE(logged("\tReading haplotype list in external file \"ext_list.txt\"\n"));
  // An external matrix is reported even when it reads well.
  EXPECT_TRUE(logged("\tReading Distance Matrix in external file \"ext_matrix.txt\"\n   1 #[WARNING # 1] from "
                     "function \"Project::newOpen()\" : reading distance matrix in external file\n"
                     "\tReading distance matrix ...\n"));
}

TEST_F(ProjectDataBlocks, ExternalFileThatCannotBeOpened) {
  for (const char* block : {"[[HaplotypeDefinition]]\nHaplList=EXTERN \"nowhere.txt\"\n",
                            "[[DistanceMatrix]]\nMatrixData=EXTERN \"nowhere.txt\"\n"}) {
    zeltest::LogCapture own;
    EXPECT_EQ(read_text(with_data(block)), 0);
    const std::string t = own.text();
    EXPECT_NE(t.find("\tWarning: External file \"nowhere.txt\" listed on line 9 cannot be open. Check that it "
                     "exists. Aborting reading project\n"),
              std::string::npos)
        << t;
    EXPECT_TRUE(t.ends_with("#[ERROR # 1] from function \"Project::newOpen()\" : unable to read external distance "
                            "matrix file\n"))
        << t;
  }
  // A folder is no file, and a name that cannot be read names none.
  zeltest::LogCapture last;
  // Made in the folder where read_text writes the project, so that the name does exist there and
  // the refusal is due to its being a folder.
  std::filesystem::create_directory(log.dir().path() / "folder");
  EXPECT_EQ(read_text(with_data("[[HaplotypeDefinition]]\nHaplList=EXTERN \"folder\"\n")), 0);
  EXPECT_NE(last.text().find("\tWarning: External file \"folder\" listed on line 9 cannot be open."),
            std::string::npos);
  // `last` now holds the logs of two reads, so the messages are searched for and not compared with
  // the whole text. Without quotes no file name is obtained, and the message differs from that of
  // a file that cannot be opened.
  EXPECT_EQ(read_text(with_data("[[HaplotypeDefinition]]\nHaplList=EXTERN folder\n")), 0);
  EXPECT_NE(last.text().find("\tProject file, Line #9 : No open quote after keyword 'Extern haplotype list'\n"
                             "\tProject file, Line #9 : No file name for the external file. Aborting reading "
                             "project\n"),
            std::string::npos)
      << last.text();
}

// An EXTERN name is looked for first as a copy in input_copies under the result folder, then
// relative to the project folder. The two files hold different text, so the outcome tells which
// one was read.
TEST_F(ProjectDataBlocks, ExternalNamesPreferTheCleanedCopyInTheResultFolder) {
  const std::filesystem::path dir = log.dir().path();
  std::filesystem::create_directories(dir / "sub");
  // The copy goes by the last part of the name plus ".copy": "sub/list.txt" becomes
  // "list.txt.copy", without its folder.
  std::filesystem::create_directories(dir / "run.res" / "input_copies");
  write_text(dir / "sub" / "list.txt", "h1 AAAA\n");  // the original, relative to the project
  // Not the cleaned form: must be the one read.
  write_text(dir / "run.res" / "input_copies" / "list.txt.copy", "h1 CCCC\r\n");
  settings www;
  www.ProjectDir = dir.string() + "/";
  www.ResultDir = (dir / "run.res").string() + "/";
  const std::string text_of_project = with_data("[[HaplotypeDefinition]]\nHaplList=EXTERN \"sub/list.txt\"\n");
  write_text(dir / "run.zep", text_of_project);

  project = std::make_unique<Project>();
  project->profile.run_settings = &www;
  project->www.current_project_path = (dir / "run.zep").string();
  // Failure is the proof here: the original "h1 AAAA" would read well, so a 0 with a complaint
  // about DNA data can only come from the copy with its CR.
  EXPECT_EQ(project->newOpen(project->www), 0);  // the CR is not a DNA character
  EXPECT_TRUE(logged("invalid DNA data"));

  // With the copy gone, the same project file falls back to the original and reads well.
  std::filesystem::remove(dir / "run.res" / "input_copies" / "list.txt.copy");
  project = std::make_unique<Project>();
  project->profile.run_settings = &www;
  project->www.current_project_path = (dir / "run.zep").string();
  ASSERT_EQ(project->newOpen(project->www), 1) << text();
  EXPECT_EQ(project->haplo_db.haplotypes[0]->definition, "AAAA");

  // An absolute name is used as it is.
  write_text(dir / "abs.zep",
             with_data("[[HaplotypeDefinition]]\nHaplList=EXTERN \"" + (dir / "sub" / "list.txt").string() + "\"\n"));
  // ProjectDir is still set, so this also shows that it is not put in front of an absolute name.
  project = std::make_unique<Project>();
  project->profile.run_settings = &www;
  project->www.current_project_path = (dir / "abs.zep").string();
  EXPECT_EQ(project->newOpen(project->www), 1);
}

TEST_F(ProjectDataBlocks, SectionsBeforeTheSamples) {
  EXPECT_EQ(read_text(std::string(kProfile) + "[Data]\n[[Structure]]\n"), 0);
  EXPECT_TRUE(text().ends_with("[STRUCTURE] section defined before the [SAMPLES] section. Aborting reading project\n"
                               "   1 #[ERROR # 1] from function \"Project::newOpen()\" : unable to read \"Structure\" "
                               "section, no samples are defined\n"
                               "\tError: The [[Structure]] section on line 8 comes before the samples, and no sample "
                               "block follows it (the samples come first, then [[Structure]], [[DistanceMatrix]] and "
                               "[MANTEL] in any order)\n"))
      << text();
  zeltest::LogCapture second;
  EXPECT_EQ(read_text(std::string(kProfile) + "[Data]\n[[Mantel]]\n"), 0);
  EXPECT_TRUE(second.text().ends_with("[MANTEL] section defined before the [SAMPLES] section. Aborting reading "
                                      "project\n   1 #[ERROR # 1] from function \"Project::newOpen()\" : unable to "
                                      "read \"Mantel\" section, no samples are defined\n"
                                      "\tError: The [MANTEL] section on line 8 comes before the samples, and no "
                                      "sample block follows it (the samples come first, then [[Structure]], "
                                      "[[DistanceMatrix]] and [MANTEL] in any order)\n"))
      << second.text();
  zeltest::LogCapture third;
  EXPECT_EQ(read_text(std::string(kProfile) + "[Data]\n[[Samples]]\n[[Structure]]\n"), 0);
  EXPECT_NE(third.text().find("No samples were defined before the [STRUCTURE] section. Aborting reading project\n"),
            std::string::npos);
  zeltest::LogCapture fourth;
  EXPECT_EQ(read_text(std::string(kProfile) + "[Data]\n[[Samples]]\n[[Mantel]]\n"), 0);
  EXPECT_NE(fourth.text().find("No samples were defined before the [MANTEL] section. Aborting reading project\n"),
            std::string::npos);
}

// The [[Mantel]] header comes directly after the sample block. It must still start its own section
// and not be lost, nor be taken for a [[Structure]] section.
TEST_F(ProjectDataBlocks, SectionLinesLeftByTheSectionReadersAreActedOn) {
  ASSERT_EQ(read_text(with_data("") + "[[Mantel]]\nYMatrix=\"fst\"\nMatrixSize=3\nMatrixNumber=2\n"
                                      "YMatrixLabels={a b c}\nDistMatMantel={\n0\n1 0\n2 3 0}\n"
                                      "UsedYMatrixLabels={a b c}\n"),
            1)
      << text();
  EXPECT_TRUE(logged("\tReading mantel section ...\n"));
  EXPECT_FALSE(logged("genetic structure"));
}

TEST_F(ProjectDataBlocks, LineLimit) {
  // The project reader reads at most 499999 lines; the section readers read on from
  // their header line. A samples header on the last line allowed is read whole.
  const std::string head = std::string(kProfile) + "[Data]\n";
  const int padding = ProjectFileReader::max_lines - 1 - static_cast<int>(std::count(head.begin(), head.end(), '\n'));
  ASSERT_EQ(read_text(head + std::string(static_cast<std::size_t>(padding), '\n') + kSamples), 1);
  // One line further, the header is past the limit: the read fails instead of ending
  // silently with the samples unread.
  const std::string text = head + std::string(static_cast<std::size_t>(padding + 1), '\n') + kSamples;
  zeltest::LogCapture own;
  EXPECT_EQ(read_text(text), 0);
  EXPECT_EQ(own.text(),
            "Reading input file ...\n\tProject file, Line #500000 : more than 499999 lines in project file. Aborting "
            "reading project.\n");
  // The reason that standard error gives.
  EXPECT_EQ(project->www.diagnostics().read_problem(), "it has more than 499999 lines, which a run does not read");
}

// Longer than the longest line once read (1001099 characters): a title, and a
// sequence of a simulated chromosome.
TEST_F(ProjectDataBlocks, LongLinesAreReadWhole) {
  // Both long lines exceed the old length: the title has 1200000 characters, and the sequence
  // 300000 times four, also 1200000.
  const std::string title(1200000, 'x');
  std::string sequence;
  for (int i = 0; i < 300000; ++i) sequence += "ACGT";
  ASSERT_EQ(read_text(std::string(kProfile) + "Title=\"" + title + "\"\n[Data]\n[[Samples]]\nSampleName=\"s\"\n"
                      "SampleSize=1\nSampleData={\ns1 1 " + sequence + "\n}\n"),
            1)
      << text();
  // Compared in full, so a line cut short or split in two would fail even if the read returned 1.
  EXPECT_EQ(project->profile.Title.str(), title);
  ASSERT_EQ(project->haplo_db.haplotypes.count(), 1);
  EXPECT_EQ(project->haplo_db.haplotypes[0]->definition.str(), sequence);
}

}  // namespace

namespace {

// A declared order costs what the block's lines hold: the triangle is made as its rows
// are read, and a block its lines do not bear out keeps none.
TEST_F(ProjectDataBlocks, AMatrixIsSizedByTheLinesItHolds) {
  const std::pair<const char*, const char*> cases[] = {
      {"LINE", "Only 2 labels were found while 20000 were expected."},
      {"COLUMN", "Unable to read label #3 on line 14."},
  };
  for (const auto& [position, refusal] : cases) {
    zeltest::LogCapture own;
    const bool line = std::string(position) == "LINE";
    const std::string rows = line ? "MatrixData={\na b\n0\n1 0\n}\n" : "MatrixData={\na 0\nb 1 0\n}\n";
    EXPECT_EQ(read_text(with_data(std::string("[[DistanceMatrix]]\nMatrixSize=20000\nLabelPosition=") + position +
                                  "\n" + rows)),
              0);
    EXPECT_NE(own.text().find(refusal), std::string::npos) << own.text();
    // Capacity is checked, not size, because an emptied vector can still hold on to its memory.
    EXPECT_EQ(project->dist_mat.cells.capacity(), 0u);
    EXPECT_EQ(project->dist_mat.dim, 0);
  }
  // A block that holds its rows gets the triangle of its order.
  ASSERT_EQ(read_text(with_data("[[DistanceMatrix]]\nMatrixSize=3\nMatrixData={\na b c\n0\n1 0\n2 3 0\n}\n")), 1);
  EXPECT_EQ(project->dist_mat.dim, 3);
  // Exactly the lower triangle with its diagonal, 3 * 4 / 2 = 6 cells, with no spare room left
  // from growing row by row.
  EXPECT_EQ(project->dist_mat.cells.capacity(), 6u);
  EXPECT_EQ(project->dist_mat(2, 1), 3.0);
}

// A row that holds more numbers than its place in the lower triangle (a square matrix
// pasted, a lost line break) is read up to its place, and said with its line (the
// WARNING goes to standard error too).
TEST_F(ProjectDataBlocks, ARowLongerThanItsPlaceIsSaid) {
  ASSERT_EQ(read_text(with_data("[[DistanceMatrix]]\nMatrixName=\"m\"\nMatrixSize=2\nMatrixData={\na b\n0\n"
                                "1 0 7 7 7\n}\n")),
            1)
      << text();
  EXPECT_EQ(project->dist_mat(1, 1), 0.0);
  const std::string warning =
      "WARNING: the [[DistanceMatrix]] \"m\": line 14 holds more numbers than the 2 distances of row 2 of the lower "
      "triangle: the numbers after them are not read";
  EXPECT_TRUE(logged(warning + "\n")) << text();
}

}  // namespace
