#pragma once
// A file that appears under its name only once the database unit that wrote
// it has committed: the bytes go first to a hidden ".<name>.part" in the same
// folder, held by a lock for as long as the writing process lives, and
// publish() gives them the name after the commit. A killed process leaves the
// hidden file behind; the next run in the folder hands each one that no live
// process holds to its caller, who publishes it (its unit committed) or has it
// removed (its unit was undone with the process).
//
// States of a staged file: claimed (hidden, locked, whole) -> published (under
// its name, never replacing a file unless it was staged to replace it) or
// removed (the object went away unpublished). A name counts as taken while a
// file or a staged file holds it. A committed hidden file found beside a file
// of its name is the newer of the two (a replacement killed before its
// name was given) and replaces it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar {

class StagedFile {
 public:
  // New: a name no file holds; Replacing: the name of a file the bytes are to
  // replace (or that is not there).
  enum class Name { New, Replacing };

  // Claims the first name of candidate(0) .. candidate(count - 1) that is not
  // empty and not taken, and writes the bytes there hidden. Nothing when every
  // name is taken (a replacement waits about a second for another one of the
  // same name to be published first). Throws FileWriteError, also when the
  // name to be replaced holds no regular file (a pipe, a device, a folder).
  static std::optional<StagedFile> stage(const std::filesystem::path& folder, std::string_view bytes,
                                         const std::function<std::string(int)>& candidate, int count,
                                         Name name = Name::New);

  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();  // not published: the hidden file is removed

  // The path the file will have.
  const std::filesystem::path& target() const { return target_; }
  // Gives the bytes their name. Throws FileWriteError (the hidden file stays
  // for the next run to publish), also when a replacement's name came to
  // hold something other than a regular file.
  void publish();

 private:
  StagedFile(std::filesystem::path staged, std::filesystem::path target, int fd, Name name);
  void drop();

  std::filesystem::path staged_, target_;
  int fd_ = -1;
  Name name_ = Name::New;
};

struct StagedRecovery {
  std::vector<std::filesystem::path> published;  // under their names now
  std::vector<std::filesystem::path> removed;    // hidden files of runs that did not commit, and dead temporaries
  std::vector<std::filesystem::path> waiting;    // committed, still hidden: their names cannot be given now
};

// The hidden files of the folder that no live process holds: committed(name)
// true publishes one, false removes it. Also removes the hidden temporaries
// that an atomic write of a process no longer running left behind.
StagedRecovery recoverStagedFiles(const std::filesystem::path& folder,
                                  const std::function<bool(const std::string& name)>& committed);

}  // namespace lumenar
