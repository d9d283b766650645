#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/message_log.h"
#include "core/public_utils.h"
#include "input/result_folder.h"
#include "translator/imp_exp.h"
#include "translator/project_names.h"
#include "translator/translator_text.h"

namespace {

// The line after its first word (and the blanks after that).
std::string_view after_first_word(std::string_view line) {
  const std::size_t word = line.find_first_not_of(" \t");
  if (word == std::string_view::npos) return {};
  const std::size_t end = line.find_first_of(" \t", word);
  if (end == std::string_view::npos) return {};
  const std::size_t rest = line.find_first_not_of(" \t", end);
  return rest == std::string_view::npos ? std::string_view() : line.substr(rest);
}

// Where a file of the data set is read from: an absolute name as it is, another name in
// the folder of the Moravent project file, else in the program directory. Empty when
// it is in neither.
std::string locate(const std::string& name, const std::string& source_directory, const std::string& program_directory) {
  std::vector<std::string> candidates;
  if (std::filesystem::path(name).is_absolute())
    candidates = {name};
  else
    candidates = {source_directory + name, program_directory + name};
  for (const std::string& candidate : candidates) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec) && std::ifstream(candidate)) return candidate;
  }
  return std::string();
}

}  // namespace

bool Haplo_DB::imp_exp::read_moravent() {
  const std::string matrix = locate(moravent_distance_file, source_directory, program_directory);
  if (matrix.empty()) {
    return give_up(failure, "The distance-matrix file \"" + moravent_distance_file + "\" cannot be opened");
  }
  // The project names the matrix as the run file does when it lies beside the Moravent
  // files, so that a project written there finds it too.
  const std::string reference = matrix == source_directory + moravent_distance_file ? moravent_distance_file : matrix;
  std::ifstream matrix_file(matrix);
  std::string labels;
  read_text_line(matrix_file, labels);
  const std::size_t matrix_size = split_tokens(labels).size();

  bool opened = false;
  const std::vector<std::string> lines = read_input_lines(input_file_name, opened, failure);
  if (!opened) return false;
  if (lines.empty()) {
    return give_up(failure, "The Moravent project file is empty");
  }
  const std::vector<std::string> first = split_tokens(lines[0]);
  const long group_count = first.empty() ? 0 : Public::my_atoi(first[0].c_str());
  // The first word is the number of groups; the title follows it.
  const std::string title = project_title(after_first_word(lines[0]));
  // One group per line, its sample identifiers separated by blanks, up to an empty line.
  std::vector<std::vector<std::string>> groups;
  std::size_t sample_count = 0;
  for (std::size_t i = 1; i < lines.size() && !blank_text(lines[i]); ++i) {
    groups.push_back(split_tokens(lines[i]));
    for (const std::string& id : groups.back()) {
      // Identifiers name files: each must stay a name within the prefix's folder.
      if (!is_plain_file_name(id)) {
        return give_up(failure, "Sample identifier \"" + id + "\" is not a plain file name: refused");
      }
    }
    sample_count += groups.back().size();
  }

  std::ostream& out = *output_stream;
  out << "[Profile]\n\t Title=\"" << title << "\"\n\t NbSamples=" << sample_count << "\n";
  out << "\t GenotypicData=0\n\t DataType=FREQUENCY\n\t LocusSeparator=NONE\n\n\n[Data]\n\n";
  out << "\t\t[[DistanceMatrix]] \n\t\t     MatrixName=\"Generic Distmat\"\n\t\t     MatrixSize=" << matrix_size
      << "\n\t\t     LabelPosition=LINE \n\t\t     MatrixData=EXTERN \"" << reference << "\"\n";
  out << "\n\t [[Samples]]\n";
  // The project names of the samples, by identifier, for the groups.
  std::map<std::string, std::string> sample_names;
  ProjectNames names;
  for (const std::vector<std::string>& group : groups)
    for (const std::string& id : group) {
      const std::string name = moravent_population_prefix + id + ".pop";
      const std::string file_name = locate(name, source_directory, program_directory);
      bool readable = false;
      const std::vector<std::string> sample = file_name.empty() ? std::vector<std::string>()
                                                                : read_input_lines(file_name, readable, failure);
      if (!readable) return give_up(failure, "The population file \"" + name + "\" cannot be opened");
      const std::string head = sample.empty() ? std::string() : sample[0];
      // The size is the first word of line 1: the sample's name may follow it.
      const std::vector<std::string> words = split_tokens(head);
      // The sample's name follows its size; a file without one is named by its own name.
      const std::string given = trim_blanks(after_first_word(head));
      const std::string& name_used = sample_names[id] =
          names.add(given.empty() ? moravent_population_prefix + id : given);
      out << "# " << head << "\n\t\t SampleName=\"" << name_used << "\"\n";
      out << "\t\t SampleSize=" << (words.empty() ? 0 : Public::my_atoi(words[0].c_str())) << "\n\t\t SampleData={\n";
      for (std::size_t k = 1; k < sample.size(); ++k) out << sample[k] << "\n";
      out << "\n}\n\n";
    }
  // No IndividualLevel line: the project reader calls that key obsolete.
  out << "     [[Structure]]\n     \tStructureName=\"Generic structure\"\n     \tNbGroups=" << group_count << "\n";
  out << "\t\tGroup={\n";
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (const std::string& id : groups[g]) out << "\"" << sample_names[id] << "\"\n";
    if (g + 1 < groups.size()) out << "}\n \t\tGroup={\n";
  }
  out << "}\n\n";
  return true;
}
