#pragma once

#include <sys/types.h>

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "input/haplo_db.h"

class OutputFolder;
class ProjectData;
class SequenceCopies;
class settings;

// Format codes of the translator (the core driver maps the run file's names to them).
enum class TranslatorFormat : int { genepop = 1, phylip = 2, mega = 3, biosys = 4, moravent = 5, project = 7 };

// How an export step ended.
enum class ExportResult {
  written,  // the target holds the data
  refused,  // the data cannot take the format: the target holds the writer's notice only
  failed,   // nothing usable was written: the target must stay as it was
};

// One conversion between the project format and a foreign format, always through an
// intermediate project text: the import step turns the input file into that text, the
// export step reads it back as a run reads a project (ProjectData::read_as_run; the
// older grammar's reader for a project source written in it) and writes the target
// from the project. Every step says in the log what it did, and whether it failed.
class Haplo_DB::imp_exp {
 public:
  // Import step: the intermediate text of `input` on `out` (open on `intermediate`).
  // 1 when the text is complete, 0 after the log lines that say why not.
  int import_file(int code, const std::string& input, const std::string& intermediate, std::ostream& out);
  // Export step: reads `intermediate` into the project and writes the target on `out`
  // (the stream that the caller puts in place of `output`).
  ExportResult export_file(int code, const std::string& intermediate, const std::string& output, std::ostream& out);

  // The two header lines of the intermediate text and the empty line after them.
  void write_header();
  // Import of a project file: its cleaned copy is the intermediate text.
  bool clean_up();
  // Export to the project format: the intermediate text itself.
  ExportResult write_copy();

  // Readers: the input file to the intermediate text; false after their log lines.
  bool read_genepop();
  bool read_phylip();
  bool read_mega();
  bool read_biosys();
  bool read_moravent();
  // A WARNING that the samples of the project are merged into one of the `copies`, for a
  // sequence format (the current format code) that holds one population.
  void say_samples_merged(const SequenceCopies& copies);
  // Writers: the project read by the export step to the target.
  ExportResult write_genepop();
  ExportResult write_phylip();
  ExportResult write_mega();
  ExportResult write_biosys();
  ExportResult write_moravent();

  // One line without its line end (nor a CR before it); false at the end of input.
  static bool read_text_line(std::istream& in, std::string& line);
  // 1 when the line is empty or holds only blanks and tabs; otherwise cuts its trailing
  // blanks and tabs and gives 0.
  static int is_blank_line(std::string& line);

  std::string input_file_name;    // read by the current step
  std::string source_file_name;   // the input of the conversion, as the user named it
  int source_format_code = 0;     // its format
  std::string program_directory;  // the core directory: second place of the Moravent files
  std::string output_file_name;   // written by the current step
  std::ostream* output_stream = nullptr;
  int format_code = 0;
  ProjectData* project = nullptr;    // not owned; the export step reads into it
  settings* run_settings = nullptr;  // not owned; the settings it is read with
  // The caller's checks of the project read, before a writer takes it: they switch off
  // what the data cannot run and build the allele vectors. 1 when the project can go on.
  std::function<int()> make_run_possible;
  // Whether the project file `path`, which the line-based reader refused for `problem`,
  // is written in the older keyword-table grammar: a project source read so is read by
  // that grammar's reader instead.
  std::function<bool(const std::string& path, const std::string& problem)> reads_in_older_grammar;
  std::string moravent_population_prefix;
  std::string moravent_distance_file;
  int genepop_genotypic = 1;  // 0 haploid, any other value diploid
  // Directory of the file the conversion started from: the EXTERN names of the
  // intermediate text and the Moravent files are read from there.
  std::string source_directory;
  // The conversion's private folder (with its trailing '/'): cleaned copies and the
  // result file of the project reading go there.
  std::string scratch_directory;
  // The folder of the target, open (not owned): the export step makes the files it
  // writes beside the target there.
  const OutputFolder* output_folder = nullptr;
  // A file the export step created beside the target: its name in that folder and the
  // file made there, which alone is removed by that name.
  struct CreatedFile {
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
  };
  // The caller removes them when the export failed, each while its name still holds it.
  std::vector<CreatedFile> created_files;
  // Why the conversion failed, in a few words: the first reason a step gave (see
  // give_up), which the caller says beside the log.
  std::string failure;
  // What the conversion has to say of the target (its WARNING lines): said once the
  // target is in its place, never of a file that was not written.
  std::vector<std::string> target_warnings;
  // The file the output stream of the export step writes (the target's temporary name):
  // a project written there is read back before the export counts as done, from the
  // descriptor it is written through (never by its name, which another user may have
  // given to another file meanwhile), else by its name in the output's folder while that
  // name still holds it.
  std::string written_file_name;
  int written_fd = -1;
  std::string written_name_in_folder;

 private:
  // What the project reading leaves for the writers: the alleles of every locus in the
  // project's allele database.
  void prepare_project();
  // A writer's refusal: its notice in the target and in the log, and on one line the
  // reason of the failure.
  ExportResult refuse(const char* notice);
  // `what` failed, with the reason the project reader gave, when it gave one.
  std::string with_read_problem(const std::string& what) const;
  // Reads the intermediate text into the project as a run reads a project file (a
  // project source's messages name the user's file and lines), or, for a project source
  // in the older keyword grammar, by that grammar's reader. False after the log lines and
  // the failure that say why it cannot be read. A Mantel section, which no target format
  // (`target_code`) holds, is said to be left out.
  bool read_intermediate(int target_code);
  // A WARNING that the groups of the project read are left out, for a target format
  // that holds none.
  void say_groups_left_out(int target_code);
  // Reads the written project as a run reads a project file: cleaned by the copier, EXTERN
  // files taken beside the target, then the project reader. False after the log lines
  // that say why it cannot be read, or that the written file cannot take the target's
  // place (its name holds another file now).
  bool read_back();
};
