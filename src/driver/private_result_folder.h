#pragma once

#include <string>

// A folder of this process inside a project's result folder. A run writes its result
// files and the copies it reads back there, so that calls that run the same project at
// the same time never read or write each other's files; publish() then moves every
// file whole into the result folder, one at a time: of calls that end together, each
// file left is one call's, though not every file the same call's.
//
// The result folder is opened once, the private folder made in it and opened once, and
// every file of the run is made, written, moved and removed through those descriptors
// (core/run_folder.h): another user who renames either folder, or puts a link in its
// place, while the call runs redirects no write and no removal.
//
// Where the result folder is not to be written (see result_folder_refusal), or takes no
// folder, the run's files go to a folder of the temporary directory instead, which
// publish() removes: nothing is written into the result folder.
class PrivateResultFolder {
 public:
  // Creates a new folder (mode 0700) in `result_folder` (with its trailing separator),
  // unless `folder_problem` says why the result folder is not to be written; where
  // none is made there, problem() says why, and the folder is made in the temporary
  // directory. path() is empty when no folder could be made at all.
  PrivateResultFolder(const std::string& result_folder, const std::string& folder_problem = "");
  ~PrivateResultFolder();
  PrivateResultFolder(const PrivateResultFolder&) = delete;
  PrivateResultFolder& operator=(const PrivateResultFolder&) = delete;

  // The folder the run writes into, with its trailing separator.
  const std::string& path() const { return path_; }
  // Whether its files go into the result folder: none go where problem() is not empty.
  bool publishes() const { return problem_.empty() && !path_.empty(); }
  // Why the result folder takes no file of the run; empty when it does.
  const std::string& problem() const { return problem_; }

  // Moves the files into the result folder and removes the private folder. Returns an
  // empty text when every file took its place; otherwise names the first file that did
  // not move and why, and the private folder stays with every file that did not move.
  // The files move out of the folder made, also where another process moved it away
  // (it then stays there, empty), into the result folder opened at the start, never into
  // what took the name of either, nor into a sub-folder of the result folder that is a
  // link. A folder of the temporary directory is removed with its files instead. A
  // folder never published stays as it is. The result folder stays held (its log takes
  // the call's last lines) until this goes.
  [[nodiscard]] std::string publish();

 private:
  // Holds the open folder `fd` made at `made` (named `name` in the result folder); false
  // where it could not be opened.
  bool take(int fd, const std::string& made, const std::string& name);
  // Whether the private folder still has its name in the result folder.
  bool in_its_place() const;
  // The private folder is done with: no path of the run leads into it any more.
  void let_go_of_own_folder();

  std::string result_folder_;
  std::string path_;
  std::string problem_;
  int result_fd_ = -1;
  int own_fd_ = -1;
  std::string own_name_;
};
