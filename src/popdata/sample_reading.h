#pragma once
// What the sample readers of both project grammars share: the block sums, the
// frequency conversion, the end-of-block size rule and the new definitions of the
// project haplotype list.

#include <string>
#include <string_view>
#include <vector>

#include "core/message_catalogue.h"

class EntryIndex;
class HaploDef;
class Haplo_DB;
class Population;
class ProfileSettings;

namespace sample_reading {

inline constexpr int relative_frequencies = 1;

// What a reader keeps over one block: the loci, identifier and line of the first
// entry, the sums of the counts and of the relative frequencies.
struct BlockSums {
  int first_loci = -1;
  std::string first_id;
  int first_line = 0;
  double counts = 0.0;
  double relative = 0.0;
  // Relative frequencies: each line's frequency, and for haplotypes its definition,
  // until the block's counts are settled together.
  std::vector<double> frequencies;
  std::vector<HaploDef*> held;
  // The most decimals a relative frequency of the block is written with: the precision
  // within which a share of the size is the count its writer meant.
  int decimals = 0;
};

// The first entry's loci, identifier and line, when `sums` has none yet.
void note_first_entry(BlockSums& sums, int loci, const std::string& id, int line);

// After the log line of an entry whose number of loci differs from the first entry's:
// a log line naming the first entry, and the reason for the failure line. Either
// entry may be the wrong one: both are named.
void report_loci_mismatch(const Population& pop, const BlockSums& sums, const char* entry_kind, const std::string& id,
                          int loci, int line);

// After the log line of a definition that cannot be read: its reason, in the log and
// for the failure line.
void report_unreadable_definition(const Population& pop, const std::string& id, int line, std::string_view text);

// Whether one gene copy of a genotype holds only characters that a haplotype of the data
// type holds (DNA, RFLP); otherwise the reason goes to the log and the failure line, and
// the copy is not read, as a haplotype's definition is not: a quoted sequence would give
// its quotes as sites.
bool genotype_line_readable(const Population& pop, const std::string& id, int line, std::string_view text);

// Relative frequencies become counts of the declared size, which must therefore exist.
// False after a log line and an ERROR.
bool relative_size_usable(const Population& pop, const char* location);

// Line `line` of the sample's data as messages name it: "line 3", with the external file
// whose lines are not quoted (Population::unquoted_file) named after it.
std::string data_line_place(const Population& pop, int line);
// An entry as messages name it: `kind` and its identifier between double quotes
// (haplotype "h1"), or "a <kind>" where the lines are not quoted.
std::string named_entry(const Population& pop, const std::string& kind, const std::string& id);

// After the reader's log line of an entry it cannot read: the sample, the line and
// `text` (what the line lacks), for the failure line.
void note_entry_problem(const Population& pop, int line, const std::string& text);
// The text of an entry line that holds an identifier and no count: a sequence wrapped
// over lines gives such a line.
std::string no_count_text(const Population& pop, const std::string& id);
// Why `token` is no count for `entered_count`, naming the entry `id`.
std::string count_problem(const Population& pop, const std::string& id, const std::string& token);

// The count entered for a frequency token: the token itself for absolute counts, added
// to the sums; a relative frequency is kept in the sums, its count settled with the
// block's others (`value` 0 until then). False when the token is no usable count (the
// caller reports it).
bool entered_count(const Population& pop, const std::string& token, BlockSums& sums, double& value);

// An entry of `def` with `value` gene copies in the sample's haplotype list (a value of
// 0 enters nothing); the definition counts them too. A haplotype the sample lists
// already is one haplotype: its count is added to its first entry, and `merged` grows.
void enter_count(Population& pop, EntryIndex& entries, HaploDef* def, double value, int& merged);
// The same for the line just read, whose count waits in the sums with relative
// frequencies.
void enter_or_hold(Population& pop, EntryIndex& entries, HaploDef* def, double value, int& merged, BlockSums& sums);

// Relative frequencies: the counts of the block's lines, in line order, that sum to the
// declared size (the frequencies' shares of it, rounded by largest remainders, the
// earlier line first among equal remainders), with a warning for standard error giving
// the counts used where the shares are not whole (`unit` "gene copies" or
// "individuals"). Added to the sums' counts.
std::vector<int> settle_relative_counts(const Population& pop, BlockSums& sums, const char* unit);
// The haplotypes held back, entered with their settled counts.
void enter_held_counts(Population& pop, EntryIndex& entries, BlockSums& sums, int& merged);
// The genotypes of the block (the sample's phenotypes in reading order) take their
// settled counts.
void settle_relative_genotypes(Population& pop, BlockSums& sums);

// The log line of a sample in which `merged` entries repeated a listed haplotype.
void log_merged_entries(const Population& pop, int merged);

// The size warnings of the end of a block, then the size taken from the data
// (`copies_per_entry` gene copies per counted entry). Returns 1.
int end_of_block(Population& pop, const BlockSums& sums, const char* location, MessageCode size_code,
                 double copies_per_entry);

// A new definition with the identifier `id` appended to the project haplotype list
// (whose identifier index takes it in); null when it cannot be.
HaploDef* append_definition(Haplo_DB& list, const std::string& id);

// The alleles of one gene copy of a genotype as read; microsatellite sizes in their
// canonical text (see canonical_microsat_text).
std::string genotype_text(std::string_view text, const ProfileSettings& profile);

}  // namespace sample_reading
