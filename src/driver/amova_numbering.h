#pragma once

class Samples;
class Structure;

// Numbers the samples group by group, each member at its first listing, then the
// samples outside the structure in collection order: the AMOVA orders its arrays by
// these numbers.
void number_by_groups(Samples& samples_to_test, const Structure& groups);
