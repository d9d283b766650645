#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Runs the project as p.zep in `dir` with the task mask given and the statistics of every
// sample, output file out.txt.
zeltest::RunResult run_project(const zeltest::TempDir& dir, const std::string& project, const char* task_number,
                               const char* header = "1") {
  write(dir.path() / "p.zep", project);
  write(dir.path() / "zel_run.zes", std::string("TaskNumber=") + task_number + "\nXMLOutput=0\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K\n");
  return zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", header});
}

// Two DNA samples; pop2's SampleData line and what follows it are the case's own.
std::string project(const std::string& profile_tail, const std::string& first_sample_data,
                    const std::string& second_sample) {
  return "[Profile]\n  Title=\"t\"\n  NbSamples=2\n" + profile_tail +
         "  GenotypicData=0\n  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
         "    SampleName=\"pop1\"\n    SampleSize=3\n    SampleData={\n" +
         first_sample_data + "    }\n    SampleName=\"pop2\"\n    SampleSize=2\n" + second_sample;
}

const std::string dna = "  DataType=DNA\n";
const std::string pop1 = "      h1 2 ACGTACGT\n      h2 1 ACGAACGT\n";
const std::string pop2 = "    SampleData={\n      h3 2 TCGAACGT\n    }\n";

// One sample of genotypes of unknown phase; its data lines begin on line 14.
std::string genotypes(const char* data_type, const std::string& data) {
  return std::string("[Profile]\n  Title=\"t\"\n  NbSamples=1\n  DataType=") + data_type +
         "\n  GenotypicData=1\n  GameticPhase=0\n  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
         "    SampleName=\"pop1\"\n    SampleSize=2\n    SampleData={\n" +
         data + "    }\n";
}

// The project with another NbSamples than the two samples it lists.
std::string with_nb_samples(std::string text, int count) {
  const std::string key = "NbSamples=2";
  return text.replace(text.find(key), key.size(), "NbSamples=" + std::to_string(count));
}

// The project with pop2's name between curly quotes, as a word processor writes them.
std::string curly_name(std::string text) {
  const std::string name = "\"pop2\"";
  return text.replace(text.find(name), name.size(), "\u201Cpop2\u201D");
}

// The project with a [[DistanceMatrix]] "dm" of h1, h2 and h3 first in its [Data]
// section, whose rows are `rows`.
std::string with_matrix(std::string text, const std::string& rows) {
  const std::string data = "[Data]\n";
  return text.insert(text.find(data) + data.size(),
                     "  [[DistanceMatrix]]\n    MatrixName=\"dm\"\n    MatrixSize=3\n    LabelPosition=LINE\n"
                     "    MatrixData={\n      h1 h2 h3\n      " + rows + "    }\n");
}

// The project saved with a carriage return alone at the end of each line.
std::string cr_only(std::string text) {
  for (char& c : text)
    if (c == '\n') c = '\r';
  return text;
}

}  // namespace

