#pragma once

#include <string>

// The head of a result file declares UTF-8, as the names it copies from the project are
// mostly written; once the file is finished, this makes its head declare ISO-8859-1
// instead when its bytes are not UTF-8 (in ISO-8859-1 every byte is a character), so
// that a reader takes every name as the project wrote it. False when the file holds
// other bytes than UTF-8 and could not be rewritten.
bool declare_result_charset(const std::string& path, bool xml);

// Whether the file reads as UTF-8 to its end; true also when it cannot be read.
bool file_is_utf8(const std::string& path);
