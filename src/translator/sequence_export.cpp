/*
 * Walks the samples of a project as one flat run of sequences and gives the writers unique names
 * for them. SequenceCopies::each is the one traversal, handing name, number, suffix and data to a
 * callback. SequenceNames works independently of it and remembers the names already used, so one
 * object has to serve a whole output file.
 */
#include "translator/sequence_export.h"

#include "core/message_log.h"
#include "project/project_data.h"
#include "translator/translator_text.h"

long SequenceCopies::count() const {
  // Counting through each() itself keeps the total equal to the number of sequences a writer then
  // gets from the same project.
  long total = 0;
  each([&](const my_string&, int, const char*, const my_string&) { ++total; });
  return total;
}

void SequenceCopies::each(const std::function<void(const my_string&, int, const char*, const my_string&)>& write) const {
  const bool genotypic = project_.profile.GenotypicData != 0;
  for (long s = 0; s < project_.samples->population_count(); ++s) {
    Population* sample = project_.samples->populations[s];
    if (!sample) continue;
    if (genotypic) {
      for (long i = 0; i < sample->phen_db.phenotypes.count(); ++i) {
        const TPhenotype* phenotype = sample->phen_db.phenotypes[i];
        if (!phenotype) continue;
        // Adding 0.1 before the cut to int keeps a count stored slightly too low from losing a
        // copy: 1.9999 becomes 2.0999 and gives 2.
        for (int k = 0; k < static_cast<int>(phenotype->count + 0.1); ++k) {
          write(phenotype->name, k, "0", phenotype->data1);
          write(phenotype->name, k, "1", phenotype->data2);
        }
      }
    } else {
      for (long i = 0; i < sample->hapl_list.count(); ++i) {
        const HaploFreq* entry = sample->hapl_list[i];
        if (!entry || !entry->def) continue;
        for (int k = 0; k < entry->count; ++k) write(entry->def->id, k, "", entry->def->definition);
      }
    }
  }
}

void log_sequence_export_notices(ProjectData& project, const char* format) {
  std::ostream& log = *log_stream;
  if (project.samples->population_count() > 1)
    log << "  As it is not possible to convert files containing more than one population\n"
        << "  into " << format << " format, original population samples have been merged into \n"
        << "  a single population.\n";
  if (project.profile.GenotypicData != 0)
    log << "  The original data was of genotypic type and " << format << " accepts only\n"
        << "  haplotypic data. We have therefore made two dummy haplotypes with each\n"
        << "  genotype.\n";
}

std::string SequenceNames::unique(const std::string& built) {
  if (used_.insert(built).second) return built;
  std::string name;
  for (long n = 1;; ++n) {
    const std::string number = std::to_string(n);
    const std::size_t tail = number.size() + 1;
    // `tail` is the '_' plus the digits, so the base shrinks as the number grows: with limit 10, n
    // = 9 keeps 8 characters and n = 10 keeps 7.
    const std::size_t keep = limit_ == 0 ? built.size() : (limit_ > tail ? limit_ - tail : 0);  // characters
    name.assign(first_characters(built, keep));
    name += '_';
    name += number;
    if (used_.insert(name).second) break;
  }
  *log_stream << "\t\t" << what_ << " \"" << built << "\" is used already in the file: written as \"" << name << "\""
              << std::endl;
  return name;
}
