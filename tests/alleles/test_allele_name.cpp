/*
 * Checks that AlleleName holds, compares and hands over text the same way whether the text is
 * short enough to stay inline or not. The tests draw on one shared list of sample texts;
 * comparison and assignment run over every ordered pair of them, so each change from one form to
 * the other is met in both directions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "alleles/allele_name.h"
#include "support/self_assignment.h"

namespace {

// Names on both sides of the limit between the two forms.
const std::vector<std::string>& sample_texts() {
  // Built on the first call and kept, so the returned reference stays valid for the whole run.
  static const std::vector<std::string> texts{
      "", "A", "112", "UNDEF", std::string(AlleleName::longest_inline, 'x'),
      std::string(AlleleName::longest_inline + 1, 'y'), "Allele not found", std::string(300, 'z')};
  return texts;
}

TEST(AlleleName, KeepsEveryTextExactlyInEitherForm) {
  EXPECT_EQ(AlleleName().view(), "");
  for (const std::string& t : sample_texts()) {
    const AlleleName n(t);
    EXPECT_EQ(n.view(), t);
    EXPECT_EQ(n.length(), static_cast<int>(t.size()));
    EXPECT_EQ(n.is_empty(), t.empty());
    EXPECT_EQ(std::strlen(n.c_str()), t.size()) << "terminated after " << t.size();
    EXPECT_EQ(n.str(), t);
    EXPECT_EQ(n.text(), my_string(t));
    if (!t.empty()) {
      EXPECT_EQ(n[0], t[0]);
    }
    std::ostringstream os;
    os << '[' << n << ']';
    EXPECT_EQ(os.str(), "[" + t + "]");
  }
}

TEST(AlleleName, ComparesWithNamesStringsAndCText) {
  for (const std::string& a : sample_texts()) {
    for (const std::string& b : sample_texts()) {
      const bool same = a == b;
      EXPECT_EQ(AlleleName(a) == AlleleName(b), same) << a << " / " << b;
      EXPECT_EQ(AlleleName(a) == my_string(b), same) << a << " / " << b;
      // Comparing with C text works for the whole list because no sample holds an embedded null
      // character.
      EXPECT_EQ(AlleleName(a) == b.c_str(), same) << a << " / " << b;
      EXPECT_EQ(AlleleName(a) != AlleleName(b), !same);
    }
  }
  // A longer name that begins with the shorter one differs from it.
  EXPECT_FALSE(AlleleName("11") == "112");
  // Here the longer name is on the left, so a match over the shorter length alone fails in this
  // order too.
  EXPECT_FALSE(AlleleName("112") == my_string("11"));
}

TEST(AlleleName, CopiesMovesAndAssignmentsBetweenTheForms) {
  for (const std::string& a : sample_texts()) {
    for (const std::string& b : sample_texts()) {
      AlleleName target(a);
      const AlleleName source(b);
      target = source;
      EXPECT_EQ(target.view(), b);
      EXPECT_EQ(source.view(), b);
      // Compares the two addresses, not the characters, which are equal at this point.
      EXPECT_NE(target.c_str(), source.c_str()) << "a copy has its own text";

      AlleleName moved_to(a);
      AlleleName moved_from(b);
      moved_to = std::move(moved_from);
      EXPECT_EQ(moved_to.view(), b);

      AlleleName from_text(a);
      from_text = std::string_view(b);
      EXPECT_EQ(from_text.view(), b);
    }
    AlleleName n(a);
    const AlleleName copy(n);
    EXPECT_EQ(copy.view(), a);
    AlleleName taken(std::move(n));
    EXPECT_EQ(taken.view(), a);
    zeltest::assign_to_itself(taken);
    EXPECT_EQ(taken.view(), a);
    // The view points into the characters being replaced, so they must be read before they are
    // overwritten or freed: "UNDEF" has 5 characters, 5 / 2 is 2, and "DEF" remains.
    taken = taken.view().substr(taken.view().size() / 2);  // a part of its own text
    EXPECT_EQ(taken.view(), a.substr(a.size() / 2));
  }
}

}  // namespace
