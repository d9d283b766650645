#include <algorithm>
#include <ctime>
#include <exception>
#include <initializer_list>
#include <new>
#include <string>

#include "alleles/allele_db.h"
#include "core/elapsed_ms.h"
#include "core/message_log.h"
#include "core/phase_clock.h"
#include "core/progress.h"
#include "core/read_file.h"
#include "core/public_utils.h"
#include "core/written_file.h"
#include "driver/analysis_passes.h"
#include "driver/core_driver.h"
#include "driver/keyword_grammar_probe.h"
#include "driver/project.h"
#include "driver/project_run_text.h"
#include "input/input_file_copier.h"
#include "input/read_problem.h"
#include "input/result_folder.h"
#include "input/run_result_browser.h"
#include "input/source_line_numbers.h"
#include "output/result_charset.h"
#include "output/result_file.h"
#include "output/text_escape.h"
#include "output/tree_menu.h"
#include "output/tree_menu_script.h"
#include "output/xml_tag.h"

namespace {

// The result file is megabytes handed over a line at a time: a buffer of 32 kB takes a
// quarter of the calls into the system that the library's 8 kB take.
constexpr std::size_t result_buffer_size = std::size_t{1} << 15;

// Keeps the result stream and the tree-menu script registered for the length of a run
// and withdraws them on every way out, so that neither the log nor an analysis writes
// to a closed stream.
class ResultStreamRegistration {
 public:
  ResultStreamRegistration(settings& www, std::ostream& stream, WrittenFile& menu) : www_(www) {
    www_.ResultStream = &stream;
    www_.TreeScript = &menu;
    message_log.set_mirror(&stream);
  }
  ~ResultStreamRegistration() {
    message_log.set_mirror(nullptr);
    www_.ResultStream = nullptr;
    www_.TreeScript = nullptr;
  }
  ResultStreamRegistration(const ResultStreamRegistration&) = delete;
  ResultStreamRegistration& operator=(const ResultStreamRegistration&) = delete;

 private:
  settings& www_;
};

std::string now_text() {
  char buffer[80];
  const std::time_t t = std::time(nullptr);
  std::strftime(buffer, sizeof buffer, "%d/%m/%y at %H:%M:%S", std::localtime(&t));
  return buffer;
}

const std::string line68(68, '/');

// A run that continues the results takes the result folder's files into its own folder.
void carry_earlier_results(const std::string& result_folder, const std::string& own_folder,
                           std::initializer_list<std::string> names) {
  for (const std::string& name : names) {
    // A link there is no earlier result: what it names may be anyone's file. Both files
    // are reached through the call's folders.
    ReadFile earlier(result_folder + name, false);
    if (!earlier.is_open()) continue;
    WrittenFile copy(own_folder + name);
    copy << earlier.rdbuf();
    (void)copy.close_checked();
  }
}

// ": <reason>" when the reading said why it gave up, else nothing.
std::string because_of(const std::string& read_problem) {
  return read_problem.empty() ? std::string() : ": " + read_problem;
}

}  // namespace

std::string computing_time_text(long long ms) {
  const long long hours = ms / 3600000;
  const long long minutes = (ms - hours * 3600000) / 60000;
  const long long rest = ms - hours * 3600000 - minutes * 60000;
  return std::to_string(hours) + "h " + std::to_string(minutes) + "m " + std::to_string(rest / 1000) + "s " +
         std::to_string(rest % 1000) + " ms";
}

ResultOpening open_result_file(WrittenFile& result, const std::string& path, bool append, bool xml) {
  const bool existed = ReadFile(path, false).is_open();
  if (append && existed) {
    if (!xml) {
      if (result.open(path, std::ios::out | std::ios::app)) return {existed, true};
    } else {
      // Only a file that ends exactly as a finished run leaves it can take another run.
      const std::string closing = root_tag.close_text().str() + "\n";
      ReadFile in(path, false);
      const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (content.size() >= closing.size() &&
          content.compare(content.size() - closing.size(), closing.size(), closing) == 0) {
        if (result.open_at(path, static_cast<std::streamoff>(content.size() - closing.size()))) return {existed, true};
      }
    }
  }
  result.open(path, std::ios::out | std::ios::trunc);
  return {existed, false};
}