// A project that cannot be read or run says why on standard error, where the user
// looks first, and the log's error line names the sample it is about.
TEST(ReadErrors, TheFailureLineCarriesTheReason) {
  struct Case {
    const char* what;
    std::string project;
    std::string reason;  // the failure line is "zelsumstat: <reason>; the log is p.res/Zelmoran_log.txt"
    std::string logged;  // a text of the log
    std::string warned = "";  // the warning lines after the failure line
    std::string misspelt = "";  // the line of unknown keys, before the failure line
  };
  const std::string unread = "the project file \"p.zep\" cannot be read: ";
  const std::string impossible = "one of the scheduled tasks is not possible with the data of \"p.zep\": ";
  const std::string no_data = " : a population has no defined data\n";
  std::string many_lines;
  for (int i = 0; i < 500000; ++i) many_lines += "  x\n";
  const Case cases[] = {
      {"no DataType", project("", pop1, pop2), unread + "keyword \"DataType\" not found",
       "\tKeyword \"DataType\" not found. Undefined data type."},
      // Lines 13 and 14: the first sequence is the short one; both are named.
      {"short first sequence", project(dna, "      h1 2 ACGTACG\n      h2 1 ACGAACGT\n", pop2),
       unread + "sample \"pop1\": haplotype \"h2\" on line 14 has 8 loci, the first one, \"h1\" on line 13, has 7",
       "\tThe first haplotype of sample \"pop1\", \"h1\" on line 13, has 7 loci\n"},
      {"empty sample", project(dna, pop1, "    SampleData={\n    }\n"), impossible + "sample \"pop2\" has no data",
       "from function \"Samples::convert_dna_upper() (sample \"pop2\")\"" + no_data},
      {"external file missing", project(dna, pop1, "    SampleData=EXTERN \"nofile.txt\"\n"),
       impossible + "the external file \"nofile.txt\" of sample \"pop2\" cannot be opened",
       "from function \"Samples::verify_data() (sample \"pop2\")\"" + no_data},
      // Group 1 opens on line 24; without its brace it would take pop2 and leave one
      // group of the two.
      {"group without closing brace",
       project(dna, pop1, pop2 + "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=2\n    Group={\n"
                                 "      \"pop1\"\n    Group={\n      \"pop2\"\n    }\n"),
       unread + "group #1 opened on line 24 has no closing \"}\" before the next group on line 26",
       "\tError: Group #1 opened on line 24 has no closing brace before the next group on line 26."},
      {"too few groups",
       project(dna, pop1, pop2 + "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=2\n    Group={\n"
                                 "      \"pop1\" \"pop2\"\n    }\n"),
       unread + "\"NbGroups\" is 2 but the [[Structure]] section defines only 1",
       "\tInvalid number of groups defined. 2were expected, while 1 have been found!\n"},
      // A '}' after a data line's sequence ends the data there: the lines after it are
      // no data, and are not passed over.
      {"brace ending the data early", project(dna, "      h1 2 ACGTACGT }\n      h2 1 ACGAACGT\n", pop2),
       unread + "line 14 of the [[Samples]] section holds neither a key nor data of a sample (the data of sample "
                "\"pop1\" end at the '}' on line 13)",
       "\tLine 14: h2 1 ACGAACGT\n",
       "zelsumstat: \"p.zep\": WARNING: sample \"pop1\": SampleSize=3, but the counts of its data add up to 2 gene copies: the "
       "sample has 2\n"},
      {"text between samples", project(dna, pop1, "    pop2 was sampled in May\n" + pop2),
       unread + "line 18 of the [[Samples]] section holds neither a key nor data of a sample",
       "\tError: Line 18 of the [[Samples]] section holds neither a key nor data of a sample\n"},
      {"quoted sequence", project(dna, "      h1 2 \"ACGTACGT\"\n      h2 1 ACGAACGT\n", pop2),
       unread + "sample \"pop1\": the definition of haplotype \"h1\" on line 13 cannot be read: it holds '\"', "
                "which DNA data do not hold: alleles are written without quotes",
       "\tError: Sample \"pop1\": the definition of haplotype \"h1\" on line 13 cannot be read"},
      // Quoted genotypes as quoted haplotypes: the quotes would be read as sites (5 for 3).
      {"quoted genotype", genotypes("DNA", "      i1 1 \"ACG\"\n           \"ACT\"\n      i2 1 ACG\n           AGG\n"),
       unread + "sample \"pop1\": genotype \"i1\" on line 14 cannot be read: it holds '\"', which DNA data do not "
                "hold: alleles are written without quotes",
       "\tError: Sample \"pop1\": genotype \"i1\" on line 14 cannot be read"},
      // Letters that are neither bases nor ambiguity codes, an RNA U among them.
      {"X in a sequence", project(dna, "      h1 2 ACGTACGT\n      h2 1 ACGXACGT\n", pop2),
       unread + "sample \"pop1\": the definition of haplotype \"h2\" on line 14 cannot be read: it holds 'X', which "
                "DNA data do not hold",
       "\tError: Sample \"pop1\": the definition of haplotype \"h2\" on line 14 cannot be read"},
      {"RNA gene copy", genotypes("DNA", "      i1 1 ACG\n           ACu\n      i2 1 ACG\n           AGG\n"),
       unread + "sample \"pop1\": genotype \"i1\" on line 15 cannot be read: it holds 'u', which DNA data do not hold",
       "\tError: Sample \"pop1\": genotype \"i1\" on line 15 cannot be read"},
      {"quoted second gene copy", genotypes("RFLP", "      i1 1 011\n           '010'\n"),
       unread + "sample \"pop1\": genotype \"i1\" on line 15 cannot be read: it holds ''', which RFLP data do not "
                "hold: alleles are written without quotes",
       "\tError: Sample \"pop1\": genotype \"i1\" on line 15 cannot be read"},
      {"curly quotes around a name", curly_name(project(dna, pop1, pop2)),
       unread + "SampleName=\u201Cpop2\u201D on line 16 cannot be read: curly quotes are not read as quotes: put "
                "the value between \" or '",
       "\tError: SampleName=\u201Cpop2\u201D on line 16 cannot be read"},
      // The matrix block opens the data (line 9); its rows are lines 15 to 17.
      {"distance missing", with_matrix(project(dna, pop1, pop2), "0\n      0.1\n      0.3 0.2 0\n"),
       unread + "the [[DistanceMatrix]] \"dm\": distance #2 on line 16 is missing (row 2 of the lower triangle "
                "holds 2 distances)",
       "\tUnable to read distance #2 on line 16."},
      {"distance not a number", with_matrix(project(dna, pop1, pop2), "0\n      0.1 0\n      0.3 x 0\n"),
       unread + "the [[DistanceMatrix]] \"dm\": distance #2 on line 17, \"x\", is not a number",
       "\tBad value (\"x\") for distance #2 on line 17."},
      {"sample size not a number", project(dna, pop1, "    SampleSize=two\n" + pop2),
       unread + "SampleSize=two on line 18 is not a whole number", "\tError: SampleSize=two on line 18"},
      {"sample size past the int range", project(dna, pop1, "    SampleSize=2147483648\n" + pop2),
       unread + "SampleSize=2147483648 on line 18 is too large: a sample size is at most 2147483647",
       "\tError: SampleSize=2147483648 on line 18"},
      {"lines ended by a carriage return alone", cr_only(project(dna, pop1, pop2)),
       unread + "its lines end with a carriage return alone (as old Mac OS programs save text): save it with LF "
                "or CRLF line ends",
       "\tError: Its lines end with a carriage return alone"},
      // pop2's data open on line 18; the section after them begins on line 20.
      {"sample without its closing brace",
       project(dna, pop1, "    SampleData={\n      h3 2 TCGAACGT\n  [[Structure]]\n    NbGroups=1\n"),
       unread + "the data of sample \"pop2\" (SampleData on line 18) have no closing \"}\" before line 20, which "
                "begins another section",
       "\tMissing closing brace for sample \"pop2\". New section found on line 20"},
      {"last sample without its closing brace", project(dna, pop1, "    SampleData={\n      h3 2 TCGAACGT\n"),
       unread + "the data of sample \"pop2\" (SampleData on line 18) have no closing \"}\" before the end of the file",
       "\tMissing closing brace for sample \"pop2\", aborting reading procedure"},
      // As FASTA exports wrap sequences: line 14 holds the rest of h1's.
      {"sequence wrapped over two lines", project(dna, "      h1 2 ACGTACGT\n           ACGT\n", pop2),
       unread + "sample \"pop1\": line 14 holds \"ACGT\" and no count: an entry is an identifier, a count and its "
                "data on one line (a sequence wrapped over lines makes entries of its other lines)",
       "\tUnable to read haplotype \"ACGT\" frequency on line 14"},
      {"one identifier for two sequences", project(dna, "      h1 2 ACGTACGT\n      h1 1 ACGAACGT\n", pop2),
       unread + "sample \"pop1\": line 14 gives haplotype \"h1\" other data than it was given before: one identifier "
                "names one haplotype",
       "\tDefinition of haplotype h1 defined on line 14 does not match its previous definition"},
      // The misspelt key leaves the counts absolute; the data lines are 14 and 15.
      {"relative frequencies under a misspelt key",
       project(dna + "  Frequncy=REL\n", "      h1 0.5 ACGTACGT\n      h2 0.5 ACGAACGT\n", pop2),
       unread + "sample \"pop1\": line 14 gives \"h1\" the count \"0.5\", which is not a whole number (relative "
                "frequencies need Frequency=REL in the [Profile] section)",
       "\tProblem reading haplotype frequency (\"0.5\") on line 14", "",
       "zelsumstat: \"p.zep\": WARNING: unknown keys were ignored: \"Frequncy\" on line 5 of p.zep (see the log)\n"},
      // Without its separator "102 104" is read a character a locus: the "0" of locus 2
      // is the reason, but the misspelt key is the cause and is named first.
      {"microsatellites under a misspelt separator key",
       "[Profile]\n  NbSamples=1\n  DataType=MICROSAT\n  GenotypicData=0\n  LocusSeperator=WHITESPACE\n"
       "  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"s\"\n    SampleData={\n"
       "      h1 2 102 104\n      h2 1 100 106\n    }\n",
       unread + "sample \"s\", haplotype \"h1\", locus 2: the allele \"0\" is no allele size (a whole number from 1 "
                "to 2147483647); to read 0 as an untyped allele, declare MissingData='0' in the [Profile] section",
       "WARNING: unknown key \"LocusSeperator\" of the [Profile] section on line 5 of p.zep", "",
       "zelsumstat: \"p.zep\": WARNING: unknown keys were ignored: \"LocusSeperator\" on line 5 of p.zep (see the "
       "log)\n"},
      {"genotype without its second line", genotypes("DNA", "      i1 1 ACG\n           ACT\n      i2 1 ACG\n"),
       unread + "sample \"pop1\": line 17 ends genotype \"i2\" before its second line: an individual takes two lines",
       "\tUnable to read genotype \"i2\" definition on line 17"},
      // The structure section begins on line 21; its groups on line 24.
      {"sample listed twice in a group",
       project(dna, pop1, pop2 + "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=2\n"
                                 "    Group={ \"pop1\" \"pop1\" }\n    Group={ \"pop2\" }\n"),
       unread + "sample \"pop1\" of group #1 on line 24 is listed twice in that group",
       "\tError: Sample \"pop1\" defined in Group #1 on line 24 has been alredy included in group #1."},
      // "pop2 " with its trailing blank, and "café" of the decomposed form (e and U+0301)
      // in the samples, are not the group's "pop2" and "café" but are named.
      {"group member without the sample's trailing blank",
       [] {
         std::string text = project(dna, pop1, pop2 + "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n"
                                                    "    Group={ \"pop1\" \"pop2\" }\n");
         return text.replace(text.find("SampleName=\"pop2\""), 17, "SampleName=\"pop2 \"");
       }(),
       unread + "sample \"pop2\" of group #1 on line 24 is not defined in the [[Samples]] section; sample \"pop2 \" "
                "differs from it only in blanks at its ends or in the Unicode form of its letters",
       "\tError: Sample \"pop2\" defined in Group #1 on line 24 has not been defined"},
      {"group member in another Unicode form",
       [] {
         std::string text = project(dna, pop1, pop2 + "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n"
                                                    "    Group={ \"pop1\" \"caf\u00E9\" }\n");
         return text.replace(text.find("SampleName=\"pop2\""), 17, "SampleName=\"cafe\u0301\"");
       }(),
       unread + "sample \"caf\u00E9\" of group #1 on line 24 is not defined in the [[Samples]] section; sample "
                "\"cafe\u0301\" differs from it only in blanks at its ends or in the Unicode form of its letters",
       "\tError: Sample \"caf\u00E9\" defined in Group #1 on line 24 has not been defined"},
      // A name that differs in a letter is no near match: nothing more is said.
      {"group member of another name",
       project(dna, pop1, pop2 + "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n"
                                 "    Group={ \"pop1\" \"pop3\" }\n"),
       unread + "sample \"pop3\" of group #1 on line 24 is not defined in the [[Samples]] section",
       "\tError: Sample \"pop3\" defined in Group #1 on line 24 has not been defined"},
      {"sample in two groups",
       project(dna, pop1, pop2 + "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=2\n"
                                 "    Group={ \"pop1\" \"pop2\" }\n    Group={ \"pop1\" }\n"),
       unread + "sample \"pop1\" of group #2 on line 25 is already in group #1: a sample belongs to one group",
       "\tError: Sample \"pop1\" defined in Group #2 on line 25 has been alredy included in group #1."},
      {"empty group",
       project(dna, pop1, pop2 + "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=2\n"
                                 "    Group={ \"pop1\" \"pop2\" }\n    Group={ }\n"),
       unread + "group #2 on line 25 holds no sample",
       "\t\tError while exploring structure of Group # 2. It does not contain any population sample"},
      {"group before NbGroups",
       project(dna, pop1, pop2 + "  [[Structure]]\n    StructureName=\"s\"\n    Group={ \"pop1\" }\n"
                                 "    NbGroups=2\n    Group={ \"pop2\" }\n"),
       unread + "the group on line 23 comes before \"NbGroups\": give the number of groups first",
       "\tError: Unexpected \"Group\" section found on line 23."},
      {"too few used Mantel labels",
       project(dna, pop1, pop2 + "[[Mantel]]\n  MatrixSize=3\n  YMatrixLabels={ \"pop1\" \"pop2\" \"x\" }\n"
                                 "  DistMatMantel={\n    0\n    1 0\n    2 3 0\n  }\n"
                                 "  UsedYMatrixLabels={ \"pop1\" \"pop2\" }\n"),
       unread + "UsedYMatrixLabels on line 29 gives 2 labels: the test needs at least 3",
       "\tToo few labels (2) defined in UsedYMatrixLabels section."},
      // A reader that gives no reason of its own (a list of the older keyword grammar
      // fails there too): the line where the reading stopped.
      {"a Mantel label list without its closing brace",
       project(dna, pop1, pop2 + "[[Mantel]]\n  MatrixSize=3\n  YMatrixLabels={ \"pop1\" \"pop2\" \"x\"\n"
                                 "  DistMatMantel={\n    0\n    1 0\n    2 3 0\n  }\n"),
       unread + "the reading stopped on line 24 (the log says why)",
       "\tMissing closing brace in YMatrixLabels definition."},
      // Line 500000 is one of the lines that fill the profile.
      {"more lines than are read", project(dna + many_lines, pop1, pop2),
       unread + "it has more than 499999 lines, which a run does not read",
       "\tProject file, Line #500000 : more than 499999 lines in project file. Aborting reading project.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zeltest::TempDir dir;
    const auto r = run_project(dir, c.project, "0");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.misspelt + "zelsumstat: " + c.reason + "; the log is p.res/Zelmoran_log.txt\n" + c.warned);
    const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  }
}

