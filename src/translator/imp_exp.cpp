/*
 * Runs one conversion in two steps on the same object: import_file turns the input into an
 * intermediate project text, and export_file reads that text into the project, prepares it and
 * hands it to the writer of the target format. The import must come first, because it sets the
 * source name and format on which the export bases its messages and its choice of reader. Both
 * steps report through the log and the shared failure text, while notes on data that the target
 * leaves out gather in target_warnings.
 */
#include "translator/imp_exp.h"

#include <ctime>
#include <fstream>
#include <string_view>

#include "core/message_log.h"
#include "core/restore_on_exit.h"
#include "input/input_file_copier.h"
#include "input/settings.h"
#include "input/source_line_numbers.h"
#include "project/project_data.h"
#include "translator/sequence_export.h"
#include "translator/translator_text.h"

namespace {

// Gives an empty string for the project format and for unknown codes, so messages that use it read
// properly for foreign formats only.
const char* header_name(int code) {
  switch (static_cast<TranslatorFormat>(code)) {
    case TranslatorFormat::genepop:
      return "GenePop";
    case TranslatorFormat::phylip:
      return "Phylip";
    case TranslatorFormat::mega:
      return "Mega";
    case TranslatorFormat::biosys:
      return "Biosys";
    case TranslatorFormat::moravent:
      return "Moravent";
    default:
      return "";
  }
}

// A writer's notice on one line: its words separated by single blanks.
std::string one_line(std::string_view notice) {
  std::string text;
  bool blank = false;
  for (char c : notice) {
    if (c == ' ' || c == '\t' || c == '\n') {
      // A blank is only remembered here and written before the next word, so leading and trailing
      // blanks vanish: "  into the\n  BIOSYS format.\n" becomes "into the BIOSYS format."
      blank = !text.empty();
      continue;
    }
    if (blank) text += ' ';
    blank = false;
    text += c;
  }
  return text;
}

}  // namespace

