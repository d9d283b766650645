/*
 * Checks the text a population writes for itself: its sample block in project format, the anchor
 * and menu link of its result page, and the lists of haplotypes shared between samples. The tests
 * build definitions and entries by hand, call the writer and compare the output, mostly byte by
 * byte, so spacing and order are part of what is fixed here. One test feeds the written block back
 * to the reader to tie the two formats together. The objects that a test uses without declaring
 * them, such as pop, list and line, come from the fixture.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/tri_mat.h"
#include "input/settings.h"
#include "output/xml_tag.h"
#include "population_fixture.h"

namespace {

using zeltest::PopulationTest;

// The list takes ownership and the caller gets a plain pointer, valid only as long as the list
// keeps the definition.
HaploDef* add_definition(Haplo_DB& list, const char* id, const char* text, int index = -1) {
  auto def = std::make_unique<HaploDef>();
  def->id = id;
  def->definition = text;
  def->index = index;
  // Taken before the move below, which leaves def null.
  HaploDef* added = def.get();
  list.haplotypes.add(std::move(def));
  return added;
}

// The entry only points to the definition, so one definition can serve several populations; def
// may be null.
void add_entry(Population& pop, HaploDef* def, int count) {
  pop.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{def, count}));
}

using SampleWriter = PopulationTest;

TEST_F(SampleWriter, HaplotypicBlockReadsBackWithTheSameData) {
  // Kept apart from the fixture's list, which the reader gets below, so the definitions read back
  // must come from the written text.
  Haplo_DB project_list;
  pop.name = "s1";
  pop.sample_size = 8;
  add_entry(pop, add_definition(project_list, "h1", "ACGT"), 5);
  add_entry(pop, add_definition(project_list, "h2", "ACGA"), 3);
  std::ostringstream os;
  os << pop;
  EXPECT_EQ(os.str(),
            "\t\tSampleName=\"s1\"\n"
            "\t\tSampleSize=8\n"
            "\t\tSampleData={\n"
            "              h1         5\tACGT\n"
            "              h2         3\tACGA\n"
            "\t\t}\n");

  std::istringstream is(os.str());
  // Skips the name, size and opening brace lines, since the reader starts at the first haplotype
  // row.
  for (int i = 0; i < 3; ++i) line.getline(is);
  Population back;
  back.name = "s1";
  back.sample_size = 8;
  ASSERT_EQ(back.New_read_gametic_data(is, list, 0, counter, line), 1);
  ASSERT_EQ(back.hapl_list.count(), 2);
  EXPECT_EQ(back.hapl_list[0]->count, 5);
  EXPECT_EQ(back.hapl_list[0]->def->definition, "ACGT");
  EXPECT_EQ(back.hapl_list[1]->count, 3);
  EXPECT_EQ(back.hapl_list[1]->def->id, "h2");
  // The counts add up to the declared size, 5 + 3 = 8.
  EXPECT_DOUBLE_EQ(back.sample_size, 8.0);
  EXPECT_FALSE(logged("WARNING"));
}

// An entry with a null definition still gets its row, with ERROR in the identifier column and
// nothing after the tab.
TEST_F(SampleWriter, EntryWithoutDefinition) {
  pop.name = "s";
  pop.sample_size = 1;
  add_entry(pop, nullptr, 1);
  std::ostringstream os;
  os << pop;
  EXPECT_NE(os.str().find("\t\tSampleData={\n           ERROR         1\t\n\t\t}\n"), std::string::npos);
}

TEST_F(SampleWriter, GenotypicBlockGivesIndividuals) {
  pop.name = "g";
  pop.profile.GenotypicData = 1;
  // The block gives 3, the whole part of 7 / 2, and not the 2.00 of its single individual.
  pop.sample_size = 7;
  auto p = std::make_unique<TPhenotype>(my_string("ind1"), 2.0);
  p->data1 = "ACGT";
  p->data2 = "ACGA";
  pop.phen_db.phenotypes.add(std::move(p));
  std::ostringstream os;
  os << pop;
  EXPECT_EQ(os.str(),
            "\t\tSampleName=\"g\"\n"
            "\t\tSampleSize=3\n"
            "\t\tSampleData={\n"
            "            ind1      2.00\tACGT\n"
            "                          \tACGA\n"
            "\t\t}\n");
  // The writer leaves its number format on the caller's stream, so numbers written to it later
  // also get two fixed decimals.
  EXPECT_TRUE(os.flags() & std::ios::fixed);
  EXPECT_EQ(os.precision(), 2);
}

// Without the genotypic flag, each non-empty data string becomes a row of its own. Identifiers are
// the sample name, blanks turned into underscores, plus a number that runs over the rows: y gives
// my_pop_2 and my_pop_3, both with its full count of 2.00. The names x and y are not written.
TEST_F(SampleWriter, PhenotypesOfHaplotypicDataGetNumberedIdentifiers) {
  pop.name = "my pop";
  pop.sample_size = 3;
  auto p = std::make_unique<TPhenotype>(my_string("x"), 1.0);
  p->data1 = "AC";
  auto q = std::make_unique<TPhenotype>(my_string("y"), 2.0);
  q->data1 = "AG";
  q->data2 = "TT";
  pop.phen_db.phenotypes.add(std::move(p));
  pop.phen_db.phenotypes.add(std::move(q));
  std::ostringstream os;
  os << pop;
  EXPECT_EQ(os.str(),
            "\t\tSampleName=\"my pop\"\n"
            "\t\tSampleSize=3\n"
            "\t\tSampleData={\n"
            "                      my_pop_1      1.00\tAC\n"
            "                      my_pop_2      2.00\tAG\n"
            "                      my_pop_3      2.00\tTT\n"
            "\t\t}\n");
}

// Sets up the run settings with a result page and a menu script in the log's temporary folder. The
// settings hold the address of result, so the stream has to be a member that lives through the
// test.
class AnchorTest : public PopulationTest {
 protected:
  AnchorTest() {
    www.RunTimeStamp = "13/12/26 at 04:33:12";
    www.ResultFileName = (log.dir().path() / "my project.htm").string();
    www.TreeScriptFileName = (log.dir().path() / "tree.js").string();
    result.open((log.dir().path() / "result.htm").string(), std::ios::out | std::ios::trunc);
    www.ResultStream = &result;
    pop.number = 3;
  }
  // xml_output outlives the test, so the value found at the start is put back for the tests that
  // follow.
  ~AnchorTest() override { xml_output = saved_xml_; }
  std::string tree() const { return zeltest::read_file(log.dir().path() / "tree.js"); }
  // Flushes first, because the file is read by its path and would lack what is still in the
  // stream's buffer.
  std::string written() {
    result.flush();
    return zeltest::read_file(log.dir().path() / "result.htm");
  }

  settings www;
  std::fstream result;

 private:
  // Initialized before the test body runs, hence before a test changes the flag.
  bool saved_xml_ = xml_output;
};

// The anchor joins the time stamp, without blanks and with underscores for slashes and colons, to
// the prefix and the population number 3. The link must carry the same anchor; it names the page
// without its folder and writes the blank as %20. Level 1 gives one tab and aux1.
TEST_F(AnchorTest, HtmlAnchorAndTreeLink) {
  xml_output = false;
  pop.name = "Sample A";
  pop.write_anchor_and_link(1, www, "samp");
  EXPECT_EQ(written(), "<A NAME=\"13_12_26at04_33_12_samp3\"></A>\n");
  EXPECT_EQ(tree(), "\tinsDoc(aux1, gLnk(\"R\", \"Sample A\", \"my%20project.htm#13_12_26at04_33_12_samp3\"))\n");
}

// In XML mode the anchor carries an id equal to its name. The sample name goes into a script
// string, where a raw closing script tag would end the script early, so its angle brackets must
// come out as entities.
TEST_F(AnchorTest, XmlAnchorAndNamesThatCannotBreakThePage) {
  xml_output = true;
  pop.name = "a</script><b>\"'\\";
  pop.write_anchor_and_link(2, www, "group");
  EXPECT_NE(written().find(" <A NAME=\"13_12_26at04_33_12_group3\" id=\"13_12_26at04_33_12_group3\"></A> "), std::string::npos);
  const std::string menu = tree();
  EXPECT_EQ(menu.find("</script>"), std::string::npos);
  EXPECT_EQ(menu.find("<b>"), std::string::npos);
  EXPECT_NE(menu.find("\t\tinsDoc(aux2, gLnk(\"R\", \"a&lt;/script&gt;&lt;b&gt;"), std::string::npos);
}

using SharedHaplotypes = PopulationTest;

TEST_F(SharedHaplotypes, PairsAtDistanceZero) {
  TriMat d(3);
  d(1, 0) = 0.0;
  d(2, 0) = 1.0;
  d(2, 1) = 1.0;
  HaploDef* h0 = add_definition(list, "h0", "A", 0);
  HaploDef* h1 = add_definition(list, "h1", "B", 1);
  HaploDef* h2 = add_definition(list, "h2", "C", 2);
  Population a;
  // The angle brackets show that sample names are written as entities.
  a.name = "A<1>";
  add_entry(a, h0, 1);
  add_entry(a, h1, 1);
  Population b;
  b.name = "B";
  add_entry(b, h1, 1);
  add_entry(b, h2, 1);

  const auto same = [&d](int x, int y) { return d(x, y) == 0.0; };
  std::ostringstream self;
  // Within one sample a pair is written once and no haplotype is paired with itself, so only h0 =
  // h1 appears.
  EXPECT_EQ(a.print_shared_haplotypes(a, self, same), 1);
  EXPECT_EQ(self.str(), "\n   Haplotypes shared between \"A&lt;1&gt;\" and \"A&lt;1&gt;\":\n\t\th0 = h1\n");

  std::ostringstream pair;
  // Between two samples a haplotype present in both does count, which adds h1 = h1.
  a.print_shared_haplotypes(b, pair, same);
  EXPECT_EQ(pair.str(), "\n   Haplotypes shared between \"A&lt;1&gt;\" and \"B\":\n\t\th0 = h1\n\t\th1 = h1\n");

  // Without a shared pair, not even the title line is written.
  std::ostringstream none;
  Population c;
  add_entry(c, h2, 1);
  c.print_shared_haplotypes(c, none, same);
  b.print_shared_haplotypes(Population(), none, same);
  EXPECT_EQ(none.str(), "");
}

// Given the classes of the definitions, each class is one line: within a sample its
// members when it has two or more, between samples its members in each (the pairs of the
// class relation, written once per class); a definition outside the classes shares
// nothing.
TEST_F(SharedHaplotypes, EachClassOnceWithItsMembers) {
  std::vector<HaploDef*> defs;
  for (int k = 0; k < 6; ++k)
    defs.push_back(add_definition(list, ("h" + std::to_string(k)).c_str(), "A", k));
  // Indexed by definition: h0, h2 and h5 have class 0, h1 and h4 class 1, h3 class 3.
  const std::vector<int> classes = {0, 1, 0, 3, 1, 0};
  // Index 9 is past the six classes, so h5 drops out although position 5 holds class 0.
  defs[5]->index = 9;  // outside the classes
  Population a;
  a.name = "A";
  // Entries are added out of index order because the output follows the sample: classes by their
  // first member in the first sample, members by their place in their own sample.
  for (int k : {2, 1, 0, 4, 5, 3}) add_entry(a, defs[static_cast<std::size_t>(k)], 1);
  Population b;
  b.name = "B";
  for (int k : {4, 0, 3, 5, 2}) add_entry(b, defs[static_cast<std::size_t>(k)], 1);

  std::ostringstream self;
  EXPECT_EQ(a.print_shared_haplotypes(a, self, classes), 1);
  EXPECT_EQ(self.str(), "\n   Haplotypes shared between \"A\" and \"A\":\n\t\th2 = h0\n\t\th1 = h4\n");
  std::ostringstream pair;
  a.print_shared_haplotypes(b, pair, classes);
  EXPECT_EQ(pair.str(),
            "\n   Haplotypes shared between \"A\" and \"B\":\n\t\th2, h0 = h0, h2\n\t\th1, h4 = h4\n\t\th3 = h3\n");
  // Swapping the samples swaps the sides and also reorders the lines, as h4 comes first in B.
  std::ostringstream other_way;
  b.print_shared_haplotypes(a, other_way, classes);
  EXPECT_EQ(other_way.str(),
            "\n   Haplotypes shared between \"B\" and \"A\":\n\t\th4 = h1, h4\n\t\th0, h2 = h2, h0\n\t\th3 = h3\n");

  // h3 is alone in its class here and h5 has none, so nothing is written.
  std::ostringstream none;
  Population c;
  add_entry(c, defs[3], 1);
  add_entry(c, defs[5], 1);
  c.print_shared_haplotypes(c, none, classes);
  b.print_shared_haplotypes(Population(), none, classes);
  EXPECT_EQ(none.str(), "");
}

}  // namespace
