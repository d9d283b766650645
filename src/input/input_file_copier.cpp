#include "input/input_file_copier.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <istream>
#include <optional>

#include "core/byte_scan.h"
#include "core/held_text.h"
#include "core/message_log.h"
#include "core/public_utils.h"
#include "core/read_file.h"
#include "core/run_folder.h"
#include "core/written_file.h"
#include "input/profile_settings.h"
#include "input/result_folder.h"

namespace {

// Text saved as UTF-16 (as some editors offer it): a byte-order mark of UTF-16, or
// characters of plain text each paired with a zero byte.
bool looks_like_utf16(std::string_view line) {
  if (line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF")) return true;
  const std::size_t first = line.find('\0');
  const std::size_t start = first == 0 ? 0 : first - 1;
  std::size_t pairs = 0;
  for (std::size_t i = start; i + 1 < line.size() && pairs < 4; i += 2, ++pairs)
    if ((line[i] == '\0') == (line[i + 1] == '\0')) return false;
  return pairs == 4;
}

// Names are copied into the result file as they stand, and XML takes no control
// character but tab, line feed and carriage return (which the clean-up makes blanks).
std::string control_character_problem(std::string_view cleaned_line, int line_number) {
  const std::size_t at = find_control_character(cleaned_line);
  if (at == std::string_view::npos) return "";
  if (cleaned_line[at] == '\0' && looks_like_utf16(cleaned_line))
    return "it is written in UTF-16 (line " + std::to_string(line_number) +
           " holds zero bytes between its characters): save it as UTF-8";
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(cleaned_line[at])));
  return "line " + std::to_string(line_number) + " holds the control character " + code +
         ", which no result file can hold";
}

// Why reading a stream failed, once it is bad: the system's reason.
std::string read_failure(int error) { return "reading it failed: " + std::string(std::strerror(error != 0 ? error : EIO)); }

std::string upper_case(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The separator a LocusSeparator line sets, read as the project reader reads it;
// nothing for a line that is not one.
std::optional<char> locus_separator_of_line(std::string_view line) {
  const std::string_view uncommented = line.substr(0, line.find('#'));
  const std::string upper = upper_case(uncommented);
  if (upper.find("LOCUSSEPARATOR") == std::string::npos) return std::nullopt;
  for (const char* earlier_key : {"TITLE", "NBSAMPLES", "DATATYPE", "GENOTYPICDATA"})
    if (upper.find(earlier_key) != std::string::npos) return std::nullopt;
  const std::size_t equal = uncommented.find('=');
  if (equal == std::string_view::npos || equal == 0) return std::nullopt;
  if (char named = 0; named_locus_separator(upper, named)) return named;
  std::string_view value = uncommented.substr(equal + 1);
  for (char quote : {'"', '\''}) {
    const std::size_t open = value.find(quote);
    if (open == std::string_view::npos) continue;
    value = value.substr(open + 1);
    const std::size_t close = value.find(quote);
    if (close == std::string_view::npos) return '\0';
    value = value.substr(0, close);
    break;
  }
  std::string single;
  for (char c : value)
    if (c != ' ' && c != '\t') single += c;
  // An invalid value is left for the project reader to report.
  return single.size() == 1 ? single[0] : '\0';
}

void log_line(const std::string& text) { *log_stream << text << std::endl; }

// The project copy goes to its file in whole pieces of this size: a stream hands a line
// longer than its buffer on at once, and the sequence lines written one by one cost
// the file system several times what the same bytes cost in whole pieces.
constexpr std::size_t copy_piece = std::size_t{1} << 16;
// What the cleaned text of a project may add to the file's bytes: a line end after the
// last line, the separator lines rewritten, EXTERN names given a number.
constexpr std::size_t cleaned_growth_room = 4096;

// Writes the whole pieces of `text` after its first `written` bytes; the bytes written
// then.
std::size_t write_whole_pieces(std::ostream& out, const std::string& text, std::size_t written) {
  const std::size_t whole = (text.size() - written) / copy_piece * copy_piece;
  out.write(text.data() + written, static_cast<std::streamsize>(whole));
  return written + whole;
}

// Hands each line of `in` (without its line feed) to `take` as it stands in the piece
// read, until `take` gives false; the piece after the last line feed is a line too, as
// getline reads it. Gives false when reading failed (errno then says why).
template <class TakeLine>
bool read_lines(std::istream& in, TakeLine take) {
  // A piece larger than the stream's buffer is read straight into ours.
  std::size_t room = copy_piece;
  auto text = std::make_unique_for_overwrite<char[]>(room);
  std::size_t held = 0;
  for (;;) {
    if (held == room) {
      // A line longer than the room: twice the room.
      auto larger = std::make_unique_for_overwrite<char[]>(2 * room);
      std::memcpy(larger.get(), text.get(), held);
      text = std::move(larger);
      room *= 2;
    }
    errno = 0;
    in.read(text.get() + held, static_cast<std::streamsize>(room - held));
    if (in.bad()) return false;
    const bool at_end = in.gcount() == 0;
    held += static_cast<std::size_t>(in.gcount());
    std::size_t begin = 0;
    while (const void* feed = std::memchr(text.get() + begin, '\n', held - begin)) {
      const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(feed) - text.get());
      if (!take(std::string_view(text.get() + begin, end - begin))) return true;
      begin = end + 1;
    }
    if (at_end) {
      take(std::string_view(text.get() + begin, held - begin));
      return true;
    }
    // The start of a line read in part goes first, for the rest to follow it.
    std::memmove(text.get(), text.get() + begin, held - begin);
    held -= begin;
  }
}

}  // namespace

