#include "driver/translate_mode.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "core/diagnostics.h"
#include "core/file_beside.h"
#include "core/message_log.h"
#include "core/opened_output_folder.h"
#include "core/public_utils.h"
#include "core/ran3.h"
#include "core/written_file.h"
#include "driver/core_driver.h"
#include "driver/keyword_grammar_probe.h"
#include "driver/project.h"
#include "input/result_folder.h"
#include "translator/imp_exp.h"
#include "translator/translator_files.h"
#include "translator/translator_text.h"

namespace fs = std::filesystem;

namespace {

// Import code of a format name; -1 for a name that is no format.
int import_code(const std::string& name) {
  if (name == "Zelmoran") return static_cast<int>(TranslatorFormat::project);
  if (name == "Genepop") return static_cast<int>(TranslatorFormat::genepop);
  if (name == "Phylip") return static_cast<int>(TranslatorFormat::phylip);
  if (name == "Mega") return static_cast<int>(TranslatorFormat::mega);
  if (name == "Biosys") return static_cast<int>(TranslatorFormat::biosys);
  if (name == "Moravent") return static_cast<int>(TranslatorFormat::moravent);
  return -1;
}

// Export code of a format name; any other target is written as MEGA.
int export_code(const std::string& name) {
  const int code = import_code(name);
  return code < 0 ? static_cast<int>(TranslatorFormat::mega) : code;
}

// A reason as the middle of a sentence: its first word in lower case, unless it is
// written in capitals ("OTU", "EXTERN"), and no full stop at its end.
std::string in_sentence(std::string reason) {
  if (reason.ends_with('.') && !reason.ends_with("..")) reason.pop_back();
  if (reason.size() > 1 && std::isupper(static_cast<unsigned char>(reason[0])) &&
      std::islower(static_cast<unsigned char>(reason[1])))
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return reason;
}

// A conversion that cannot be done: the log says why, the caller hears it too.
bool refuse(Haplo_DB::imp_exp& translator, const std::string& why) {
  *log_stream << "\t" << why << ": nothing is converted" << std::endl;
  keep_failure(translator.failure, why);
  return false;
}

// The run file's lines for one conversion.
struct Conversion {
  std::string source;
  std::string target;
  std::string input;
  std::string output;
  std::string missing_line;  // the extra line the source needs and the run file lacks
};

// Checks the names of a conversion before anything is read or written.
bool usable_names(const Conversion& c, Haplo_DB::imp_exp& translator) {
  const Haplo_DB::imp_exp& names = translator;
  for (const std::string* name :
       {&c.input, &c.output, &names.moravent_distance_file, &names.moravent_population_prefix})
    if (name->find('\0') != std::string::npos)
      return refuse(translator, "A file name of the run file holds a NUL character");
  if (!c.missing_line.empty()) return refuse(translator, "The run file gives no " + c.missing_line);
  if (c.input.empty()) return refuse(translator, "The run file gives no input file");
  if (c.output.empty()) return refuse(translator, "The run file gives no output file");
  std::error_code ec;
  if (!fs::is_regular_file(c.input, ec) || !std::ifstream(c.input))
    return refuse(translator, "The input file \"" + c.input + "\" cannot be read");
  if (fs::is_directory(c.output, ec)) return refuse(translator, "The output file \"" + c.output + "\" is a folder");
  if (Public::same_file(c.input, c.output))
    return refuse(translator, "The output file \"" + c.output + "\" is the input file");
  return true;
}

// The files an export creates beside its target, in the target's folder: removed when
// the conversion ends without the target in its place, also on an out-of-memory end.
class CreatedFiles {
 public:
  CreatedFiles(Haplo_DB::imp_exp& translator, const OutputFolder& folder) : translator_(translator) {
    translator_.output_folder = &folder;
  }
  ~CreatedFiles() {
    if (!kept_)
      for (const auto& file : translator_.created_files)
        unlink_if_holds(translator_.output_folder->fd(), file.name.c_str(), file.device, file.inode);
    translator_.created_files.clear();
    translator_.output_folder = nullptr;
  }
  CreatedFiles(const CreatedFiles&) = delete;
  CreatedFiles& operator=(const CreatedFiles&) = delete;
  void keep() { kept_ = true; }

