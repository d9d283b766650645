#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>

#if __has_include(<elf.h>)
#include <elf.h>
#endif

namespace {

#if __has_include(<elf.h>)
// Whether the 64-bit ELF program at `path` names a program interpreter (the loader of
// shared libraries), which a statically linked program has none of; nothing when the
// file is not such a program.
std::optional<bool> names_interpreter(const char* path) {
  std::ifstream in(path, std::ios::binary);
  Elf64_Ehdr header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
    return std::nullopt;
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    in.seekg(static_cast<std::streamoff>(header.e_phoff + static_cast<Elf64_Off>(i) * header.e_phentsize));
    if (!in.read(reinterpret_cast<char*>(&segment), sizeof segment)) return std::nullopt;
    if (segment.p_type == PT_INTERP) return true;
  }
  return false;
}
#endif

// A build that links statically must do so with every compiler and linker flag that
// allows it (clang with -no-pie refuses only the position-independent form).
TEST(StaticLink, AStaticBuildLoadsNoSharedLibrary) {
  if (!ZEL_LINKS_STATIC) GTEST_SKIP() << "this build links the program dynamically";
#if __has_include(<elf.h>)
  const std::optional<bool> interpreter = names_interpreter(ZEL_BINARY);
  ASSERT_TRUE(interpreter.has_value()) << ZEL_BINARY << " is not a 64-bit ELF program";
  EXPECT_FALSE(*interpreter) << ZEL_BINARY << " loads shared libraries";
#else
  GTEST_SKIP() << "no <elf.h> to read the program's headers";
#endif
}

}  // namespace