InputFileCopier::~InputFileCopier() { remove_copies(); }

std::string InputFileCopier::clean_line(std::string_view line, char separator) {
  std::string cleaned;
  cleaned.reserve(line.size());
  append_clean_line(line, separator, cleaned);
  return cleaned;
}

void InputFileCopier::append_clean_line(std::string_view line, char separator, std::string& out) {
  const std::size_t start = out.size();
  // The characters that are not copied as they are: blanks, the separator, a comment.
  char stops[5] = {' ', '\t', '\r', '#', separator};
  ByteFinder stop(line, std::string_view(stops, separator != 0 ? 5 : 4));
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t next = stop.next(i);
    out.append(line.data() + i, next - i);
    if (next == line.size()) break;
    const char c = line[next];
    if (c == '#' && separator != '#') break;
    if (out.size() == start || out.back() != ' ') out += ' ';
    i = next + 1;
  }
  while (out.size() > start && out.back() == ' ') out.pop_back();
}

char InputFileCopier::project_locus_separator(const std::string& project_path) {
  ReadFile in(project_path);
  return locus_separator_read(in);
}

char InputFileCopier::locus_separator_read(std::istream& in) {
  std::string line;
  char separator = 0;
  while (std::getline(in, line)) {
    const std::string upper = upper_case(line.substr(0, line.find('#')));
    if (upper.find("[DATA]") != std::string::npos) break;
    if (const auto value = locus_separator_of_line(line)) separator = *value;
  }
  return separator;
}

int InputFileCopier::add_and_copy(const my_string& project_path) {
  ReadFile project(project_path.str());
  if (!project.is_open()) {
    if (project.not_regular() && !project.folder()) copy_problem_ = not_regular_file_text;
    return 0;
  }
  return add_and_copy(project_path, project);
}

int InputFileCopier::add_and_copy(const my_string& project_path, ReadFile& project) {
  // Opened once: the separator and the copy come from the file checked.
  separator_ = locus_separator_read(project);
  if (!project.rewind()) {
    copy_problem_ = read_failure(errno);
    return 0;
  }
  sources_.push_back({project_path.str(), std::string(), Kind::PROJECT});
  int project_copied = 0;
  // EXTERN references found while copying the project are appended and copied here too.
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    if (sources_[i].kind == Kind::PROJECT)
      project_copied = copy_to_result_dir(i, project);
    else
      copy_file(i);
  }
  return project_copied;
}

const std::string& InputFileCopier::first_file() const {
  static const std::string none;
  return !sources_.empty() && sources_[0].created ? sources_[0].copy : none;
}

bool InputFileCopier::make_copies_folder() {
  if (copies_folder_made_) return true;
  if (copy_folder_.empty()) Public::my_mkdir(result_folder_.c_str());
  copies_folder_ = result_folder_ + std::string(input_copies_folder);
  copies_folder_made_ = run_folder::make_folder(copies_folder_, 0700) == 0;
  return copies_folder_made_;
}

