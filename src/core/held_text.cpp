/*
 * Holds texts by path for the whole process, sharing ownership with whoever finds them: a pointer
 * from find stays valid after forget or a newer keep for that path.
 */
#include "core/held_text.h"

#include <map>
#include <utility>

namespace {

std::map<std::string, std::shared_ptr<const std::string>, std::less<>>& texts() {
  // Built at the first call, whichever function makes it.
  static std::map<std::string, std::shared_ptr<const std::string>, std::less<>> held;
  return held;
}

}  // namespace

namespace held_text {

void keep(const std::string& path, std::shared_ptr<const std::string> text) { texts()[path] = std::move(text); }

void forget(const std::string& path) { texts().erase(path); }

std::shared_ptr<const std::string> find(const std::string& path) {
  const auto& held = texts();
  if (held.empty()) return nullptr;
  const auto found = held.find(path);
  return found == held.end() ? nullptr : found->second;
}

}  // namespace held_text
