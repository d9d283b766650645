/*
 * Lists the haplotypes of a sample and, when asked, the alleles at each locus, with relative
 * frequencies and standard deviations, and adds one row to a shared batch file. Counts from
 * hapl_list are tallied by pointer, once for the haplotypes and once more for each locus. The
 * tables go straight to the result stream, while the frequencies of the batch row are held in a
 * buffer until the tables have ended, so an early return still leaves a complete row.
 */
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

#include "alleles/allele.h"
#include "alleles/allele_db.h"
#include "core/message_log.h"
#include "input/batch_row_project.h"
#include "input/haplo_def.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "output/batch_streams.h"
#include "output/text_escape.h"
#include "popdata/slot_access.h"
#include "stats/frequency_tally.h"
#include "stats/pop_genetics.h"

namespace {

constexpr const char* kLocation = "PopGenetics::calc_hapl_dat_hapl_freq()";

// A missing definition or a locus outside its allele list gives null, so callers need no range
// check of their own.
const TAllele* allele_at(const HaploDef* def, long k) {
  return def && k >= 0 && k < static_cast<long>(def->alleles.size()) ? def->alleles[static_cast<std::size_t>(k)]
                                                                     : nullptr;
}

// Two haplotypes are one when they hold the same allele record at each of the L loci;
// allele-frequency data compare their ids instead.
bool same_haplotype(const HaploDef* a, const HaploDef* b, long L) {
  if (a == b) return true;
  if (!a || !b) return false;
  if (data_type_code == FREQUENCY) return a->id.view() == b->id.view();
  // Records are compared by address, not by name, so this relies on equal alleles sharing one
  // record.
  for (long k = 0; k < L; ++k)
    if (allele_at(a, k) != allele_at(b, k)) return false;
  return true;
}

// Numbers rows from 1. The width covers this field only, but the other settings stay on the stream
// and format the frequencies written after it.
void write_number_column(std::ostream& out, std::size_t i) {
  out << std::fixed << std::showpoint << std::right << std::setw(5) << i + 1;
}

// The sample's row of allele_freqs.sum: the project path, then the frequencies, composed
// whole and written in one piece, ended, since the file is shared by every run appending
// to it. A row without frequencies (not asked for, or dropped after a failure) holds
// "none" after the path.
class AlleleFreqsRow {
 public:
  // The file pointer is null when the switch is off, so on() and write() both depend on this one
  // test. The settings are held by reference and must outlive the row.
  explicit AlleleFreqsRow(const settings& www)
      : www_(www), file_(www.batch().switches.allele_freqs ? www.batch().allele_freqs.get() : nullptr) {}

  void write() {
    if (!file_) return;
    const std::string values = values_.str();
    *file_ << quoted_batch_row_project(www_) + "\t" + (values.empty() ? "none" : values) + "\n";
  }
  bool on() const { return file_ != nullptr; }
  std::ostream& values() { return values_; }
  void drop_values() { values_.str(""); }

 private:
  const settings& www_;
  BatchFile* file_;
  std::ostringstream values_;
};

}  // namespace

