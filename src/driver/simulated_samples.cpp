// Simulated data sets of the selection test and the per-locus heterozygosities it
// compares them by.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <vector>

#include "comparisons/locus_heterozygosity.h"
#include "core/message_log.h"
#include "driver/project.h"
#include "popdata/slot_access.h"
#include "stats/pop_genetics.h"

namespace {

// The sizes in tips of the observed samples, for the island model's genealogy.
std::vector<int> sample_sizes(Samples& samples) {
  std::vector<int> sizes;
  // One entry per sample, in list order; a negative size is entered as 0 rather than dropped, so
  // entry i stays the size of sample i.
  for (long i = 0; i < samples.populations.count(); ++i)
    sizes.push_back(std::max(0, static_cast<int>(samples.populations[i]->sample_size)));
  return sizes;
}

// The same per group of the structure, for the hierarchical island model.
std::vector<std::vector<int>> group_sample_sizes(Structure& structure) {
  std::vector<std::vector<int>> sizes;
  // Bounded by the declared group count and by the groups really held: with nb_groups 3 and two
  // groups in the vector, two entries come out and nothing is read past the end.
  for (int g = 0; g < structure.nb_groups && g < static_cast<int>(structure.groups.size()); ++g) {
    PopulationList& members = *structure.groups[static_cast<std::size_t>(g)];
    // Added before the members are read, so a group without samples still has its own empty entry
    // and later groups keep their index.
    sizes.emplace_back();
    for (long s = 0; s < members.count(); ++s)
      sizes.back().push_back(std::max(0, static_cast<int>(members[s]->sample_size)));
  }
  return sizes;
}

// Mutations, samples and structure slots on the genealogy just built; see
// Project::simulateSample.
int read_simulated_locus(Project& project, const double& theta, const int& num_sites, const int& model,
                         const double& shape, const double& r0, const double& p, const double& transition_share,
                         const int& range_flag, Samples& observed, Structure& observed_structure, bool hierarchical,
                         bool genotypic) {
  // These samples own the simulator in which the caller has just built the genealogy, so this
  // function has to run after a successful build.
  Samples& simulated = *project.samples;
  // Mutations are placed at half of theta: a theta of 3.0 gives a rate of 1.5.
  double rate = theta / 2.0;
  const std::int64_t mutations =
      simulated.sprinkle_mutations(rate, num_sites, model, shape, r0, p, transition_share, range_flag);
  // The hierarchical reader takes the observed structure but not the genotypic flag, which
  // therefore has no effect on that path.
  const int read = hierarchical ? simulated.readPopDataFromSims(observed, observed_structure, project.haplo_db,
                                                                &project.allele_db, model)
                                : simulated.readPopDataFromSims(observed, project.haplo_db, &project.allele_db,
                                                                model, genotypic);
  // Taken after the read, which is handed haplo_db, and before the result is tested.
  simulated.nb_distinct_haplotypes = static_cast<int>(project.haplo_db.haplotypes.count());
  // Comes ahead of the failure test so that the demes are cleared on both outcomes.
  simulated.simulator.clear_demes();
  if (!read) {
    *log_stream << "\tProject::simulateSample(): Unable to read the simulated samples\n";
    return -1;
  }
  // The project's structure still has to be pointed at this replicate's samples. Each slot is
  // matched by sample name, not by position in the list, and the first sample of that name wins.
  Structure& current = *project.structure;
  for (std::size_t g = 0; g < observed_structure.groups.size(); ++g) {
    const PopulationList& members = *observed_structure.groups[g];
    for (long s = 0; s < members.count(); ++s) {
      const Population* wanted = slot_at(members, s);
      Population* found = nullptr;
      // With an empty observed slot this loop does not run, found stays null and the replicate
      // fails below.
      for (long k = 0; wanted && k < simulated.populations.count() && !found; ++k) {
        Population* candidate = slot_at(simulated.populations, k);
        if (candidate && candidate->name == wanted->name) found = candidate;
      }
      // A slot left pointing at the previous replicate's sample would bring a
      // released or stale sample into the AMOVA: the replicate fails instead.
      if (!found || g >= current.groups.size() || s >= current.groups[g]->count()) {
        *log_stream << "\tProject::simulateSample(): no simulated sample for the sample \""
                    << (wanted ? wanted->name : my_string("")) << "\" of group " << g + 1 << "\n";
        // Slots filled before this point keep their new samples; the negative result tells the
        // caller not to use the replicate.
        return -1;
      }
      (*current.groups[g])[s] = found;
    }
  }
  // Zero is a valid result, a locus without mutations; only a negative value means failure.
  return static_cast<int>(mutations);
}

}  // namespace