namespace {

// Two microsatellite samples of two loci; the second allele of a2's first gene copy is
// the case's own.
std::string microsat_project(bool genotypic, const std::string& missing, const std::string& allele) {
  const std::string a = genotypic ? "      a1 1 130 150\n           132 152\n      a2 1 130 " + allele +
                                        "\n           130 150\n"
                                  : "      a1 1 130 150\n      a2 1 130 " + allele + "\n";
  const std::string b = genotypic ? "      b1 1 134 150\n           134 150\n" : "      b1 2 134 150\n";
  return "[Profile]\n  Title=\"m\"\n  NbSamples=2\n  DataType=MICROSAT\n  GenotypicData=" +
         std::string(genotypic ? "1\n  GameticPhase=0" : "0") + "\n  LocusSeparator=WHITESPACE\n  MissingData='" +
         missing + "'\n[Data]\n  [[Samples]]\n    SampleName=\"a\"\n    SampleData={\n" + a +
         "    }\n    SampleName=\"b\"\n    SampleData={\n" + b + "    }\n";
}

}  // namespace

// A microsatellite allele is a size, a whole number from 1 to 2147483647, or the
// missing-data character: any other token is refused at reading, with its sample, its
// individual (or haplotype), its locus and the token, and the output file stays as it
// was. For 0 and negative numbers, the habits of other programs for untyped alleles,
// the reason says how to write those.
TEST(ReadErrors, MicrosatelliteAllelesThatAreNoSizes) {
  const std::string no_size = "is no allele size (a whole number from 1 to 2147483647)";
  struct Case {
    bool genotypic;
    const char* allele;
    std::string reason;
  };
  const Case cases[] = {
      {true, "NA", no_size},
      {true, "136,0", no_size},
      {true, "13S", no_size},
      {true, "2147483648", no_size},
      {true, "0", no_size + "; to read 0 as an untyped allele, declare MissingData='0' in the [Profile] section"},
      {true, "-9", no_size + "; write an untyped allele as the missing-data character '?'"},
      {false, "13S", no_size},
      {false, "0", no_size + "; to read 0 as an untyped allele, declare MissingData='0' in the [Profile] section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.genotypic ? "genotypes, " : "haplotypes, ") + c.allele);
    zeltest::TempDir dir;
    write(dir.path() / "out.txt", "before\n");
    const auto r = run_project(dir, microsat_project(c.genotypic, "?", c.allele), "1");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("zelsumstat: the project file \"p.zep\" cannot be read: sample \"a\", ") +
                         (c.genotypic ? "individual" : "haplotype") + " \"a2\", locus 2: the allele \"" + c.allele +
                         "\" " + c.reason + "; the log is p.res/Zelmoran_log.txt\n");
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "before\n");
  }
  // The largest size, and 0 declared as the missing-data character, are read: sample a
  // holds two haplotypes, b one.
  for (const auto& [missing, allele] : {std::pair{"?", "2147483647"}, std::pair{"0", "0"}}) {
    SCOPED_TRACE(allele);
    zeltest::TempDir dir;
    const auto r = run_project(dir, microsat_project(false, missing, allele), "1", "0");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "2\t1\t\n");
  }
}

