#pragma once

#include <array>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "core/my_string.h"

// Text input of the keyword-table project grammar: sections "[Name]", subsections
// "[[Name]]", "key = value" assignments and '#' comments to the end of the line, read
// character by character. Results are 1 for success and 0 otherwise.

// The lower-case keys of the grammar, in table order.
inline constexpr std::array<const char*, 40> project_keywords = {
    "recessiveallele", "datatype",       "distmat",        "distmatlabel",       "exthaplfile",
    "frequency",       "genotypicdata",  "group",          "gameticphase",       "hapllabels",
    "hapllistname",    "hapllist",       "individuallevel", "interleave",        "labelposition",
    "locilabels",      "locuslisting",   "locusseparator", "matrixname",         "matrixsize",
    "matrixdata",      "missingdata",    "nbgroups",       "nbloci",             "nbsamples",
    "sampledata",      "samplename",     "samplesize",     "structurename",      "title",
    "usedhapllist",    "recessivedata",  "compdistmatrix", "frequencythreshold", "epsilonvalue",
    "distmatmantel",   "usedymatrixlabels", "matrixnumber", "ymatrix",           "ymatrixlabels"};

// The subsections of [Data], numbered 1 to 5 in this order.
inline constexpr std::array<const char*, 5> project_subsections = {"distancematrix", "haplotypedefinition",
                                                                   "samples", "structure", "mantel"};
enum ProjectSubsection : int {
  NO_SUBSECTION = 0,
  DISTANCE_MATRIX_SUBSECTION = 1,
  HAPLOTYPE_DEFINITION_SUBSECTION = 2,
  SAMPLES_SUBSECTION = 3,
  STRUCTURE_SUBSECTION = 4,
  MANTEL_SUBSECTION = 5
};

// An integer that starts right here on the current line (blanks or a sign before it give 0).
int read_int_value(std::istream& is, int& value);
// One character between single or double quotes; anything else is left unread.
int read_char_value(std::istream& is, char& value);
// 1 when only blanks or a comment remain on the line (the line end is consumed).
int is_end_of_line(std::istream& is);
// Skips white space and comment lines up to the next letter, digit, '[', '}' or quote,
// which is left unread; any other character is an ERROR (code 100).
int skip_comments(std::istream& is);
// One word, lower-cased; 0 when the line ends first.
int read_word_value(std::istream& is, my_string& value);
// 1 when the word is one of project_keywords.
int is_keyword(const my_string& word);
// The next "key =" of the current section, lower-cased, with the stream after the '='.
// 0 at the '[' of the next section (left unread; key unchanged) or at the end of input.
int get_identifier(std::istream& is, my_string& key);
// Positions the stream after a section header, a subsection header and a key (each
// lower-cased in place; empty ones are not looked for). 0 with an ERROR (code 102) and
// a cleared stream state when one is not found.
int position_after(std::istream& is, my_string& section, my_string& subsection, my_string& key);
int position_after_section(std::istream& is, const char* section);
// The number (1 to 5) of the next subsection ("[[Name]]", or "[Name]" for a name of the
// table), 0 when there is none (stream state cleared) or its name is not one of
// project_subsections (ERROR 105).
int get_next_subsection(std::istream& is, my_string& name);

// Skips white space and '#' comments up to the next other character (left unread);
// false at the end of input.
bool skip_space_and_comments(std::istream& is);
// Skips blanks, tabs and carriage returns on the current line.
void skip_line_blanks(std::istream& is);
// A bare value up to white space, the end of input or one of the characters in `stops`
// (left unread).
std::string read_bare_token(std::istream& is, std::string_view stops);
// A location text naming a matrix cell: `format` with its two %d filled in.
my_string cell_location(const char* format, int row, int column);
// Discards the rest of the current line and its line end, however long it is.
void discard_line(std::istream& is);

// A list "{ value value ... }" (values as get_qstring reads them, separated by white
// space or comments) appended to `values`; false when no '{' opens it or the input ends
// before its '}'.
bool read_braced_list(std::istream& is, std::vector<my_string>& values);
