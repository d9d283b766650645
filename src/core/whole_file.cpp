#include "core/whole_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/file_beside.h"
#include "core/whole_text_write.h"

std::string replace_file_whole(const std::string& path, const std::string& text, Flush flush) {
  FileBeside part(path, numbered_part, 0666);
  int error = part.make();
  if (error == 0) write_all(part.fd(), text, error);
  // On disk before it takes the name: a power loss leaves the old text or the new.
  if (error == 0 && flush == Flush::to_disk && ::fsync(part.fd()) != 0) error = errno;
  if (error == 0) error = part.close();
  if (error == 0) error = part.take_place();
  if (error == 0) return "";
  std::string why = std::strerror(error);
  const std::string name = part.name();
  if (!name.empty() && part.remove() != 0) why += "; \"" + name + "\" stays beside it";
  return why;
}
