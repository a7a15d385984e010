/*
 * Reads the file twice: decide() goes through it to settle one encoding, then a second LineReader
 * hands out the lines, each turned into UTF-8 by next() as that verdict requires.
 */
#include "platform/base/text_lines.h"

#include <algorithm>

#include "platform/base/codepage.h"

namespace lumenar {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool ascii(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TextEncoding decide(const std::filesystem::path& file, std::uintmax_t cap) {
  LineReader reader(file, cap);
  std::size_t utf8Line = 0, otherLine = 0;
  // Stops as soon as one line of each kind is known, since the file is refused then whatever
  // follows.
  for (std::string line; reader.next(line) && (utf8Line == 0 || otherLine == 0);) {
    if (reader.number() == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    // An ASCII line reads the same both ways and proves nothing, so a file of such lines alone
    // counts as UTF-8.
    if (ascii(line)) continue;
    std::size_t& first = isValidUtf8(line) ? utf8Line : otherLine;
    // Keeps the first line of each kind for the message; 0 means none yet, as lines count from 1.
    if (first == 0) first = reader.number();
  }
  if (utf8Line != 0 && otherLine != 0)
    throw FileReadError(file, "O arquivo " + file.filename().string() + " mistura UTF-8 (linha " +
                                  std::to_string(utf8Line) + ") e Windows-1252 (linha " + std::to_string(otherLine) +
                                  ") e não foi lido.");
  return otherLine != 0 ? TextEncoding::Win1252 : TextEncoding::Utf8;
}

}  // namespace

TextLineReader::TextLineReader(const std::filesystem::path& file, std::uintmax_t cap)
    : encoding_(decide(file, cap)), reader_(file, cap) {}

bool TextLineReader::next(std::string& line) {
  if (!reader_.next(line)) return false;
  if (encoding_ == TextEncoding::Win1252)
    line = win1252ToUtf8(line);
  else if (reader_.number() == 1 && line.starts_with(kByteOrderMark))
    line.erase(0, kByteOrderMark.size());
  return true;
}

}  // namespace lumenar
