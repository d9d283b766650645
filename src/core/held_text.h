#pragma once

#include <memory>
#include <string>

// Texts that a call wrote into files of its own and reads again (the cleaned copy of
// its project): a ReadFile opened at such a path reads the text the call kept, never the
// file by its name, and the call reads nothing twice from the disk.
namespace held_text {

// Keeps `text` as what the file at `path` holds, until forget(path).
void keep(const std::string& path, std::shared_ptr<const std::string> text);
void forget(const std::string& path);
// The text kept for exactly this path, or none.
std::shared_ptr<const std::string> find(const std::string& path);

}  // namespace held_text