namespace {

// Copies the project file into the result folder for the readers (see InputFileCopier):
// true when the copy stands in for it.
bool copy_project_file(Project& project, InputFileCopier& copier, ReadFile& project_file) {
  settings& www = project.www;
  if (!project.private_result_folder.empty()) copier.set_copy_folder(project.private_result_folder);
  copier.note_reads_in(www.files_read());
  const bool copied = [&] {
    const PhaseScope phase(Phase::input_copy);
    return copier.add_and_copy(my_string(www.current_project_path), project_file) != 0;
  }();
  project_file.close();
  project_copy_lines.clear();
  if (copied) {
    project_copy_lines = copier.source_lines();
    www.current_project_path = copier.first_file();
  } else {
    *log_stream << "\nAn error has occurred while cleaning-up the project...\n" << std::endl;
  }
  return copied;
}

// The folder of the run's result files: the folder of the copies also when no copy
// could be written there, never beside the project: a folder that cannot be made takes
// none, and the project's own folder keeps only what its user put there.
std::string run_result_dir(const Project& project, const std::string& project_file) {
  std::string result_dir =
      project.private_result_folder.empty() ? result_folder_name(project_file) : project.private_result_folder;
  std::replace(result_dir.begin(), result_dir.end(), '\\', '/');
  return result_dir;
}

// The result file and the linkage histograms of the run in `result_dir`.
void name_result_files(Project& project, const std::string& project_file, const std::string& result_dir,
                       bool copied) {
  settings& www = project.www;
  // A project read in its own place has its external files read beside it: the result
  // folder is named for them only once the project is read.
  www.ResultDir = copied ? result_dir : std::string();
  www.LdDistFileName = result_dir + "ld_dis.xl";
  www.LdDistFileShownName = result_folder_name(project_file) + "ld_dis.xl";
  project.profile.run_settings = &www;
  www.ResultFileName = result_dir + file_name_stem(path_file_name(project_file)) + (xml_output ? ".xml" : ".htm");
  for (std::string* path : {&www.current_project_path, &www.ResultFileName, &www.ResultDir, &www.BackupFileName,
                            &www.ProjectDir})
    std::replace(path->begin(), path->end(), '\\', '/');
}

// Opens the run's result file (`base`: its path without the extension), continued where
// the settings append and it can be, after carrying the earlier results into the
// project's own folder; a run that does not append starts its tree menu anew.
ResultOpening open_run_result_file(Project& project, WrittenFile& result, const std::string& project_file, bool copied,
                                   const std::string& base) {
  const settings& www = project.www;
  const bool append = www.AppendTextOutputs != 0;
  if (append && copied && project.private_folder_published)
    carry_earlier_results(result_folder_name(project_file), project.private_result_folder,
                          {path_file_name(www.ResultFileName), path_file_name(base) + ".js"});
  const ResultOpening opening = open_result_file(result, www.ResultFileName, append, xml_output);
  if (!append) {
    Public::delete_file((base + ".js").c_str());
    Public::delete_file((base + "_tree.htm").c_str());
  }
  return opening;
}

// Finishes the result file on every way out of a run: its tail, then the character set
// of the bytes it holds in its head (it declares UTF-8 when written).
void finish_result_file(settings& www, WrittenFile& result, WrittenFile& menu) {
  write_result_tail(result, xml_output);
  www.diagnostics().note_unwritten_file(www.ResultFileName, result.close_checked());
  // A file written whole by this run was checked on its way out; one continued, or one
  // with other bytes, is read again.
  if (!result.holds_only_utf8() && !declare_result_charset(www.ResultFileName, xml_output))
    *log_stream << "\tThe result file could not be rewritten: its head declares UTF-8, which not all its bytes are"
                << std::endl;
  finish_tree_script(www, menu);
}

// The run's time stamp and the files named after the result file (`base`: its path
// without the extension), and the result browser that opens them.
void name_menu_files(settings& www, const std::string& base, const std::string& run_date,
                     const std::string& shown_project) {
  www.RunTimeStamp = run_date;
  std::erase(www.RunTimeStamp, ' ');
  www.ResultFileNameAlt = www.ResultFileName;
  www.TreeFileName = base + "_tree.htm";
  www.TreeScriptFileName = base + ".js";
  www.MainFileName = base + "_main.htm";
  www.AuxPath5 = std::string(directory_part(www.TreeFileName)) + tree_script_name;
  write_result_browser(www, my_string(shown_project));
}

// A run continues an earlier result only when both its result file and its tree
// menu can be continued; otherwise both start anew.
void start_result_file(settings& www, WrittenFile& result, WrittenFile& menu, const ResultOpening& opening,
                       bool append, const std::string& shown_project) {
  if (open_tree_script(menu, www.TreeScriptFileName, append, opening.continued)) {
    if (xml_output)
      result << "\n" << xml_open_tag_text(data_tag.name) << "\n";
    else
      result << "\n<PRE>\n";
    return;
  }
  if (opening.continued) {
    result.open(www.ResultFileName, std::ios::out | std::ios::trunc);
  }
  // The tree draws no icons: the icon folder is the result folder itself.
  write_tree_menu_header(menu, my_string(""), my_string("ZELMORAN RESULTS (" + path_file_name(shown_project) + ")"),
                         my_string(""));
  // On disk before the first entry, as each entry is.
  if (!menu.flush()) www.diagnostics().note_unwritten_file(www.TreeScriptFileName, menu.close_checked());
  www.add_log_file_link();
  write_result_head(result, xml_output);
}

// The run's number and date, in the result file and the log.
void write_run_number(settings& www, std::ostream& result, int run_number, const std::string& run_date) {
  if (xml_output) write_xml_header(result, my_string("Zelmoran results"));
  www.add_result_folder(1, my_string(""), my_string("Run of " + run_date));
  run_time_tag = run_date;
  if (xml_output) result << XmlTag(my_string("run")).open_text();
  result << "\n" << line68 << "\n" << "RUN NUMBER " << run_number << " (" << run_date << ")" << std::endl
         << line68 << "\n\n";
  if (xml_output) result << xml_close_to_data_text(my_string("run"));
  *log_stream << line68 << "\n" << "RUN NUMBER " << run_number << " (" << run_date << ")" << std::endl
              << line68 << "\n" << std::endl;
}

// Reads the project, its copy where there is one: false when it cannot be read, with
// the reason the call stopped.
bool read_project(Project& project, const InputFileCopier& copier, bool copied, const std::string& project_file,
                  const std::string& result_dir) {
  settings& www = project.www;
  Diagnostics& diagnostics = www.diagnostics();
  *log_stream << "\nReading Project: " << project_file << std::endl;
  project.profile.set_defaults();
  project.profile.run_settings = &www;
  // A project without a [MANTEL] section must not test the previous project's matrices.
  project.mantel = Mantel();
  progress_text = "Opening Project...";
  update_progress();
  www.pooled_alleles().clear();

  for (const InputFileCopier::CommentInQuotes& cut : copier.comments_in_quotes())
    warn_user(project.profile, "line " + std::to_string(cut.line) + " of " + project_file +
                                   ": a '#' starts a comment, also between quotes, and leaves " +
                                   (cut.key.empty() ? "a quote" : "the quote of " + cut.key) +
                                   " open (a name cannot hold '#')");
  const bool opened = [&] {
    const PhaseScope phase(Phase::read);
    if (!copier.copy_problem().empty()) {
      log_read_problem(project.profile, copier.copy_problem());
      return false;
    }
    if (copied && copier.cr_only_line_ends()) {
      // The reader would see one line, and say what that one line lacks.
      log_read_problem(project.profile, "its lines end with a carriage return alone (as old Mac OS programs save "
                                        "text): save it with LF or CRLF line ends");
      return false;
    }
    return project.newOpen(www, project_file) != 0;
  }();
  // What the result files and batch rows name is the copy's place in the result folder.
  if (copied) www.current_project_path = result_folder_name(project_file) + path_file_name(project_file);
  www.ResultDir = result_dir;
  if (opened) return true;
  const bool older =
      copier.copy_problem().empty() && reads_in_keyword_grammar(project_file, diagnostics.read_problem());
  std::string problem = diagnostics.read_problem();
  // A reader that gave no reason of its own said it in the log: the line points there.
  if (problem.empty() && !older && diagnostics.read_stop_line() > 0)
    problem = "the reading stopped on line " + std::to_string(diagnostics.read_stop_line()) + " (the log says why)";
  std::string& stop_reason = diagnostics.stop_reason;
  stop_reason = "the project file \"" + project_file + "\" cannot be read" + because_of(problem);
  if (older) {
    const std::string text = "it is written in the older keyword grammar, which runs do not read: rewrite it in "
                             "the line grammar (the guide to the project file lists the differences)";
    *log_stream << "\t" << text << std::endl;
    stop_reason += ": " + text;
  }
  *log_stream << "Error opening project... " << project_file << std::endl;
  return false;
}

// The head of the project's results: what the project holds and the run's settings.
void write_project_head(Project& project, std::ostream& result) {
  settings& www = project.www;
  www.add_result_link(1, my_string("_run_information"), my_string("Settings"));
  project.samples->convert_dna_upper();
  if ((data_type_code == DNA || data_type_code == RFLP) && locus_separator != 0) {
    project.samples->rm_separators();
    locus_separator = 0;
    result << "\nWarning: The locus separator has been removed\n-------\n\n";
    *log_stream << "\nWarning: The locus separator has been removed\n\n";
  }
  write_project_information(result, project.profile, data_type_code, www.RecessiveAllelesEM);
  www.take_profile(project.profile.GenotypicData, project.profile.GameticPhase);
  // Frequency data without a matrix take the conventional F-statistics instead.
  www.print_settings(result, project.dist_mat.MatrixSize != 0 || data_type_code == FREQUENCY);
  *log_stream << "\n" << std::string(72, '-') << std::endl;
}

// The run checks (see Project::make_run_possible); false, with the reason the call
// stopped and a word in the result file, when a scheduled task is not possible.
bool run_checks_pass(Project& project, std::ostream& result, const std::string& project_file) {
  const bool possible = [&] {
    const PhaseScope phase(Phase::allele_database);
    return project.make_run_possible() != 0;
  }();
  if (possible) return true;
  Diagnostics& diagnostics = project.www.diagnostics();
  diagnostics.stop_reason = "one of the scheduled tasks is not possible with the data of \"" + project_file + "\"" +
                            because_of(diagnostics.read_problem());
  result << "\nOne of the scheduled task is not possible with these data," << std::endl
         << "for more details look into 'Zelmoran_log.txt'" << std::endl;
  return false;
}

// The end of a run that reached it: the progress text and the closing block of the log
// and the result file.
void write_run_end(Project& project, std::ostream& result, const std::string& end_date) {
  progress_done = 0.0;
  if (project.www.StopFlag) {
    progress_text = " WARNING !!! Process stopped by user. The results may be incorrect";
    *log_stream << progress_text << std::endl;
  } else {
    progress_text = "Computations are over";
  }
  update_progress();
  project.run_time_ms = elapsed_ms(project.run_start_clock);
  const std::string end_block = "\n" + line68 + "\n" + "END OF RUN NUMBER " + std::to_string(project.run_number) +
                                " (" + end_date + ")" + "\nTotal computing time for this run : " +
                                computing_time_text(project.run_time_ms);
  *log_stream << end_block << std::endl << line68 << "\n" << std::endl;
  result << end_block << std::endl << line68 << "\n" << std::endl;
}

}  // namespace

