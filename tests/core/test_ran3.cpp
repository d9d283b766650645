#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/message_log.h"
#include "core/ran3.h"
#include "support/run_binary.h"

namespace {

using zeltest::read_file;
using zeltest::TempDir;

// First draws of the subtractive generator, worked out separately from the
// published algorithm (table of 55, lags 24/55, MSEED 161803398, MBIG 1e9).
TEST(Ran3, FirstValuesForKnownSeeds) {
  long seed = -1;
  const long expected_1[] = {298227348, 715119168, 33021107, 874393600, 534194424};
  for (long e : expected_1) {
    EXPECT_DOUBLE_EQ(ran3(&seed), e * 1e-9);
    EXPECT_EQ(seed, 1);
  }
  seed = -12345;
  const long expected_12345[] = {860606660, 925464728, 418061483, 289637592, 142246568};
  for (long e : expected_12345) EXPECT_DOUBLE_EQ(ran3(&seed), e * 1e-9);
}

TEST(Ran3, NegativeSeedRestartsTheSequence) {
  long s = -777;
  ran3(&s);
  double b = ran3(&s);
  double c = ran3(&s);
  long again = -777;
  initialize_ran3(&again);  // seeds and takes the first draw
  EXPECT_EQ(again, -777);   // the caller's variable is not changed
  long one = 1;
  EXPECT_EQ(ran3(&one), b);
  EXPECT_EQ(ran3(&one), c);
}

// A fill is the same run of values as single draws, seeding included, and leaves the
// generator where those draws would; a run longer than the table wraps its indices.
TEST(Ran3, FillGivesTheSingleDraws) {
  for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{200}}) {
    long s = -4242;
    std::vector<double> single(count + 2);
    for (double& v : single) v = ran3(&s);
    long f = -4242;
    std::vector<double> filled(count);
    if (count == 0) ran3(&f);  // an empty fill draws nothing: seed by hand
    ran3_fill(&f, filled);
    if (count > 0) {
      EXPECT_EQ(f, 1);
    }
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(filled[i], single[i]) << count << " " << i;
    long one = 1;
    EXPECT_EQ(ran3(&one), single[count == 0 ? 1 : count]) << count;
  }
}

TEST(Ran3, RandomIndexOfOneUsesOneDraw) {
  long second = 1;
  double expected_next = 0;
  {
    long probe = -5;
    ran3(&probe);
    ran3(&probe);
    expected_next = ran3(&probe);
  }
  long r = -5;
  ran3(&r);
  long n = 1;
  EXPECT_EQ(random_index(&n), 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(ran3(&second), expected_next);
}

TEST(Ran3, RandomIntVectorStaysInRange) {
  long s = -3;
  ran3(&s);
  int v[50];
  random_int_vector(v, 50);
  for (int x : v) {
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 50);
  }
}

// Runs a body in a temporary working directory with the log open there.
class Ran3SeedRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    message_log.reset_counters();
    message_log.open("log.txt", false);
  }
  void TearDown() override {
    set_ran3_fixed_seed(0);
    message_log.open("missing_dir/log.txt", false);
    message_log.reset_counters();
    std::filesystem::current_path(old_cwd);
  }
  TempDir dir;
  std::filesystem::path old_cwd;
};

TEST_F(Ran3SeedRecord, RunSeedingWritesLogLineAndRecord) {
  {
    std::ofstream old("randseed.txt");
    old << "old line\nsecond\n";
  }
  set_ran3_fixed_seed(-4242);
  long seed = 1;
  initialize_ran3(&seed);
  EXPECT_EQ(seed, 1);
  const std::string line = "Random number generator initialized with lidum=-4242\n";
  EXPECT_EQ(read_file("randseed.txt"), line);
  EXPECT_EQ(read_file("log.txt"), line);
  long one = 1;
  double first = ran3(&one);
  long fresh = -4242;
  ran3(&fresh);  // initialize_ran3 took the first draw itself
  EXPECT_EQ(ran3(&fresh), first);
}

TEST_F(Ran3SeedRecord, ClockSeedIsNegative) {
  long seed = 0;
  initialize_ran3(&seed);
  const std::string text = read_file("randseed.txt");
  const std::string prefix = "Random number generator initialized with lidum=-";
  ASSERT_EQ(text.substr(0, prefix.size()), prefix);
}

TEST_F(Ran3SeedRecord, ExplicitNegativeSeedLogsWithoutRecord) {
  long seed = -99;
  initialize_ran3(&seed);
  EXPECT_EQ(read_file("log.txt"), "Random generator initialized with seed=-99\n");
  EXPECT_FALSE(std::filesystem::exists("randseed.txt"));
}

TEST_F(Ran3SeedRecord, TooLargeSeedWarnsAndWritesNoRecord) {
  long seed = -161803399;
  initialize_ran3(&seed);
  EXPECT_EQ(read_file("log.txt"),
            "   1 #[WARNING # 1] from function \"initialize_ran3(const int seed) \" : "
            "given seed is too large, initializing ran3 with random seed \n");
  EXPECT_FALSE(std::filesystem::exists("randseed.txt"));
}

}  // namespace
