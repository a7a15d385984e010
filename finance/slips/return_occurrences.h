#pragma once
// The occurrence codes each bank writes in its return files, in the bank's
// own words, and which of them pay the slip. Banks that follow FEBRABAN's
// 240 list still give some codes meanings of their own (Itaú's 17 is a
// refused change, not a payment; Caixa's 44 is a reversal), so each bank and
// layout reads its own table. The entry confirmed is 02 at every bank; 03
// refuses it (Banco do Brasil's CNAB 400: any command), and Bradesco's CNAB
// 400 24, Itaú's 60 and Caixa's 40 refuse it for a reason of their own.
#include <span>
#include <string_view>

namespace lumenar::finance::slips {

// What an occurrence says of the title's entry: confirmed (the bank
// registered it, and gives its number), refused (with the bank's reasons),
// or nothing; Banco do Brasil's CNAB 400 refuses any command with one code,
// the entry or an instruction.
enum class Entry { None, Confirmed, Refused, CommandRefused };

struct Occurrence {
  std::string_view code, meaning;
  bool pays = false;
  Entry entry = Entry::None;
};

// A bank's table: its own codes, then the codes it shares with a common list.
struct OccurrenceTable {
  std::span<const Occurrence> own, shared;
};

// Nothing for a bank and layout whose returns are not read.
const OccurrenceTable* occurrences400(std::string_view bank);
const OccurrenceTable* occurrences240(std::string_view bank);

// The code's row in the table, or nothing for a code outside it.
const Occurrence* findOccurrence(const OccurrenceTable& table, std::string_view code);

}  // namespace lumenar::finance::slips
