#include "platform/base/file_set.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/base/file_write.h"
#include "platform/base/held_folder.h"
#include "platform/base/paths.h"

namespace lumenar {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kSetSuffix = ".pages";

std::string hiddenPrefix(const fs::path& first) { return "." + first.filename().string() + "."; }

// A file a set may write over: a regular one its owner lets us write, or none.
void checkReplaceable(const fs::path& target) {
  if (leavesDataRoot(target)) throw FileWriteError::outsideDataRoot(target);
  struct stat s {};
  if (::stat(target.c_str(), &s) != 0) return;
  if (!S_ISREG(s.st_mode)) throw FileWriteError::notRegular(target);
  if (::access(target.c_str(), W_OK) != 0) throw FileWriteError(target, errno);
}

}  // namespace

FileSet::FileSet(const fs::path& first) : folder_(first.parent_path().empty() ? fs::path(".") : first.parent_path()) {
  checkReplaceable(first);
  sweepLeftFolders(folder_, hiddenPrefix(first), kSetSuffix);
  hidden_ = std::make_unique<HeldFolder>(folder_, hiddenPrefix(first), kSetSuffix, first);
}

FileSet::~FileSet() = default;

void FileSet::add(const fs::path& target, const std::function<void(const ByteSink&)>& produce) {
  checkReplaceable(target);
  struct stat existing {};
  std::optional<mode_t> mode;
  if (::stat(target.c_str(), &existing) == 0) mode = existing.st_mode & 07777;
  try {
    writeFileAtomically(hidden_->path() / target.filename(), produce, mode);
  } catch (const FileWriteError& e) {
    throw FileWriteError(target, e.error());
  }
  added_.push_back(target);
}

void FileSet::drop(const fs::path& target) { dropped_.push_back(target); }

void FileSet::publish() {
  // Each old file steps aside into the hidden folder before a new one takes
  // its name (or for good, when the new set has none of that name), so a
  // failure can put every one back.
  struct Step {
    fs::path target, old;
    bool hadOld = false;
    bool published = false;
  };
  std::vector<Step> steps;
  int failed = 0;
  const auto stepAside = [&](const fs::path& target) {
    Step& step = steps.emplace_back(Step{target, hidden_->path() / (".old-" + target.filename().string())});
    step.hadOld = ::rename(target.c_str(), step.old.c_str()) == 0;
    if (!step.hadOld && errno != ENOENT) failed = errno;
    return failed == 0;
  };
  for (const fs::path& target : dropped_)
    if (!stepAside(target)) break;
  for (std::size_t i = 0; failed == 0 && i < added_.size(); ++i) {
    const fs::path& target = added_[i];
    if (stepAside(target) && ::rename((hidden_->path() / target.filename()).c_str(), target.c_str()) != 0) failed = errno;
    steps.back().published = failed == 0;
  }
  if (failed == 0) return;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if (it->hadOld)
      ::rename(it->old.c_str(), it->target.c_str());
    else if (it->published)
      ::unlink(it->target.c_str());
  }
  throw FileWriteError(steps.back().target, failed);
}

}  // namespace lumenar
