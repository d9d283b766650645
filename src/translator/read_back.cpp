#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/file_read_again.h"
#include "core/message_log.h"
#include "core/opened_output_folder.h"
#include "core/read_file.h"
#include "input/input_file_copier.h"
#include "input/settings.h"
#include "project/project_data.h"
#include "translator/imp_exp.h"
#include "translator/translator_text.h"

bool Haplo_DB::imp_exp::read_back() {
  ProjectData& p = *project;
  settings& www = *run_settings;
  p.clean_up();
  // The copies go to a folder of their own, where no scratch file of the conversion is.
  const std::string folder = scratch_directory + "read_back/";
  std::error_code ec;
  std::filesystem::create_directory(folder, ec);
  ReadFile written;
  if (!written.adopt(open_written_again(written_fd, output_folder ? output_folder->fd() : AT_FDCWD,
                                        written_name_in_folder)) &&
      written.error() == ESTALE) {
    // Another file has the written file's name: that is not what was written, and the
    // written file cannot take the target's place.
    give_up_export(failure, "Unable to write \"" + output_file_name + "\"");
    return false;
  }
  InputFileCopier copier;
  copier.set_copy_folder(folder);
  bool read = !ec && written.is_open() && copier.add_and_copy(my_string(written_file_name), written) != 0;
  if (read) {
    www.current_project_path = copier.first_file();
    www.ResultDir = copier.result_dir();
    www.ProjectDir = std::filesystem::absolute(written_file_name, ec).parent_path().string() + "/";
    p.profile.set_defaults();
    p.profile.run_settings = &www;
    www.diagnostics().forget_read_problem();
    www.pooled_alleles().clear();
    read = p.newOpen(www) != 0;
  }
  p.clean_up();
  www.ResultDir.clear();
  if (!read) {
    const std::string why = "The project written to \"" + output_file_name + "\" cannot be read back";
    *log_stream << "\t\t" << why << ": not written" << std::endl;
    keep_failure(failure, with_read_problem(why));
  }
  return read;
}
