#pragma once
// What a bank's return layout allows, checked before its lines are read: the
// records are numbered in six digits, so a file holds at most 999,999 lines
// of the record's length; a file with more lines, or with more than a few
// lines no record of the layout can be (shorter than the fields every record
// carries, or longer than a stray byte at the end explains; see
// return_records.h), is no return file of that layout and is refused
// whole (nothing settled), naming its first wrong lines and how many more.
#include <cstddef>
#include <string>
#include <string_view>

namespace lumenar::finance::slips {

inline constexpr std::size_t kMaxReturnRecords = 999'999;
// Lines of another length that a file may carry (a stray end, an editor's
// blank line) before it is taken for something else.
inline constexpr std::size_t kMaxWrongLengthLines = 20;

// Empty when bytes fit a layout of records of recordLength characters.
std::string returnFileRefusal(std::string_view bytes, std::size_t recordLength);

}  // namespace lumenar::finance::slips
