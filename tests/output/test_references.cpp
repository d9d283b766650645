/*
 * Tests how a citation is found by its key and written into a result file, as an italic line in
 * HTML or as a Reference element in XML. The output format is a global flag, so the helpers set it
 * for the length of one call, write into a string stream and return the text for an exact
 * comparison. In XML the tests also follow the data element around the citation, which has to be
 * closed before it and reopened after it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "output/references.h"
#include "output/xml_tag.h"

namespace {

// Sets the global output format for one scope and puts the former value back on leaving it, so a
// test cannot pass its format on to the next one.
struct XmlModeGuard {
  // This initializer runs before the constructor's body, so it holds the value from before the
  // change.
  bool saved = xml_output;
  explicit XmlModeGuard(bool xml) { xml_output = xml; }
  ~XmlModeGuard() { xml_output = saved; }
};

// Gives the text written for one key. The mode says where the reference stands in a block and
// matters in XML: 0 closes the data element first, 1 writes the reference alone, 2 reopens the
// data element afterwards.
std::string reference(bool xml, const char* key, int mode) {
  XmlModeGuard guard(xml);
  std::ostringstream out;
  write_reference(out, key, mode);
  return out.str();
}

// Here there is no mode, as a labelled reference is a whole block by itself.
std::string labelled(bool xml, const char* key) {
  XmlModeGuard guard(xml);
  std::ostringstream out;
  write_labelled_reference(out, key);
  return out.str();
}

}  // namespace

TEST(References, LookUpIsExactAndCaseSensitive) {
  EXPECT_EQ(get_reference_citation("Tajima_1989"), "Tajima, F. (1989).");
  EXPECT_EQ(get_reference_citation("Weir_and_Cockerham_1984"), "Weir, B.S. and C.C. Cockerham (1984).");
  EXPECT_EQ(get_reference_citation("Broyden_1965"), "Broyden, C.G. (1965).");
  EXPECT_EQ(get_reference_citation("tajima_1989"), "");
  EXPECT_EQ(get_reference_citation("TAJIMA_1989"), "");
  // One character too few and one too many: neither a prefix of a key nor a key with a tail may
  // match.
  EXPECT_EQ(get_reference_citation("Tajima_198"), "");
  EXPECT_EQ(get_reference_citation("Tajima_19899"), "");
  EXPECT_EQ(get_reference_citation(""), "");
  EXPECT_EQ(get_reference_citation("Quux_2000"), "");
}

TEST(References, WriteReferenceInHtmlAndEachXmlMode) {
  const std::string c = "Fu, Y.-X. (1997).";
  EXPECT_EQ(reference(false, "Fu_1997", 0), "           <i>" + c + "</i>\n");
  // HTML has no data element to close or reopen, so even the mode 7 gives the same line as 0.
  EXPECT_EQ(reference(false, "Fu_1997", 7), "           <i>" + c + "</i>\n");
  EXPECT_EQ(reference(true, "Fu_1997", 0), "</data>\n<Reference>" + c + "</Reference>\n");
  EXPECT_EQ(reference(true, "Fu_1997", 1), "<Reference>" + c + "</Reference>\n");
  EXPECT_EQ(reference(true, "Fu_1997", 2), "<Reference>" + c + "</Reference>\n<data>\n");
  // Outside 0 to 2 the XML form writes nothing at all, not even the citation.
  EXPECT_EQ(reference(true, "Fu_1997", 3), "");
  EXPECT_EQ(reference(true, "Fu_1997", -1), "");
}

TEST(References, ReferenceLineIsTheMiddleOfABlock) {
  for (const bool xml : {false, true}) {
    // This test calls the writer directly, so it needs a guard of its own; the guard ends with
    // each pass of the loop.
    XmlModeGuard guard(xml);
    std::ostringstream line;
    write_reference_line(line, "Kimura_1980");
    EXPECT_EQ(line.str(), xml ? "<Reference>Kimura, M. (1980).</Reference>\n" : "           <i>Kimura, M. (1980).</i>\n");
  }
}

// A key without a publication writes no reference line; in XML the first and last of a
// block still close and reopen the data element, so the file keeps its elements.
TEST(References, KeyWithoutCitationWritesNoLine) {
  // The first key differs from the valid "Fu_1997" only in the case of one letter.
  for (const char* key : {"fu_1997", ""}) {
    EXPECT_EQ(reference(false, key, 0), "") << key;
    EXPECT_EQ(reference(false, key, 2), "") << key;
    // Modes 0 and 2 keep their tags here because the two calls belong together: dropping one tag
    // for a key without a citation would leave the data element unbalanced.
    EXPECT_EQ(reference(true, key, 0), "</data>\n") << key;
    EXPECT_EQ(reference(true, key, 1), "") << key;
    EXPECT_EQ(reference(true, key, 2), "<data>\n") << key;
    EXPECT_EQ(reference(true, key, 3), "") << key;
    EXPECT_EQ(labelled(false, key), "") << key;
    // A labelled reference would both close and reopen the data element, so it can leave out
    // everything, label included, without upsetting the balance.
    EXPECT_EQ(labelled(true, key), "") << key;
  }
}

TEST(References, LabelledReference) {
  EXPECT_EQ(labelled(false, "Prim_1957"), "Reference: <i>Prim, R.C. (1957).</i>\n");
  // The label is still text of the open data element, so it comes before the closing tag.
  EXPECT_EQ(labelled(true, "Prim_1957"),
            "Reference: </data>\n<Reference>Prim, R.C. (1957).</Reference>\n<data>\n");
}

// The table holds these publications, under these keys, with these texts.
TEST(References, TableOfCitations) {
  const std::pair<const char*, const char*> table[] = {
      {"Beaumont_and_Nichols_1996", "Beaumont, M.A. and R.A. Nichols (1996)."},
      {"Broyden_1965", "Broyden, C.G. (1965)."},
      {"Chakraborty_1990", "Chakraborty, R. (1990)."},
      {"Dempster_et_al_1977", "Dempster, A.P., N.M. Laird and D.B. Rubin (1977)."},
      {"Ewens_1972", "Ewens, W.J. (1972)."},
      {"Fu_1997", "Fu, Y.-X. (1997)."},
      {"Garza_and_Williamson_2001", "Garza, J.C. and E.G. Williamson (2001)."},
      {"Goldstein_et_al_1995", "Goldstein, D.B., A. Ruiz Linares, L.L. Cavalli-Sforza and M.W. Feldman (1995)."},
      {"Guo_and_Thompson_1992", "Guo, S.W. and E.A. Thompson (1992)."},
      {"Harpending_1994", "Harpending, H.C. (1994)."},
      {"Hawley_and_Kidd_1995", "Hawley, M.E. and K.K. Kidd (1995)."},
      {"Hudson_1990", "Hudson, R.R. (1990)."},
      {"Hudson_et_al_1992", "Hudson, R.R., M. Slatkin and W.P. Maddison (1992)."},
      {"Jukes_and_Cantor_1969", "Jukes, T.H. and C.R. Cantor (1969)."},
      {"Kimura_1980", "Kimura, M. (1980)."},
      {"Levene_1949", "Levene, H. (1949)."},
      {"Lewontin_1964", "Lewontin, R.C. (1964)."},
      {"Mantel_1967", "Mantel, N. (1967)."},
      {"Nei_1987", "Nei, M. (1987)."},
      {"Nei_and_Li_1979", "Nei, M. and W.-H. Li (1979)."},
      {"Paetkau_et_al_1997", "Paetkau, D., L.P. Waits, P.L. Clarkson, L. Craighead and C. Strobeck (1997)."},
      {"Prim_1957", "Prim, R.C. (1957)."},
      {"Raymond_and_Rousset_1995", "Raymond, M. and F. Rousset (1995)."},
      {"Reynolds_et_al_1983", "Reynolds, J., B.S. Weir and C.C. Cockerham (1983)."},
      {"Rogers_1995", "Rogers, A.R. (1995)."},
      {"Rogers_and_Harpending_1992", "Rogers, A.R. and H. Harpending (1992)."},
      {"Slatkin_1994", "Slatkin, M. (1994)."},
      {"Slatkin_1995", "Slatkin, M. (1995)."},
      {"Slatkin_1996", "Slatkin, M. (1996)."},
      {"Slatkin_and_Hudson_1991", "Slatkin, M. and R.R. Hudson (1991)."},
      {"Smouse_et_al_1986", "Smouse, P.E., J.C. Long and R.R. Sokal (1986)."},
      {"Stephens_et_al_2001", "Stephens, M., N.J. Smith and P. Donnelly (2001)."},
      {"Tajima_1983", "Tajima, F. (1983)."},
      {"Tajima_1989", "Tajima, F. (1989)."},
      {"Tajima_1993", "Tajima, F. (1993)."},
      {"Tajima_and_Nei_1984", "Tajima, F. and M. Nei (1984)."},
      {"Tamura_1992", "Tamura, K. (1992)."},
      {"Tamura_and_Nei_1993", "Tamura, K. and M. Nei (1993)."},
      {"Watterson_1975", "Watterson, G.A. (1975)."},
      {"Watterson_1978", "Watterson, G.A. (1978)."},
      {"Weir_1996", "Weir, B.S. (1996)."},
      {"Weir_and_Cockerham_1984", "Weir, B.S. and C.C. Cockerham (1984)."},
      {"Zouros_1979", "Zouros, E. (1979)."},
  };
  // The check goes one way, from this list to the lookup: a changed key or text fails, while a
  // citation added only to the lookup goes unnoticed until it is listed here too.
  for (const auto& [key, text] : table) EXPECT_EQ(get_reference_citation(key), text) << key;
}
