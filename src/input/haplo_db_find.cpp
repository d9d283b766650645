// Look-up of haplotype definitions by their text or identifier through indexes of the list.
#include "input/haplo_db.h"

void Haplo_DB::reindex() { by_definition_.clear(); }

HaploDef* Haplo_DB::find(const my_string& text) { return by_definition_.find(haplotypes, text.str()); }

HaploDef* Haplo_DB::find_id(const std::string& id) { return by_id_.find(haplotypes, id); }
