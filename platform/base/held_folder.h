#pragma once
// A folder held for as long as its holder lives: made fresh and private
// (0700) under a parent, with a name no other folder there has, and locked
// (a lock on the folder itself). The lock goes with the process however it
// ends, SIGKILL and power cut included, and whatever PID namespace either
// process runs in, where a process number alone can name another process or
// none. sweepLeftFolders removes the folders of a kind nobody holds.
#include <filesystem>
#include <string>
#include <string_view>

namespace lumenar {

class HeldFolder {
 public:
  // <parent>/<prefix><process>-<n><suffix>. Throws FileWriteError naming
  // reportAs.
  HeldFolder(const std::filesystem::path& parent, const std::string& prefix, std::string_view suffix,
             const std::filesystem::path& reportAs);
  // Removes the folder and what it holds, and lets it go.
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  int lock_ = -1;
};

// Removes the folders of parent named <prefix>...<suffix> that no process
// holds: the leftovers of holders that were killed.
void sweepLeftFolders(const std::filesystem::path& parent, const std::string& prefix, std::string_view suffix);

}  // namespace lumenar
