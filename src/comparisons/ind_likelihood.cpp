/*
 * Writes the genotype assignment section of the result file. The run prints the heading, the
 * references and a numbered list of samples, then estimates the allele frequencies of all samples,
 * and only then prints one matrix per sample, since each matrix needs the frequencies of every
 * sample. The frequencies are kept in the shared allele database between those two steps and are
 * released when the run ends.
 */
#include "comparisons/ind_likelihood.h"

#include <iomanip>
#include <ostream>
#include <string>

#include "alleles/allele_db.h"
#include "input/settings.h"
#include "output/references.h"
#include "output/text_escape.h"
#include "output/xml_tag.h"
#include "popdata/population.h"
#include "samples/samples.h"

namespace {

// The per-sample frequency vectors exist only for the length of the test, whatever
// way it is left.
class FrequencyVectorsRelease {
 public:
  explicit FrequencyVectorsRelease(TAlleleDB* db) : db_(db) {}
  ~FrequencyVectorsRelease() {
    if (db_) db_->free_pop_freq_vector();
  }
  // Copying is disabled so that one guard alone frees the vectors.
  FrequencyVectorsRelease(const FrequencyVectorsRelease&) = delete;
  FrequencyVectorsRelease& operator=(const FrequencyVectorsRelease&) = delete;

 private:
  TAlleleDB* db_;
};

void write_sample_labels(std::ostream& out, Samples& samples) {
  out << "\nList of labels for population samples used below:" << "\n" << std::string(49, '=') << "\n";
  if (xml_output) out << XmlTag(my_string("genotPopLabels")).open_text() << "\n";
  out << "Sample label  \tSample name\n" << "------------  \t----------\n";
  for (long i = 0; i < samples.population_count(); ++i) {
    const Population* pop = samples.populations[i];
    // The numbers start at 1 and are the ones that head the matrix columns.
    out << "       " << i + 1 << ":\t" << (pop ? markup_escape(pop->name.view()) : std::string()) << "\n";
  }
  if (xml_output) out << xml_close_to_data_text(my_string("genotPopLabels")) << "\n";
}

}  // namespace

int IndLikelihood::run() {
  output_width = 10;
  if (!www->ResultStream) return 1;
  std::ostream& out = *www->ResultStream;
  // Declared before the frequencies are estimated, so its destructor frees them on the stopped
  // return as well as on the normal one.
  FrequencyVectorsRelease release(www->allele_db);

  www->add_result_link(1, my_string("_genot_assignment"), my_string("Genotype assignment"));
  const std::string rule(59, '=');
  out << "\n" << rule << "\n" << "== LIKELIHOOD OF INDIVIDUAL GENOTYPES IN ALL POPULATIONS ==\n" << rule << "\n\n";
  write_reference(out, my_string("Paetkau_et_al_1997"), 0);
  write_reference(out, my_string("Waser_and_Strobeck_1998"), 2);
  write_sample_labels(out, *samples);

  calc_alleles_freqs();
  // A stopped run is abandoned: frequencies of samples never estimated would pass for
  // absent alleles.
  if (www->StopFlag) return 1;
  out << "\n";

  const long n = samples->population_count();
  for (long i = 0; i < n; ++i) {
    Population* pop = samples->populations[i];
    // A missing sample gets no matrix, but it keeps its number and its column in the others.
    if (!pop) continue;
    XmlTag matrix(my_string("genotypeLikelihoodMatrix"));
    if (xml_output) {
      matrix.attribute_name = "pop";
      matrix.attribute_value = pop->name;
      out << matrix.open_text() << "\n";
    }
    out << "Sample" << i + 1 << "\n----------\n";
    out << std::setw(output_width) << "   ";
    for (long j = 1; j <= n; ++j) out << std::setw(output_width) << j;
    out << "\n";
    // These flags and the precision stay set on the stream, so they hold for all the values
    // print_likelihoods writes. The width does not last beyond one item and is therefore repeated
    // per cell.
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.setf(std::ios::showpoint);
    out.setf(std::ios::right, std::ios::adjustfield);
    out << std::setprecision(3);
    print_likelihoods(*pop);
    out << "\n";
    if (xml_output) out << xml_close_to_data_text(matrix.name) << "\n";
  }
  return 1;
}
