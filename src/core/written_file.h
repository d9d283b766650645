#pragma once

#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

// A file that did not reach the disk whole, and why; an empty path for none.
struct UnwrittenFile {
  std::string path;
  std::string problem;
};

// Closes a standard file stream that wrote a file and says why not every byte it was
// given reached the file ("No space left on device", "File too large", ...); empty when
// every byte did. A full disk or a file-size limit would otherwise cut the file without
// a word. Closing writes out what the stream still holds, so the reason given is the
// system's for that last write.
template <class FileStream>
[[nodiscard]] std::string close_written(FileStream& stream) {
  if (!stream.is_open()) return "it could not be opened";
  errno = 0;
  stream.close();
  if (!stream.fail()) return "";
  return errno != 0 ? std::strerror(errno) : "not every byte could be written";
}

// An output file stream that keeps the system's reason for the first failure of its
// opening or writing, so that closing it says why the file is not whole. What it is
// given reaches the file byte for byte as through std::ofstream. After a failure it
// takes nothing more (the stream is bad).
class WrittenFile : public std::ostream {
 public:
  // Opens `path` for writing: emptied, or at its end when `mode` holds std::ios::app.
  explicit WrittenFile(const std::string& path, std::ios::openmode mode = std::ios::out | std::ios::trunc);
  // Writes out what it holds and closes the file, unheard: close_checked() first.
  ~WrittenFile() override;
  WrittenFile(const WrittenFile&) = delete;
  WrittenFile& operator=(const WrittenFile&) = delete;

  bool is_open() const { return buffer_.is_open(); }
  // Writes out what it holds and closes the file: why not every byte it was given
  // reached the file, or an empty text.
  [[nodiscard]] std::string close_checked();

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer(const std::string& path, bool append);
    ~Buffer() override;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    bool is_open() const { return fd_ >= 0; }
    int error() const { return error_; }
    void close();

   protected:
    int_type overflow(int_type ch) override;
    int sync() override;

   private:
    // Hands what the buffer holds to the system; false after any failure.
    bool write_out();

    int fd_ = -1;
    int error_ = 0;  // errno of the first failure
    std::unique_ptr<char[]> storage_;
  };

  Buffer buffer_;
};
