#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alleles/allele_db.h"
#include "comparisons/mantel.h"
#include "core/my_string.h"
#include "input/dist_mat.h"
#include "input/haplo_db.h"
#include "input/profile_settings.h"
#include "samples/samples.h"
#include "samples/structure.h"
#include "stats/locus_allele_table.h"

class settings;

// The data of one project: what its file gives (profile, haplotype list, distance
// matrix, samples, structure, Mantel section) and what a run derives from them in
// their place (computed distances, the allele database). The readers fill it; the
// analyses, the summaries and the translator's writers read it. The run settings are
// the caller's, handed to each reader: where to read, and what its problems become.
class ProjectData {
 public:
  ProjectData();
  ProjectData(const ProjectData&) = delete;
  ProjectData& operator=(const ProjectData&) = delete;
  ~ProjectData();

  // Reads the project file named by `www.current_project_path` (line-based grammar),
  // which its messages call `shown_path` (when not empty: the user's file that it is a
  // copy of). 1 when it was read and every end check passed, 0 otherwise.
  int newOpen(settings& www, const std::string& shown_path = "");
  // Reads the project file `path` in the older keyword-table grammar into the same
  // members as newOpen, with the data type and separator of `profile.format`. 1 when at
  // least one subsection was read and every reader succeeded, 0 otherwise (the project
  // then holds what was read).
  int open_keyword_grammar(const std::string& path);
  // Whether a project file that the line-based reader refused for `problem` (its
  // reason, or "") is written in the older keyword-table grammar.
  using OlderGrammar = std::function<bool(const std::string& problem)>;
  // Reads the project file as a run reads it (newOpen, from what a fresh project holds),
  // unless the line-based reader refuses it and `older_grammar` (when given) takes it for
  // the older grammar: then `older` is set, 0 is returned, and neither the log nor the
  // diagnostics hold anything of the attempt. Otherwise as newOpen.
  int read_as_run(settings& www, const std::string& shown_path, const OlderGrammar& older_grammar, bool& older);
  // Summarises the [Profile] section, the sample names and the groups of the project
  // named by `www.current_project_path` into "zel_pro.txt", "samples.txt" and
  // "groups.txt" of `directory`. The project is read by read_as_run, and stays as read;
  // a file of the older grammar is read by that grammar's reader (without building
  // samples). Each file is written whole on success; a failure leaves "groups.txt" at
  // 0 groups and the reason in the diagnostics' stop reason. 1 on success, 0 on failure.
  int explore(settings& www, const my_string& directory, const OlderGrammar& older_grammar);
  // The explore pass of the keyword-table grammar, into `folder`.
  int explore_older_grammar(settings& www, const std::string& folder);
  // Writes the project as read, in the line-based grammar, to the run settings'
  // BackupFileName when backup_requested is set. 1 when written or not requested, 0
  // when the file cannot be opened.
  int write(const settings& www);

  // Splits every haplotype definition of the list into alleles entered in `db`.
  void decode_haplotype_list(TAlleleDB& db);
  // Releases what a run built.
  void clean_up();

  ProfileSettings profile;
  Haplo_DB haplo_db;
  DistMat dist_mat;
  // Per position of haplo_db, its row of dist_mat when the matrix was computed by
  // definition; empty when the rows are the positions.
  std::vector<int> dist_mat_rows;
  // The distances of the structure as the alleles of the rows, in place of dist_mat.
  std::optional<LocusAlleleTable> locus_table;
  std::unique_ptr<Samples> samples;
  std::unique_ptr<Structure> structure;
  Mantel mantel;
  TAlleleDB allele_db;
  int usable_loci_done = 0;  // set once the usable loci are computed; a reading clears it
  int backup_requested = 0;  // write writes only when set
};
