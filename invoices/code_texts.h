#pragma once
// The fiscal code texts kept in code-table rows (CANCELAMOTIVO) and read by
// the tax computation and the NF-e fill: a state's "Est" row with its five
// interstate-difference (DIFAL) numbers at fixed positions of OBS, and the
// "Ast" MVA tables, entries of a six-character key ("SP-012", or "SP-XXX"
// for every sub-group of the state), one separator and the MVA, R2 and R1
// percentages in decimal-comma notation ("40,00-18,00-12,00"; an MVA of 100
// or more takes six characters and moves both rates one position on).
// Numbers are read exactly; one that is not a number is refused with a
// message naming where it stands.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/decimal.h"

namespace lumenar::invoices {

// Decimals kept by the tax arithmetic's intermediate products.
inline constexpr int kWork = 8;
// A rate given in per cent as a fraction (18 -> 0.18).
inline Decimal pct(const Decimal& p) { return p.divide(Decimal::fromInt(100), kWork); }

// vpardifal1..vpardifal5: the numbers at characters 20-24, 26-30, 10-14,
// 4-8 and 16-18 of the "Est" row's OBS.
using DifalParams = std::array<Decimal, 5>;

struct DifalRead {
  std::optional<DifalParams> params;
  std::string message;  // the refusal when params is empty
};
// A blank 20-24 or 26-30 refuses (the state has no DIFAL); the other three
// read blank as 0.
DifalRead readDifal(std::string_view state, std::string_view obs);

// The FCP rate alone (characters 20-24), as the state of the issuing company
// charges it on its own operations: blank, or no row, is none.
struct FcpRead {
  Decimal rate;
  std::string message;  // set: the text there is not a number
};
FcpRead readFcp(std::string_view state, std::string_view obs);

struct Mva {
  Decimal mva, r2, r1;  // percentages
};
struct MvaRead {
  std::optional<Mva> value;  // empty: refused, message says why
  bool defaulted = false;    // no key for the state: the default, message tells the user
  std::string message;
};
// The entry of `state` and the product's sub-group in the table text, else
// the state's "XXX" entry, else the default "99,99-18,00-18,00".
MvaRead readMva(std::string_view tableName, std::string_view obs, std::string_view state, std::int64_t subgroup);

inline constexpr const char* kDefaultMva = "99,99-18,00-18,00";
inline constexpr const char* kNoMva =
    "Não foi cadastrado o MVA, verifique em Tab/cad/controle/opções de impostos/Aliquotas de IVA";

// The ICMS-ST of one line by the client's formula (TIPOCALCIVA "1".."8",
// empty as "1"; any other gives 0): base B, the MVA and the two rates of its
// table, and X, the line's own ICMS rate, all percentages. Base and value
// come rounded to cents, halves to even.
struct StValues {
  Decimal base, value;
};
StValues icmsSt(std::string_view formula, const Decimal& b, const Mva& mva, const Decimal& ownRate);

// Cents, halves to even.
Decimal round2(const Decimal& v);

}  // namespace lumenar::invoices
