/*
 * Checks the message that microsat_allele_problem gives for an allele token and the missing-data
 * character: empty for an accepted token, otherwise the reason, at times followed by a hint.
 */
#include <gtest/gtest.h>

#include <string>

#include "popdata/microsat_sizes.h"

namespace {

TEST(MicrosatSizes, WholeNumbersFromOneToTheIntRangeAndTheMissingCharacter) {
  for (const char* size : {"1", "136", "0136", "2147483647", "?"})
    EXPECT_EQ(microsat_allele_problem(size, '?'), "") << size;
  for (const char* zeros : {"0", "00", "000"}) EXPECT_EQ(microsat_allele_problem(zeros, '0'), "") << zeros;
  const std::string no_size = "is no allele size (a whole number from 1 to 2147483647)";
  for (const char* token : {"NA", "136,0", "136.0", "13S", "+5", "-", "2147483648", "99999999999999999999", "N", ""})
    EXPECT_EQ(microsat_allele_problem(token, '?'), no_size) << token;
  // The same zeros pass above with '0' as the missing character; only the declared character
  // differs.
  EXPECT_EQ(microsat_allele_problem("00", '?'),
            no_size + "; to read 0 as an untyped allele, declare MissingData='0' in the [Profile] section");
  EXPECT_EQ(microsat_allele_problem("-9", 'N'), no_size + "; write an untyped allele as the missing-data character 'N'");
}

}  // namespace
