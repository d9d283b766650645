#include "datatypes/dna_driver_frame.h"

#include <string>

#include "core/progress.h"
#include "input/settings.h"
#include "output/current_project.h"

void write_section_banner(std::ostream& out, const char* title, const my_string& name, int rule) {
  const std::string line(static_cast<std::size_t>(rule), '=');
  out << "\n" << line << "\n" << title << name << ")\n" << line << "\n\n";
}

void write_unknown_phase_refusal(std::ostream& out, const char* first_line) {
  out << first_line << "in case of genotypic data with unknown gametic phase\n\n"
      << "We hope to change it in a future release...\n"
      << "\n";
}

bool status_and_stop(settings& www, const char* text) {
  progress_text = text;
  update_progress();
  return www.StopFlag != 0;
}

long driver_ms(std::clock_t start) {
  return static_cast<long>(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC * 1000.0);
}

std::string batch_prefix(const my_string& sample_name) {
  return "\"" + current_project_path + "\"\t\"" + std::string(sample_name.view()) + "\"\t";
}

const char* dna_method_name(int method, const char* other) {
  switch (method) {
    case 0: return "Pairwise difference";
    case 1: return "Jukes and Cantor";
    case 2: return "Kimura 2P";
    case 3: return "Proportion of difference";
    case 4: return "Tajima and Nei";
    case 5: return "Tamura";
    case 6: return "Tamura and Nei";
    default: return other;
  }
}

const char* dna_method_short_name(int method) {
  switch (method) {
    case 1: return "JC\t";
    case 2: return "K2P\t";
    case 3: return "%Diff\t";
    case 4: return "TajNei\t";
    case 5: return "Tam\t";
    case 6: return "TamNei\t";
    default: return "#Diff\t";
  }
}
