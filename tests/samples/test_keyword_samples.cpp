/*
 * Feeds complete project texts to the project reader and checks what the sample and structure
 * sections turn into, or why they are refused. profile() and sample() build the text piece by
 * piece, and open_text() reads it and gives 1 when it is accepted and 0 when it is not. The tests
 * then look at the populations, the shared haplotype list and the groups held by the project, or
 * search the log for a message. The log keeps growing over the readings of one test, so the tables
 * of faults search only the part that each reading added.
 */
#include <gtest/gtest.h>

#include <string>

#include "popdata/slot_access.h"
#include "project/project_reader_fixture.h"

namespace {

using zeltest::write_text;
using KeywordSamples = zeltest::ProjectReaderTest;

// Ends with the samples section open, so that blocks from sample() can be appended directly.
// `extra` goes in before [Data], while profile keys are still accepted. `samples` is only the
// declared number: declaring 2 and appending one block is a fault tested below.
std::string profile(int samples, const std::string& extra = "") {
  return "[Profile]\n NbSamples=" + std::to_string(samples) + "\n DataType=DNA\n LocusSeparator=NONE\n" + extra +
         "[Data]\n [[Samples]]\n";
}

// The name comes first because a sample must begin with it, so `keys` can only follow it. `data`
// has to end its own last line, or the closing brace would land on that line.
std::string sample(const std::string& name, const std::string& data, const std::string& keys = "") {
  return "  SampleName=\"" + name + "\"\n" + keys + "  SampleData={\n" + data + "  }\n";
}

// `i` counts from 0 and the slot is dereferenced unchecked, so a test has to establish first that
// the project holds that many populations.
Population& pop(Project& p, long i) { return *slot_at(p.samples->populations, i); }

TEST_F(KeywordSamples, SampleKeysAndHaplotypicData) {
  // The file has to exist before open_text(), which resolves the bare name after EXTERN to this
  // directory. Its last entry also lacks a line end, so the end of the file has to finish it.
  write_text(log.dir().path() / "ext.txt", "h1 2\n# no closing brace in an external file\nh2 1 ACGA");
  // A haplotype is defined once and may then be named by its id alone: h1 and h3 get their bases
  // in the first sample and have none in the later ones. The last sample closes its brace on the
  // line of an entry instead of on a line of its own.
  const std::string text =
      profile(4) +
      sample("pop", "   h1 3 ACGT\n   h2 1 ACGA   # two\n   h3 0 TTTT\n", "  SampleSize=4\n  SampleLocation= (-0.5, -46.25)\n") +
      sample("pop", "   h1 2\n   h2 1 ACGA\n", "  SampleSize=10\n") +
      "  SampleName=\"ext\"\n  SampleSize=3\n  SampleData= EXTERN \"ext.txt\"\n" +
      sample("rel", "   h1 0.5\n   h3 0.49 }\n", "  Frequency=REL\n  SampleSize=10\n");
  // The local `text` hides the fixture's text(), hence the `this->`.
  ASSERT_EQ(open_text(text), 1) << this->text();
  Project& p = *project;
  ASSERT_EQ(p.samples->population_count(), 4);
  EXPECT_DOUBLE_EQ(pop(p, 0).location_x, -0.5);
  EXPECT_DOUBLE_EQ(pop(p, 0).location_y, -46.25);
  EXPECT_EQ(pop(p, 0).sample_size, 4.0);
  EXPECT_EQ(pop(p, 0).hapl_list.count(), 2);  // a count of 0 enters no entry
  EXPECT_EQ(pop(p, 1).name, "pop0");          // a repeated name is made unique
  EXPECT_TRUE(logged("\"Samples::Read()\" : two samples have the same name: renaming second sample"));
  EXPECT_EQ(pop(p, 1).sample_size, 3.0);  // the counts win over the declared size
  EXPECT_TRUE(logged("\"Population::read_gametic_data() (SampleSize=10; Sum. Freq.=3)\""));
  // Giving h2 the same bases again in another sample is only reported, and the reading goes on.
  EXPECT_TRUE(logged("from function \"Population::read_gametic_data(),  h2 : \" : data already defined"));
  // An external block ends with its file and gets its size from its counts too.
  EXPECT_EQ(pop(p, 2).sample_size, 3.0);
  EXPECT_DOUBLE_EQ(pop(p, 2).inv_sample_size, 1.0 / 3.0);
  EXPECT_TRUE(logged("\"Samples::Read()\" : reading sample data in external file"));
  // Relative frequencies: 0.5 and 0.49 of 10 give 5 and 5.
  EXPECT_EQ(pop(p, 3).sample_size, 10.0);
  // Entry 1 is h3: 0.49 of 10 is 4.9, which becomes 5. The sum of 0.99 is logged without refusing
  // the sample.
  EXPECT_EQ(pop(p, 3).hapl_list[1]->count, 5);
  EXPECT_TRUE(logged("\"Population::read_gametic_data() sum of Relative frequencies=0.990000\""));
  // h1, h2 and h3, each once however many samples name them. h3 is entered with its definition
  // even though its count in the first sample is 0.
  EXPECT_EQ(p.haplo_db.haplotypes.count(), 3);
  EXPECT_EQ(p.haplo_db.haplotypes[2]->definition, "TTTT");
}

TEST_F(KeywordSamples, SampleFaults) {
  struct Case {
    std::string text;
    const char* message;
  };
  // The texts differ from an accepted one by a single fault. A second h1 inside one sample is
  // refused, unlike a definition repeated in another sample. With GenotypicData=1 an individual
  // takes two lines, so the last case stops after the first of them, and a count of 0, accepted
  // for haplotypes, is refused.
  const Case cases[] = {
      {profile(2) + sample("a", "h1 1 ACGT\n"), "\"Samples::Read()\" : invalid value assigned to \"SampleName\""},
      {profile(1) + "  SampleSize=3\n" + sample("a", "h1 1 ACGT\n"), "section [Samples] must begin with \"SampleName\""},
      {profile(1) + "  SampleName=\"a\"\n  SampleName=\"b\"\n", "\"Samples::Read()\" : invalid keyword in section [Samples]"},
      {profile(1) + sample("a", "h1 1\n"), "\"Population::read_gametic_data() (Hapl h1)\" : missing haplotype definition"},
      {profile(1) + sample("a", "h1 2x ACGT\n"), "\"Population::read_gametic_data()\" : unable to read haplotype frequency"},
      {profile(1) + sample("a", "h1 1 ACGT\nh1 1 ACGA\n"), "\"Population::read_gametic_data()\" : haplotype already defined"},
      {profile(1) + "  SampleName=\"a\"\n  SampleData= EXTERN\n", "\"Samples::Read()\" : unable to read sample data"},
      {profile(1) + "  SampleName=\"a\"\n  SampleData= EXTERN \"none.txt\"\n", "unable to open external sample data file"},
      {profile(1) + "  SampleName=\"a\"\n  SampleData={\n h1 1 ACGT\n", "\"Population::read_gametic_data()\" : unable to read haplotype id"},
      {profile(1, " GenotypicData=1\n") + sample("a", "i1 0 AC\n AC\n"), "unable to read genotype frequency"},
      {profile(1, " GenotypicData=1\n") + sample("a", "i1 1 AC\n"), "\"Population::read_genotypic_data()\" : unable to read genotype data"},
  };
  for (const Case& c : cases) {
    // Marks the end of the log so far, so that a message left by an earlier case cannot satisfy
    // this one.
    const std::size_t before = text().size();
    EXPECT_EQ(open_text(c.text), 0) << c.text;
    const std::string added = text().substr(before);
    EXPECT_NE(added.find(c.message), std::string::npos) << c.text << "\n" << added;
  }
}

TEST_F(KeywordSamples, StructureGroups) {
  const std::string samples = profile(3) + sample("a", "h1 1 ACGT\n") + sample("b", "h1 1\n") + sample("c", "h1 1\n");
  // One group stands on a single line and the other over several, with names both quoted and bare
  // and a remark between them, since all of these forms have to be read.
  ASSERT_EQ(open_text(samples + " [[Structure]]\n  StructureName=\"s\"\n  NbGroups=2\n  Group={ \"a\" \"b\" }\n"
                                "  Group={\n   \"b\" # again\n   c\n  }\n"),
            1)
      << text();
  const Structure& st = *project->structure;
  EXPECT_EQ(st.name, "s");
  EXPECT_EQ(st.nb_groups, 2);
  EXPECT_EQ(st.group_sizes[1], 2);  // a sample may stand in two groups here
  // Group sizes are added up, 2 + 2 = 4, so "b" counts twice although there are only three
  // samples.
  EXPECT_EQ(st.nb_grouped_samples, 4);

  struct Case {
    std::string structure;
    const char* message;
  };
  // NbGroups lies between 1 and the number of samples and comes before the first group.
  const Case cases[] = {
      {"NbGroups=0\n", "\"Structure::read_id_content()\" : invalid value assigned to \"NbGroups\""},
      {"NbGroups=4\nGroup={ \"a\" }\n", "\"Structure::read_id_content()\" : invalid value assigned to \"NbGroups\""},
      {"NbGroups=1001\n", "\"Structure::read_id_content()\" : invalid value assigned to \"NbGroups\""},
      {"NbGroups=1\nGroup={ \"a\" }\nNbGroups=1\n", "\"Structure::read_id_content()\" : invalid value assigned"},
      {"Group={ \"a\" }\n", "unknown number of groups"},
      {"NbGroups=2\nGroup={ \"a\" }\n", "\"Structure::explore_content()\" : invalid value assigned to \"NbGroups\""},
      {"NbGroups=1\nGroup={ \"a\" }\nGroup={ \"b\" }\n", "too many groups defined in [Structure]"},
      {"NbGroups=1\nGroup={ \"x\" }\n", "\"Structure::read_id_content() (\"x\")\" : unknown sample name"},
      {"NbGroups=1\nGroup={ \"a\" b c\n", "\"Structure::read_id_content() (group#1)\" : missing closing brace"},
      {"Colour=red\n", "\"Structure::open()\" : invalid keyword in section [Structure]"},
  };
  for (const Case& c : cases) {
    const std::size_t before = text().size();
    EXPECT_EQ(open_text(samples + " [[Structure]]\n" + c.structure), 0) << c.structure;
    const std::string added = text().substr(before);
    EXPECT_NE(added.find(c.message), std::string::npos) << c.structure << "\n" << added;
  }
  // A name that two samples bear cannot say which one is meant, though the second is
  // renamed.
  const std::size_t before = text().size();
  EXPECT_EQ(open_text(profile(2) + sample("a", "h1 1 ACGT\n") + sample("a", "h1 1\n") +
                      " [[Structure]]\n  NbGroups=1\n  Group={ \"a\" }\n"),
            0);
  EXPECT_NE(text().substr(before).find("\"Structure::read_id_content() (\"a\")\" : unknown sample name"),
            std::string::npos)
      << text().substr(before);
}

}  // namespace
