#pragma once
// Files that stand or fall together (the pages of a report saved as images):
// every file is written whole into a hidden folder beside the targets first,
// and only when all of them are there do they take their names, together
// with the removal of the old set's files the new one no longer has. A
// failure on the way (a full disk at the sixth page) leaves the old set as
// it was and takes the new files away again.
//
// The hidden folder is locked for as long as its set lives: the folder of a
// save killed halfway holds no lock, and the next set saved under the same
// first name removes it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/byte_sink.h"

namespace lumenar {

class HeldFolder;

class FileSet {
 public:
  // The set whose first file is first: its hidden folder goes beside it.
  // Throws FileWriteError.
  explicit FileSet(const std::filesystem::path& first);
  ~FileSet();  // unpublished: the new files go, the old set stays
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;

  // A file of the set, in the first one's folder, written whole through
  // produce before add returns. Refused (FileWriteError, naming the target)
  // like writeFileAtomically refuses.
  void add(const std::filesystem::path& target, const std::function<void(const ByteSink&)>& produce);
  // A file of the old set the new one does not have: removed on publish.
  void drop(const std::filesystem::path& target);
  // Every file under its name, the dropped ones gone; on a failure the old
  // set is back and FileWriteError says why.
  void publish();

 private:
  std::filesystem::path folder_;
  std::unique_ptr<HeldFolder> hidden_;
  std::vector<std::filesystem::path> added_, dropped_;
};

}  // namespace lumenar