 private:
  Haplo_DB::imp_exp& translator_;
  bool kept_ = false;
};

// Makes the output's new file beside it and opens `out` on it: the stream writes through
// a second descriptor of the file made, and the first is closed before anything is
// written, so that the stream's close says whether the text is whole.
bool open_output(FileBeside& part, WrittenFile& out) {
  return part.make() == 0 && out.adopt(::fcntl(part.fd(), F_DUPFD_CLOEXEC, 0)) && part.close() == 0;
}

// The two steps of a conversion; true when the output file was written.
bool convert(const Conversion& c, int from, int to, Haplo_DB::imp_exp& translator) {
  ScratchFolder scratch;
  if (!scratch.create()) return refuse(translator, "Unable to make a private temporary folder");
  translator.scratch_directory = scratch.path();
  std::error_code ec;
  translator.source_directory = fs::absolute(c.input, ec).parent_path().string() + "/";
  const std::string intermediate = scratch.path() + "intermediate.zep";
  {
    // Written through the descriptor that made it, never opened again by its name.
    WrittenFile out;
    if (!out.create_new_in(scratch.fd(), "intermediate.zep"))
      return refuse(translator, "Unable to create the intermediate file");
    if (!translator.import_file(from, c.input, intermediate, out)) return false;
    if (!out.close_checked().empty()) return refuse(translator, "Unable to write the intermediate file");
  }
  if (Public::same_file(c.output, intermediate)) return refuse(translator, "The output file is the intermediate file");
  // The output's folder is opened once, where the output's links lead (those of another
  // user are not followed), and every file of the export is made there.
  const OutputFolder folder(c.output);
  const std::string unwritable = "Unable to write the output file \"" + c.output + "\"";
  if (!folder.refusal().empty()) return refuse(translator, unwritable + ": " + folder.refusal());
  CreatedFiles created(translator, folder);
  // The new file takes the output's place once whole; a step that fails leaves the output
  // as it was, and the new file is removed only while its name still holds it.
  FileBeside part(folder.fd(), folder.beside(""), folder.file(), conversion_part, 0666);
  WrittenFile output;
  if (folder.fd() == -1 || !open_output(part, output)) return refuse(translator, unwritable);
  translator.written_file_name = part.name();
  translator.written_fd = output.fd();
  translator.written_name_in_folder = part.name_in_folder();
  const ExportResult written = translator.export_file(to, intermediate, c.output, output);
  if (written == ExportResult::failed) return false;
  if (!output.close_checked().empty() || part.take_place() != 0) {
    *log_stream << "\t" << unwritable << std::endl;
    keep_failure(translator.failure, unwritable);
    return false;
  }
  created.keep();
  if (written != ExportResult::written) return false;
  for (const std::string& warning : translator.target_warnings) translator.run_settings->diagnostics().warn_user(warning);
  return true;
}

// The conversion with every failure, an out-of-memory end included, said in the log.
bool translate(const Conversion& c, Haplo_DB::imp_exp& translator) {
  const int from = import_code(c.source);
  if (from < 0) return refuse(translator, "Unknown source format \"" + c.source + "\"");
  const int to = export_code(c.target);
  // Nothing would be written: a caller must not take that for a converted file.
  if (from == to) return refuse(translator, "The source and target formats are the same (\"" + c.source + "\")");
  if (!usable_names(c, translator)) return false;
  try {
    return convert(c, from, to, translator);
  } catch (ExceptionType) {
    give_up(translator.failure, "Out of memory during the conversion");
  } catch (const std::bad_alloc&) {
    give_up(translator.failure, "Out of memory during the conversion");
  } catch (const std::exception& e) {
    give_up(translator.failure, std::string("The conversion stopped: ") + e.what());
  }
  *log_stream << std::endl;
  return false;
}

}  // namespace

int run_translate_mode(std::istream& run, Project& project) {
  Conversion c;
  std::getline(run, c.source);
  std::getline(run, c.target);
  std::getline(run, c.input);
  std::getline(run, c.output);
  Haplo_DB::imp_exp translator;
  translator.project = &project;
  translator.run_settings = &project.www;
  translator.make_run_possible = [&project] { return project.make_run_possible(); };
  translator.program_directory = project.core_dir;
  translator.reads_in_older_grammar = reads_in_keyword_grammar;
  if (c.source == "Genepop") {
    std::string flag;
    if (std::getline(run, flag))
      translator.genepop_genotypic = static_cast<int>(Public::my_atoi(flag.c_str()));
    else
      c.missing_line = "genotypic flag for the GenePop source";
  }
  if (c.source == "Moravent" && !(std::getline(run, translator.moravent_distance_file) &&
                                  std::getline(run, translator.moravent_population_prefix)))
    c.missing_line = "distance-matrix file and population-file prefix for the Moravent source";

  const std::string log_path = path_directory(c.input) + "Zelmoran_log.txt";
  message_log.open(my_string(log_path), false);
  *log_stream << "Log file path: " << log_path << "\n"
              << "Core Program Directory: " << project.core_dir << "\n";
  long seed = 1;
  const std::string seed_unwritten = initialize_ran3(&seed);
  if (!seed_unwritten.empty())
    *log_stream << "WARNING: the seed record randseed.txt could not be written: " << seed_unwritten << std::endl;
  const bool converted = translate(c, translator);
  if (!converted) {
    *log_stream << "Error during run of " << c.input << std::endl;
    // The caller says why beside the log, as it does for a run.
    std::string line = "the conversion of \"" + c.input + "\" failed";
    if (!translator.failure.empty()) line += ": " + in_sentence(translator.failure);
    if (message_log.enabled()) line += "; the log is " + log_path;
    translator.run_settings->diagnostics().note_run_failure(line);
  }
  message_log.close();
  return converted ? 0 : 1;
}