int Project::run(ReadFile& opened_project) {
  xml_output = www.XMLOutput != 0;
  Diagnostics& diagnostics = www.diagnostics();
  std::string& stop_reason = diagnostics.stop_reason;
  if (!valid) {
    *log_stream << "\n No valid project is opened...." << std::endl;
    stop_reason = "no valid project is opened";
    return 0;
  }
  stop_reason.clear();
  diagnostics.forget_read_problem();
  InputFileCopier copier;
  // Opened once: the file checked before the run is the one copied.
  if (!opened_project.is_open()) {
    message_log.report(ERROR, "Project::explore()", MessageCode::unable_open_project_file);
    stop_reason = "the project file \"" + www.current_project_path + "\" cannot be opened";
    return 0;
  }
  // The log names the user's file, whichever file is read.
  const std::string project_file = www.current_project_path;
  const bool copied = copy_project_file(*this, copier, opened_project);
  const std::string result_dir = run_result_dir(*this, project_file);
  name_result_files(*this, project_file, result_dir, copied);
  run_start_clock = std::clock();

  const bool append = www.AppendTextOutputs != 0;
  const std::string base = www.ResultFileName.substr(0, www.ResultFileName.size() >= 4 ? www.ResultFileName.size() - 4 : 0);
  WrittenFile result(result_buffer_size);
  result.watch_utf8();
  const ResultOpening opening = open_run_result_file(*this, result, project_file, copied, base);
  ++run_number;
  // The run's tree-menu script, opened once and written entry by entry.
  WrittenFile menu;
  ResultStreamRegistration registration(www, result, menu);
  // Every way out of the run finishes the files.
  const auto finish_result = [&](int outcome) {
    finish_result_file(www, result, menu);
    return outcome;
  };
  haplo_list_decoded = 0;
  haplo_defs_built = 0;
  prep_flag3 = 0;

  const std::string run_date = now_text();
  // The browser names the project by its own file name, not by its copy's.
  const std::string shown_project = copied ? result_dir + path_file_name(project_file) : www.current_project_path;
  name_menu_files(www, base, run_date, shown_project);
  start_result_file(www, result, menu, opening, append, shown_project);

  char saved_separator = locus_separator;
  try {
    write_run_number(www, result, run_number, run_date);
    if (!read_project(*this, copier, copied, project_file, result_dir)) {
      clean_up();
      mark_profile_error(www.diagnostics(), my_string(core_dir));
      return finish_result(0);
    }
    write_project_head(*this, result);

    valid = 0;
    saved_separator = locus_separator;
    if (!run_checks_pass(*this, result, project_file)) {
      clean_up();
      locus_separator = saved_separator;
      return finish_result(0);
    }
    valid = 1;
    run_analysis_passes(*this, result);

    const std::string end_date = now_text();
    locus_separator = saved_separator;
    clean_up();
    copier.remove_copies();
    write_run_end(*this, result, end_date);
    return finish_result(1);
  } catch (ExceptionType) {
    stop_reason = "not enough memory";
  } catch (const std::bad_alloc&) {
    stop_reason = "not enough memory";
  } catch (const std::exception& e) {
    stop_reason = e.what();
  }
  *log_stream << "The run stopped: " << stop_reason << std::endl;
  stop_reason = "the run stopped: " + stop_reason;
  // An analysis ended the run: the result file says so and is closed properly.
  result << "\nThe run stopped before its end," << std::endl
         << "for more details look into 'Zelmoran_log.txt'" << std::endl;
  locus_separator = saved_separator;
  clean_up();
  return finish_result(0);
}
