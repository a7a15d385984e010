#pragma once
// A text file another program wrote, read a line at a time as UTF-8 text
// whatever it was written in. The encoding is decided once for the whole
// file, by a first pass: UTF-8 when every line is well-formed UTF-8 (a byte
// order mark at its start is dropped), else Windows-1252, the shop's code
// page. A file holding both (a line of UTF-8 accents and a line no UTF-8
// reads) is refused naming one line of each, as either reading would spoil
// the other's names. Columns of a fixed-width line are then counted in
// characters, whichever encoding the file came in.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/base/file_read.h"

namespace lumenar {

enum class TextEncoding { Utf8, Win1252 };

class TextLineReader {
 public:
  // Reads the file once to decide its encoding. Throws FileReadError (the
  // refusals of LineReader, and "O arquivo <file> mistura UTF-8 (linha 3)
  // e Windows-1252 (linha 7) e não foi lido.").
  TextLineReader(const std::filesystem::path& file, std::uintmax_t cap);

  // The next line, in UTF-8; false at the end.
  bool next(std::string& line);
  // The number of the last line given, from 1.
  std::size_t number() const { return reader_.number(); }
  TextEncoding encoding() const { return encoding_; }

 private:
  TextEncoding encoding_ = TextEncoding::Utf8;
  LineReader reader_;
};

}  // namespace lumenar
