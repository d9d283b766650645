#pragma once

#include <fstream>
#include <ios>
#include <memory>
#include <string>

// A file stream with a buffer of 32 kB instead of the library's 8 kB. The project file
// and its copy are megabytes handed over a line at a time: the larger buffer takes a
// quarter of the calls into the system, and the file system hands its pages over in
// larger pieces. (A larger buffer saves little more and costs a short call more in first
// touches of its memory.)
template <class FileStream>
class LargeBufferFileStream : public FileStream {
 public:
  LargeBufferFileStream() { this->rdbuf()->pubsetbuf(buffer_.get(), buffer_size); }
  LargeBufferFileStream(const std::string& path, std::ios_base::openmode mode) : LargeBufferFileStream() { this->open(path, mode); }
  LargeBufferFileStream(const LargeBufferFileStream&) = delete;
  LargeBufferFileStream& operator=(const LargeBufferFileStream&) = delete;
  // What the stream holds is written out while its buffer is still there.
  ~LargeBufferFileStream() { this->close(); }

 private:
  static constexpr std::streamsize buffer_size = std::streamsize{1} << 15;
  std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(buffer_size);
};
