/*
 * Writes the fixed framing of a simulated project to a stream: a profile that ends with an opened
 * sample list, a sample head whose brace stays open for the data lines, and the end that closes
 * that brace.
 */
#include "core/simulated_project_text.h"

#include "input/profile_settings.h"

void write_simulated_profile_titled(const my_string& title, int num_samples, int data_type, std::ostream& os) {
  os << "\n[Profile]\n"
     << "\tTitle=" << title << "\n"
     << "\tNbSamples=" << num_samples << "\n"
     << "\tGenotypicData=1\n"
     << "\tGameticPhase=1\n"
     << "\tRecessiveData=0\n"
     << "\tDataType=" << data_type_name(data_type) << "\n"
     << "\tLocusSeparator=TAB\n"
     << "\tMissingData='?'\n"
     << "\n[Data]\n"
     << "\t[[Samples]]\n\n";
}

void write_simulated_sample_head_named(const my_string& sample_name, double sample_size, std::ostream& os) {
  os << "\t\tSampleName=\"" << sample_name << "\"\n"
     << "\t\tSampleSize=" << sample_size << "\n\t\tSampleData= {\n";
}

// std::endl also flushes the stream here.
void write_sample_data_end(std::ostream& os) { os << "\n\t\t}" << std::endl; }
