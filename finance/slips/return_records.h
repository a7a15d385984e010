#pragma once
// The records of a return file as real files bring them: lines ended by CR LF
// or LF alone, the last one possibly without its end; lines of blanks only
// and an end-of-file mark skipped; lines whose trailing blanks a bank portal or a
// mail client stripped, padded back to the record's width; a line one
// character too long (a stray byte at its end) cut back. The data positions
// must still be there: a line too short to hold the fields every record of
// the layout carries, or longer than that one stray byte, is not a record.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumenar::finance::slips {

// The record widths of the two layouts and where the fields every detail
// carries end (CNAB 400: the occurrence in 109-110; CNAB 240: the segment and
// the movement code in 14-17).
inline constexpr std::size_t kWidth400 = 400, kWidth240 = 240;
inline constexpr std::size_t kShortest400 = 110, kShortest240 = 17;

// Whether a line of that length can be a record of the layout.
bool fitsRecord(std::size_t length, std::size_t width);

// A line that holds no record: empty, blanks only, or an end-of-file mark.
bool isEmptyLine(std::string_view line);

// The lines of a file one by one, without their CR, empty lines skipped.
struct ReturnLines {
  std::string_view bytes;
  std::size_t at = 0;
  int number = 0;  // of the last line given, from 1
  std::optional<std::string_view> next();
};

// The layout the file's first line opens: a CNAB 400 return header ("02RETORNO"),
// a CNAB 240 file header (bank, lot "0000", record "0"), or for a file without
// its header a first line of a layout's width; 0 for none.
std::size_t returnRecordWidth(std::string_view firstLine);

// The line as a record of width characters, or nothing when it is not one.
std::optional<std::string> asRecord(std::string_view line, std::size_t width);

// Why a line is no record of the layout ("tamanho 9, esperado 400").
std::string notARecord(std::string_view line, std::size_t width);

}  // namespace lumenar::finance::slips
