#pragma once
// The records of a return file as real files bring them: lines ended by CR LF,
// LF alone or CR alone, the last one possibly without its end; a UTF-8
// byte-order mark before the first line dropped; lines of blanks only and an
// end-of-file mark skipped; lines whose trailing blanks a bank portal or a
// mail client stripped, padded back to the record's width; lines a bank
// padded past the width with blanks, or with one stray character at the end,
// cut back. The data positions must still be there: a line too short to hold
// the fields every record of the layout carries, or longer than its width by
// anything but blanks (or that one stray character), is not a record.
//
// A file is read only as what its first line says it is: the file header of
// a return (CNAB 400: "02RETORNO" in 1-9 and the bank in 77-79; CNAB 240: the
// bank in 1-3, lot "0000" and record "0" in 4-8), whatever its length after
// the bank's field.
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

// Whether the line can be a record of the layout.
bool fitsRecord(std::string_view line, std::size_t width);

// A line that holds no record: empty, blanks only, or an end-of-file mark.
bool isEmptyLine(std::string_view line);

// The lines of a file one by one, without their line ends and the first one
// without a byte-order mark, empty lines skipped.
struct ReturnLines {
  std::string_view bytes;
  std::size_t at = 0;
  int number = 0;  // of the last line given (or passed over), from 1
  std::optional<std::string_view> next();
};

// What a file's first line says the file is: the header of a return of a
// layout (its record width) and bank, or why it is no return header, the
// file named by `file` ("O arquivo " + file ...).
struct ReturnHeader {
  std::size_t width = 0;
  std::string bank;
  std::string refusal;
};
ReturnHeader returnHeader(std::optional<std::string_view> firstLine, std::string_view file);

// The line as a record of width characters, or nothing when it is not one.
std::optional<std::string> asRecord(std::string_view line, std::size_t width);

// Why a line is no record of the layout ("tamanho 9, esperado 400").
std::string notARecord(std::string_view line, std::size_t width);

}  // namespace lumenar::finance::slips