int Project::simulateSample(const double& theta, const int& num_sites, const int& model, const double& shape,
                            const double& r0, const double& p, const double& transition_share, const int& range_flag,
                            const double& F, Samples* observed, Structure* observed_structure, int d,
                            bool genotypic) {
  // The null tests come first because building the genealogy dereferences the observed samples.
  if (!observed || !observed_structure || !samples->simulator.build_tree_struct_pop(sample_sizes(*observed), F, d)) {
    *log_stream << "\tProject::simulateSample(): Unable to simulate samples\n";
    return -1;
  }
  return read_simulated_locus(*this, theta, num_sites, model, shape, r0, p, transition_share, range_flag, *observed,
                              *observed_structure, false, genotypic);
}

int Project::simulateSample(const double& theta, const int& num_sites, const int& model, const double& shape,
                            const double& r0, const double& p, const double& transition_share, const int& range_flag,
                            const double& FST, const double& FCT, Samples* observed, Structure* observed_structure,
                            int a, int b, bool genotypic) {
  // Here the sizes come from the groups of the structure, so only samples placed in a group enter
  // the genealogy.
  if (!observed || !observed_structure ||
      !samples->simulator.build_tree_hier_struct_pop(group_sample_sizes(*observed_structure), FST, FCT, a, b)) {
    *log_stream << "\tProject::simulateSample(): Unable to simulate samples\n"
                << "\tpotentially due to migration rates not within interval ]0..1[\n";
    return -1;
  }
  return read_simulated_locus(*this, theta, num_sites, model, shape, r0, p, transition_share, range_flag, *observed,
                              *observed_structure, true, genotypic);
}

// Works in two passes: the first has each sample compute its own locus statistics, the second
// combines them locus by locus with the allele frequencies in allele_db. Those frequencies must be
// in place beforehand, since a missing one counts as 0.
void Project::compute_locus_heterozygosities(Samples* sample_set, Structure* structure_to_use) {
  if (!sample_set || !structure_to_use) return;
  const bool genotypic = sample_set->profile.GenotypicData != 0;
  std::ostringstream discarded;
  std::vector<std::vector<PopGenetics*>> members(structure_to_use->groups.size());
  for (std::size_t g = 0; g < structure_to_use->groups.size(); ++g) {
    const PopulationList& group = *structure_to_use->groups[g];
    for (long s = 0; s < group.count(); ++s) {
      // An empty slot and a sample of another type both give null here and are left out.
      auto* sample = dynamic_cast<PopGenetics*>(slot_at(group, s));
      if (!sample) continue;
      sample->identify_haplotypes(www);
      if (genotypic)
        sample->print_locus_stats_genotypic(sample->phen_db, discarded, www, false, false, false);
      else
        sample->print_locus_stats_haplotypic(discarded, www, false, false, false);
      members[g].push_back(sample);
    }
  }
  // Indexed like the structure's groups; the inner lists are emptied and refilled for each locus.
  std::vector<std::vector<SampleAtLocus>> groups(members.size());
  std::vector<std::vector<double>> pooled;
  for (long l = 0; l < allele_db.num_loci(); ++l) {
    TLocus& locus = *allele_db.locus(l);
    const long num_alleles = locus.num_alleles();
    for (std::size_t g = 0; g < members.size(); ++g) {
      groups[g].clear();
      for (const PopGenetics* sample : members[g]) {
        SampleAtLocus part;
        part.size = sample->sample_size;
        part.diversity = l < sample->locus_exp_het.count() ? sample->locus_exp_het[l] : 0.0;
        for (long a = 0; a < num_alleles; ++a) {
          const TAllele* allele = locus.allele(a);
          // The sample's number is its position in the allele's frequency vector. When it is out
          // of range, or the allele has no vector, 0 is added instead, so that freqs keeps one
          // entry per allele in allele order.
          const bool known = allele && allele->pop_freqs.present() && sample->number >= 0 &&
                             sample->number < allele->pop_freqs.size();
          part.freqs.push_back(known ? allele->pop_freqs[sample->number] : 0.0);
        }
        groups[g].push_back(std::move(part));
      }
    }
    // Also fills pooled, indexed by group and then by allele, which the loop below copies out.
    const LocusHeterozygosities h = locus_heterozygosities(groups, static_cast<std::size_t>(num_alleles), pooled);
    for (long a = 0; a < num_alleles; ++a) {
      TAllele* allele = locus.allele(a);
      FreqVector* aux = allele ? allele->aux_freqs() : nullptr;
      if (!aux) continue;
      // Stops at the shorter of the two: three pooled groups and a vector of two slots store the
      // first two only.
      for (std::size_t g = 0; g < pooled.size() && static_cast<long>(g) < aux->size(); ++g)
        (*aux)[static_cast<long>(g)] = pooled[g][static_cast<std::size_t>(a)];
    }
    // simulate_replicate reads this value back for locus 0 as the diversity within populations.
    locus.values()[locus_value_hwp] = h.within_samples;
    locus.values()[locus_value_hg] = h.within_groups;
  }
}
