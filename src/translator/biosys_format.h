#pragma once

#include <string>
#include <vector>

// The description of one line of a BIOSYS record.
struct BiosysRecordLine {
  int loci = 0;         // loci (DATYP 1) or fields (DATYP 2 and 3) on the line
  int skip = 0;         // characters skipped before each locus or field
  int width1 = 0;       // first allele
  int width2 = 0;       // second allele (0: none)
  int count_width = 0;  // count or frequency (DATYP 2 and 3)
};

// A BIOSYS format line as understood: the name field and leading blanks of a record and
// its lines.
struct BiosysFormat {
  bool valid = false;
  int name_width = 0;  // DATYP 1 only
  int leading = 0;
  std::vector<BiosysRecordLine> lines;
};

// Parses a format line of edit descriptors for the data type: DATYP 1
// "(A7,3X,5(1X,A2,A2))", DATYP 2 and 3 "(3X,5(1X,A1,A1,1X,I3))", lines of a record
// separated by '/', at most 9. Blanks do not count. `valid` is false for any other text.
BiosysFormat parse_biosys_format(const std::string& text, int datyp);
