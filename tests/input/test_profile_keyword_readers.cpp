/*
 * Tests how ProfileSettings takes in the [Profile] section, first key by key and then as a whole.
 * The single-key tests pass the text that follows the '=' straight to read_profile_id_content with
 * the key already in lower case. A result of 1 does not mean that the value was accepted: some
 * keys log a message, fall back to a default and still return 1, while others return 0. Most
 * values land in the profile object, but the data type and the locus separator go to globals,
 * which the fixture restores.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "input/log_capture.h"
#include "input/profile_settings.h"

namespace {

// Restores the process-wide data type and separator that the readers set.
class ProfileKeywords : public ::testing::Test {
 protected:
  // Runs after a failed test too, since a failing ASSERT only leaves the test body. The globals
  // therefore never leak into the next test.
  ~ProfileKeywords() override {
    data_type_code = saved_type_;
    locus_separator = saved_separator_;
  }
  // Each call has its own stream but works on the same profile, so earlier values remain until
  // set_defaults(). The label test depends on this for NbLoci.
  int read(const char* key, const std::string& value) {
    std::istringstream is(value);
    return profile.read_profile_id_content(is, my_string(key));
  }
  bool logged(const std::string& piece) const { return log.text().find(piece) != std::string::npos; }

  zeltest::LogCapture log;
  ProfileSettings profile;

 private:
  // Copied while the fixture is built, before any key has been read.
  int saved_type_ = data_type_code;
  char saved_separator_ = locus_separator;
};

TEST_F(ProfileKeywords, ValuesDefaultsAndResults) {
  struct Case {
    const char* key;
    const char* value;
    int result;
    // A predicate is used because the fields differ in type. It also checks the fallback value
    // after a refused input.
    std::function<bool(const ProfileSettings&)> holds;
    const char* message;  // a piece of the log, or null for none
  };
  // The cases sit on both sides of each limit. NbGroups keeps 1000 but drops to 0 for 1001. NbLoci
  // takes 10 but not 11, and " 5" fails because a blank ends the integer read. Words may follow a
  // blank, and "yes" must be in lower case: "Yes" gives 0 with no message.
  const Case cases[] = {
      {"title", " \"My project\"\n", 1, [](auto& p) { return p.Title == "My project"; }, nullptr},
      {"nbsamples", " 0\n", 1, [](auto& p) { return p.NbSamples == 0; }, nullptr},
      {"nbsamples", "-2\n", 0, [](auto& p) { return p.NbSamples == 0; }, "invalid value for \"NbSamples\""},
      {"nbgroups", "1000\n", 1, [](auto& p) { return p.NbGroups == 1000; }, nullptr},
      {"nbgroups", "1001\n", 0, [](auto& p) { return p.NbGroups == 0; }, "\"ProfileSettings::read_profile_id_content()\""},
      {"nbgroups", "0\n", 0, [](auto& p) { return p.NbGroups == 0; }, "\"ProfileSettings::read_profile_id_content()\""},
      {"nbloci", "10\n", 1, [](auto& p) { return p.NbLoci == 10; }, nullptr},
      {"nbloci", "11\n", 1, [](auto& p) { return p.NbLoci == 0; }, "invalid value for \"NbLoci\""},
      {"nbloci", " 5\n", 1, [](auto& p) { return p.NbLoci == 0; }, "invalid value for \"NbLoci\""},
      {"genotypicdata", "2\n", 1, [](auto& p) { return p.GenotypicData == 0; }, "\"ProfileSettings::read_GenotypicData()\""},
      {"genotypicdata", "x\n", 0, [](auto& p) { return p.GenotypicData == 0; }, "missing value for \"GenotypicData\""},
      {"gameticphase", "0\n", 1, [](auto& p) { return p.GameticPhase == 0; }, nullptr},
      {"gameticphase", "-1\n", 1, [](auto& p) { return p.GameticPhase == 1; }, "ProfileSettings::read_GameticPhase()"},
      {"locuslisting", " one_by_one\n", 1, [](auto& p) { return p.LocusListing == 1; }, nullptr},
      {"locuslisting", " LIST\n", 1, [](auto& p) { return p.LocusListing == 0; }, "ProfileSettings::read_LocusListing()"},
      {"missingdata", "'-'\n", 1, [](auto& p) { return p.MissingData == '-'; }, nullptr},
      {"missingdata", "-\n", 1, [](auto& p) { return p.MissingData == '?'; }, "ProfileSettings::read_MissingData()"},
      {"frequency", " rel\n", 1, [](auto& p) { return p.Frequency == 1; }, nullptr},
      {"frequency", " \n", 0, [](auto& p) { return p.Frequency == 0; }, "ProfileSettings::read_Frequency()"},
      {"recessivedata", " yes\n", 1, [](auto& p) { return p.RecessiveData == 1; }, nullptr},
      {"recessivedata", " Yes\n", 1, [](auto& p) { return p.RecessiveData == 0; }, nullptr},
      {"recessiveallele", " \"a b\"\n", 1, [](auto& p) { return p.RecessiveAllele == "null"; }, "ProfileSettings::read_RecessiveAllele()"},
      {"frequencythreshold", "1e-16\n", 0, [](auto& p) { return p.FrequencyThreshold == 1e-5; }, "ProfileSettings::read_freq_threshold()"},
      {"frequencythreshold", "0.001\n", 1, [](auto& p) { return std::fabs(p.FrequencyThreshold - 0.001) < 1e-15; }, nullptr},
      {"epsilonvalue", "1\n", 0, [](auto& p) { return p.EpsilonValue == 1e-7; }, "\"ProfileSettings::read_eps_val\""},
      {"usedhapllist", " \"haps\"\n", 1, [](auto& p) { return p.UsedHaplList == "haps"; }, nullptr},
      {"samplename", " \"x\"\n", 0, [](auto&) { return true; }, "invalid keyword in section [Profile]"},
  };
  for (const Case& c : cases) {
    // Many refused values are expected to leave the default, such as 1e-5 for the frequency
    // threshold. Without this reset, the value accepted by an earlier case could remain and be
    // checked instead.
    profile.set_defaults();
    const std::size_t before = log.text().size();
    EXPECT_EQ(read(c.key, c.value), c.result) << c.key << "=" << c.value;
    EXPECT_TRUE(c.holds(profile)) << c.key << "=" << c.value;
    const std::string added = log.text().substr(before);
    // A null message is a strict demand: nothing at all may be logged for that case.
    if (c.message)
      EXPECT_NE(added.find(c.message), std::string::npos) << c.key << "=" << c.value << "\n" << added;
    else
      EXPECT_EQ(added, "") << c.key << "=" << c.value;
  }
}

TEST_F(ProfileKeywords, DataTypeAndSeparatorAreProcessWide) {
  // The separator may be a bare character, a quoted one or a name in either case. NONE gives the
  // null character, and the unknown "x" falls back to a blank with a message.
  const std::pair<const char*, char> separators[] = {{"|\n", '|'}, {"tab\n", '\t'}, {"'-'\n", '-'},
                                                     {"WhiteSpace\n", ' '}, {"NONE\n", 0}, {"x\n", ' '}};
  for (const auto& [value, separator] : separators) {
    // None of the cases expects '#', so a match proves that this read set the separator.
    locus_separator = '#';
    EXPECT_EQ(read("locusseparator", value), 1) << value;
    EXPECT_EQ(locus_separator, separator) << value;
  }
  EXPECT_TRUE(logged("\"ProfileSettings::read_LocusSeparator()\" : invalid value for \"LocusSeparator\""));
  EXPECT_EQ(read("datatype", " microsat\n"), 1);
  EXPECT_EQ(data_type_code, MICROSAT);
  // This name gives STANDARD. The line above left MICROSAT, so the result cannot be a leftover.
  EXPECT_EQ(read("datatype", " dna_seq\n"), 1);
  EXPECT_EQ(data_type_code, STANDARD);
}

TEST_F(ProfileKeywords, LociLabels) {
  // The number of loci must be known before the labels, because the list is checked against it.
  profile.NbLoci = 3;
  EXPECT_EQ(read("locilabels", " {\n  \"L one\"\n  L2 # second\n  'x'\n }\n"), 1);
  ASSERT_EQ(profile.LociLabels.size(), 3u);
  EXPECT_EQ(profile.LociLabels[0], "L one");
  EXPECT_EQ(profile.LociLabels[2], "x");
  // Two labels for three loci fail, and the three labels stored before are dropped as well.
  EXPECT_EQ(read("locilabels", " { \"a\" \"b\" }\n"), 0);
  EXPECT_FALSE(profile.has_loci_labels());
  EXPECT_TRUE(logged("\"ProfileSettings::read_LociLabels()\" : missing loci labels"));
  profile.NbLoci = 0;
  // With no loci the list is read and accepted but no label is kept.
  EXPECT_EQ(read("locilabels", " { \"a\" }\n"), 1);
  EXPECT_FALSE(profile.has_loci_labels());
}

TEST_F(ProfileKeywords, WholeSection) {
  // NbLoci stands before LociLabels, the order the label check needs. The [Data] header ends the
  // section without an error.
  std::istringstream is(
      "# comment\n[Profile]\n  Title=\"T\"\n  NbSamples=2\n  NbLoci=2\n  LociLabels={ a b }\n  DataType=RFLP\n"
      "[Data]\n");
  ASSERT_EQ(profile.get_profile_settings(is), 1) << log.text();
  EXPECT_EQ(profile.Title, "T");
  EXPECT_EQ(profile.NbSamples, 2);
  EXPECT_EQ(profile.LociLabels.size(), 2u);
  EXPECT_EQ(data_type_code, RFLP);

  // One unknown key fails the whole section, even though the key before it was good.
  std::istringstream unknown("[Profile]\n  NbSamples=2\n  Colour=red\n");
  EXPECT_EQ(profile.get_profile_settings(unknown), 0);
  EXPECT_TRUE(logged("from function \"ProfileSettings::get_profile_settings(ifstream& ifs\" : invalid keyword in "
                     "section [Profile]"));
  std::istringstream none("[Data]\n");
  EXPECT_EQ(profile.get_profile_settings(none), 0);
}

}  // namespace