int InputFileCopier::copy_to_result_dir(std::size_t i, ReadFile& in) {
  const std::string path = sources_[i].name;
  result_folder_ = copy_folder_.empty() ? result_folder_name(path) : copy_folder_;
  source_dir_ = path_directory(path);
  const std::string copy = input_copy_path(result_folder_, path_file_name(path));
  sources_[i].copy = copy;
  WrittenFile out;
  if (!make_copies_folder() || !out.create_new(copy)) {
    log_line("\tUnable to write the project copy \"" + copy + "\"");
    return 0;
  }
  sources_[i].created = true;
  // The whole cleaned text, which the reader reads from memory; its pieces go to the copy
  // as they are made. Cleaning makes no line longer but a rewritten separator line or
  // EXTERN name: room for the whole file, taken once, holds it without a copy as it grows.
  std::string pending;
  std::size_t written = 0;
  pending.reserve(std::max(in.size_at_open() + cleaned_growth_room, copy_piece + copy_piece / 2));
  source_lines_.clear();
  comments_in_quotes_.clear();
  int source_line = 1;
  // Each line is cleaned straight from what was read into the text of the copy.
  const bool read_whole = read_lines(in, [&](std::string_view raw) {
    // Line ends of CRs alone leave the whole file on its first line, a CR after each line.
    if (source_line == 1) {
      const std::size_t cr = raw.find('\r');
      cr_only_line_ends_ = cr != std::string_view::npos && raw.find_first_not_of('\r', cr) != std::string_view::npos;
    }
    if (separator_ != '#') note_comment_in_quotes(raw, source_line);
    const std::size_t start = pending.size();
    append_clean_line(raw, separator_, pending);
    const std::string_view cleaned(pending.data() + start, pending.size() - start);
    copy_problem_ = control_character_problem(cleaned, source_line);
    if (!copy_problem_.empty()) return false;
    if (cleaned.size() < 1001 || separator_ != 0) {
      std::string line(cleaned);
      if (line.size() < 1001) handle_extern(line);
      rewrite_locus_separator(line);
      pending.replace(start, std::string::npos, line);
    }
    if (pending.size() > start) {
      pending += '\n';
      if (pending.size() - written >= copy_piece) written = write_whole_pieces(out, pending, written);
      source_lines_.add(source_line);
    }
    ++source_line;
    return true;
  });
  if (!read_whole && copy_problem_.empty()) copy_problem_ = read_failure(in.error());
  pending += '\n';
  out.write(pending.data() + written, static_cast<std::streamsize>(pending.size() - written));
  const bool whole = out.close_checked().empty();
  if (!copy_problem_.empty()) {
    // A project cut short, or holding what no result file can hold, is not read.
    remove_copy(sources_[i]);
    return 0;
  }
  if (!whole) {
    // A partial copy would be read as if it were the whole project.
    log_line("\tUnable to write the project copy \"" + copy + "\"");
    remove_copy(sources_[i]);
    return 0;
  }
  held_text::keep(copy, std::make_shared<const std::string>(std::move(pending)));
  return 1;
}

void InputFileCopier::handle_extern(std::string& line) {
  if (line.find("EXTERN") == std::string::npos) return;
  std::string name;
  const std::size_t open = line.find('"');
  std::size_t close = std::string::npos;
  if (open != std::string::npos) {
    close = line.find('"', open + 1);
    name = line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  }
  if (plain_names_only_ && !is_plain_file_name(name)) {
    log_line("\tEXTERN file name \"" + name + "\" is not a plain file name: refused");
    extern_refused_ = true;
    return;
  }
  // The copy is named by the last path component only, so that it stays in the folder.
  const std::string copy_name = path_file_name(name);
  if (copy_name.empty() || copy_name == "." || copy_name == "..") {
    log_line("\tEXTERN file name \"" + name + "\" names no file: not copied into the result folder");
    return;
  }
  std::string copy;
  for (const Source& source : sources_)
    if (source.kind == Kind::EXTERN && source.name == name) copy = source.copy;  // named before: one copy
  if (copy.empty()) {
    copy = input_copy_path(result_folder_, copy_name);
    if (copy_taken(copy)) {
      // Another file's copy has this name: this one gets its own, or its block would be
      // read from the other file.
      copy = distinct_copy(copy_name);
      log_line("\tEXTERN file \"" + name + "\" has the file name of another copy: its copy is \"" +
               copied_name(copy) + "\"");
    }
    sources_.push_back({name, copy, Kind::EXTERN});
  }
  // The project copy names a renamed copy, which the reader finds in the result folder.
  if (copied_name(copy) != copy_name && close != std::string::npos)
    line.replace(open + 1, close - open - 1, copied_name(copy));
}

std::string InputFileCopier::copied_name(const std::string& copy) {
  const std::string name = path_file_name(copy);
  return name.substr(0, name.size() - copy_suffix.size());
}

bool InputFileCopier::copy_taken(const std::string& copy) const {
  return std::any_of(sources_.begin(), sources_.end(), [&copy](const Source& s) { return s.copy == copy; });
}

