/*
 * Turns a table of field positions and a map of named values into one fixed-width line of a bank
 * file, or into the reason it cannot be written. withChanges and instructionFields derive a table
 * from another, and layOut then fills the result. Bad data comes back as a refusal for the caller
 * to report, while a faulty table or a missing value throws. No state is kept between calls.
 */
#include "finance/slips/cnab_record.h"

#include <algorithm>
#include <stdexcept>

#include "core/routines/text_routines.h"

namespace lumenar::finance::slips {
namespace {

bool digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Upper case, no accents, printable ASCII only, trimmed.
std::string plainText(std::string_view value) {
  const std::string ascii = core::RemoveAccents(value);
  std::string out;
  // Works byte by byte: a byte still outside printable ASCII, a tab or line break included,
  // becomes one blank, so it cannot break the record's fixed width.
  for (char c : ascii) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    out += c >= 32 && c <= 126 ? c : ' ';
  }
  const auto first = out.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::string_view valueOf(const CnabValues& values, std::string_view name) {
  const auto f = values.find(name);
  // A missing name throws, but a value present and empty is accepted and ends up as zeros or
  // blanks.
  if (f == values.end()) throw std::logic_error("no value \"" + std::string(name) + "\" for the record");
  return f->second;
}

}  // namespace

std::string fieldLabel(std::string_view name) {
  static const std::map<std::string_view, std::string_view> kLabels = {
      {"agencia", "Agência"},
      {"carteira", "Carteira"},
      {"codigoEmpresa", "Código da empresa no banco"},
      {"conta", "Conta"},
      {"convenio", "Código do cedente"},
      {"documento", "Número do documento"},
      {"empresaDocumento", "CNPJ da empresa"},
      {"juros", "Juros por dia em centavos"},
      {"multaPercentual", "Multa"},
      {"nossoNumero", "Nosso número"},
      {"nossoNumeroComDv", "Nosso número"},
      {"protestoDias", "Dias de protesto"},
      {"sacadoCep", "CEP"},
      {"sacadoCep5", "CEP"},
      {"sacadoDocumento", "CPF/CNPJ"},
      {"sequencia", "Número da remessa"},
      {"valor", "Valor em centavos"},
      {"valorTotal", "Valor total em centavos"},
      {"variacao", "Variação da carteira"},
  };
  const auto f = kLabels.find(name);
  // A name without a label is returned as it stands, so a refusal still names the field.
  return std::string(f == kLabels.end() ? name : f->second);
}

CnabRecord layOut(std::span<const CnabField> fields, const CnabValues& values, int length) {
  CnabRecord out;
  std::string text;
  text.reserve(static_cast<std::size_t>(length));
  for (const CnabField& f : fields) {
    // The text built so far is the position counter: after a field ending at 11 it holds 11
    // characters, so the next must start at 12.
    if (f.from != static_cast<int>(text.size()) + 1 || f.to < f.from)
      throw std::logic_error("field at " + std::to_string(f.from) + " does not follow position " +
                             std::to_string(text.size()));
    const auto width = static_cast<std::size_t>(f.to - f.from + 1);
    const bool constant = !f.source.empty() && f.source.front() == '=';
    const std::string_view raw = constant ? f.source.substr(1) : f.source.empty() ? std::string_view() : valueOf(values, f.source);
    if (f.kind == FieldKind::Number) {
      // Only the first refusal is kept; the loop goes on so that the rest of the table is still
      // checked. A sign or a decimal comma fails here, while an empty value passes and becomes
      // zeros.
      if (!digits(raw) && out.refusal.empty())
        out.refusal = fieldLabel(f.source) + " \"" + std::string(raw) + "\" não é numérico";
      if (raw.size() > width && out.refusal.empty())
        out.refusal = fieldLabel(f.source) + " " + std::string(raw) + " tem mais de " + std::to_string(width) + " dígitos";
      if (constant && raw.size() != width) throw std::logic_error("constant of another width at " + std::to_string(f.from));
      // "12345" in a 13-wide field gives "0000000012345". The cut applies only to a value already
      // refused and keeps the positions in step for the fields that follow.
      text += raw.size() >= width ? std::string(raw.substr(raw.size() - width)) : std::string(width - raw.size(), '0') + std::string(raw);
    } else {
      std::string t = constant ? std::string(raw) : plainText(raw);
      if (constant && t.size() > width) throw std::logic_error("constant wider than its field at " + std::to_string(f.from));
      // Width is measured after plainText, so surrounding blanks never cause a refusal.
      if (f.kind == FieldKind::Key && t.size() > width && out.refusal.empty())
        out.refusal = fieldLabel(f.source) + " " + t + " tem mais de " + std::to_string(width) + " caracteres";
      t.resize(width, ' ');
      text += t;
    }
  }
  if (static_cast<int>(text.size()) != length)
    throw std::logic_error("the table ends at " + std::to_string(text.size()) + ", not " + std::to_string(length));
  if (out.refusal.empty()) out.text = std::move(text);
  return out;
}

std::vector<CnabField> withChanges(std::span<const CnabField> base, std::span<const CnabField> changes) {
  std::vector<CnabField> out(changes.begin(), changes.end());
  for (const CnabField& b : base) {
    // One shared position is enough to drop the whole base field: a change at 5-8 removes both 1-6
    // and 7-10. The changes must then fill 1-4 and 9-10 too, or layOut throws.
    const bool covered = std::any_of(changes.begin(), changes.end(),
                                     [&b](const CnabField& c) { return c.from <= b.to && b.from <= c.to; });
    if (!covered) out.push_back(b);
  }
  // layOut needs the fields in ascending order, and the changes were put in first.
  std::sort(out.begin(), out.end(), [](const CnabField& a, const CnabField& b) { return a.from < b.from; });
  return out;
}

std::vector<CnabField> instructionFields(std::span<const CnabField> entry, const InstructionRanges& kept,
                                         std::string_view movement) {
  std::vector<CnabField> out(entry.begin(), entry.end());
  if (kept.empty()) return out;
  const auto within = [](const CnabField& f, std::span<const KeptRange> ranges) {
    // A field must lie entirely inside one range; one that only overlaps it is emptied.
    return std::any_of(ranges.begin(), ranges.end(), [&f](const KeptRange& r) { return r.from <= f.from && f.to <= r.to; });
  };
  for (CnabField& f : out) {
    bool keep = within(f, kept.always);
    for (const MovementRanges& m : kept.movements)
      if (m.movement == movement && within(f, m.ranges)) keep = true;
    // Only the source is cleared, constants included; positions and kind stay, so the record keeps
    // its length. With bank 341's ranges, movement "06" keeps the due date at 121-126 and zeros
    // the protest days at 392-393.
    if (!keep) f.source = {};
  }
  return out;
}

}  // namespace lumenar::finance::slips
