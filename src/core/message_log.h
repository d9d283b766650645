#pragma once

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "core/message_catalogue.h"
#include "core/my_string.h"
#include "core/my_vector.h"
#include "core/written_file.h"

// Level of a report. Any other value is written as ERROR.
enum MessageType : int { WARNING = 0, ERROR = 1, MEMORY = 2, INFO = 3, DEBUG = 4 };

// Thrown (value 0) after every MEMORY line; caught by the run driver's catch-all handlers.
enum ExceptionType : int { MEMORY_EXCEPTION = 0 };

// The one message log of the process: numbered, typed lines on `log_stream`.
class MessageLog {
 public:
  MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;
  ~MessageLog();

  // Opens the log file (appending or truncating) and points `log_stream` at it; the
  // log is enabled when the file opened. A failed open leaves the log disabled and
  // `log_stream` on the discarding stream.
  void open(const my_string& name, bool append);
  // Closes the file; later reports go to the closed stream and are lost. Gives why not
  // every line since the opening reached the file (it could not be opened, or a write
  // failed: a full disk), or an empty text.
  std::string close();

  // Writes one line while the log is enabled; nothing otherwise (not even for MEMORY).
  void report(MessageType type, const my_string& location, MessageCode code);
  // Writes one line whatever the enabled state; throws ExceptionType after a MEMORY line.
  void write(MessageType type, const my_string& location, MessageCode code);
  // Sets the line number and the level counts back to 1.
  void reset_counters();
  // Forgets the log of an earlier call (closed by then): its file name, its numbers and
  // its mirror; until a log is opened again, lines are discarded.
  void start_afresh();

  int enabled() const { return enabled_; }
  const my_string& file_name() const { return file_name_; }
  // The catalogue's text itself: a log holds no copy of the catalogue, which every call
  // would make at its start for the few lines it writes.
  std::string_view message(MessageCode code) const { return catalogue_text(code); }
  long message_count() const { return message_catalogue_size; }

  // When set, every non-DEBUG line is also written in short form to this stream
  // (the project's result file while a project runs). Not owned.
  void set_mirror(std::ostream* mirror) { mirror_ = mirror; }
  std::ostream* mirror() const { return mirror_; }

  // The line number and the count of each level, each starting at 1.
  struct Numbers {
    int line = 1;
    int warning = 1;
    int error = 1;  // shared by ERROR, DEBUG and unknown levels
    int memory = 1;
    int info = 1;
  };

  // While it lives, no line reaches the log or its mirror; afterwards the log goes on
  // where it was. For work whose reports are not the run's: with `taken_back` the log
  // goes on with the numbers it had, as though nothing had been reported meanwhile (the
  // older-grammar probe); with `kept` the lines reported meanwhile keep their numbers,
  // which the log then skips (the selection scan's analyses).
  class Silence {
   public:
    enum class Numbering { taken_back, kept };
    explicit Silence(MessageLog& log, Numbering numbering = Numbering::taken_back);
    ~Silence();
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;

    // The log the lines went to before: the silenced work may still write there itself.
    std::ostream& log() const { return *stream_; }

   private:
    MessageLog& log_;
    std::ostream* stream_;
    std::ostream* mirror_;
    Numbering numbering_;
    Numbers numbers_;
  };

 private:
  int enabled_ = 0;
  std::unique_ptr<WrittenFile> file_;
  std::string open_problem_;  // why the last open failed
  my_string file_name_;
  std::ostream* mirror_ = nullptr;
  Numbers numbers_;
};

extern MessageLog message_log;

// Receives the log lines and the plain diagnostic and progress lines of every
// subsystem. Never null: until a log file is open it is the discarding stream.
extern std::ostream* log_stream;

// A stream that accepts everything and keeps nothing.
std::ostream& discard_stream();
