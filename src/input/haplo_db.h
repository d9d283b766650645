#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "core/my_string.h"
#include "core/my_vector.h"
#include "input/haplo_def.h"
#include "input/haplo_text_index.h"
#include "input/profile_settings.h"

class DistMat;
class TAlleleDB;

// The project's haplotype list: an owning, named list of haplotype definitions.
class Haplo_DB {
 public:
  // The format translator (src/translator/imp_exp.h).
  class imp_exp;

  Haplo_DB();
  Haplo_DB(const Haplo_DB&) = delete;
  Haplo_DB& operator=(const Haplo_DB&) = delete;

  // Name back to "no_name"; every definition deleted.
  void clear();
  // Every definition deleted, the name kept.
  void remove_definitions();

  // The first definition whose definition text equals `text`, or null. It keeps an
  // index of the texts that follows appends and removals by itself; after editing the
  // text of a listed definition in place, call reindex().
  HaploDef* find(const my_string& text);
  void reindex();
  // The first definition with the identifier `id`, or null, through an index of the
  // same kind.
  HaploDef* find_id(const std::string& id);
  // Per position, the number of its definition text among the distinct texts of the
  // list in order of first appearance; empty when a definition has no text.
  std::vector<int> definition_rows();
  // The same as the last decode_alleles of the whole list without separator found them,
  // while every definition holds the records that decoding gave it: the texts are not
  // read again. Else definition_rows.
  std::vector<int> decoded_definition_rows();

  // Every definition's decode_alleles in list order, with one look-up per locus and
  // distinct definition when there is no separator.
  void decode_alleles(TAlleleDB& db, char separator, double amount);

  // Each definition's `index` becomes its list position, or its entry of `rows` (the
  // row of each position in a matrix computed by definition); 1, or 0 (ERROR) when the
  // matrix does not have those rows and is not uniform.
  int associate_with2(DistMat& matrix, std::span<const int> rows = {});
  // The same for `size` rows of distances held otherwise (a negative size: any).
  int associate_with_rows(long size, std::span<const int> rows);
  // Each definition's `index` becomes the position of the matrix label equal to its
  // identifier; 0 when the matrix has no labels or a definition stays without label.
  int associate_with1(DistMat& matrix);

  // Reads the definitions of one list of the line-based grammar, from the line after
  // the HaplList keyword (or a whole external file) up to the closing brace, and
  // appends them. 1, or 0 after a log line and an ERROR report.
  int NewReadHaplotypeList(std::istream& is, const ProfileSettings& project_profile, int external,
                           int& counter);

  // Keyword-table grammar: the [[HaplotypeDefinition]] subsection. The list takes a copy
  // of the project's profile and loses its definitions (not its name), then reads the
  // keys up to the next section. 1, or 0 after the reports.
  int ReadHaplotypeList(std::istream& is, const ProfileSettings& project_profile);
  int get_settings(std::istream& is);
  int read_id_content(std::istream& is, const my_string& key);
  // Definition lines (an identifier and its definition) up to a '}' or the end of input.
  int read_haplotype(std::istream& is);

  ProfileSettings profile;
  my_string HaplListName;
  my_ptr_vector<HaploDef> haplotypes;
  // While the list is read from an external file outside the project's folder, that
  // file's name as the project gives it: messages name its lines but do not quote them.
  std::string unquoted_file;

 private:
  HaploTextIndex by_definition_{&HaploDef::definition};
  HaploTextIndex by_id_{&HaploDef::id};
  // What the last decoding of the whole list without separator gave each definition,
  // and the row of its text; empty when a definition was missing.
  std::vector<AlleleRecords> decoded_records_;
  std::vector<int> decoded_rows_;
};

// Writes the [[HaplotypeDefinition]] block of a project file; nothing for an empty list.
std::ostream& operator<<(std::ostream& os, Haplo_DB& db);
