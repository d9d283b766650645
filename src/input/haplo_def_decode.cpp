// Decoding haplotype definitions into allele records, comparing them, and associating
// the haplotype list with the labels of the user distance matrix.
#include <algorithm>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "input/dist_mat.h"
#include "input/haplo_db.h"
#include "input/haplo_def.h"

namespace {

// The record at `position` of locus `locus_index`, or null when either is missing.
TAllele* record_at(TAlleleDB& db, int locus_index, int position) {
  TLocus* l = db.locus(locus_index);
  return l ? l->allele(position) : nullptr;
}

}  // namespace

// The definition is decoded afresh and the result replaces the old list. With a separator, loci
// are numbered by the non-empty fields in order: "a,,b" split at ',' gives a to locus 0 and b to
// locus 1.
void HaploDef::decode_alleles(TAlleleDB& db, char separator, double amount) {
  if (separator == 0) {
    // One character per locus.
    const std::string_view text = definition.view();
    // A span over the single view makes a batch of one, so the records wanted are element 0 of the
    // result.
    alleles = std::move(db.add_first_char_alleles(std::span(&text, 1), amount)[0]);
    return;
  }
  std::vector<TAllele*> decoded;
  decoded.reserve(static_cast<std::size_t>(db.num_loci()) + 1);
  std::istringstream fields(definition.str());
  my_string token;
  int locus_index = 0;
  // The stream is tested before each read, so a last field that ends at the end of input is still
  // handled in the body.
  while (fields.good()) {
    token.read_until(fields, separator);
    if (token.is_empty()) continue;  // repeated or leading separators
    // The allele is entered first, as an argument, and its position is then looked up. A null
    // record is pushed too, which keeps element k at locus k.
    decoded.push_back(record_at(db, locus_index, db.add_allele(locus_index, token, &amount)));
    ++locus_index;
  }
  alleles = std::move(decoded);
}

// Without a separator the list is decoded in one batch, and the rows it yields are kept for
// decoded_definition_rows(); with one, each definition is decoded alone and no rows are kept.
void Haplo_DB::decode_alleles(TAlleleDB& db, char separator, double amount) {
  if (separator != 0) {
    decoded_records_.clear();
    decoded_rows_.clear();
    for (long i = 0; i < haplotypes.count(); ++i)
      if (HaploDef* def = haplotypes[i]) def->decode_alleles(db, separator, amount);
    return;
  }
  // All definitions locus by locus: one look-up per locus and distinct definition.
  std::vector<HaploDef*> defs;
  std::vector<std::string_view> texts;
  for (long i = 0; i < haplotypes.count(); ++i) {
    if (HaploDef* def = haplotypes[i]) {
      // Both vectors grow together, so records[i] belongs to defs[i]. The views point into the
      // definitions, which must stay unchanged until the batch call returns.
      defs.push_back(def);
      texts.push_back(def->definition.view());
    }
  }
  std::vector<AlleleRecords> records = db.add_first_char_alleles(texts, amount, &decoded_rows_);
  for (std::size_t i = 0; i < defs.size(); ++i) defs[i]->alleles = std::move(records[i]);
  // The codes are held too (a shared pointer each): a definition given others since is
  // told by them.
  decoded_records_.clear();
  // Null entries are left out of the batch, so its positions match the list only when none was
  // skipped: 5 entries with one null give 4 definitions, and the rows are dropped.
  const bool whole = defs.size() == static_cast<std::size_t>(haplotypes.count()) &&
                     std::all_of(defs.begin(), defs.end(), [](const HaploDef* d) { return d->alleles.coded(); });
  if (!whole) decoded_rows_.clear();
  if (whole)
    for (const HaploDef* def : defs) decoded_records_.push_back(def->alleles);
}

