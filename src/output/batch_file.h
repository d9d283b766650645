#pragma once

#include <ostream>
#include <streambuf>
#include <string>

// Output stream of a batch summary file. Several processes may append to the same
// file at once, so text is handed to the system only in whole lines, each batch of
// lines in one write on a descriptor opened for appending, the processes taking turns;
// a line is never split between two writes, and a write that stops part way (a full
// disk) is taken back. The stream flushes what remains and closes when destroyed.
// A file that cannot be opened, or a write that fails, leaves the stream failed: every
// later row is dropped, and problem() says why.
class BatchFile : public std::ostream {
 public:
  enum class Mode { append, truncate };
  BatchFile(const std::string& path, Mode mode);
  ~BatchFile() override;
  BatchFile(const BatchFile&) = delete;
  BatchFile& operator=(const BatchFile&) = delete;

  const std::string& path() const { return path_; }
  // Why not every row given reached the file; empty while every one did.
  const std::string& problem() const { return buffer_.problem(); }
  // Writes out every row held, the last one also when it is not ended, and closes the
  // file; problem() then tells whether every row reached it.
  void finish() { buffer_.finish(); }

  // Ends the row being written, if one is open, so that the next row starts a line of
  // its own: a row whose last field is still empty (it ends with a tab) first gets
  // "none" there. A row already ended is left as it is.
  void end_open_row();

 private:
  class LineBuffer : public std::streambuf {
   public:
    LineBuffer(const std::string& path, Mode mode);
    ~LineBuffer() override;
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;
    bool is_open() const { return fd_ >= 0; }
    const std::string& problem() const { return problem_; }
    void finish();
    // The last character given to the stream; a line end before the first.
    char last() const { return last_; }

   protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    // Writes the complete lines held, or everything when `all` is set.
    bool write_out(bool all);

    int fd_ = -1;
    std::string problem_;  // the first failure
    std::string pending_;
    char last_ = '\n';
  };

  std::string path_;
  LineBuffer buffer_;
};
