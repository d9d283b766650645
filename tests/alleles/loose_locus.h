#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "alleles/allele_db.h"

namespace zeltest {

// A locus outside any database, with the records it lists (names may repeat).
struct LooseLocus {
  explicit LooseLocus(const std::vector<std::pair<const char*, double>>& alleles) {
    for (const auto& [name, count] : alleles) add(name, count);
  }
  TAllele* add(const char* name, double count) {
    records.push_back(std::make_unique<TAllele>(my_string(name), count, 0));
    locus.alleles.add(records.back().get());
    return records.back().get();
  }

  std::vector<std::unique_ptr<TAllele>> records;
  TLocus locus{my_string("L")};
};

}  // namespace zeltest
