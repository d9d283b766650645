#pragma once

#include <cstdint>
#include <ostream>

#include "core/my_string.h"

// Pieces of a project file written for samples the program builds itself (simulated
// data and phase files): the profile and the opening of the samples section, one
// sample's head, and the end of a sample's data block.
void write_simulated_profile(const int& num_samples, const int& data_type, std::ostream& os);
void write_simulated_profile_titled(const my_string& title, const int& num_samples, const int& data_type,
                                    std::ostream& os);
void write_simulated_sample_head(const int& sample_number, const int& sample_size, std::ostream& os);
void write_simulated_sample_head_named(const my_string& sample_name, std::int64_t sample_size, std::ostream& os);
void write_closing_brace(std::ostream& os);
void write_sample_data_end(std::ostream& os);