void PopGenetics::calc_hapl_dat_hapl_freq(settings& www) {
  AlleleFreqsRow row(www);
  // The row is written however the tables end.
  const auto tables = [&] {
    // Without a result stream there are no tables, and the batch row then says "none".
    if (!www.ResultStream) return;
    std::ostream& out = *www.ResultStream;
    // The database of the settings takes precedence over the sample's own.
    TAlleleDB* db = www.allele_db ? www.allele_db : allele_db;
    const long L = db ? db->num_loci() : 0;
    const bool frequency_data = data_type_code == FREQUENCY;

    FrequencyTally<const HaploDef*> haplotypes;
    for (long h = 0; h < hapl_list.count(); ++h) {
      const HaploFreq* e = slot_at(hapl_list, h);
      // Skipped slots do not enter the total either, so the listed frequencies add up to 1 over
      // the haplotypes kept.
      if (!e || !e->def) continue;
      // The first definition met stands for all that equal it, and its text is the one printed.
      // Counts 3 and 2 of one haplotype and 5 of another give two rows of frequency 0.5.
      haplotypes.add(e->def, e->count, [L](const HaploDef* a, const HaploDef* b) { return same_haplotype(a, b, L); });
    }
    if (haplotypes.empty_or_zero()) {
      message_log.report(ERROR, kLocation, MessageCode::sum_haplotype_frequencies_zero);
      return;
    }

    out << "\nHaplotype database content:\n" << '\n';
    out << std::setw(5) << "No." << std::setw(10) << "Freq." << std::setw(10) << "s.d."
        << (frequency_data ? "    Ext ID:" : "    Haplotype:") << '\n';
    for (std::size_t k = 0; k < haplotypes.keys.size(); ++k) {
      // The deviation printed with it shrinks with the sample size: f = 0.5 in 26 gene copies
      // gives 0.5 / 5 = 0.1.
      const double f = haplotypes.frequency(k);
      write_number_column(out, k);
      out << std::setw(10) << f << std::setw(10) << frequency_sd(f, sample_size) << "    "
          << as_markup((frequency_data ? haplotypes.keys[k]->id : haplotypes.keys[k]->definition).view()) << '\n';
    }

    // Leaves before anything is put in the buffer, so the batch row holds "none" when alleles are
    // not asked for.
    if (www.ComputeAllAllelesEM == 0) return;
    out << "\nAllele Data base content:\n" << '\n';
    const bool batch = row.on();
    if (batch) row.values() << "\tSample \"" << name.view() << "\"";
    if (data_type_code == DNA) out << "Site#\tStates\tState frequencies\n" << "=====\t======\t=================\n";

    for (long i = 1; i <= L; ++i) {
      FrequencyTally<const TAllele*> alleles;
      for (long h = 0; h < hapl_list.count(); ++h) {
        const HaploFreq* e = slot_at(hapl_list, h);
        // Loci count from 1 in this loop but alleles are indexed from 0. A haplotype without an
        // allele here is left out, so each locus has its own total.
        const TAllele* a = e ? allele_at(e->def, i - 1) : nullptr;
        if (a) alleles.add(a, e->count, [](const TAllele* x, const TAllele* y) { return x == y; });
      }
      if (alleles.empty_or_zero()) {
        message_log.report(ERROR, kLocation, MessageCode::sum_haplotype_frequencies_zero);
        // One locus without counts discards the frequencies of the earlier loci too, so the shared
        // file never gets a partial row. Tables already written to the result stream stay.
        row.drop_values();
        return;
      }
      // For allele-frequency data the loop only checks that each locus has counts; no alleles are
      // listed.
      if (frequency_data) continue;
      if (batch) {
        row.values() << "\tLocus_" << i;
        for (std::size_t a = 0; a < alleles.keys.size(); ++a) row.values() << '\t' << alleles.frequency(a);
      }
      // DNA puts each site on a single line, while other data get a table of their own for each
      // locus. The precision of 4 set here stays on the stream.
      if (data_type_code == DNA) {
        out << std::setw(5) << std::right << i << '\t' << alleles.keys.size() << '\t' << std::fixed << std::showpoint
            << std::setprecision(4);
        for (std::size_t a = 0; a < alleles.keys.size(); ++a)
          out << as_markup(alleles.keys[a]->name.view()) << " : " << alleles.frequency(a) << '\t';
        out << "\n";
      } else {
        out << "\nAlleles for the locus " << i - 1 << ":\n" << '\n';
        out << std::setw(5) << "No." << std::setw(10) << "Freq." << std::setw(10) << "s.d." << "  Allele:" << '\n';
        for (std::size_t a = 0; a < alleles.keys.size(); ++a) {
          const double f = alleles.frequency(a);
          write_number_column(out, a);
          out << std::setw(10) << f << std::setw(10) << frequency_sd(f, sample_size) << "   "
              << as_markup(alleles.keys[a]->name.view()) << '\n';
        }
      }
    }
  };
  tables();
  row.write();
}
