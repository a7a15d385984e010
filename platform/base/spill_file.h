#pragma once
// Bytes set aside until they can go where they belong (the records of a file
// whose first line counts them): kept in an unnamed temporary file, so a
// text of any length costs a fixed buffer. The file never has a name and
// vanishes with its object, or with the process if it is killed.
#include <string>
#include <string_view>

#include "platform/base/byte_sink.h"

namespace lumenar {

class SpillFile {
 public:
  // Throws FileWriteError naming the temporary folder.
  SpillFile();
  ~SpillFile();
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  void append(std::string_view bytes);
  // Everything appended so far, in order, handed to out in large pieces.
  void copyTo(const ByteSink& out);

 private:
  void flush();
  int fd_ = -1;
  std::string buffer_;
};

}  // namespace lumenar
