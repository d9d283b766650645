#pragma once

#include <ostream>
#include <span>

// The list of loci with one allele (0-based indices, written 1-based), thirty a line.
void write_monomorphic_loci(std::ostream& out, std::span<const int> loci);
