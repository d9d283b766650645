/*
 * Feeds project text to the readers of the samples and of [[Structure]], then checks the groups
 * that result, the line where reading stops and the log. Tests built on read_sections get 1 for an
 * accepted text and 0 for a refused one, and find the outcome in own_samples and own_structure.
 * Groups hold pointers to the samples' own Population objects, so the samples come first in the
 * text and have to outlive the groups. The last two tests build structures by hand to check
 * copying, membership and writing without the reader.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "datatypes/popul_dna.h"
#include "samples/samples_fixture.h"

namespace {

using zeltest::sample_block;
using zeltest::SamplesTest;
using StructureReader = SamplesTest;

// The blocks of three DNA samples "a", "b", "c", as a section read after its header line.
std::string three_sample_blocks() {
  return sample_block("a", "h1 1 A\n") + sample_block("b", "h2 1 C\n") + sample_block("c", "h3 1 G\n");
}

// The three samples, then the header of a [[Structure]].
std::string three_samples() { return three_sample_blocks() + "[[Structure]]\n"; }

ProfileSettings three_sample_profile() {
  ProfileSettings p;
  p.NbSamples = 3;
  return p;
}

// Every name is followed by ';', so the result shows the order of the members as well as their
// number; an empty group gives an empty string. g has to be a valid group index, as it is not
// checked.
std::string group_names(Structure& s, int g) {
  std::string names;
  for (long k = 0; k < s.groups[static_cast<std::size_t>(g)]->count(); ++k)
    names += (*s.groups[static_cast<std::size_t>(g)])[k]->name.str() + ";";
  return names;
}

TEST_F(StructureReader, GroupsOnOneLineAndOverSeveralLines) {
  data_type_code = DNA;
  // The second group opens its brace on the line after "Group=", and the quoted x stands behind
  // '#', so it is a comment and no member. No sample is called x: reading it as a name would
  // refuse the section.
  ASSERT_EQ(read_sections(three_samples() + "StructureName=\"two groups\"\nNbGroups=2\n"
                                            "Group= { \"a\" \"c\" }\n"
                                            "Group=\n{ \"b\" # a comment \"x\"\n}\n",
                          three_sample_profile()),
            1)
      << text();
  Structure& s = own_structure;
  EXPECT_EQ(s.name, "two groups");
  ASSERT_EQ(s.nb_groups, 2);
  EXPECT_EQ(group_names(s, 0), "a;c;");
  EXPECT_EQ(group_names(s, 1), "b;");
  EXPECT_EQ(s.group_sizes, (std::vector<int>{2, 1}));
  EXPECT_EQ(s.nb_grouped_samples, 3);
  EXPECT_EQ(s.profile.NbSamples, 3);
  // Group members are the samples' own objects.
  EXPECT_EQ((*s.groups[0])[1], own_samples.populations[2]);
  // Sample b is in the second group only, so the search has to go past the first.
  EXPECT_EQ(s.contains(own_samples.populations[1]), 1);
  EXPECT_EQ(s.contains(nullptr), 0);
}

TEST_F(StructureReader, WrittenStructureReadsBackToTheSameGroups) {
  data_type_code = DNA;
  // "c" is put before "a" on purpose: members keep the order of the text, not that of the samples.
  ASSERT_EQ(read_sections(three_samples() + "StructureName=\"s\"\nNbGroups=2\nGroup={\"c\"\n\"a\"}\nGroup={\"b\"}\n",
                          three_sample_profile()),
            1);
  std::ostringstream written;
  own_structure.write(written);
  EXPECT_EQ(written.str(),
            "\n\t[[Structure]]\n\n\t\tStructureName = \"s\"\n\t\tNbGroups = 2\n"
            "\t#Group1\n\t\tGroup={\n\t\t\"c\"\n\t\t\"a\"\n\t\t}\n\n"
            "\t#Group2\n\t\tGroup={\n\t\t\"b\"\n\t\t}\n\n");
  Structure first;
  first = own_structure;
  // The written text brings its own [[Structure]] header, so only the sample blocks go before it.
  // Its "#Group1" lines are comments to the reader.
  ASSERT_EQ(read_sections(three_sample_blocks() + written.str(), three_sample_profile()), 1) << text();
  EXPECT_EQ(group_names(own_structure, 0), "c;a;");
  EXPECT_EQ(group_names(own_structure, 1), "b;");
}

// Names as users write them: quoted in either quotes or bare, separated by blanks,
// commas or semicolons, on the Group line or on lines of their own.
TEST_F(StructureReader, EveryNameOfAGroupIsRead) {
  data_type_code = DNA;
  // The expected names follow the order in the text. A comma before the closing brace, as in the
  // last case, adds no empty name.
  const struct {
    const char* group;
    const char* names;
  } cases[] = {
      {"Group={ a c b }\n", "a;c;b;"},
      {"Group={ \"a\", \"c\" }\n", "a;c;"},
      {"Group={ 'a' 'c' }\n", "a;c;"},
      {"Group={\"a\";c,'b'}\n", "a;c;b;"},
      {"Group={\n  \"a\"\n  c\n}\n", "a;c;"},
      {"Group={ \"a\",\n  \"c\", }\n", "a;c;"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(read_sections(three_samples() + "NbGroups=1\n" + c.group, three_sample_profile()), 1)
        << c.group << text();
    EXPECT_EQ(group_names(own_structure, 0), c.names) << c.group;
  }
}

// A repeated sample name is renamed to one that no sample bears, also one read after
// it; a group that names the repeated name cannot say which sample it means.
TEST_F(StructureReader, ARepeatedSampleNameIsNoGroupMember) {
  data_type_code = DNA;
  const std::string samples = sample_block("a", "h1 1 A\n") + sample_block("b", "h2 1 C\n") +
                              sample_block("a", "h3 1 G\n") + sample_block("a0", "h4 1 T\n") + "[[Structure]]\n";
  ProfileSettings four;
  four.NbSamples = 4;
  // The third sample repeats "a". It cannot become "a0", because the fourth sample bears that name
  // although it is read later, so it ends up as "a01".
  ASSERT_EQ(read_sections(samples + "NbGroups=2\nGroup={ \"a0\" \"b\" }\nGroup={ \"a01\" }\n", four), 1) << text();
  EXPECT_EQ(own_samples.populations[2]->name, "a01");
  EXPECT_EQ(own_samples.populations[3]->name, "a0");
  // The sample written "a0" is the group's, not the one renamed.
  EXPECT_EQ((*own_structure.groups[0])[0], own_samples.populations[3]);
  // A group can refer to a renamed sample by its new name, which stands nowhere in the [Samples]
  // text.
  EXPECT_EQ((*own_structure.groups[1])[0], own_samples.populations[2]);
  EXPECT_TRUE(logged("WARNING: sample #3 is named \"a\", as sample #1 is: it is renamed \"a01\"\n")) << text();

  ASSERT_EQ(read_sections(samples + "NbGroups=1\nGroup={ \"b\" \"a\" }\n", four), 0);
  EXPECT_TRUE(logged("\tError: Sample \"a\" of group #1 on line 19 is the name of more than one sample: give each "
                     "sample a name of its own\n"))
      << text();
}

TEST_F(StructureReader, EndsAtMantelOrAtAnExtraGroup) {
  data_type_code = DNA;
  // NbGroups = 2 with a third definition: its line ends the section.
  ASSERT_EQ(read_sections(three_samples() + "NbGroups=2\nGroup={\"a\"}\nGroup={\"b\"}\nGroup={\"c\"}\nafter\n",
                          three_sample_profile()),
            1);
  // The reader leaves the line that ended the section in the fixture's line; "after" has not been
  // read. Sample c stays outside the groups, hence 2 grouped samples.
  EXPECT_EQ(line, "Group={\"c\"}");
  EXPECT_EQ(own_structure.nb_grouped_samples, 2);
  // Fewer groups than announced before [MANTEL]: not compared there.
  ASSERT_EQ(read_sections(three_samples() + "NbGroups=3\nGroup={\"a\"}\nGroup={\"b\"\n[Mantel] # x\n",
                          three_sample_profile()),
            1);
  // The comment is cut off but the blank before '#' stays. This line also ends the second group,
  // which has no closing brace. The same shortage of groups at the end of the text is an error, as
  // the NbGroups=3 case of the next test shows.
  EXPECT_EQ(line, "[Mantel] ");
}

// A section to append to the three samples, with two pieces of text that its log must contain: the
// message about the line or group, and the error report or the end of it.
struct FailCase {
  const char* section;
  const char* log_text;
  const char* report;
};

TEST_F(StructureReader, SectionsThatCannotBeRead) {
  data_type_code = DNA;
  const FailCase cases[] = {
      {"NbGroups=1\nGroup={\"a\" \"d\"}\n",
       "\tError: Sample \"d\" defined in Group #1 on line 15 has not been defined in the [Samples] section.\n"
       "\tAborting reading project.\n",
       "#[ERROR # 1] from function \"Structure::NewReadStructure\" : unknown sample name"},
      {"NbGroups=1\nGroup={\"A\"}\n", "Sample \"A\" defined in Group #1", ": unknown sample name"},
      {"NbGroups=2\nGroup={\"a\"}\nGroup={\n\"b\"\n\"b\"}\n",
       "\tError: Sample \"b\" defined in Group #2 on line 18 has been alredy included in group #2.\n"
       "\tAborting reading project.\n",
       "\"Structure::NewReadStructure\" : sample included twice in a group"},
      {"NbGroups=2\nGroup={\"a\"}\nGroup={\"a\"}\n", "has been alredy included in group #1.\n",
       ": sample included twice in a group"},
      {"NbGroups=1\nGroup={ }\n",
       "\t\tError while exploring structure of Group # 1. It does not contain any population sample\n"
       "\t\t\tCheck your [[Structure]] section, for unquoted sample names\n\t\tAborting reading project.\n",
       "\"Structure::NewReadStructure\" : group does not contain any population sample"},
      // A text that is no name is refused with its line, never passed over.
      {"NbGroups=1\nGroup={ \"a\" \"c }\n",
       "\tError: Group #1 on line 15: \"c } is no sample name (its quote is not closed)\n",
       ": unknown sample name"},
      {"NbGroups=1\nGroup={\n\"a\"x \"c\"\n}\n",
       "\tError: Group #1 on line 16: \"a\"x is no sample name (text follows its closing quote with no blank, "
       "comma or semicolon between)\n",
       ": unknown sample name"},
      {"NbGroups=1\nGroup={ a'c }\n", "\tError: Group #1 on line 15: a'c is no sample name (a quote or a brace "
       "stands in it)\n", ": unknown sample name"},
      {"NbGroups=2\nGroup={ \"a\" } \"b\"\nGroup={ \"c\" }\n",
       "\tError: Group #1 on line 15: \"b\" is no sample name (it follows the '}' that closes the group)\n",
       ": unknown sample name"},
      {"NbGroups=1\nGroup={ \"a\" { \"b\" }\n",
       "\tError: Group #1 on line 15: { is no sample name (the group is opened already)\n", ": unknown sample name"},
      // A word after the number is no part of it: the groups would be read as none.
      {"NbGroups=2 groups\nGroup={\"a\"}\nGroup={\"b\"}\n",
       "\tError: NbGroups=2 groups on line 14 is not a number of groups\n",
       "#[ERROR # 1] from function \"Structure::NewReadStructure\" : invalid value assigned to \"NbGroups\""},
      {"Group={\"a\"}\nNbGroups=1\n",
       "\tError: Unexpected \"Group\" section found on line 14. Expected number of group is zero. Check that "
       "\"NbGroups\" has been previously defined. Aborting reading project.\n",
       "\"Structure::NewReadStructure\" : unknown number of groups"},
      {"NbGroups=3\nGroup={\"a\"}\nGroup={\"b\"}\n",
       "\tInvalid number of groups defined. 3were expected, while 2 have been found!\n"
       "\tCheck your [[Structure]] section, for missing group or unquoted sample names\n\tAborting reading project.\n",
       "#[ERROR # 1] from function \"Structure::NewReadStructure\" : invalid value assigned to \"NbGroups\""},
      {"NbGroups=1\nGroup= \"a\"\n\"b\"\n}\n",
       "\tError: Missing opening brace in Group #1. Aborting reading project\n",
       "\"Structure::NewReadStructure\" : missing opening brace for group definition"},
      // Numbers of groups that no group array of this structure can hold.
      {"NbGroups=0\nGroup={\"a\"}\n",
       "\tError: Invalid number of groups (0) on line 14: between 1 and the number of samples (3) expected.",
       ": invalid value assigned to \"NbGroups\""},
      {"NbGroups=-2\n", "Invalid number of groups (-2)", ": invalid value assigned to \"NbGroups\""},
      {"NbGroups=1e12\n", "Invalid number of groups (1e+12)", ": invalid value assigned to \"NbGroups\""},
      {"NbGroups=4\n", "Invalid number of groups (4)", ": invalid value assigned to \"NbGroups\""},
      {"NbGroups=1\nGroup={\"a\"}\nNbGroups=3\nGroup={\"b\"}\n",
       "\tError: \"NbGroups\" defined on line 16 after the first group definition. Aborting reading project.\n",
       ": invalid value assigned to \"NbGroups\""},
  };
  for (const FailCase& c : cases) {
    // A capture for each case, so that a message logged by an earlier case cannot satisfy the
    // checks of this one.
    zeltest::LogCapture own;
    EXPECT_EQ(read_sections(three_samples() + c.section, three_sample_profile()), 0) << c.section;
    const std::string t = own.text();
    EXPECT_NE(t.find(c.log_text), std::string::npos) << c.section << "\n" << t;
    EXPECT_NE(t.find(c.report), std::string::npos) << c.section << "\n" << t;
  }
}

// A bad structure name stops the reading without making the project fail: the result is 1, with a
// warning in the log and no groups.
TEST_F(StructureReader, ExternalOrUnreadableNameEndsTheSectionBeforeItsGroups) {
  data_type_code = DNA;
  const FailCase cases[] = {
      {"StructureName=EXTERN \"s.txt\"\nNbGroups=1\nGroup={\"a\"}\n",
       "\tWarning: External definition of the GENETIC STRUCTURE is not possible anymore.\n"
       "\tPlease incorporate it into the project. Skipping reading of the Genetic structure.\n",
       "\"Structure::NewReadStructure()\" : External definition of the \"Genetic Structure\" is not supported"},
      {"StructureName=noquote\nNbGroups=1\nGroup={\"a\"}\n",
       "\tWarning: Bad value assigned to StructureName on line 14\n",
       "\"Structure::NewReadStructure\" : invalid value assigned to \"StructureName\""},
  };
  for (const FailCase& c : cases) {
    zeltest::LogCapture own;
    // No group announced, none read: the end check accepts the section.
    EXPECT_EQ(read_sections(three_samples() + c.section, three_sample_profile()), 1) << c.section;
    // The text does say NbGroups=1, but that line comes after the bad name and is not taken in.
    // Zero groups expected and zero found agree.
    EXPECT_EQ(own_structure.nb_groups, 0);
    const std::string t = own.text();
    EXPECT_NE(t.find(c.log_text), std::string::npos) << c.section << "\n" << t;
    EXPECT_NE(t.find(c.report), std::string::npos) << c.section << "\n" << t;
  }
}

TEST_F(StructureReader, ObsoleteKeywordsOnlyLog) {
  data_type_code = DNA;
  // The obsolete keywords come first, so the group can only be read if the reader carries on after
  // them.
  ASSERT_EQ(read_sections(three_samples() + "DistMatLabel=\"x\"\nIndividualLevel=1\nNbGroups=1\nGroup={\"a\"}\n",
                          three_sample_profile()),
            1);
  EXPECT_TRUE(logged("\tWarning: Keyword \"DistMatLabel\" is obsolete. Skipping keyword.\n"
                     "\tWarning: Keyword \"IndividualLevel\" defined on line 15 is obsolete. Activation of this "
                     "option is now made with IncludeIndividualLevel in the settings file zel_run.zes.\n"))
      << text();
}

// Reads a whole project file, so the result is in structure() and not in own_structure, and the
// test does not set data_type_code itself.
TEST_F(StructureReader, ThroughTheProjectReader) {
  ASSERT_EQ(read_path(zeltest::input_data("full_dna.zep")), 1) << text();
  EXPECT_EQ(structure().name, "one group");
  ASSERT_EQ(structure().nb_groups, 1);
  EXPECT_EQ(group_names(structure(), 0), "pop1;pop2;");
}

TEST(Structure, CopyPointsAtTheSameSamplesAndNeverOwnsThem) {
  PopulDNA a(Population{}), b(Population{});
  a.name = "a";
  b.name = "b";
  Structure source;
  source.nb_groups = 2;
  // Filled by hand, these fields have to agree with each other and with the lists pushed below:
  // two groups of one sample, two samples in all.
  source.group_sizes = {1, 1};
  source.nb_grouped_samples = 2;
  for (Population* p : {static_cast<Population*>(&a), static_cast<Population*>(&b)}) {
    // The last argument makes the list a non-owner. The samples are local variables here, and a
    // list that deleted them would be undefined behaviour.
    source.groups.push_back(std::make_unique<PopulationList>(Structure::group_capacity, Structure::group_step, false));
    source.groups.back()->push_back(p);
  }
  {
    Structure copy;
    copy = source;
    ASSERT_EQ(copy.nb_groups, 2);
    EXPECT_EQ((*copy.groups[1])[0], &b);
    // The copy's lists must not own their samples either, or leaving this block would destroy a
    // and b while source still points at them.
    EXPECT_EQ(copy.groups[1]->owns, 0);
    EXPECT_EQ(copy.groups[1]->capacity(), 11);
    EXPECT_EQ(copy.contains(&a), 1);
    Structure same_shape;
    same_shape = copy;  // into a structure with the same number of groups
    // Now same_shape already holds two groups, so this assignment has to replace them instead of
    // filling an empty structure.
    same_shape = copy;
    EXPECT_EQ((*same_shape.groups[0])[0], &a);
  }
  // The copies are gone; the samples they listed are still usable.
  EXPECT_EQ(a.name, "a");
  EXPECT_EQ(source.contains(&b), 1);
  // Emptying the structure drops the groups and the count together, so contains no longer finds a
  // sample that it found just before.
  source.flush_groups();
  EXPECT_EQ(source.nb_groups, 0);
  EXPECT_EQ(source.contains(&a), 0);
}

TEST(Structure, WriterAndAmovaBanner) {
  Structure empty;
  std::ostringstream none;
  // Without groups nothing is written, not even the [[Structure]] header.
  empty.write(none);
  EXPECT_EQ(none.str(), "");

  PopulDNA a(Population{});
  a.name = "pop a";
  Structure s;
  s.name = "st";
  s.nb_groups = 1;
  s.group_sizes = {1};
  s.groups.push_back(std::make_unique<PopulationList>(Structure::group_capacity, Structure::group_step, false));
  s.groups[0]->push_back(&a);
  std::ostringstream os;
  s.print_amova_header(os);
  const std::string rule(65, '=');
  // As long as the title "Genetic structure to test :", which has 27 characters. Between the
  // dashed lines comes the same block that write() produces, with the name in quotes so that the
  // blank in "pop a" does not split it.
  const std::string dashes(27, '-');
  EXPECT_EQ(os.str(), "\n" + rule + "\n  AMOVA ANALYSIS\n" + rule + "\n\n\n" + dashes +
                          "\nGenetic structure to test :\n" + dashes + "\n\nNo. of Groups = 1\n\n" +
                          "\n\t[[Structure]]\n\n\t\tStructureName = \"st\"\n\t\tNbGroups = 1\n"
                          "\t#Group1\n\t\tGroup={\n\t\t\"pop a\"\n\t\t}\n\n" +
                          dashes + "\n\n");
}

}  // namespace
