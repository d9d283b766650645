#include <algorithm>
#include <fstream>
#include <iomanip>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "amova/amova.h"
#include "amova/amova_head.h"
#include "amova/amova_table.h"
#include "amova/variance_ratio.h"
#include "core/diagnostics.h"
#include "core/message_log.h"
#include "core/restore_on_exit.h"
#include "driver/amova_numbering.h"
#include "driver/monomorphic_loci.h"
#include "driver/project.h"
#include "input/haplo_def.h"
#include "output/distance_methods.h"
#include "output/text_escape.h"
#include "popdata/population.h"

namespace {

// The ten values a locus keeps of its AMOVA: the five components, then FIS, FST, FSC,
// FCT and FIT, an index that was not computed (no variance) as 0. The heterozygosities
// stored after them stay.
void store_locus_values(TLocus& locus, const AMOVA_result& r) {
  const double values[10] = {r.var_a, r.var_b, r.var_c, r.var_d, r.var_total,
                             ratio_or_zero(r.fis), ratio_or_zero(r.fst), ratio_or_zero(r.fsc),
                             ratio_or_zero(r.fct), ratio_or_zero(r.fit)};
  std::copy(std::begin(values), std::end(values), locus.values().begin());
}

void set_locus_values(TLocus* locus, double value) {
  if (locus) std::fill(locus->values().begin(), locus->values().begin() + 10, value);
}

void write_distance_method(std::ostream& out, const settings& www) {
  if (www.ComputeConventionalFST) {
    out << "Computing conventional F-Statistics from haplotype frequencies";
  } else if (www.ComputeDistanceMatrixAMOVA) {
    out << "Distance method for locus-by-locus analysis: ";
    switch (data_type_code) {
      case DNA:
      case RFLP: out << distance_method_names[0]; break;
      case MICROSAT:
        if (www.DistanceMethodAMOVA == 0) out << distance_method_names[7];
        if (www.DistanceMethodAMOVA == 1) out << distance_method_names[8];
        break;
      case STANDARD: out << "Pairwise differences"; break;
      default: break;
    }
  }
  out << std::endl;
}

// The first group of `one_locus` that kept no sample, numbered from 1; 0 when each
// group kept one.
int group_without_sample(const Structure& one_locus) {
  for (std::size_t g = 0; g < one_locus.groups.size(); ++g)
    if (!one_locus.groups[g] || one_locus.groups[g]->count() == 0) return static_cast<int>(g) + 1;
  return 0;
}

// The population-specific values of a locus analysed without the samples that typed
// nothing there, put back under the samples of the structure (in the order in which
// the AMOVA numbers them) with N.A. in the columns of those samples.
void align_population_values(my_vector<double>& values, const Structure& structure,
                             const std::vector<my_string>& untyped) {
  if (untyped.empty() || values.count() == 0) return;
  std::vector<my_string> seen;
  my_vector<double> aligned(values.count() + static_cast<long>(untyped.size()), 10);
  long next = 0;
  for (const auto& group : structure.groups) {
    if (!group) continue;
    for (long i = 0; i < group->count(); ++i) {
      const Population* p = (*group)[i];
      if (!p || std::find(seen.begin(), seen.end(), p->name) != seen.end()) continue;
      seen.push_back(p->name);
      const bool left_out = std::find(untyped.begin(), untyped.end(), p->name) != untyped.end();
      if (left_out)
        aligned.add(std::numeric_limits<double>::quiet_NaN());
      else if (next < values.count())
        aligned.add(values[next++]);
    }
  }
  values = aligned;
}

// The loci whose rows give no components, with why, on standard error.
void warn_rows_without_components(const settings& www, AMOVA_table& table) {
  const std::vector<AMOVA_table::LocusNote> notes = table.rows_without_components();
  if (notes.empty()) return;
  constexpr std::size_t kNamedLoci = 10;
  std::string text = "AMOVA locus by locus: ";
  for (std::size_t i = 0; i < notes.size() && i < kNamedLoci; ++i) {
    if (i > 0) text += "; ";
    const bool estimated = i >= table.not_estimated.size();
    text += "locus " + std::to_string(notes[i].locus + 1) +
            (estimated ? " gives no variance components (" : " is not estimated (") + notes[i].reason +
            (estimated ? ")" : ") and is left out of the average over loci");
  }
  if (notes.size() > kNamedLoci) {
    const std::size_t more = notes.size() - kNamedLoci;
    text += "; and " + std::to_string(more) + (more == 1 ? " more locus" : " more loci") +
            " (the table of the result file says why)";
  }
  www.diagnostics().warn_user(text);
}

int longest_name(const std::vector<const Population*>& samples) {
  int longest = 0;
  for (const Population* p : samples) longest = std::max(longest, p->name.length());
  return std::max(longest + 2, 10);
}

void write_pop_specific_tables(std::ostream& out, AMOVA_table& table, const char* index,
                               const std::vector<const Population*>& columns, bool fst) {
  const int w = longest_name(columns);
  const std::string dashes(static_cast<std::size_t>(w) * columns.size() + 21, '-');
  auto header = [&] {
    out << std::right << std::setw(7) << "Locus" << std::setw(14) << (std::string("Average ") + index);
    for (const Population* p : columns) out << std::setw(w) << as_markup(p->name.view());
  };
  out << "\n" << "\n" << std::string(71, '-') << "\nPopulation specific " << index
      << " indices per polymorphic locus (absolute values)" << "\n" << dashes << "\n";
  header();
  out << "\n" << dashes << "\n";
  if (fst)
    table.print_pop_specific_fst(out, w, false);
  else
    table.print_pop_specific_fis(out, w, false);
  out << dashes << "\n";
  out << "\n" << std::string(99, '-') << "\nPopulation specific " << index
      << " indices per polymorphic locus (relative values (%) compared to average " << index << ")\n" << dashes
      << "\n";
  header();
  out << "\n" << dashes << "\n";
  if (fst)
    table.print_pop_specific_fst(out, w, true);
  else
    table.print_pop_specific_fis(out, w, true);
  out << dashes << "\n";
}

// The AMOVA of one polymorphic locus on its own samples, structure and list, stored in
// the locus and the table (or the locus not estimated, with why). False when the AMOVA
// met a fatal error (reported): no locus-by-locus output is written then.
bool record_locus_amova(Project& project, long l, Samples& one_locus, Structure& one_structure, Haplo_DB& list,
                        const std::vector<my_string>& untyped, AMOVA_table& table) {
  settings& www = project.www;
  TLocus& locus = *project.allele_db.locus(l);
  auto record = std::make_unique<AMOVA_result>();
  record->locus = static_cast<int>(l);
  std::string not_estimable;
  try {
    Amova analysis(www, one_structure, one_locus, project.dist_mat, list, project.allele_db, project.mantel, 0, 1,
                   record.get());
    not_estimable = analysis.not_estimable;
  } catch (const Amova::AmovaFatalError&) {
    return false;
  }
  if (record->kind == 0 || (www.pass_options.loci_without_degree_of_freedom_refused && !not_estimable.empty())) {
    // No design could run on this locus, or its structure leaves a source without a
    // degree of freedom (reported): it has no fixation index. A structure that no
    // design fits at any locus (one sample) is the AMOVA's to say, not the locus's.
    if (record->kind != 0 || !untyped.empty()) {
      if (not_estimable.empty()) not_estimable = "only one sample typed a gene copy at it";
      table.not_estimated.push_back({static_cast<int>(l), not_estimable});
    }
    set_locus_values(&locus, -2.0);
    return true;
  }
  align_population_values(record->pop_fst, *project.structure, untyped);
  align_population_values(record->pop_fis, *project.structure, untyped);
  store_locus_values(locus, *record);
  table.results.add(std::move(record));
  return true;
}

// A locus and the individuals typed for one allele of two that its AMOVA with the
// individual level leaves out.
struct LocusLeftOut {
  long locus = 0;
  long individuals = 0;
};

// The loci whose AMOVA with the individual level leaves out individuals typed for one
// allele, with how many, on standard error (ten loci at most, then the rest counted).
void warn_individuals_left_out(const settings& www, const std::vector<LocusLeftOut>& loci) {
  if (loci.empty()) return;
  constexpr std::size_t kNamedLoci = 10;
  const auto individuals = [](long n) { return std::to_string(n) + (n == 1 ? " individual" : " individuals"); };
  std::string text =
      "AMOVA locus by locus with the individual level: an individual typed for one allele of two is left out of "
      "that locus: ";
  long more_individuals = 0;
  for (std::size_t i = 0; i < loci.size(); ++i) {
    if (i >= kNamedLoci) {
      more_individuals += loci[i].individuals;
      continue;
    }
    if (i > 0) text += "; ";
    text += "locus " + std::to_string(loci[i].locus + 1) + " leaves out " + individuals(loci[i].individuals);
  }
  if (loci.size() > kNamedLoci) {
    const std::size_t more = loci.size() - kNamedLoci;
    text += "; and " + std::to_string(more) + (more == 1 ? " more locus " : " more loci ") + individuals(more_individuals) +
            " (the log names each locus)";
  }
  www.diagnostics().warn_user(text);
}

// The analysis of locus `l` of the project: its AMOVA from the gene copies typed there
// (or only where every sample typed it), a locus left out with why, or a monomorphic
// one noted. The individuals the locus leaves out for lacking one allele are noted in
// `left_out`. False when no further locus is to be analysed (reported).
bool analyse_locus(Project& project, long l, AMOVA_table& table, std::vector<int>& monomorphic,
                   std::vector<LocusLeftOut>& left_out) {
  settings& www = project.www;
  TLocus* locus = project.allele_db.locus(l);
  if (!locus || !locus->is_polymorphic(project.profile.MissingData)) {
    monomorphic.push_back(static_cast<int>(l));
    return true;
  }
  Haplo_DB list;  // outlives the samples that point at its definitions
  auto one_locus = std::make_unique<Samples>();
  Structure one_structure;
  std::vector<my_string> untyped;
  long one_allele = 0;
  if (!one_locus->build_one_loci_sample(static_cast<int>(l), *project.samples, *project.structure, list,
                                        www.IncludeIndividualLevel,
                                        www.pass_options.locus_amova_fits_missing_data ? &untyped : nullptr,
                                        &one_allele)) {
    set_locus_values(locus, -2.0);
    return true;
  }
  if (one_allele > 0) {
    // Individuals are two gene copies each: one typed for one allele has no place.
    *log_stream << "\t\tAMOVA of locus #" << l + 1 << ": " << one_allele
                << (one_allele == 1 ? " individual typed for one allele is" : " individuals typed for one allele are")
                << " left out" << std::endl;
    left_out.push_back({l, one_allele});
  }
  one_structure.build_one_loci_str(*one_locus, *project.structure);
  // The settings point at the per-locus objects only while this locus runs.
  RestoreOnExit keep_links(www.current_samples, www.current_structure, www.current_dist_mat, www.current_haplo_db,
                           www.allele_db);
  if (!project.IsAmovaStructure()) {
    message_log.report(WARNING, "Project::AMOVA()", MessageCode::project_contains_invalid_data_check);
    return false;
  }
  if (const int group = group_without_sample(one_structure)) {
    table.not_estimated.push_back(
        {static_cast<int>(l), "no sample of group " + std::to_string(group) + " typed a gene copy at it"});
    start_amova_batch_line(www, static_cast<int>(l));
    end_amova_batch_line(www.batch(), true);
    set_locus_values(locus, -2.0);
    return true;
  }
  RestoreOnExit keep_task(www.TaskNumber, www.KeepNullDistrib);
  www.TaskNumber &= ~static_cast<long>(TASK_PAIRWISE_FST | TASK_MANTEL);
  www.KeepNullDistrib = 0;
  if (!project.calc_dist_matrix(list, www.DistanceMethodAMOVA, www.GammaAValueAMOVA)) {
    // Reported; an AMOVA on the matrix of another locus would read beyond it.
    set_locus_values(locus, -2.0);
    return true;
  }
  std::vector<my_string> ids;
  for (long i = 0; i < list.haplotypes.count(); ++i) {
    const HaploDef* def = list.haplotypes.data()[i];
    ids.push_back(def ? def->id : my_string(""));
  }
  project.dist_mat.labels = std::move(ids);
  number_by_groups(*one_locus, one_structure);
  www.current_samples = one_locus.get();
  www.current_structure = &one_structure;
  www.current_dist_mat = &project.dist_mat;
  www.current_haplo_db = &list;
  www.allele_db = &project.allele_db;
  if (locus->num_alleles() <= 2 || !locus->is_polymorphic(project.profile.MissingData)) {
    set_locus_values(locus, 0.0);
    return true;
  }
  return record_locus_amova(project, l, *one_locus, one_structure, list, untyped, table);
}

// The tables of the population-specific FST (of the first group's samples) and FIS (of
// every sample of the structure), where the settings ask for them and the design gives
// them, around the average over loci.
void write_locus_amova_tables(Project& project, std::ostream& out, AMOVA_table& table) {
  settings& www = project.www;
  const Structure& structure = *project.structure;
  const int first_kind = table.results.count() > 0 ? table.results.data()[0]->kind : 0;
  if (www.PopSpecificFST && (first_kind == 1 || first_kind == 7)) {
    const long k = table.results.data()[0]->pop_fst.count();
    std::vector<const Population*> columns;
    if (!structure.groups.empty() && structure.groups.front()) {
      PopulationList& first_group = *structure.groups.front();
      for (long i = 0; i < first_group.count() && i < k; ++i)
        if (first_group.data()[i]) columns.push_back(first_group.data()[i]);
    }
    write_pop_specific_tables(out, table, "FST", columns, true);
  }
  if (www.pass_options.average_over_loci_written) table.print_table(out, www);
  if (www.PopSpecificFIS && (first_kind == 2 || first_kind == 4 || first_kind == 6)) {
    const bool group_level = project.samples->group_level;
    project.samples->add_summary_anchor(2, www, my_string(group_level ? "LBL_GR_AMOVA_FIS" : "LBL_POP_AMOVA_FIS"),
                                        my_string(group_level ? "FIS per group per locus" : "FIS per pop per locus"));
    std::vector<const Population*> columns;
    for (const auto& group : structure.groups)
      if (group)
        for (long i = 0; i < group->count(); ++i)
          if (group->data()[i]) columns.push_back(group->data()[i]);
    write_pop_specific_tables(out, table, "FIS", columns, false);
  }
}

}  // namespace

