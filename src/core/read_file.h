#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

// Why a file named to be read is refused before it is read: it is no regular file.
inline constexpr std::string_view not_regular_file_text = "it is not a regular file (a device, a pipe or a folder)";

// A file named to be read (a project, a file a project names, a file of the run), opened
// once: the descriptor opened is the one checked and the one read, so that what takes
// the name meanwhile is never read. Opening never waits (a pipe that nobody writes opens
// at once), and what is not a regular file is refused before a byte is read: a device
// reads without end, a pipe waits for ever. Paths in a folder of the run go through its
// descriptor (core/run_folder.h). A file that the call wrote and keeps in memory
// (core/held_text.h) is read from there. A read error sets the stream bad, with error()
// the system's reason.
class ReadFile : public std::istream {
 public:
  ReadFile();
  explicit ReadFile(const std::string& path, bool follow_links = true);
  ~ReadFile() override;
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;

  // Opens `path` for reading, after closing the file held; whether it is open. A link at
  // the path is followed unless `follow_links` is false.
  bool open(const std::string& path, bool follow_links = true);
  // Reads `fd`, an open descriptor of a regular file, which it then owns and closes,
  // after closing the file held; false for a negative `fd`, whose errno error() gives.
  bool adopt(int fd);
  bool is_open() const { return buffer_.is_open(); }
  void close();
  // Back to the first byte, for another pass over a regular file; whether it went back.
  bool rewind();
  // Whether the last open found something other than a regular file there, and whether
  // that was a folder.
  bool not_regular() const { return not_regular_; }
  bool folder() const { return folder_; }
  // errno of the failure of the last open or of a read; 0 for none.
  int error() const { return buffer_.error(); }
  // The size of the file when it was opened (of the text, for a text kept): room a
  // reader of the whole file may take at once. 0 when nothing is open.
  std::size_t size_at_open() const { return size_at_open_; }

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer();
    // The descriptor held is closed with the buffer.
    ~Buffer() override;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    void attach(int fd);
    // Reads `text` in place of a file.
    void attach(std::shared_ptr<const std::string> text);
    bool is_open() const { return fd_ >= 0 || text_ != nullptr; }
    int error() const { return error_; }
    void set_error(int error) { error_ = error; }
    void close();
    bool rewind();

   protected:
    int_type underflow() override;
    // A large request is read straight into the caller's buffer, past this one.
    std::streamsize xsgetn(char* s, std::streamsize count) override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

   private:
    int fd_ = -1;
    int error_ = 0;
    std::unique_ptr<char[]> storage_;
    std::shared_ptr<const std::string> text_;
  };

  Buffer buffer_;
  std::size_t size_at_open_ = 0;
  bool not_regular_ = false;
  bool folder_ = false;
};
