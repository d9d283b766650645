#pragma once

#include <string_view>

// Whether two names look alike on screen although their bytes differ only in blanks at
// their ends or in the Unicode form of their accented letters of Latin-1 ("café" typed,
// and "café" pasted from a system that writes the accent as a combining mark after the
// "e"). A name a group gives and no sample bears is then likely meant for that sample.
bool names_look_alike(std::string_view a, std::string_view b);
