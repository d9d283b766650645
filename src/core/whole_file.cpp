#include "core/whole_file.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

bool replace_file_whole(const std::string& path, const std::string& text) {
  const std::string own = path + "." + std::to_string(static_cast<long>(::getpid())) + ".tmp";
  {
    std::ofstream out(own, std::ios::out | std::ios::trunc | std::ios::binary);
    out << text;
    out.close();
    if (!out) {
      std::remove(own.c_str());
      return false;
    }
  }
  if (std::rename(own.c_str(), path.c_str()) == 0) return true;
  std::remove(own.c_str());
  return false;
}
