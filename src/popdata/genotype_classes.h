#pragma once

#include "popdata/hardy_weinberg_chain.h"

class TPhenDB;

// The classes of the phenotypes at one locus: the distinct allele records, in order of
// first appearance (first pseudo-haplotype before second). A phenotype whose allele at
// the locus is absent or named with the missing-data character, in either
// pseudo-haplotype, is left out. False (classes unusable) when a phenotype's first
// pseudo-haplotype does not reach the locus.
bool locus_genotype_classes(TPhenDB& db, int locus, char missing, GenotypeClasses& classes);

// The classes of whole pseudo-haplotypes (equal when they hold the same records). A
// phenotype with a gene copy of only missing data, no haplotype, is left out. False when
// a phenotype lacks a pseudo-haplotype.
bool haplotype_genotype_classes(TPhenDB& db, char missing, GenotypeClasses& classes);
