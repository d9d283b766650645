#include "core/file_attributes.h"

#ifdef ZEL_HAVE_XATTR
#include <sys/types.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// The bytes a call of `get` gives with a buffer of the size it asks for (a size of 0
// asks): false where it fails. A value that grows between the two calls is asked again.
template <typename Get>
bool read_sized(Get get, std::string& bytes) {
  for (;;) {
    const ssize_t size = get(nullptr, 0);
    if (size < 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    if (size == 0) return true;
    const ssize_t got = get(bytes.data(), bytes.size());
    if (got >= 0) {
      bytes.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

}  // namespace

bool copy_extended_attributes(int from, int to) {
  std::string names;
  // A file system that keeps no attributes has none to carry.
  if (!read_sized([from](char* buffer, std::size_t size) { return ::flistxattr(from, buffer, size); }, names))
    return errno == ENOTSUP;
  std::string value;
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
    const char* name = names.c_str() + at;
    if (!read_sized([from, name](char* buffer, std::size_t size) { return ::fgetxattr(from, name, buffer, size); },
                    value) ||
        ::fsetxattr(to, name, value.data(), value.size(), 0) != 0)
      return false;
  }
  return true;
}

#else

bool copy_extended_attributes(int, int) { return true; }

#endif
