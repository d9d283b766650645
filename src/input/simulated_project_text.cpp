/*
 * Writes the pieces of a project file for simulated samples, which the caller has to put in order:
 * one profile, which also opens the samples section, then for each sample a head, its data and a
 * closing brace. The pieces keep no state, so nothing checks that order.
 */
#include "input/simulated_project_text.h"

#include "input/profile_settings.h"

namespace {

void write_profile(const my_string& title, int phase, int num_samples, int data_type, std::ostream& os) {
  os << "\n[Profile]\n"
     << "\tTitle=\"" << title << "\"\n"
     << "\tNbSamples=" << num_samples << "\n"
     << "\tGenotypicData=1\n"
     << "\tGameticPhase=" << phase << "\n"
     << "\tRecessiveData=0\n"
     << "\tDataType=";
  if (data_type >= DNA && data_type <= FREQUENCY) {
    // Sequences and restriction sites are written without separators.
    os << data_type_name(data_type) << "\n"
       << "\tLocusSeparator=" << (data_type == DNA || data_type == RFLP ? "NONE" : "TAB") << "\n";
  }
  os << "\tMissingData='?'\n"
     << "\n[Data]\n"
     << "\t[[Samples]]\n\n";
}

}  // namespace

// Uses a fixed title and writes GameticPhase=0, unlike the titled form, which writes 1.
void write_simulated_profile(const int& num_samples, const int& data_type, std::ostream& os) {
  write_profile(my_string("A series of simulated samples"), 0, num_samples, data_type, os);
}

void write_simulated_profile_titled(const my_string& title, const int& num_samples, const int& data_type,
                                    std::ostream& os) {
  write_profile(title, 1, num_samples, data_type, os);
}

void write_simulated_sample_head(const int& sample_number, const int& sample_size, std::ostream& os) {
  os << "\t\tSampleName=\"Sample " << sample_number << "\"\n"
     << "\t\tSampleSize=" << sample_size << "\n\t\tSampleData= {\n";
}

void write_simulated_sample_head_named(const my_string& sample_name, std::int64_t sample_size, std::ostream& os) {
  os << "\t\tSampleName=\"" << sample_name << "\"\n"
     << "\t\tSampleSize=" << sample_size << "\n\t\tSampleData= {\n";
}

void write_closing_brace(std::ostream& os) { os << "}" << std::endl; }

// Closes the brace that either sample head leaves open after SampleData, on a line of its own;
// endl also flushes the stream.
void write_sample_data_end(std::ostream& os) { os << "\n\t\t}" << std::endl; }
