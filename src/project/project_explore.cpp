#include <fstream>
#include <string>
#include <vector>

#include "core/message_log.h"
#include "input/keyword_table.h"
#include "input/required_profile_keys.h"
#include "input/settings.h"
#include "project/project_data.h"

namespace {

const char* const project_explore_location = "Project::explore()";

int fails(MessageCode code) {
  message_log.report(ERROR, project_explore_location, code);
  return 0;
}

// One line per profile field: the value, '=', the key and ';'.
void write_profile_summary(const std::string& path, const ProfileSettings& p) {
  std::ofstream out(path, std::ios::out | std::ios::trunc);
  out << p.Title << "=Title;" << std::endl;
  out << p.NbSamples << "=NbSamples;" << std::endl;
  out << p.NbGroups << "=NbGroups; " << std::endl;
  out << p.GenotypicData << "=GenotypicData;" << std::endl;
  out << p.GameticPhase << "=GameticPhase;" << std::endl;
  if (data_type_code >= DNA && data_type_code <= FREQUENCY)
    out << data_type_name(data_type_code) << "=DataType;" << std::endl;
  if (const char* name = locus_separator_name(locus_separator))
    out << name << "=LocusSeparator;" << std::endl;
  else
    out << locus_separator << "=LocusSeparator;" << std::endl;
  out << p.MissingData << "=MissingData;" << std::endl;
  out << p.DistMatLabel << "=DistMatLabel;" << std::endl;
  out << p.UsedHaplList << "=UsedHaplList; " << std::endl;
  out << p.ExtHaplFile << "=ExtHaplFile; " << std::endl;
  out << p.Interleave << "=Interleave; " << std::endl;
  out << p.IndividualLevel << "=IndividualLevel;" << std::endl;
  out << p.Frequency << "=Frequency; " << std::endl;
  out << p.RecessiveData << "=RecessiveData; " << std::endl;
  out << p.RecessiveAllele << "=RecessiveAllele;" << std::endl;
  out << p.GivenDistMat << "=GivenDistMat; " << std::endl;
  out << p.EpsilonValue << "=EpsilonValue;" << std::endl;
  out << p.FrequencyThreshold << "=FrequencyThreshold;" << std::endl;
}

}  // namespace

int ProjectData::explore(settings& www, const my_string& directory) {
  const std::string folder = directory.str();
  dist_mat.MatrixName = "none";
  std::ofstream(folder + "groups.txt", std::ios::out | std::ios::trunc) << "0" << std::endl;
  // Each project is summarised from its own file alone, as a run reads it.
  profile.set_defaults();
  profile.run_settings = &www;
  std::ifstream ifs(www.current_project_path);
  if (!ifs) return fails(MessageCode::unable_open_project_file);

  *log_stream << "Reading general settings in input file ...\n";
  RequiredProfileKeys given;
  if (!profile.get_profile_settings(ifs, &given)) return fails(MessageCode::unable_read_profile_settings);
  // A project that no run would read is not summarised as though one could.
  const std::vector<const char*> missing = missing_profile_key_lines(given, data_type_code, profile.GenotypicData);
  for (const char* line : missing) *log_stream << line << std::endl;
  if (!missing.empty()) return fails(MessageCode::unable_read_profile_settings);
  *log_stream << "done ! \n";
  position_after_section(ifs, "data");
  // The summary says what the project holds: the groups of its structure, and whether
  // it gives a distance matrix.
  ProfileSettings held = profile;
  held.NbGroups = 0;
  held.GivenDistMat = 0;
  for (int taken = 0;; ++taken) {
    skip_comments(ifs);
    my_string name;
    const int subsection = get_next_subsection(ifs, name);
    if (subsection == NO_SUBSECTION) {
      if (taken == 0) return fails(MessageCode::no_subsections_found);
      *log_stream << "done ! \n";
      write_profile_summary(folder + "zel_pro.txt", held);
      return 1;
    }
    // One subsection of each kind at most: a sixth is one too many.
    if (taken == static_cast<int>(project_subsections.size()))
      return fails(MessageCode::too_many_sub_sections_found_max);
    switch (subsection) {
      case DISTANCE_MATRIX_SUBSECTION:
        *log_stream << "\tReading distance matrix ...\n";
        dist_mat.get_settings_explore(ifs);
        held.GivenDistMat = 1;
        *log_stream << "\tdone ! \n";
        break;
      case SAMPLES_SUBSECTION:
        *log_stream << "\tExploring Samples...\n";
        if (!samples->explore(ifs, profile, folder + "samples.txt")) return 0;
        *log_stream << "\tdone ! \n";
        break;
      case STRUCTURE_SUBSECTION:
        *log_stream << "\tExploring genetic structure...\n";
        structure->profile = profile;
        if (!structure->explore(ifs, folder + "groups.txt")) return 0;
        held.NbGroups = structure->nb_groups;
        *log_stream << "\tdone ! \n";
        break;
      default:  // a haplotype list or a Mantel section is only counted
        break;
    }
  }
}
