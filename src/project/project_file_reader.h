#pragma once

#include <cerrno>
#include <ctime>
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <utility>

#include "core/elapsed_ms.h"
#include "core/read_file.h"
#include "core/my_string.h"
#include "input/dist_mat.h"
#include "input/extern_path.h"
#include "input/required_profile_keys.h"
#include "project/sample_block_lines.h"

class ProjectData;
class settings;

// One reading of a project file in the line-based grammar into a project: the
// working state of ProjectData::newOpen (line counter, current line, seen flags).
class ProjectFileReader {
 public:
  // `shown_path`: the file as the messages name it (empty: the file read).
  ProjectFileReader(ProjectData& project, settings& www, std::string shown_path)
      : project_(project), www_(www), shown_path_(std::move(shown_path)) {}

  // 1 when the file was read and every end check passed, 0 otherwise.
  int read();
  // errno of a failed read of the project file (EIO where none was given); 0 for none.
  int read_error() const { return ifs_.bad() ? (ifs_.error() != 0 ? ifs_.error() : EIO) : 0; }

  // Most lines a project file may have.
  static constexpr int max_lines = 499999;
  // Largest distance matrix order accepted.
  static constexpr int max_matrix_size = DistMat::max_matrix_size;

 private:
  enum class Outcome { go_on, fail };

  Outcome handle_line();
  // Says a key line of the [Profile] section that no key reads: misspelt, it would
  // leave its value at the default unnoticed.
  void say_unknown_profile_key();
  // Says a [Profile] key given on an earlier line too, with both lines: the last one is
  // read.
  void say_repeated_key(const char* key);
  // The keyword chain: at most one handler per line, the first whose keyword the line
  // holds.
  Outcome keyword_chain();
  // Before the samples: a [[Structure]] or [MANTEL] line is refused.
  Outcome section_tests();
  bool end_checks();

  // The sections after the samples, in any order (project_section_order.cpp): each
  // header line goes to its reader, the first time; a section given again, or one not
  // read after the samples, is passed over to the next header, and its lines are said.
  Outcome handle_after_samples();
  Outcome pass_over(const std::string& why);
  Outcome pass_over_repeated(const char* section, int first_line);
  void end_pass_over();
  // A [[Structure]] or [MANTEL] section before the samples: the reading stops, and the
  // reason names the sample blocks of the rest of the file, read only to find them.
  Outcome refuse_before_samples(const char* section);
  // Says the sample blocks met without a [[Samples]] line before them.
  void say_sample_blocks_without_header();

  // [Profile] keys.
  Outcome read_title();
  Outcome read_nb_samples();
  void read_data_type();
  void read_genotypic_data();
  void read_locus_separator();
  void read_gametic_phase();
  void read_recessive_data();
  void read_recessive_allele();
  void read_missing_data();
  void read_frequency();
  void read_compdistmatrix();
  void read_frequency_threshold();
  void read_epsilon_value();

  // [Data] blocks and section hand-offs.
  void read_haplotype_definition();
  void read_hapl_list_name();
  Outcome read_hapl_list();
  Outcome read_distance_matrix();
  void read_matrix_name();
  Outcome read_matrix_size();
  Outcome read_label_position();
  Outcome read_matrix_data();
  Outcome read_samples();
  Outcome read_structure();
  Outcome read_mantel();

  // Whether the line of `key` has an '='; a line without one is said (on standard error
  // too) as not read.
  bool has_value(const char* key);
  // Says the value of the current line of `key`, refused, and the value `used` instead.
  void say_replaced(const char* key, const std::string& used);
  // Says why the quoted value of `key` on the current line cannot be read, which stops
  // the reading.
  void stop_on_unreadable_name(const char* key);
  // The file name of the current EXTERN line; false after the messages when it gives none.
  bool extern_name(const char* keyword, my_string& name);
  // Reads the file an EXTERN line names (see read_extern), with the messages where it
  // cannot be opened.
  ExternOutcome read_extern_block(const my_string& name, const std::function<void(bool)>& opened,
                                  const std::function<bool(std::istream&)>& read);
  void log_line_number_prefix();

  ProjectData& project_;
  settings& www_;
  std::string shown_path_;
  ReadFile ifs_;
  int line_number_ = 0;
  my_string line_;
  my_string upper_;

  // Per [Profile] key read, the number and text of its last line.
  std::map<std::string, std::pair<int, std::string>> profile_key_lines_;
  bool profile_seen_ = false;
  bool in_profile_ = false;  // from the [Profile] line up to the next section line
  RequiredProfileKeys required_keys_;
  bool recessive_allele_seen_ = false;
  bool missing_data_seen_ = false;

  bool data_seen_ = false;
  bool haplotype_definition_seen_ = false;
  bool haplotype_list_read_ = false;
  bool distance_matrix_seen_ = false;
  bool matrix_size_seen_ = false;
  bool matrix_data_read_ = false;
  bool samples_read_ = false;
  bool structure_read_ = false;
  bool mantel_read_ = false;

  // A section reader stopped at the header of another section, left in line_ and
  // upper_: the loop handles it as the next line.
  bool handed_back_ = false;
  // The header lines of the sections read, 0 until read.
  int samples_line_ = 0;
  int structure_line_ = 0;
  int mantel_line_ = 0;
  int matrix_line_ = 0;
  // A section passed over after the samples: its lines holding text, its header and
  // why it is not read (first 0: none).
  struct PassedOver {
    int first = 0;
    int last = 0;
    std::string head;
    std::string why;
  } passed_over_;
  SampleBlockLines sample_blocks_;

  bool sample_name_seen_ = false;
  bool sample_size_seen_ = false;
  bool sample_data_seen_ = false;

  bool structure_name_seen_ = false;
  bool nb_groups_seen_ = false;
  bool individual_level_seen_ = false;
  bool group_seen_ = false;

  bool mantel_matrix_size_seen_ = false;
  bool mantel_ymatrix_seen_ = false;
  bool mantel_matrix_number_seen_ = false;
  bool mantel_ymatrix_labels_seen_ = false;
  bool mantel_distmat_seen_ = false;
  bool mantel_used_labels_seen_ = false;
};