void Project::AMOVA(std::ostream& out) {
  const std::string stars(20, '*');
  out << "\n" << stars << "\nLocus by locus AMOVA:" << "\n" << stars << "\n" << std::endl;
  RestoreOnExit keep_method(www.DistanceMethodAMOVA);
  if (data_type_code == DNA || data_type_code == RFLP) www.DistanceMethodAMOVA = 0;
  if (www.ResultStream) write_distance_method(*www.ResultStream, www);

  AMOVA_table table;
  std::vector<int> monomorphic;
  long num_loci = 0;
  if (haplo_db.haplotypes.count() > 0 && haplo_db.haplotypes.data()[0])
    num_loci = static_cast<long>(haplo_db.haplotypes.data()[0]->alleles.size());

  // Between loci the settings point at the project's samples and list.
  www.current_samples = samples.get();
  www.current_haplo_db = &haplo_db;
  std::vector<LocusLeftOut> left_out;
  for (long l = 0; l < num_loci; ++l)
    if (!analyse_locus(*this, l, table, monomorphic, left_out)) return;
  *log_stream << "\tEnd of locus-by-locus computations" << std::endl;

  write_monomorphic_loci(out, monomorphic);

  if (www.ResultStream && &out == www.ResultStream)
    www.add_result_link(2, my_string(samples->group_level ? "gr_Loc_by_Loc_AMOVA" : "pop_Loc_by_Loc_AMOVA"),
                        my_string("Locus by locus AMOVA"));

  const std::string rule(40, '-');
  out << "\n" << rule << "\nAMOVA Results for polymorphic loci only:" << "\n" << rule << "\n\n";
  table.print_locus_results(out);
  *log_stream << "\tPrinting locus-by_locus AMOVA results in table...";
  table.print_summary(out);
  *log_stream << " done!\n";
  warn_rows_without_components(www, table);
  warn_individuals_left_out(www, left_out);
  write_locus_amova_tables(*this, out, table);
  out << std::endl;
  table.flush();
}
