/*
 * Checks the permutation schemes on vectors of consecutive numbers, so that each value shows where
 * it came from. A layout gives the total, the population sizes and, where needed, the group sizes.
 * All schemes draw from the one global ran3 sequence, so a test reseeds, runs a scheme and
 * compares its result or the number of draws with a separately taken sequence. The number of draws
 * matters because one draw more or less would shift all later permutations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

#include "amova/amova_permutation.h"
#include "core/ran3.h"

namespace {

// Negative, as ran3 needs it to restart its sequence; the calls with 1 below continue it.
constexpr long kSeed = -4711;

void reseed() {
  long s = kSeed;
  ran3(&s);
}

// The draws that follow a reseed, taken independently of the schemes.
std::vector<double> draws_after_reseed(int n) {
  reseed();
  std::vector<double> u;
  long one = 1;
  for (int k = 0; k < n; ++k) u.push_back(ran3(&one));
  return u;
}

// Runs a scheme after a reseed and returns how many draws it took.
int draws_taken(const std::function<void()>& scheme) {
  const std::vector<double> u = draws_after_reseed(40);
  reseed();
  scheme();
  long one = 1;
  // The first draw after the scheme shows how far the sequence has moved: if it equals u[4], four
  // draws were used. More than 39 draws cannot be recognised and give -1.
  const double next = ran3(&one);
  for (int k = 0; k < 40; ++k)
    if (u[static_cast<std::size_t>(k)] == next) return k;
  return -1;
}

std::vector<int> identity(int n) {
  std::vector<int> v(static_cast<std::size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  return v;
}

// Takes copies, so sorting does not disturb the caller's vectors.
bool same_elements(std::vector<int> a, std::vector<int> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// The range is half open: from is included, to is not.
std::vector<int> part(const std::vector<int>& v, int from, int to) {
  return {v.begin() + from, v.begin() + to};
}

TEST(AmovaPermutation, GeneCopiesOverAllPopulations) {
  const std::vector<double> pops{3, 4};
  const AmovaLayout layout{7, pops, {}, {}};
  std::vector<int> v = identity(7);
  // The first population fills positions 0 to 2. Once the others have been dealt with, its content
  // is settled, so 7 - 3 = 4 draws are enough.
  EXPECT_EQ(draws_taken([&] { permute_gene_copies(v, layout); }), 4);  // positions 6 .. 3
  // Position i meets partner (int)(u i) in single precision, from the top down.
  const std::vector<double> u = draws_after_reseed(4);
  std::vector<int> expected = identity(7);
  for (int i = 6, k = 0; i >= 3; --i, ++k) {
    // The casts to float have to mirror the scheme, because a product rounded in double could name
    // another partner.
    const int partner = static_cast<int>(static_cast<float>(u[static_cast<std::size_t>(k)]) * static_cast<float>(i));
    std::swap(expected[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(partner)]);
  }
  EXPECT_EQ(v, expected);
}

TEST(AmovaPermutation, GeneCopiesStayInTheirGroups) {
  // Group 0: populations of 3 and 4 copies; group 1: one population of 2 copies.
  const std::vector<double> pops{3, 4, 2};
  const std::vector<double> groups{7, 2};
  // Size of the first population in each group. The scheme stops there, so group 0 takes 7 - 3 = 4
  // draws and group 1 takes 2 - 2 = 0.
  const std::vector<double> firsts{3, 2};
  const AmovaLayout layout{9, pops, groups, firsts};
  std::vector<int> v = identity(9);
  EXPECT_EQ(draws_taken([&] { permute_gene_copies_within_groups(v, layout); }), 4);
  EXPECT_TRUE(same_elements(part(v, 0, 7), identity(7)));
  EXPECT_EQ(part(v, 7, 9), (std::vector<int>{7, 8}));  // one population: nothing moves
  std::vector<int> w = identity(9);
  for (int k = 0; k < 50; ++k) permute_gene_copies_within_groups(w, layout);
  EXPECT_TRUE(same_elements(part(w, 0, 7), identity(7)));
}

TEST(AmovaPermutation, GeneCopiesStayInTheirPopulations) {
  const std::vector<double> pops{3, 2, 4};
  const AmovaLayout layout{9, pops, {}, {}};
  std::vector<int> v = identity(9);
  // First population: position 2 only; second: none; third: positions 8 and 7.
  EXPECT_EQ(draws_taken([&] { permute_gene_copies_within_populations(v, layout); }), 3);
  // Repeating the scheme on its own output would bring to light a copy that leaves its population
  // only now and then.
  for (int k = 0; k < 50; ++k) permute_gene_copies_within_populations(v, layout);
  EXPECT_TRUE(same_elements(part(v, 0, 3), {0, 1, 2}));
  // A population of two copies takes no draw and keeps its order.
  EXPECT_EQ(part(v, 3, 5), (std::vector<int>{3, 4}));
  EXPECT_TRUE(same_elements(part(v, 5, 9), {5, 6, 7, 8}));
}

// Each individual holds the copies 2a and 2a + 1, in that order.
void expect_whole_individuals(const std::vector<int>& v) {
  for (std::size_t t = 0; t + 1 < v.size(); t += 2) {
    EXPECT_EQ(v[t] % 2, 0) << t;
    EXPECT_EQ(v[t + 1], v[t] + 1) << t;
  }
}

TEST(AmovaPermutation, IndividualsWithinGroupsMoveAsPairs) {
  // Group 0: populations of 2 and 4 copies (3 individuals); group 1: one of 4 copies.
  const std::vector<double> pops{2, 4, 4};
  const std::vector<double> groups{6, 4};
  const std::vector<double> firsts{2, 4};
  const AmovaLayout layout{10, pops, groups, firsts};
  std::vector<int> v = identity(10);
  // Draws are counted in individuals: group 0 has three, one of them in its first population,
  // which leaves 3 - 1 = 2. Group 1 has one population and takes none.
  EXPECT_EQ(draws_taken([&] { permute_individuals_within_groups(v, layout); }), 2);
  for (int k = 0; k < 50; ++k) permute_individuals_within_groups(v, layout);
  expect_whole_individuals(v);
  EXPECT_TRUE(same_elements(part(v, 0, 6), identity(6)));
  EXPECT_EQ(part(v, 6, 10), (std::vector<int>{6, 7, 8, 9}));
}

TEST(AmovaPermutation, IndividualsOverAllPopulations) {
  const std::vector<double> pops{2, 8};
  const AmovaLayout layout{10, pops, {}, {}};
  std::vector<int> v = identity(10);
  EXPECT_EQ(draws_taken([&] { permute_individuals(v, layout); }), 4);  // individuals 4 .. 1
  const std::vector<double> u = draws_after_reseed(4);
  std::vector<int> expected = identity(10);
  for (int t = 4, k = 0; t >= 1; --t, ++k) {
    // Here the partner is computed in double, unlike for single gene copies. It must lie below t,
    // so an individual is never exchanged with itself.
    const int s = static_cast<int>(u[static_cast<std::size_t>(k)] * t);
    ASSERT_LT(s, t);
    // Both copies move together; swapping one alone would make individuals out of copies from two.
    std::swap(expected[static_cast<std::size_t>(2 * t)], expected[static_cast<std::size_t>(2 * s)]);
    std::swap(expected[static_cast<std::size_t>(2 * t + 1)], expected[static_cast<std::size_t>(2 * s + 1)]);
  }
  EXPECT_EQ(v, expected);
  expect_whole_individuals(v);
}

TEST(AmovaPermutation, PopulationsAmongGroups) {
  std::vector<int> slots = identity(5);
  // The second argument is the number of populations in the first group, so five slots take 5 - 2
  // = 3 draws. If that group holds all the slots, nothing is drawn.
  EXPECT_EQ(draws_taken([&] { permute_populations_among_groups<int>(slots, 2); }), 3);
  EXPECT_TRUE(same_elements(slots, identity(5)));
  std::vector<int> none = identity(2);
  EXPECT_EQ(draws_taken([&] { permute_populations_among_groups<int>(none, 2); }), 0);
}

TEST(AmovaPermutation, SameSeedSamePermutations) {
  const std::vector<double> pops{3, 4, 5};
  const std::vector<double> groups{12};
  const std::vector<double> firsts{3};
  const AmovaLayout layout{12, pops, groups, firsts};
  // Starts from a fresh vector and a fresh seed on each call, so two calls can differ only if a
  // scheme depends on something else.
  auto chain = [&] {
    std::vector<int> v = identity(12);
    reseed();
    for (int k = 0; k < 5; ++k) {
      permute_gene_copies_within_groups(v, layout);
      permute_gene_copies_within_populations(v, layout);
    }
    return v;
  };
  const std::vector<int> first = chain();
  EXPECT_EQ(chain(), first);
  // Without this check, schemes that move nothing would pass too.
  EXPECT_NE(first, identity(12));
}

}  // namespace
