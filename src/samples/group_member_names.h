#pragma once

#include <string>
#include <string_view>
#include <vector>

// The sample names that a piece of a group definition holds, as users write them:
// between double or single quotes, or bare, separated by blanks, tabs, commas or
// semicolons. A '}' ends the group; only separators may follow it.
struct GroupMemberNames {
  std::vector<std::string> names;  // in the order written
  // The text that is no name (empty when every text was read) and why.
  std::string not_a_name;
  std::string why;
};

// Reads `text`, a line of a group definition (with its comment cut) from after its
// opening '{' when it holds one. Reading stops at the first text that is no name; the
// names before it are kept.
GroupMemberNames read_group_member_names(std::string_view text);
