#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/my_string.h"
#include "core/read_file.h"
#include "input/files_read.h"
#include "input/source_line_numbers.h"

// Makes cleaned copies of a project file and of every file it names with EXTERN in the
// sub-folder input_copies_folder of the project's result folder (or of the copy folder
// set), for the project reader to read; the copies go again, with that sub-folder, with
// remove_copies or with the copier. Each file copied is opened once, never waiting, and
// read only when it is a regular file; each copy is a new file (never one that was
// there), made through the run's folders (core/run_folder.h), and named as the file it
// copies with copy_suffix: a name no project has.
class InputFileCopier {
 public:
  // The longest line of a file named by EXTERN that is read (16 MiB): a file without
  // line ends is refused at this length rather than held whole in memory.
  static constexpr std::size_t extern_line_limit = std::size_t{1} << 24;

  InputFileCopier() = default;
  InputFileCopier(const InputFileCopier&) = delete;
  InputFileCopier& operator=(const InputFileCopier&) = delete;
  ~InputFileCopier();

  // Copies the project file and the files it references. Gives 1, or 0 when the project
  // file itself cannot be opened.
  int add_and_copy(const my_string& project_path);
  // The same from the project file as the caller opened it (at its first byte).
  int add_and_copy(const my_string& project_path, ReadFile& project);

  // Copies go into this folder (with its trailing separator) instead of the project's
  // result folder. Set before add_and_copy.
  void set_copy_folder(std::string folder) { copy_folder_ = std::move(folder); }
  // EXTERN names must then be plain file names (no '/', '\', "..", NUL), read from the
  // project's directory; any other name is refused with a log line and not copied.
  void require_plain_extern_names() { plain_names_only_ = true; }
  // True when an EXTERN name was refused by that rule.
  bool extern_name_refused() const { return extern_refused_; }
  // The external files opened for copying are noted there. Set before add_and_copy.
  void note_reads_in(FilesRead& files_read) { files_read_ = &files_read; }

  // Whether the lines of the project file end with a carriage return alone: the file is
  // then one line to the reader.
  bool cr_only_line_ends() const { return cr_only_line_ends_; }
  // Why the project file, or a file it names, could not be copied as it stands: a read
  // error ("reading it failed: <reason>"), or a control character, which no result file
  // can hold ("line <n> holds the control character 0x0C, ..."; other than a tab or a
  // carriage return, outside a comment); a file named by EXTERN that is no regular file,
  // or has a line longer than extern_line_limit; the file is named when it is not the
  // project.
  // Empty when every file read whole and held none.
  const std::string& copy_problem() const { return copy_problem_; }
  // A '#' starts a comment also between quotes: each line of the project file where the
  // text before it leaves a quote open, with the key before its '=' (empty for none).
  struct CommentInQuotes {
    int line;
    std::string key;
  };
  const std::vector<CommentInQuotes>& comments_in_quotes() const { return comments_in_quotes_; }

  // The user's line number of every line of the project copy.
  const SourceLineNumbers& source_lines() const { return source_lines_; }
  // Path of the project copy; empty when nothing was copied.
  const std::string& first_file() const;
  // The result folder: the project path without its extension, then ".res/".
  const std::string& result_dir() const { return result_folder_; }
  // Deletes every copy this copier wrote.
  void remove_copies();

  // Tabs, CRs and the separator become blanks, runs of blanks one blank, a '#' that is
  // not the separator ends the line, trailing blanks go.
  static std::string clean_line(std::string_view line, char separator);
  // The same, appended to `out`.
  static void append_clean_line(std::string_view line, char separator, std::string& out);
  // The project's own locus separator, read from its LocusSeparator line as the project
  // reader reads it; 0 when it has none or an invalid one.
  static char project_locus_separator(const std::string& project_path);

 private:
  enum class Kind { PROJECT, EXTERN };
  struct Source {
    std::string name;  // as written in the project (the project path for the project)
    std::string copy;  // path of the copy in the result folder
    Kind kind;
    bool created = false;  // the copy was written by this copier
  };

  int copy_to_result_dir(std::size_t i, ReadFile& in);
  int copy_file(std::size_t i);
  // Makes the sub-folder of the copies, once; whether it is there.
  bool make_copies_folder();
  void remove_copy(Source& source);
  // The separator of the project read from `in`, as project_locus_separator gives it.
  static char locus_separator_read(std::istream& in);
  // Registers the file that an EXTERN line names for copying; when its copy gets a name
  // of its own, the line is made to name that copy.
  void handle_extern(std::string& line);
  bool copy_taken(const std::string& copy) const;
  // The name a copy stands for: its file name without copy_suffix.
  static std::string copied_name(const std::string& copy);
  // A free copy path in the copies' folder: the file name with "_2", "_3" ... before its
  // extension.
  std::string distinct_copy(const std::string& file_name) const;
  void rewrite_locus_separator(std::string& line) const;
  void note_comment_in_quotes(std::string_view line, int line_number);

  std::vector<Source> sources_;
  SourceLineNumbers source_lines_;
  char separator_ = 0;
  bool plain_names_only_ = false;
  bool extern_refused_ = false;
  bool cr_only_line_ends_ = false;
  std::string copy_problem_;
  std::vector<CommentInQuotes> comments_in_quotes_;
  std::string copy_folder_;
  std::string copies_folder_;
  bool copies_folder_made_ = false;
  FilesRead* files_read_ = nullptr;
  std::string source_dir_;
  std::string result_folder_;
};