// Gives the rows kept by the batch decoding while they still fit the list, and otherwise has
// definition_rows() work them out.
std::vector<int> Haplo_DB::decoded_definition_rows() {
  if (decoded_rows_.empty() || decoded_rows_.size() != static_cast<std::size_t>(haplotypes.count()))
    return definition_rows();
  for (long i = 0; i < haplotypes.count(); ++i) {
    const HaploDef* def = haplotypes.data()[i];
    if (!def || def->definition.is_empty()) return {};
    const CodedAlleles* held = def->alleles.coded();
    // Addresses are compared, not contents. The held copy keeps its codes alive, so new codes
    // cannot turn up at the same address.
    if (!held || held != decoded_records_[static_cast<std::size_t>(i)].coded()) return definition_rows();
  }
  return decoded_rows_;
}

// The test is one-sided: two loci match a definition of three that starts with the same two, but
// not the reverse. An empty list matches anything.
int HaploDef::same_alleles(const HaploDef& other) const {
  for (std::size_t k = 0; k < alleles.size(); ++k) {
    if (k >= other.alleles.size() || alleles[k] != other.alleles[k]) return 0;
  }
  return 1;
}

// A uniform matrix passes -1, which switches off the size check.
int Haplo_DB::associate_with2(DistMat& matrix, std::span<const int> rows) {
  return associate_with_rows(matrix.uniform ? -1L : static_cast<long>(matrix.MatrixSize), rows);
}

int Haplo_DB::associate_with_rows(long size, std::span<const int> rows) {
  const long n = haplotypes.count();
  long needed = n;
  // Rows {0, 1, 0, 2} for four haplotypes need a matrix of size 3, the highest row plus one. A row
  // count other than the list's gives -1 and is refused below.
  if (!rows.empty())
    needed = rows.size() == static_cast<std::size_t>(n) ? *std::max_element(rows.begin(), rows.end()) + 1L : -1L;
  // The check comes before any index is written, so a refusal leaves the earlier association as it
  // was.
  if (needed < 0 || (size >= 0 && size != needed)) {
    message_log.report(ERROR, "Haplo_DB::associate_with2()", MessageCode::invalid_distance_matrix_size);
    return 0;
  }
  for (long i = 0; i < n; ++i)
    haplotypes[i]->index = rows.empty() ? static_cast<int>(i) : rows[static_cast<std::size_t>(i)];
  return 1;
}

// Matches by label instead of by order. A label without a haplotype only warns, while a haplotype
// without a label fails the association.
int Haplo_DB::associate_with1(DistMat& matrix) {
  const char* const location = "Haplo_DB::associate_with1()";
  // The reset lets the later scan tell which haplotypes got no label, and stops an index from an
  // earlier matrix passing for a match.
  for (long i = 0; i < haplotypes.count(); ++i) haplotypes[i]->index = -1;
  if (!matrix.has_labels()) {
    message_log.report(WARNING, location, MessageCode::warning_no_labels_defined_distance_matrix);
    return 0;
  }
  int unmatched = 0;
  const long labelled = std::min<long>(matrix.MatrixSize, static_cast<long>(matrix.labels.size()));
  for (long k = 0; k < labelled; ++k) {
    const my_string& label = matrix.labels[static_cast<std::size_t>(k)];
    // The first definition with an identifier takes its label.
    if (HaploDef* def = find_id(label.str())) {
      def->index = static_cast<int>(k);  // a repeated label moves it to the last position
      continue;
    }
    message_log.report(WARNING, location, MessageCode::haplotype_defined_distance_matrix_not_found);
    *log_stream << "\tHaplotype \"" << label << "\" defined in the labels of the user-defined\n"
                << "\tdistance matrix was not found in any population sample\n";
    ++unmatched;
  }
  for (long i = 0; i < haplotypes.count(); ++i) {
    if (haplotypes[i]->index < 0) {
      message_log.report(ERROR, location, MessageCode::unable_associate_haplotype_valid_matrix_label);
      return 0;
    }
  }
  if (unmatched > 0) {
    *log_stream << "      During the association of the Distance matrix LABELS and \n"
                << "      the haplotype list, " << unmatched << " LABELS where found\n"
                << "      that did not correspond to any haplotype defined in the samples.\n"
                << "      To be sure that there is no error in the data input file\n"
                << "      check if all LABELS or Haplotype names are valid." << std::endl;
  }
  return 1;
}
