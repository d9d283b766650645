#pragma once

#include <cstddef>
#include <ios>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "core/utf8.h"

// A file that did not reach the disk whole, and why; an empty path for none.
struct UnwrittenFile {
  std::string path;
  std::string problem;
};

// An output file stream that keeps the system's reason for the first failure of its
// opening or writing, so that closing it says why the file is not whole ("No space left
// on device", "File too large", ...): a full disk or a file-size limit would otherwise
// cut the file without a word. Every result file of a run is written through one. What
// it is given reaches the file byte for byte as through std::ofstream. After a failure
// it takes nothing more (the stream is bad). A symbolic link at the path is not followed:
// the opening fails ("Too many levels of symbolic links"). A path in a folder of the run
// is opened through the folder's descriptor (core/run_folder.h).
class WrittenFile : public std::ostream {
 public:
  // As std::ofstream's own buffer.
  static constexpr std::size_t default_buffer_size = 8192;

  // A closed file, opened later, whose buffer holds `buffer_size` bytes.
  explicit WrittenFile(std::size_t buffer_size = default_buffer_size);
  // Opens `path` for writing: emptied, or at its end when `mode` holds std::ios::app.
  explicit WrittenFile(const std::string& path, std::ios::openmode mode = std::ios::out | std::ios::trunc);
  // Writes out what it holds and closes the file, unheard: close_checked() first.
  ~WrittenFile() override;
  WrittenFile(const WrittenFile&) = delete;
  WrittenFile& operator=(const WrittenFile&) = delete;

  // Opens `path` as the constructor does, after closing the file held, unheard;
  // whether it is open.
  bool open(const std::string& path, std::ios::openmode mode = std::ios::out | std::ios::trunc);
  // Makes `path` a new file and opens it for writing; false where anything is at the
  // path already (a file, a link, a folder).
  bool create_new(const std::string& path);
  // Makes `name` a new file in the open folder `folder` (a descriptor) and opens it for
  // writing; false where anything is at that name already, or the file cannot be made.
  bool create_new_in(int folder, const std::string& name);
  // Writes into `fd`, a descriptor open for writing that it then owns and closes (a
  // file that another writer made, as a FileBeside); false for a negative `fd`, whose
  // error (errno) close_checked then gives.
  bool adopt(int fd);
  // Opens the existing file `path` for writing over its bytes from `offset` on (those
  // after what is written stay); whether it is open.
  bool open_at(const std::string& path, std::streamoff offset);
  // Opens `path` to write at its end, made where there is none: whether it was there.
  // A watched file first reads the bytes it holds through the same descriptor, so that
  // holds_only_utf8 covers them too without opening the file again. False also where it
  // cannot be opened (is_open says so).
  bool open_to_continue(const std::string& path);
  bool is_open() const { return buffer_.is_open(); }
  // The open file's descriptor; -1 when none is open.
  int fd() const { return buffer_.fd(); }
  // Writes out what it holds and closes the file: why not every byte it was given
  // reached the file, or an empty text.
  [[nodiscard]] std::string close_checked();
  // From the next opening on, the bytes written are checked as UTF-8 on their way out,
  // so that the file need not be read again to know its character set.
  void watch_utf8() { buffer_.watch_utf8(); }
  // Whether the file, watched and opened empty (emptied or made new), holds only UTF-8:
  // every byte written out so far (all of them after close_checked).
  bool holds_only_utf8() const { return buffer_.holds_only_utf8(); }
  // Whether holds_only_utf8 speaks of every byte of the file: watched, and opened empty
  // or continued with its earlier bytes read.
  bool knows_its_bytes() const { return buffer_.knows_its_bytes(); }

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(std::size_t size);
    ~Buffer() override;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    // Opens the file with the flags of open(2), at `offset` unless it is negative.
    void open(const std::string& path, int flags, std::streamoff offset);
    // Opens `name` of the open folder `folder` with the flags of openat(2).
    void open_in(int folder, const std::string& name, int flags);
    // Opens `path` to write at its end (see WrittenFile::open_to_continue).
    bool open_to_continue(const std::string& path);
    // Takes the open descriptor `fd` (negative: the error is errno).
    void adopt(int fd);
    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    int error() const { return error_; }
    void close();
    void watch_utf8() { watched_ = true; }
    bool holds_only_utf8() const { return knows_its_bytes() && written_.whole_utf8(); }
    bool knows_its_bytes() const { return watched_ && opened_empty_; }

   protected:
    int_type overflow(int_type ch) override;
    // A piece at least as long as the buffer goes to the system at once, after what the
    // buffer holds, instead of being copied through it: the tables gathered in long
    // pieces.
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    // Hands what the buffer holds to the system; false after any failure.
    bool write_out();
    // Hands `bytes` to the system, checked when watched; the count written.
    std::size_t write_through(std::string_view bytes);
    // Reads the open file from where it stands to its end into the check; false where
    // it cannot be read.
    bool check_earlier_bytes();

    int fd_ = -1;
    int error_ = 0;  // errno of the first failure
    std::size_t size_;
    std::unique_ptr<char[]> storage_;
    bool watched_ = false;
    bool opened_empty_ = false;  // or every byte before the opening checked
    Utf8Check written_;
  };

  // Opens through the buffer and sets the stream's state by the outcome.
  bool open_with(const std::string& path, int flags, std::streamoff offset);

  Buffer buffer_;
};
