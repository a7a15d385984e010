#pragma once
// Fixed-width records of the bank files (CNAB 400 and 240) laid out from a
// table of fields: each field names its first and last position (from 1), its
// kind and where its content comes from. Tables are data; this is the only
// code that fills a record, so every layout pads, cuts and refuses alike:
// - a number (N) is digits, zeros on the left; one wider than its field is
//   never cut: the record is refused naming the value;
// - a text (A) loses its accents, goes to upper case, keeps printable ASCII,
//   is cut to its field and filled with blanks on the right;
// - an identifier (K: a document number, a nosso número, a code) is a text
//   that is never cut: one wider than its field refuses the record.
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::finance::slips {

enum class FieldKind : char { Number = 'N', Text = 'A', Key = 'K' };

// The letters the banks' manuals use, for the layout tables.
namespace kinds {
inline constexpr FieldKind N = FieldKind::Number;
inline constexpr FieldKind A = FieldKind::Text;
inline constexpr FieldKind K = FieldKind::Key;
}  // namespace kinds

struct CnabField {
  int from = 0, to = 0;     // positions from 1, both included
  FieldKind kind = FieldKind::Text;
  std::string_view source;  // "=text": that text; "": blanks or zeros; else the name of a value
};

using CnabValues = std::map<std::string, std::string, std::less<>>;

struct CnabRecord {
  std::string text;     // `length` characters; empty when refused
  std::string refusal;  // "Valor em centavos 123... tem mais de 13 dígitos"
};

// Lays the values out over positions 1..length. A table that leaves a gap or
// overlaps, or a value the table names that is missing, is a programming
// error (std::logic_error).
CnabRecord layOut(std::span<const CnabField> fields, const CnabValues& values, int length);

// The table with each field of `changes` in place of the base fields it
// covers: a bank's particularities over a common layout.
std::vector<CnabField> withChanges(std::span<const CnabField> base, std::span<const CnabField> changes);

// Where a bank's manual has an instruction's record keep what the entry
// wrote (the title's identity, its value, the field the instruction changes)
// and every other field in zeros or blanks: position ranges always kept, and
// those kept for one movement.
struct KeptRange {
  int from = 0, to = 0;
};
struct MovementRanges {
  std::string_view movement;
  std::span<const KeptRange> ranges;
};
struct InstructionRanges {
  std::span<const KeptRange> always;
  std::span<const MovementRanges> movements;
  bool empty() const { return always.empty(); }
};

// The table with each field outside the ranges kept for the movement made
// zeros (N) or blanks; the table itself when the ranges are empty.
std::vector<CnabField> instructionFields(std::span<const CnabField> entry, const InstructionRanges& kept,
                                         std::string_view movement);

// The words a refusal uses for a value name ("valor" -> "Valor em centavos").
std::string fieldLabel(std::string_view name);

}  // namespace lumenar::finance::slips
