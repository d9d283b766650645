#pragma once

#include <string>
#include <string_view>

// A microsatellite allele is its size, whatever the digits it is written with: "095" and
// "95" are one allele. Every analysis tells alleles apart by their text, so the text is
// made canonical as the data are read.

// `text` (the alleles of one gene copy, tokens between `separator` and blanks) with each
// token of digits written without its leading zeros; a token of zeros alone becomes the
// missing-data character where that is '0', and stays as written otherwise (it is no
// size). Tokens that are no whole number stay as written, for the check that names them.
std::string canonical_microsat_text(std::string_view text, char separator, char missing);
