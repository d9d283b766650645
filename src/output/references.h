#pragma once

#include <ostream>

#include "core/my_string.h"

// Short citation (authors and year) of the publication named by `key`; the key is
// compared exactly, with case. An unknown key gives the empty text.
my_string get_reference_citation(const my_string& key);

// Writes the citation of `key` into the result stream: in HTML as an indented
// italic line; in XML as a Reference element framed by `mode`: 0 first of a block
// (closes the current data element), 1 middle, 2 last (reopens a data element);
// any other mode writes nothing in XML.
void write_reference(std::ostream& out, const my_string& key, int mode);

// A middle line of a block of references: the citation of `key` as write_reference
// writes it with mode 1.
void write_reference_line(std::ostream& out, const my_string& key);

// Writes "Reference: " and the citation of `key`; in XML the Reference element
// stands between two data elements.
void write_labelled_reference(std::ostream& out, const my_string& key);
