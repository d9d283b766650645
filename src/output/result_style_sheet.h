#pragma once

#include <string>

// The style sheet of the XML result file: the file names it by this name, relative to
// the result folder, so that a browser shows the file as readable text (without XSLT).
inline constexpr const char* result_style_sheet_name = "ZelmoranStyleSheet.css";

// Writes the style sheet into `folder` (a directory path ending with '/', or empty for
// the working directory); why the file is not whole, or an empty text.
std::string write_result_style_sheet(const std::string& folder);
