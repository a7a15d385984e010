#pragma once
// "Retorno": the listed titles a bank's return file reports paid are settled
// in one unit; then the report of the run ("Ret-ddmm-nn.TXT" under c:\boleto)
// names every detail line with its nosso número, the bank's occurrence and its
// meaning, and what the line did.
//
// A line pays when its occurrence is one of the bank's settlements (06, and
// for bank 237's CNAB 400 also 15, paid at the notary, and 17, paid after the
// write-off; in CNAB 240 06 and 17). The amount paid is the line's.
// A paid line settles its title once: on the typed date, or the line's own
// when the date was left at "99/99/9999". More than the value settles the
// title and adds a settled difference title; less settles the title at the
// amount paid and leaves the rest in a new open title. A line that is malformed, names no listed title,
// or pays a title already settled (before or by an earlier line) settles
// nothing and is counted as not used. No cash entry is written and the
// commission status is left as it was.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finance/slips/bank_return.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// Settles one title on date; vdifpago is the paid amount minus its value.
// Above 0: a settled difference title "diferença de recebimento boleto" of
// that amount (its code returned); below 0: the title keeps the amount paid
// and a new open title the rest (its code returned), unless the title holds
// money the desk received that the amount paid would not cover: then it is
// compensated whole, as it holds its money already.
std::optional<std::int64_t> facabaixa(db::Transaction& tr, std::int64_t codigo, Date date, const Decimal& vdifpago);

struct ReturnOutcome {
  std::string refusal;  // nothing settled, no report
  int settled = 0;
  int unused = 0;
  std::filesystem::path report;
  std::string reportFailure;  // settled, but the report could not be written
};

// The listed titles in list order; bank: the chosen bank's number ("237");
// typedDate empty means each line's date. Reads vdifpago into *difference for
// each line settled (the last one stays).
ReturnOutcome settleFromReturn(db::Transaction& tr, const std::vector<std::int64_t>& listed, const std::string& bank,
                               std::string_view fileBytes, std::string_view fileName, std::optional<Date> typedDate,
                               Decimal* difference = nullptr);

std::string returnOutcomeMessage(const ReturnOutcome& r);

}  // namespace lumenar::finance
