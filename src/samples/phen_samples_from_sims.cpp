// Multi-locus genotypic samples gathered from simulated loci: every call adds one
// locus of the simulated samples to the individuals of this collection, so that
// loci simulated one by one end as one data set.
#include <array>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "alleles/allele.h"
#include "core/message_log.h"
#include "input/haplo_def.h"
#include "input/profile_settings.h"
#include "popdata/slot_access.h"
#include "samples/samples.h"

namespace {

const char* const kWhere = "Samples::buildPhenSamplesFromSims()";

// The two chromosome texts of every individual of one sample at one locus; the
// second text of an odd sample's last individual is empty.
using Individuals = std::vector<std::array<std::string, 2>>;

// An allele name with the locus separator after it (nothing after it without one).
std::string allele_text(const TAllele& allele) {
  std::string text = allele.name.str();
  if (locus_separator != 0) text += locus_separator;
  return text;
}

// Chromosomes of a haplotypic sample at locus l in the order of its simulated tips,
// `entries` giving each tip's entry of the sample's haplotype list: chromosome c is
// text c mod 2 of individual c div 2. False when a tip has no entry or its entry no
// allele at the locus.
bool chromosomes_at(const Population& sample, std::span<const long> entries, int l, Individuals& out) {
  for (std::size_t c = 0; c < entries.size(); ++c) {
    const HaploFreq* entry = slot_at(*sample.current_hapl_list, entries[c]);
    const HaploDef* def = entry ? entry->def : nullptr;
    if (def == nullptr || l < 0 || static_cast<std::size_t>(l) >= def->alleles.size() || !def->alleles[l]) {
      return false;
    }
    const std::string text = allele_text(*def->alleles[static_cast<std::size_t>(l)]);
    if (c % 2 == 0) out.push_back({text, std::string()});
    else out.back()[1] = text;
  }
  return true;
}

// The two alleles at locus l of every phenotype of a genotypic sample; false when
// a pseudo-haplotype lacks the locus.
bool genotypes_at(const Population& sample, int l, Individuals& out) {
  for (long i = 0; i < sample.phen_db.phenotypes.count(); ++i) {
    const TPhenotype* p = slot_at(sample.phen_db.phenotypes, i);
    if (p == nullptr) continue;
    const TAllele* a1 = p->pseudo_hapl1 ? p->pseudo_hapl1->allele(l) : nullptr;
    const TAllele* a2 = p->pseudo_hapl2 ? p->pseudo_hapl2->allele(l) : nullptr;
    if (a1 == nullptr || a2 == nullptr) return false;
    out.push_back({allele_text(*a1), allele_text(*a2)});
  }
  return true;
}

// The locus texts of every source sample, or false after the ERROR report. The
// tips of a haplotypic source follow its samples' order, each sample's size long.
bool locus_texts(Samples& source, int l, bool source_genotypic, std::vector<Individuals>& texts) {
  std::size_t first_tip = 0;
  for (long k = 0; k < source.populations.count(); ++k) {
    const Population* sample = slot_at(source.populations, k);
    Individuals& individuals = texts.emplace_back();
    if (sample == nullptr) continue;
    bool ok = true;
    if (source_genotypic) {
      ok = genotypes_at(*sample, l, individuals);
    } else {
      const auto size = static_cast<std::size_t>(sample->sample_size);
      if (first_tip + size > source.tip_entries.size()) {
        message_log.report(ERROR, kWhere, MessageCode::array_out_of_bounds);
        return false;
      }
      ok = chromosomes_at(*sample, std::span<const long>(source.tip_entries).subspan(first_tip, size), l,
                          individuals);
      first_tip += size;
    }
    if (!ok) {
      message_log.report(ERROR, kWhere, MessageCode::allele_not_found_db);
      return false;
    }
  }
  return true;
}

// "simPhen<sample>_<individual>", both counted from 1.
my_string individual_name(long sample, std::size_t individual) {
  return my_string(("simPhen" + std::to_string(sample + 1) + "_" + std::to_string(individual + 1)).c_str());
}

// A phenotype that holds only its name, count and chromosome texts: the allele
// records and genotypes of a simulated locus belong to databases the caller
// empties before the next locus.
void add_text_phenotype(TPhenDB& db, const my_string& name, double count, const std::string& first,
                        const std::string& second) {
  auto p = std::make_unique<TPhenotype>(name, count);
  p->data1 = my_string(first);
  p->data2 = my_string(second);
  if (!db.phenotypes.add(std::move(p))) throw std::bad_alloc();
}

}  // namespace

int Samples::buildPhenSamplesFromSims(Samples& source, int l, int /*num_loci*/, bool source_genotypic) {
  try {
    if (populations.count() == 0 && &source != this) {
      // First locus: one genotypic sample per source sample.
      std::vector<Individuals> texts;
      if (!source_genotypic && !locus_texts(source, l, false, texts)) return 0;
      std::vector<std::unique_ptr<Population>> built;
      for (long k = 0; k < source.populations.count(); ++k) {
        const Population* from = slot_at(source.populations, k);
        if (from == nullptr) continue;
        auto sample = std::make_unique<Population>();
        *sample = *from;
        sample->current_hapl_list = &sample->hapl_list;
        // The entries point at the caller's haplotype list, refilled for every locus.
        sample->hapl_list.flush();
        sample->hapl_db.clear();
        sample->phen_db.phenotypes.flush();
        if (source_genotypic) {
          for (long i = 0; i < from->phen_db.phenotypes.count(); ++i) {
            const TPhenotype* p = slot_at(from->phen_db.phenotypes, i);
            if (p != nullptr) {
              add_text_phenotype(sample->phen_db, p->name, p->count, p->data1.str(), p->data2.str());
            }
          }
        } else {
          const Individuals& individuals = texts[static_cast<std::size_t>(k)];
          for (std::size_t i = 0; i < individuals.size(); ++i) {
            add_text_phenotype(sample->phen_db, individual_name(k, i), 1.0, individuals[i][0], individuals[i][1]);
          }
        }
        built.push_back(std::move(sample));
      }
      profile = source.profile;
      for (auto& sample : built) {
        if (!populations.push_back(sample.get())) throw std::bad_alloc();
        sample.release();
      }
      return 1;
    }

    // Later loci: the texts are checked against the individuals before any is changed.
    std::vector<Individuals> texts;
    if (!locus_texts(source, l, source_genotypic, texts)) return 0;
    if (static_cast<long>(texts.size()) != populations.count()) {
      message_log.report(ERROR, kWhere, MessageCode::array_out_of_bounds);
      return 0;
    }
    for (long k = 0; k < populations.count(); ++k) {
      const Population* target = slot_at(populations, k);
      if (target == nullptr ||
          static_cast<long>(texts[static_cast<std::size_t>(k)].size()) != target->phen_db.phenotypes.count()) {
        message_log.report(ERROR, kWhere, MessageCode::array_out_of_bounds);
        return 0;
      }
    }
    for (long k = 0; k < populations.count(); ++k) {
      const Individuals& individuals = texts[static_cast<std::size_t>(k)];
      TPhenDB& phenotypes = populations[k]->phen_db;
      for (std::size_t i = 0; i < individuals.size(); ++i) {
        if (TPhenotype* p = phenotypes.phenotypes[static_cast<long>(i)]) {
          p->data1 += individuals[i][0].c_str();
          p->data2 += individuals[i][1].c_str();
        }
      }
    }
    return 1;
  } catch (const std::bad_alloc&) {
    message_log.report(MEMORY, kWhere, MessageCode::not_enough_memory);
    return 0;
  }
}
