/*
 * Checks the writers that build a simulated project file piece by piece: first the exact text of
 * each fragment, then a whole project put together from them and read back through the reader
 * fixture. Order matters when assembling: one profile, then for each sample a head, its data rows
 * and the end of the data.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "input/simulated_project_text.h"
#include "project/project_reader_fixture.h"

namespace {

using zeltest::ProjectReaderTest;

TEST(SimulatedProjectText, Fragments) {
  std::ostringstream plain;
  write_simulated_profile(3, MICROSAT, plain);
  EXPECT_EQ(plain.str(),
            "\n[Profile]\n\tTitle=\"A series of simulated samples\"\n\tNbSamples=3\n\tGenotypicData=1\n"
            "\tGameticPhase=0\n\tRecessiveData=0\n\tDataType=MICROSAT\n\tLocusSeparator=TAB\n\tMissingData='?'\n"
            "\n[Data]\n\t[[Samples]]\n\n");

  std::ostringstream titled;
  write_simulated_profile_titled(my_string("Phases"), 2, RFLP, titled);
  const std::string t = titled.str();
  EXPECT_NE(t.find("\tTitle=\"Phases\"\n\tNbSamples=2\n\tGenotypicData=1\n\tGameticPhase=1\n"), std::string::npos) << t;
  EXPECT_NE(t.find("\tDataType=RFLP\n\tLocusSeparator=NONE\n\tMissingData"), std::string::npos) << t;

  std::ostringstream unknown;
  // An unknown type leaves out the line break along with the names, so the MissingData entry
  // follows "DataType=" on the same line.
  write_simulated_profile(1, 9, unknown);  // no data type, no separator
  EXPECT_NE(unknown.str().find("\tDataType=\tMissingData='?'\n"), std::string::npos) << unknown.str();

  std::ostringstream pieces;
  write_simulated_sample_head(2, 10, pieces);
  write_simulated_sample_head_named(my_string("pop A"), 4, pieces);
  write_sample_data_end(pieces);
  write_closing_brace(pieces);
  EXPECT_EQ(pieces.str(),
            "\t\tSampleName=\"Sample 2\"\n\t\tSampleSize=10\n\t\tSampleData= {\n"
            "\t\tSampleName=\"pop A\"\n\t\tSampleSize=4\n\t\tSampleData= {\n\n\t\t}\n}\n");
}

// A simulated project assembled from the fragments reads back without syntax messages.
TEST_F(ProjectReaderTest, SimulatedFragmentsReadBack) {
  std::ostringstream file;
  write_simulated_profile(2, DNA, file);
  for (int k = 1; k <= 2; ++k) {
    write_simulated_sample_head(k, 2, file);
    // The last row has no line break because write_sample_data_end starts with one. Using k and k
    // + 2 keeps names distinct: i1 and i3, then i2 and i4.
    file << "\t\t\ti" << k << " 1 ACGT\n\t\t\t     ACGA\n\t\t\ti" << k + 2 << " 1 ACGA\n\t\t\t     ACGA";
    write_sample_data_end(file);
  }
  // ASSERT stops the test here if reading fails, before project is dereferenced below.
  ASSERT_EQ(read_text(file.str()), 1) << text();
  EXPECT_EQ(text().find("#["), std::string::npos) << text();
  EXPECT_EQ(project->samples->population_count(), 2);
  // The head declares 2 individuals, but each has two haplotype rows, so the reader counts 4.
  EXPECT_EQ(project->samples->populations[1]->sample_size, 4.0);
}

}  // namespace