// A '#' starts a comment also between quotes: where that leaves a quote open, standard
// error names the line and its key. A quote closed before the '#', or an apostrophe
// inside double quotes, is no open quote.
TEST(ReadWarnings, CommentThatLeavesAQuoteOpenIsSaid) {
  const auto titled = [](const std::string& title) {
    std::string text = project(dna, pop1, pop2);
    return text.replace(text.find("Title=\"t\""), 9, title);
  };
  std::string name_cut = project(dna, pop1, pop2);
  name_cut.replace(name_cut.find("SampleName=\"pop2\""), 17, "SampleName=\"pop#2\"");
  const std::string cut = "zelsumstat: \"p.zep\": WARNING: line ";
  const std::string advice = " open (a name cannot hold '#')\n";
  struct Case {
    std::string project;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {titled("Title=\"run #3\""), 0,
       "zelsumstat: \"p.zep\": WARNING: invalid values were replaced: Title=\"run (read as \"\") (see the log)\n" +
           cut + "2 of p.zep: a '#' starts a comment, also between quotes, and leaves the quote of Title" + advice},
      {name_cut, 1,
       "zelsumstat: the project file \"p.zep\" cannot be read: SampleName=\"pop on line 16 cannot be read: its quote "
       "is not closed; the log is p.res/Zelmoran_log.txt\n" +
           cut + "16 of p.zep: a '#' starts a comment, also between quotes, and leaves the quote of SampleName" + advice},
      {titled("Title=\"run 3\" # \"the third"), 0, ""},
      {titled("Title=\"Bob's run\" # Bob's"), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project.substr(0, 40));
    zeltest::TempDir dir;
    const auto r = run_project(dir, c.project, "1");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
}

// What the reading changes in the data or leaves unread is said on standard error, not
// only in the log: a declared size that the data do not bear out, an entry of missing
// data only left out, lines of the samples section passed over.
TEST(ReadWarnings, ChangesToTheDataAreSaidOnStandardError) {
  const std::string genotypes =
      "[Profile]\n  Title=\"t\"\n  NbSamples=1\n  DataType=STANDARD\n  GenotypicData=1\n  GameticPhase=0\n"
      "  LocusSeparator=WHITESPACE\n  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"pop1\"\n"
      "    SampleSize=4\n    SampleData={\n      i1 1 A B\n           B B\n      i2 1 A A\n           B A\n"
      "      i3 1 ? ?\n           ? ?\n    }\n";
  struct Case {
    const char* what;
    std::string project;
    std::string said;  // each line after "zelsumstat: \"p.zep\": WARNING: "
  };
  const Case cases[] = {
      {"more gene copies than declared", project(dna, "      h1 3 ACGTACGT\n      h2 1 ACGAACGT\n", pop2),
       "sample \"pop1\": SampleSize=3, but the counts of its data add up to 4 gene copies: the sample has 4\n"},
      {"a sequence of missing data only", project(dna, "      h1 2 ACGTACGT\n      h2 1 ????????\n", pop2),
       "sample \"pop1\": haplotype \"h2\" holds only missing data and is left out (1 gene copy); the sample has "
       "2 gene copies\n"},
      // Its own reader never sees a block of another section among the samples.
      {"a distance matrix among the samples",
       project(dna, pop1 + "    }\n  [[DistanceMatrix]]\n    MatrixName=\"m\"\n    MatrixSize=2\n", pop2),
       "lines 16 to 18 of the [[Samples]] section (\"[[DistanceMatrix]]\" and what follows it) were not read: only "
       "samples are read there\n"},
      {"a sample fewer than NbSamples", with_nb_samples(project(dna, pop1, pop2), 3),
       "NbSamples=3, but 2 samples are listed: the project has 2\n"},
      {"a sample more than NbSamples, a structure after them",
       with_nb_samples(project(dna, pop1, pop2 + "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n"
                                                 "    Group={ \"pop1\" \"pop2\" }\n"),
                       1),
       "NbSamples=1, but 2 samples are listed: the project has 2\n"},
      {"an individual fewer, one of missing data only", genotypes,
       "sample \"pop1\": SampleSize=4, but 3 individuals are listed: the sample has 3\n"
       "zelsumstat: \"p.zep\": WARNING: sample \"pop1\": individual \"i3\" holds only missing data and is left out (2 gene "
       "copies); the sample has 4 gene copies\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zeltest::TempDir dir;
    const auto r = run_project(dir, c.project, "1");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "zelsumstat: \"p.zep\": WARNING: " + c.said);
  }
}
