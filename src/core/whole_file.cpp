#include "core/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/whole_text_write.h"

std::string replace_file_whole(const std::string& path, const std::string& text) {
  const std::string own = path + "." + std::to_string(static_cast<long>(::getpid())) + ".tmp";
  const int fd = ::open(own.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::strerror(errno);
  int error = 0;
  write_all(fd, text, error);
  if (::close(fd) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (error == 0 && std::rename(own.c_str(), path.c_str()) == 0) return "";
  if (error == 0) error = errno;
  std::remove(own.c_str());
  return std::strerror(error != 0 ? error : EIO);
}
