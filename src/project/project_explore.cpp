/*
 * Writes a project's summary as three text files in one folder: zel_pro.txt for the profile,
 * samples.txt for the sample names and groups.txt for the groups. The project is first read as a
 * run reads it, and the summary is taken from the objects that reading filled. A project in the
 * older grammar goes instead to a reader that walks the subsections of the data section itself. On
 * both paths the texts are gathered in memory and written last, so a failure returns 0 before the
 * summary is written.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/message_log.h"
#include "core/written_file.h"
#include "input/keyword_table.h"
#include "input/required_profile_keys.h"
#include "input/settings.h"
#include "popdata/slot_access.h"
#include "project/project_data.h"

namespace {

const char* const project_explore_location = "Project::explore()";

// Returns 0 so that a failing step can report its code and leave its function in one statement.
int fails(MessageCode code) {
  message_log.report(ERROR, project_explore_location, code);
  return 0;
}

// One line per profile field: the value, '=', the key and ';'.
std::string profile_summary(const ProfileSettings& p) {
  std::ostringstream out;
  out << p.Title << "=Title;" << std::endl;
  out << p.NbSamples << "=NbSamples;" << std::endl;
  out << p.NbGroups << "=NbGroups; " << std::endl;
  out << p.GenotypicData << "=GenotypicData;" << std::endl;
  out << p.GameticPhase << "=GameticPhase;" << std::endl;
  // The line is left out when the global code lies outside DNA to FREQUENCY, so no name is looked
  // up for an unknown code.
  if (data_type_code >= DNA && data_type_code <= FREQUENCY)
    out << data_type_name(data_type_code) << "=DataType;" << std::endl;
  // A separator with a name is written by that name; where the lookup gives null, the character
  // itself is written.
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
  return out.str();
}

void write_text(const std::string& path, const std::string& text) {
  WrittenFile file(path);
  file << text;
  (void)file.close_checked();
}

// The three summary files, each written whole once the project was read: a failure
// leaves none half written.
struct ExploreSummary {
  std::string profile;
  std::string samples;
  std::string groups;
  void write(const std::string& folder) const {
    // The text stays empty when the older grammar's reader meets no samples subsection;
    // samples.txt is then not touched, while the other two files are still written.
    if (!samples.empty()) write_text(folder + "samples.txt", samples);
    write_text(folder + "groups.txt", groups);
    write_text(folder + "zel_pro.txt", profile);
  }
};

}  // namespace

int ProjectData::explore(settings& www, const my_string& directory, const OlderGrammar& older_grammar) {
  const std::string folder = directory.str();
  // A project that cannot be explored has no groups; an earlier summary is not left.
  write_text(folder + "groups.txt", "0\n");
  // Read as a run reads it: the same sections, keys and group names, the same reasons.
  bool older = false;
  const bool read = read_as_run(www, "", older_grammar, older) != 0;
  // Tested before the result of the read, because for the older grammar that result does not
  // count: the other reader decides whether the project can be explored.
  if (older) {
    *log_stream << "The project is written in the older keyword grammar: it is explored by that grammar's reader"
                << std::endl;
    return explore_older_grammar(www, folder);
  }
  if (!read) {
    const std::string& problem = www.diagnostics().read_problem();
    const int stop_line = www.diagnostics().read_stop_line();
    std::string& reason = www.diagnostics().stop_reason;
    reason = "the project file \"" + www.current_project_path + "\" cannot be read";
    if (!problem.empty())
      reason += ": " + problem;
    else if (stop_line > 0)
      reason += ": the reading stopped on line " + std::to_string(stop_line) + " (the log says why)";
    return 0;
  }
  ExploreSummary summary;
  // A copy, so that the counts taken from the structure and the matrix reach the summary without
  // changing the project's own profile.
  ProfileSettings held = profile;
  held.NbGroups = structure->nb_groups;
  held.GivenDistMat = dist_mat.MatrixSize > 0 ? 1 : 0;
  summary.profile = profile_summary(held);
  summary.samples = std::to_string(samples->population_count()) + "\n";
  for (long i = 0; i < samples->population_count(); ++i) {
    my_string name = slot_at(samples->populations, i)->name;
    name.to_lower();
    summary.samples += name.str() + "\n";
  }
  summary.groups = std::to_string(structure->nb_groups) + "\n";
  for (const auto& group : structure->groups) {
    summary.groups += "{\n";
    for (long k = 0; k < group->count(); ++k) summary.groups += slot_at(*group, k)->name.str() + "\n";
    summary.groups += "}\n";
  }
  summary.write(folder);
  return 1;
}

int ProjectData::explore_older_grammar(settings& www, const std::string& folder) {
  dist_mat.MatrixName = "none";
  profile.set_defaults();
  profile.run_settings = &www;
  std::ifstream ifs(www.current_project_path);
  if (!ifs) return fails(MessageCode::unable_open_project_file);

  *log_stream << "Reading general settings in input file ...\n";
  // Records which keys the profile gave. The check below also needs the data type and
  // GenotypicData, so it can only follow the profile read.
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
  ExploreSummary summary;
  summary.groups = "0\n";
  for (int taken = 0;; ++taken) {
    skip_comments(ifs);
    my_string name;
    const int subsection = get_next_subsection(ifs, name);
    if (subsection == NO_SUBSECTION) {
      // Running out of subsections is the normal end, but only after at least one was taken. An
      // empty data section fails here and leaves groups.txt as explore() wrote it, a single 0.
      if (taken == 0) return fails(MessageCode::no_subsections_found);
      *log_stream << "done ! \n";
      summary.profile = profile_summary(held);
      summary.write(folder);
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
      case SAMPLES_SUBSECTION: {
        *log_stream << "\tExploring Samples...\n";
        std::ostringstream out;
        if (!samples->explore(ifs, profile, out)) return 0;
        summary.samples = out.str();
        *log_stream << "\tdone ! \n";
        break;
      }
      case STRUCTURE_SUBSECTION: {
        *log_stream << "\tExploring genetic structure...\n";
        structure->profile = profile;
        std::ostringstream out;
        if (!structure->explore(ifs, out)) return 0;
        summary.groups = out.str();
        held.NbGroups = structure->nb_groups;
        *log_stream << "\tdone ! \n";
        break;
      }
      default:  // a haplotype list or a Mantel section is only counted
        break;
    }
  }
}
