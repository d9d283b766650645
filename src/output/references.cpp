/*
 * Turns a publication key into a short citation and writes it into the result stream as HTML or
 * XML, as xml_output says. The writers all get their text from get_reference_citation, whose empty
 * result stands for an unknown key. In XML a reference must stand outside the data element, so the
 * writers close that element before a block of references and reopen it after.
 */
#include "output/references.h"

#include <algorithm>
#include <array>

#include "output/xml_tag.h"

namespace {

// Both views point at string literals, which live as long as the program, so an entry owns nothing
// and can be constexpr.
struct Citation {
  std::string_view key;
  std::string_view text;
};

// The length is deduced from the list, so a new entry needs no count. The search runs from the
// front and does not rely on the alphabetical order; of two equal keys the first would win.
constexpr std::array citations{
    Citation{"Beaumont_and_Nichols_1996", "Beaumont, M.A. and R.A. Nichols (1996)."},
    Citation{"Broyden_1965", "Broyden, C.G. (1965)."},
    Citation{"Chakraborty_1990", "Chakraborty, R. (1990)."},
    Citation{"Dempster_et_al_1977", "Dempster, A.P., N.M. Laird and D.B. Rubin (1977)."},
    Citation{"Ewens_1972", "Ewens, W.J. (1972)."},
    Citation{"Fu_1997", "Fu, Y.-X. (1997)."},
    Citation{"Garza_and_Williamson_2001", "Garza, J.C. and E.G. Williamson (2001)."},
    Citation{"Goldstein_et_al_1995",
             "Goldstein, D.B., A. Ruiz Linares, L.L. Cavalli-Sforza and M.W. Feldman (1995)."},
    Citation{"Guo_and_Thompson_1992", "Guo, S.W. and E.A. Thompson (1992)."},
    Citation{"Harpending_1994", "Harpending, H.C. (1994)."},
    Citation{"Hawley_and_Kidd_1995", "Hawley, M.E. and K.K. Kidd (1995)."},
    Citation{"Hudson_1990", "Hudson, R.R. (1990)."},
    Citation{"Hudson_et_al_1992", "Hudson, R.R., M. Slatkin and W.P. Maddison (1992)."},
    Citation{"Jukes_and_Cantor_1969", "Jukes, T.H. and C.R. Cantor (1969)."},
    Citation{"Kimura_1980", "Kimura, M. (1980)."},
    Citation{"Levene_1949", "Levene, H. (1949)."},
    Citation{"Lewontin_1964", "Lewontin, R.C. (1964)."},
    Citation{"Mantel_1967", "Mantel, N. (1967)."},
    Citation{"Nei_1987", "Nei, M. (1987)."},
    Citation{"Nei_and_Li_1979", "Nei, M. and W.-H. Li (1979)."},
    Citation{"Paetkau_et_al_1997",
             "Paetkau, D., L.P. Waits, P.L. Clarkson, L. Craighead and C. Strobeck (1997)."},
    Citation{"Prim_1957", "Prim, R.C. (1957)."},
    Citation{"Raymond_and_Rousset_1995", "Raymond, M. and F. Rousset (1995)."},
    Citation{"Reynolds_et_al_1983", "Reynolds, J., B.S. Weir and C.C. Cockerham (1983)."},
    Citation{"Rogers_1995", "Rogers, A.R. (1995)."},
    Citation{"Rogers_and_Harpending_1992", "Rogers, A.R. and H. Harpending (1992)."},
    Citation{"Slatkin_1994", "Slatkin, M. (1994)."},
    Citation{"Slatkin_1995", "Slatkin, M. (1995)."},
    Citation{"Slatkin_1996", "Slatkin, M. (1996)."},
    Citation{"Slatkin_and_Hudson_1991", "Slatkin, M. and R.R. Hudson (1991)."},
    Citation{"Smouse_et_al_1986", "Smouse, P.E., J.C. Long and R.R. Sokal (1986)."},
    Citation{"Stephens_et_al_2001", "Stephens, M., N.J. Smith and P. Donnelly (2001)."},
    Citation{"Tajima_1983", "Tajima, F. (1983)."},
    Citation{"Tajima_1989", "Tajima, F. (1989)."},
    Citation{"Tajima_1993", "Tajima, F. (1993)."},
    Citation{"Tajima_and_Nei_1984", "Tajima, F. and M. Nei (1984)."},
    Citation{"Tamura_1992", "Tamura, K. (1992)."},
    Citation{"Tamura_and_Nei_1993", "Tamura, K. and M. Nei (1993)."},
    Citation{"Watterson_1975", "Watterson, G.A. (1975)."},
    Citation{"Watterson_1978", "Watterson, G.A. (1978)."},
    Citation{"Weir_1996", "Weir, B.S. (1996)."},
    Citation{"Weir_and_Cockerham_1984", "Weir, B.S. and C.C. Cockerham (1984)."},
    Citation{"Zouros_1979", "Zouros, E. (1979)."},
};

}  // namespace

my_string get_reference_citation(const my_string& key) {
  const auto it = std::find_if(citations.begin(), citations.end(),
                               [&key](const Citation& c) { return c.key == key.view(); });
  // The end iterator has no entry behind it, so it is tested before the text is read.
  return it == citations.end() ? my_string{} : my_string(std::string(it->text));
}

// A method without a publication in the table gets no reference line; in XML the data
// element that a first or last reference closes or reopens is still closed or reopened.
void write_reference(std::ostream& out, const my_string& key, int mode) {
  const my_string citation = get_reference_citation(key);
  // Kept apart from the tags below: an unknown key drops the citation, not the change of element.
  const bool cited = !citation.view().empty();
  if (!xml_output) {
    if (cited) out << "           <i>" << citation << "</i>" << "\n";
    return;
  }
  // Modes 0, 1, 2 in turn give the closing tag, three references and the opening tag. A block
  // therefore takes at least two calls, since no single mode both closes and reopens.
  if (mode == 0) out << "</data>\n";
  if (cited && mode >= 0 && mode <= 2) out << "<Reference>" << citation << "</Reference>\n";
  if (mode == 2) out << "<data>\n";
}

// In XML this expects the data element to be closed already by a mode 0 call.
void write_reference_line(std::ostream& out, const my_string& key) { write_reference(out, key, 1); }

void write_labelled_reference(std::ostream& out, const my_string& key) {
  const my_string citation = get_reference_citation(key);
  // Leaving before any output keeps the XML balanced, as the closing and reopening tags below go
  // out together with the citation.
  if (citation.view().empty()) return;
  if (xml_output)
    out << "Reference: </data>\n<Reference>" << citation << "</Reference>\n<data>\n";
  else
    out << "Reference: <i>" << citation << "</i>" << "\n";
}