std::string InputFileCopier::distinct_copy(const std::string& file_name) const {
  const std::size_t dot = file_name.rfind('.');
  const bool has_extension = dot != std::string::npos && dot > 0;
  const std::string stem = has_extension ? file_name.substr(0, dot) : file_name;
  const std::string extension = has_extension ? file_name.substr(dot) : std::string();
  for (int k = 2;; ++k) {
    // A file already in the folder under that name is left alone too.
    const std::string copy = input_copy_path(result_folder_, stem + "_" + std::to_string(k) + extension);
    std::error_code ec;
    if (!copy_taken(copy) && !std::filesystem::exists(copy, ec)) return copy;
  }
}

void InputFileCopier::note_comment_in_quotes(std::string_view line, int line_number) {
  const std::string_view before = line.substr(0, line.find('#'));
  if (before.size() == line.size()) return;
  // The first quote of the line says which kind opens names: an apostrophe is no quote
  // in a name between double quotes.
  const std::size_t first = before.find_first_of("\"'");
  if (first == std::string_view::npos || std::count(before.begin(), before.end(), before[first]) % 2 == 0) return;
  const std::size_t equal = before.find('=');
  std::string key(equal < first ? before.substr(0, equal) : std::string_view());
  key.erase(0, key.find_first_not_of(" \t"));
  key.erase(key.find_last_not_of(" \t") + 1);
  comments_in_quotes_.push_back({line_number, key});
}

void InputFileCopier::rewrite_locus_separator(std::string& line) const {
  if (separator_ == 0) return;
  const std::string upper = upper_case(line);
  if (upper.find("LOCUSSEPARATOR") != std::string::npos && upper.find("NONE") == std::string::npos)
    line = "LocusSeparator=WHITESPACE";
}

int InputFileCopier::copy_file(std::size_t i) {
  Source& source = sources_[i];
  const bool absolute = !source.name.empty() && (source.name[0] == '/' || source.name[0] == '\\');
  const std::string original = absolute ? source.name : source_dir_ + source.name;
  // Opened once: what is checked is what is read, whatever takes the name meanwhile.
  ReadFile in(original);
  if (in.not_regular()) {
    if (copy_problem_.empty())
      copy_problem_ = "the external file \"" + source.name + "\": " + std::string(not_regular_file_text) +
                      ", which a project may not name";
    return 0;
  }
  if (!in.is_open()) return 0;
  if (files_read_) files_read_->note(original);
  WrittenFile out;
  if (!make_copies_folder() || !out.create_new(source.copy)) {
    log_line("\tUnable to write the copy of EXTERN file \"" + source.name + "\"");
    return 0;
  }
  source.created = true;
  // One line more than the limit: a longer line is refused, not held whole.
  const auto buffer = std::make_unique_for_overwrite<char[]>(extern_line_limit + 1);
  std::string problem;
  for (int line_number = 1; in.good() && problem.empty(); ++line_number) {
    in.getline(buffer.get(), static_cast<std::streamsize>(extern_line_limit + 1));
    if (in.bad()) {
      problem = read_failure(in.error());
      break;
    }
    if (in.fail() && !in.eof()) {
      problem = "line " + std::to_string(line_number) + " is longer than " + std::to_string(extern_line_limit) +
                " bytes, the most a line of an external file may hold";
      break;
    }
    // The line end read, where there was one, is counted but not stored.
    const std::string line(buffer.get(), static_cast<std::size_t>(in.gcount()) - (in.eof() ? 0 : 1));
    const std::string cleaned = clean_line(line, separator_);
    problem = control_character_problem(cleaned, line_number);
    out << cleaned << '\n';
  }
  const bool written = out.close_checked().empty();
  if (!problem.empty()) {
    if (copy_problem_.empty()) copy_problem_ = "the external file \"" + source.name + "\": " + problem;
    remove_copy(source);
    return 0;
  }
  if (!written) {
    log_line("\tUnable to write the copy of EXTERN file \"" + source.name + "\"");
    remove_copy(source);
    return 0;
  }
  return 1;
}

void InputFileCopier::remove_copy(Source& source) {
  if (source.created) held_text::forget(source.copy);
  if (source.created) run_folder::remove_file(source.copy);
  source.created = false;
}

void InputFileCopier::remove_copies() {
  for (Source& source : sources_) remove_copy(source);
  // Through the run's folder: never a folder another put in the place of the one made.
  if (copies_folder_made_) run_folder::remove_folder(copies_folder_);
  copies_folder_made_ = false;
}