bool Haplo_DB::imp_exp::read_text_line(std::istream& in, std::string& line) {
  // A last line without a line end is still returned, since getline fails only when it extracts
  // nothing.
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Changes its argument as well as testing it: "a b \t" becomes "a b", while a blank line keeps its
// blanks.
int Haplo_DB::imp_exp::is_blank_line(std::string& line) {
  const std::size_t last = line.find_last_not_of(" \t");
  if (last == std::string::npos) return 1;
  line.erase(last + 1);
  return 0;
}

int Haplo_DB::imp_exp::import_file(int code, const std::string& input, const std::string& intermediate,
                                   std::ostream& out) {
  input_file_name = input;
  source_file_name = input;
  source_format_code = code;
  project_copy_lines.clear();
  output_file_name = intermediate;
  *log_stream << "\tReading  " << input_file_name << " ...";
  output_stream = &out;
  format_code = code;
  bool ok = false;
  if (code == static_cast<int>(TranslatorFormat::project)) {
    // A project source gets no header, so line n of the intermediate text is line n of the
    // copier's copy, to which project_copy_lines refers.
    ok = clean_up();
  } else {
    write_header();
    switch (static_cast<TranslatorFormat>(code)) {
      case TranslatorFormat::genepop:
        ok = read_genepop();
        break;
      case TranslatorFormat::phylip:
        ok = read_phylip();
        break;
      case TranslatorFormat::mega:
        ok = read_mega();
        break;
      case TranslatorFormat::biosys:
        ok = read_biosys();
        break;
      case TranslatorFormat::moravent:
        ok = read_moravent();
        break;
      default:
        give_up(failure, "No format has the code " + std::to_string(code));
        break;
    }
  }
  out.flush();
  // Output is buffered, so a full disk may show only after the flush. An import that already
  // failed keeps its own reason.
  if (ok && !out) ok = give_up(failure, "Unable to write the intermediate file \"" + output_file_name + "\"");
  *log_stream << (ok ? "\tdone." : "\tfailed.") << std::endl;
  return ok ? 1 : 0;
}

void Haplo_DB::imp_exp::write_header() {
  std::ostream& out = *output_stream;
  const std::time_t now = std::time(nullptr);
  char date[81] = "";
  // When localtime gives null, the date stays empty and the header is still written.
  if (const std::tm* local = std::localtime(&now)) std::strftime(date, sizeof date, "%d/%m/%y at %H:%M:%S)", local);
  out << "#File created by Zelmoran translator on " << date << "\n";
  out << "#The input file was \"" << input_file_name << "\"  with format " << header_name(format_code) << "\n\n";
}

bool Haplo_DB::imp_exp::clean_up() {
  InputFileCopier copier;
  copier.set_copy_folder(scratch_directory);
  copier.require_plain_extern_names();
  if (!copier.add_and_copy(my_string(input_file_name))) {
    *log_stream << "\nAn error has occurred while cleaning-up the project...\n" << input_file_name << "\n" << std::endl;
    keep_failure(failure, "The project file or a file it names cannot be copied for reading");
    return false;
  }
  // Tested apart from the copy's own result: a refused name ends the import before any text
  // reaches the output stream.
  if (copier.extern_name_refused()) {
    keep_failure(failure, "An EXTERN file name of the project is not a plain file name");
    return false;
  }
  // The reading of the copy names the lines of the user's file.
  project_copy_lines = copier.source_lines();
  std::ifstream copy(copier.first_file());
  std::string line;
  while (std::getline(copy, line)) *output_stream << line << "\n";
  *output_stream << "\n";
  return true;
}

ExportResult Haplo_DB::imp_exp::write_copy() {
  // By now input_file_name is the intermediate text, set by export_file. The target is copied from
  // that text, not rebuilt from the project that was read from it.
  std::ifstream in(input_file_name);
  if (!in) {
    give_up_export(failure, "Unable to read the intermediate file \"" + input_file_name + "\"");
    return ExportResult::failed;
  }
  std::string line;
  while (!in.fail() && !in.bad()) {
    std::getline(in, line);
    *output_stream << line << "\n";
  }
  return ExportResult::written;
}

std::string Haplo_DB::imp_exp::with_read_problem(const std::string& what) const {
  const std::string& problem = run_settings->diagnostics().read_problem();
  return problem.empty() ? what : what + ": " + problem;
}

ExportResult Haplo_DB::imp_exp::refuse(const char* notice) {
  *output_stream << notice;
  *log_stream << notice;
  keep_failure(failure, one_line(notice));
  return ExportResult::refused;
}

bool Haplo_DB::imp_exp::read_intermediate(int target_code) {
  ProjectData& p = *project;
  settings& www = *run_settings;
  const bool from_project = source_format_code == static_cast<int>(TranslatorFormat::project);
  ProjectData::OlderGrammar older_grammar;
  // The callback stays empty for foreign sources, whose intermediate text this translator wrote
  // itself. It is asked about the user's file, not about the copy.
  if (from_project && reads_in_older_grammar)
    older_grammar = [this](const std::string& problem) { return reads_in_older_grammar(source_file_name, problem); };
  bool older = false;
  bool read = p.read_as_run(www, from_project ? source_file_name : "", older_grammar, older) != 0;
  project_copy_lines.clear();
  // Taken before the older grammar's reader can run, so it is the line where the first reader
  // stopped.
  const int stop_line = www.diagnostics().read_stop_line();
  if (older) {
    *log_stream << "\t\tThe project is written in the older keyword grammar: it is read by that grammar's reader"
                << std::endl;
    read = p.open_keyword_grammar(input_file_name) != 0;
  }
  if (!read) {
    *log_stream << "\t\tTranslator is unable to open the Zelmoran File" << std::endl;
    std::string why = from_project ? "The project file \"" + source_file_name + "\" cannot be read"
                                   : "The project text made from the input cannot be read";
    if (www.diagnostics().read_problem().empty() && stop_line > 0)
      why += ": the reading stopped on line " + std::to_string(stop_line) + " (the log says why)";
    keep_failure(failure, with_read_problem(why));
    return false;
  }
  if (p.mantel.MatrixSize > 0) {
    // The foreign formats hold samples and structure, no matrices between samples.
    target_warnings.push_back("the [MANTEL] section of \"" + source_file_name + "\" is left out: " +
                              header_name(target_code) + " files hold no Mantel matrices");
  }
  say_groups_left_out(target_code);
  return true;
}

void Haplo_DB::imp_exp::say_groups_left_out(int target_code) {
  const auto target = static_cast<TranslatorFormat>(target_code);
  // A project target is a copy of the intermediate text, so its groups are not lost.
  if (target == TranslatorFormat::project || target == TranslatorFormat::moravent) return;
  const int groups = project->structure ? project->structure->nb_groups : 0;
  if (groups == 0) return;
  // The other formats hold samples only: the groups would vanish unsaid.
  const std::string what = groups == 1 ? "the group" : "the " + std::to_string(groups) + " groups";
  target_warnings.push_back(what + " of the [[Structure]] section of \"" + source_file_name + "\" " +
                            (groups == 1 ? "is" : "are") + " left out: " + header_name(target_code) +
                            " files hold no groups of samples");
}

// Uses format_code, which export_file sets just before it calls the writer, so this belongs inside
// a writer. A project of fewer than two samples merges nothing and gives no warning.
void Haplo_DB::imp_exp::say_samples_merged(const SequenceCopies& copies) {
  const long samples = project->samples->population_count();
  if (samples < 2) return;
  // As for lost groups: the log's notice alone would leave a pipeline unaware.
  target_warnings.push_back("the " + std::to_string(samples) + " samples of \"" + source_file_name +
                            "\" are merged into one of " + std::to_string(copies.count()) +
                            " sequences: " + header_name(format_code) + " files hold one population");
}

void Haplo_DB::imp_exp::prepare_project() {
  ProjectData& p = *project;
  settings& www = *run_settings;
  if (p.profile.GenotypicData != 0) {
    p.profile.GameticPhase = 0;
    // Holds the three settings from before the changes below and puts them back at the end of this
    // block, also when a step throws. The run checks and the test methods must therefore both stay
    // inside it.
    RestoreOnExit saved(www.TaskNumber, www.InitialConditionsEM, www.NumBootstrapReplicatesEM);
    www.TaskNumber = TASK_AMOVA_PERMUTATIONS;
    www.InitialConditionsEM = 0;
    www.NumBootstrapReplicatesEM = 0;
    make_run_possible();
    p.samples->run_test_methods(p.haplo_db, www);
  } else {
    make_run_possible();
    p.decode_haplotype_list(p.allele_db);
  }
}

ExportResult Haplo_DB::imp_exp::export_file(int code, const std::string& intermediate, const std::string& output,
                                            std::ostream& out) {
  input_file_name = intermediate;
  output_file_name = output;
  ProjectData& p = *project;
  settings& www = *run_settings;
  www.current_project_path = input_file_name;
  // Whatever the project reading reports goes to a result file of the conversion's own.
  www.ResultFileName = scratch_directory + "trans_out.txt";
  std::fstream result(www.ResultFileName, std::ios::out | std::ios::trunc);
  // Points to a local stream, so every way out of this function must reset it, or the settings
  // would keep a dangling pointer.
  www.ResultStream = &result;
  www.ResultDir.clear();
  www.ProjectDir = source_directory;
  p.profile.set_defaults();
  p.profile.run_settings = &www;
  // A reason left by an earlier reading would otherwise be added to this conversion's failure by
  // with_read_problem.
  www.diagnostics().forget_read_problem();
  output_stream = &out;

  // Stays failed when the project cannot be read or the code is unknown, as neither path assigns
  // it.
  ExportResult written = ExportResult::failed;
  try {
    if (read_intermediate(code)) {
      prepare_project();
      format_code = code;
      switch (static_cast<TranslatorFormat>(code)) {
        case TranslatorFormat::genepop:
          written = write_genepop();
          break;
        case TranslatorFormat::phylip:
          written = write_phylip();
          break;
        case TranslatorFormat::mega:
          written = write_mega();
          break;
        case TranslatorFormat::biosys:
          written = write_biosys();
          break;
        case TranslatorFormat::moravent:
          written = write_moravent();
          break;
        case TranslatorFormat::project:
          written = write_copy();
          break;
        default:
          give_up_export(failure, "No format has the code " + std::to_string(code));
          break;
      }
    }
  } catch (...) {
    // The exception passes on to the caller, but the local result stream is destroyed on the way,
    // so the settings let go of it first. The clean_up called here is the project's, not the
    // translator's import step of that name.
    www.ResultStream = nullptr;
    p.clean_up();
    throw;
  }
  out.flush();
  // A refusal is checked too, because its notice must also have reached the target.
  if (written != ExportResult::failed && !out) {
    give_up_export(failure, "Unable to write \"" + output_file_name + "\"");
    written = ExportResult::failed;
  }
  // Only a project target is read back, and only after the flush above, so that the reader meets
  // the whole text.
  if (written == ExportResult::written && code == static_cast<int>(TranslatorFormat::project) && !read_back())
    written = ExportResult::failed;
  *log_stream << "    Writing  " << output_file_name
              << (written == ExportResult::written ? "... done." : "... failed.") << std::endl;
  www.ResultStream = nullptr;
  result.close();
  p.clean_up();
  return written;
}
