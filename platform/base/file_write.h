#pragma once
// Files that never lie: after a write, a file holds either its old content or
// the whole new one, and a failed write says so. The bytes go to a temporary
// file beside the target; every write, the flush to disk and the close are
// checked, and only then does the temporary take the target's name. A target
// that exists and is no regular file (a folder, a device, a pipe) is refused
// without being opened: a pipe nobody reads would hold the program for good.
// Symbolic links are followed, so the file they name is the one replaced, as
// long as it lies inside the data root: a target written under the root whose
// real location leaves it is refused (FileWriteError).
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/base/byte_sink.h"

namespace lumenar {

// "Não foi possível gravar <file>: <reason>", the reason in the user's words
// (disco cheio, sem permissão...).
class FileWriteError : public std::runtime_error {
 public:
  FileWriteError(const std::filesystem::path& file, int error);
  // A file under the data root whose real location leaves it (leavesDataRoot):
  // "...: o caminho leva para fora da pasta de dados do sistema".
  static FileWriteError outsideDataRoot(const std::filesystem::path& file);
  // "...: não é um arquivo comum (é uma pasta, um dispositivo ou uma fila)".
  static FileWriteError notRegular(const std::filesystem::path& file);
  // "...: o arquivo tem mais de um nome (ligação física)": a name of a file
  // that may live anywhere on the disk, appended to through this one.
  static FileWriteError moreThanOneName(const std::filesystem::path& file);
  const std::filesystem::path& file() const { return file_; }
  int error() const { return error_; }

 private:
  FileWriteError(const std::filesystem::path& file, const std::string& why, int error);
  std::filesystem::path file_;
  int error_;
};

// Creates or replaces target with bytes. mode: the exact permissions the file
// gets from its first byte on; without it an existing file keeps its own and a
// new one gets the usual ones (0666 less the umask). Throws FileWriteError and
// leaves target as it was.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::optional<mode_t> mode = std::nullopt);
// The same replacement of a file made piece by piece: produce writes its
// bytes into the sink it is given as it makes them (AtomicFileWriter below),
// and the file takes the target's name when produce returns. When produce or
// a write throws, the target stays as it was, no temporary is left, and the
// exception goes on.
void writeFileAtomically(const std::filesystem::path& target, const std::function<void(const ByteSink&)>& produce,
                         std::optional<mode_t> mode = std::nullopt);

// Writes a new file, made here and nowhere else (a name already taken is
// refused), with the bytes of `from`, copied by the system from file to file
// without passing through the program, and without waiting for the disk:
// for a folder of the process's own that goes when it ends. Refused when the folder's real
// location leaves the data root or `from` is no regular file or is larger
// than cap. Throws FileReadError for `from`, FileWriteError for target.
void copyIntoNewFile(const std::filesystem::path& from, const std::filesystem::path& target, std::uintmax_t cap,
                     mode_t mode);

// Adds bytes at the end of target, created when missing (0644 less the
// umask), in one write: the lines of several writers never interleave. Refused
// like writeFileAtomically when the real location leaves the data root or the
// target is no regular file, and refused when the file has more than one name
// (a hard link made to a file elsewhere). Throws FileWriteError.
void appendToFile(const std::filesystem::path& target, std::string_view bytes);

// The same replacement, written piece by piece: a file of any size goes out
// as it is made, with a fixed buffer. Nothing shows under the target until
// commit(); an object destroyed without a commit (an exception while the
// content was being made) leaves the target as it was and no temporary.
// Throws FileWriteError from the constructor, append and commit.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::filesystem::path& target, std::optional<mode_t> mode = std::nullopt);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void append(std::string_view bytes);
  void commit();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Writes a list that only explains an action already done (the errors of
// mails that went out, of a remittance already committed), making its
// folder: a failure comes back in the user's words instead of being thrown,
// so the action is still reported. Empty when written.
std::string writeListFile(const std::filesystem::path& target, std::string_view bytes);

// Creates folder with the parents it lacks. Refused (FileWriteError) when the
// folder is written under the data root but a link leads its real location
// out of it, before anything is created.
void createFolders(const std::filesystem::path& folder);
// The same without exceptions: false, with error set, when refused or failed.
bool createFolders(const std::filesystem::path& folder, std::error_code& error);
// createFolders' error in the user's words ("o caminho leva para fora da
// pasta de dados do sistema", "sem permissão"...).
std::string folderErrorText(const std::error_code& error);

// Writes bytes into a new file of folder under the first of the names
// candidate(0), candidate(1) ... candidate(count - 1) that no file holds. The
// file appears whole under that name or not at all, and never replaces
// another, even when other processes publish into the folder at the same
// moment. Returns the path taken, or nothing (and no file) when every name is
// held. Throws FileWriteError.
std::optional<std::filesystem::path> publishNewFile(const std::filesystem::path& folder, std::string_view bytes,
                                                    const std::function<std::string(int)>& candidate, int count);

}  // namespace lumenar
