#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace zeltest {

// A symbolic link on an output's path, of another user or of the caller: at the output's
// name or as the name of its folder. Each leads into the folder "notes", which holds
// "notes.txt" ("notes\n").
struct LinkOnPath {
  std::string name;    // what the case is
  std::string link;    // the link's name
  std::string target;  // where it leads
  std::string output;  // the output path given
  bool another_users;
};

// The three cases for an output named `output` (a bare file name): another user's link at
// it, another user's link "linked" as its folder (the output "linked/`in_folder`"), and the
// caller's own link at it.
inline std::vector<LinkOnPath> links_on_path(const std::string& output, const std::string& in_folder) {
  return {{"at the output's name", output, "notes/notes.txt", output, true},
          {"as the output's folder", "linked", "notes", "linked/" + in_folder, true},
          {"the caller's own link", output, "notes/notes.txt", output, false}};
}

// Makes "notes/notes.txt" and the case's link in `dir`, the link another user's (number
// 12345) where the case says so; false when the link could not be given to that user.
inline bool plant_link(const std::filesystem::path& dir, const LinkOnPath& c) {
  namespace fs = std::filesystem;
  fs::remove_all(dir / "notes");
  fs::create_directory(dir / "notes");
  write_text(dir / "notes" / "notes.txt", "notes\n");
  fs::remove(dir / c.link);
  fs::create_symlink(c.target, dir / c.link);
  return !c.another_users || ::lchown((dir / c.link).c_str(), 12345, 12345) == 0;
}

}  // namespace zeltest
