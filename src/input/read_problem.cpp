#include "input/read_problem.h"

namespace {

std::string& noted() {
  static std::string text;
  return text;
}

}  // namespace

void note_read_problem(const std::string& text) {
  if (noted().empty()) noted() = text;
}

const std::string& read_problem() { return noted(); }

void forget_read_problem() { noted().clear(); }
