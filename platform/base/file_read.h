#pragma once
// Reading a file a person chose, or one another program leaves for us: only a
// regular file no larger than its layout allows is read, and that is checked
// on the open file before its first byte, so a link to a device, a pipe that
// never ends or a file of hundreds of megabytes is refused at once instead of
// filling the memory or blocking the window. Every reader of such a file
// goes through here.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace lumenar {

// The refusal, naming the file:
//   "O arquivo <file> não foi encontrado."
//   "O arquivo <file> não é um arquivo comum (é uma pasta, um dispositivo ou uma fila) e não foi lido."
//   "O arquivo <file> tem 300 MB, mais que os 8 MB que esse arquivo pode ter, e não foi lido."
//   "Não foi possível ler o arquivo <file>: <the system's reason in Portuguese>."
class FileReadError : public std::runtime_error {
 public:
  FileReadError(const std::filesystem::path& file, const std::string& text, bool missing = false);
  const std::filesystem::path& file() const { return file_; }
  // Nothing is at that name (a link to nothing included): the one refusal a
  // reader of an optional file takes as "not there".
  bool missing() const { return missing_; }

 private:
  std::filesystem::path file_;
  bool missing_;
};

// The whole file, at most `cap` bytes. Throws FileReadError.
std::string readBoundedFile(const std::filesystem::path& file, std::uintmax_t cap);

// The same for a file that may not be there yet: nothing when no file has
// that name; anything else at that name is refused as readBoundedFile does.
std::optional<std::string> readBoundedFileIfPresent(const std::filesystem::path& file, std::uintmax_t cap);

// The file opened for reading (a descriptor the caller closes), refused as
// readBoundedFile refuses it; size: its size then.
int openForReading(const std::filesystem::path& file, std::uintmax_t cap, std::uintmax_t& size);

// A text file read a line at a time, under the checks of readBoundedFile (a
// regular file of at most `cap` bytes, checked on the open file before its
// first byte): the memory holds a fixed buffer and one line, whatever the
// number of lines. Lines end at LF, a CR before it dropped; a last line
// without LF counts, an LF at the very end starts none.
class LineReader {
 public:
  // Throws FileReadError.
  LineReader(const std::filesystem::path& file, std::uintmax_t cap);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line into `line`; false at the end. Throws FileReadError (a
  // file that grew past the cap among them).
  bool next(std::string& line);
  // The number of the last line given, from 1.
  std::size_t number() const { return number_; }

 private:
  bool fill();
  std::filesystem::path file_;
  std::uintmax_t cap_;
  int fd_ = -1;
  std::string buffer_;
  std::size_t at_ = 0, end_ = 0;
  std::uintmax_t read_ = 0;
  std::size_t number_ = 0;
  bool eof_ = false;
};

// "8 MB", "500 KB", "12 bytes": a size as the refusals say it (rounded up).
std::string sizeText(std::uintmax_t bytes);

// The refusal of a file larger than its cap: "O arquivo <file> tem 300 MB,
// mais que os 8 MB que esse arquivo pode ter, e não foi lido."
std::string tooLargeText(const std::filesystem::path& file, std::uintmax_t size, std::uintmax_t cap);

}  // namespace lumenar
