/*
 * Reads tax figures out of free-text table rows, by fixed position or by key, and computes the
 * ICMS-ST from them. The readers do not throw for a bad number; they return a result whose message
 * names the text and its place, and whose value stays unset. Positions are counted from 1, and
 * text past the end reads as blank, so a short row behaves like an unfilled one. icmsSt then takes
 * the Mva that readMva gives, as percentages.
 */
#include "invoices/code_texts.h"

#include "core/funcoes/funcoes.h"

namespace lumenar::invoices {
namespace {


// An empty text counts as blank; a tab does not.
bool blank(std::string_view s) {
  for (char c : s)
    if (c != ' ') return false;
  return true;
}

// Characters [from, from + n) counted from 1, clipped to the text.
std::string_view at(std::string_view text, std::size_t from, std::size_t n) {
  // A start of 0 would wrap round to a huge number and also give an empty piece.
  if (from - 1 >= text.size()) return {};
  return text.substr(from - 1, n);
}

// A decimal-comma number, exactly; blanks around it allowed.
std::optional<Decimal> number(std::string_view text) {
  // Decimal::parse accepts a point as the decimal mark, so "18.00" has to be turned away before it
  // gets there.
  for (char c : text)
    if (c == '.') return std::nullopt;  // the texts write no thousands separators
  return Decimal::parse(text);
}


}  // namespace

Decimal round2(const Decimal& v) { return v.rescaled(2, Decimal::Rounding::HalfEven); }

DifalRead readDifal(std::string_view state, std::string_view obs) {
  DifalRead out;
  if (blank(at(obs, 20, 5))) {
    out.message = "Não definiu DIFAL por estado. Verifique no cadastro da UF";
    return out;
  }
  if (blank(at(obs, 26, 5))) {
    out.message = "Não definiu DIFAL ST por estado. Verifique no cadastro da UF";
    return out;
  }
  struct Slot {
    std::size_t from, n;
  };
  // The order here is the index in DifalParams: the number at 20 becomes params[0], the one at 16
  // params[4].
  constexpr Slot kSlots[] = {{20, 5}, {26, 5}, {10, 5}, {4, 5}, {16, 3}};
  DifalParams params{};
  for (std::size_t i = 0; i < std::size(kSlots); ++i) {
    const std::string_view text = at(obs, kSlots[i].from, kSlots[i].n);
    if (blank(text)) continue;
    const std::optional<Decimal> v = number(text);
    if (!v) {
      out.message = "Estado " + std::string(state) + ": valor " + std::string(text) + " na posição " +
                    std::to_string(kSlots[i].from) + " não é um número.";
      return out;
    }
    params[i] = *v;
  }
  // Set only after all five have passed, so a refusal never hands out a half-filled set.
  out.params = params;
  return out;
}

FcpRead readFcp(std::string_view state, std::string_view obs) {
  FcpRead out;
  const std::string_view text = at(obs, 20, 5);
  // No message and a zero rate mean none. A refusal leaves the rate untouched too, so test the
  // message before using it.
  if (blank(text)) return out;
  if (const std::optional<Decimal> v = number(text))
    out.rate = *v;
  else
    out.message = "Estado " + std::string(state) + ": valor " + std::string(text) + " na posição 20 não é um número.";
  return out;
}

MvaRead readMva(std::string_view tableName, std::string_view obs, std::string_view state, std::int64_t subgroup) {
  MvaRead out;
  const std::string own = std::string(state) + "-" + core::Tfrmfuncoes::PadLeftZeros(2, std::to_string(subgroup));
  const std::string any = std::string(state) + "-XXX";
  std::string key = own;
  // The sub-group's own entry goes before the state's general one, wherever each stands in the
  // text.
  std::size_t pos = obs.find(own);
  if (pos == std::string_view::npos) {
    key = any;
    pos = obs.find(any);
  }
  std::string_view value = kDefaultMva;
  if (pos == std::string_view::npos) {
    out.defaulted = true;
    out.message = kNoMva;
  } else {
    value = obs.substr(pos + key.size() + 1);
  }
  // The sixth character tells the width of the MVA. In "40,00-18,00-12,00" it is the dash, so the
  // rates start at offsets 6 and 12; in "100,00-18,00-12,00" it is a digit, and they start at 7
  // and 13.
  const char sixth = value.size() > 5 ? value[5] : '-';
  const bool wide = sixth != '-' && sixth != '/' && sixth != '\\';
  const std::size_t shift = wide ? 1 : 0;
  const std::string_view fields[] = {value.substr(0, 5 + shift), value.size() > 6 + shift ? value.substr(6 + shift, 5) : "",
                                     value.size() > 12 + shift ? value.substr(12 + shift, 5) : ""};
  Decimal parsed[3];
  for (int i = 0; i < 3; ++i) {
    const std::optional<Decimal> v = number(fields[i]);
    if (!v) {
      out.message = "Tabela de MVA " + std::string(tableName) + ": valor " + std::string(fields[i]) + " da chave " +
                    key + " não é um número.";
      // Cleared so that a refusal is not taken for the default, which also carries a message but
      // does have a value.
      out.defaulted = false;
      return out;
    }
    parsed[i] = *v;
  }
  out.value = Mva{parsed[0], parsed[1], parsed[2]};
  return out;
}

StValues icmsSt(std::string_view formula, const Decimal& b, const Mva& m, const Decimal& ownRate) {
  const Decimal f = pct(m.mva) + Decimal::fromInt(1);
  const Decimal r2 = pct(m.r2), r1 = pct(m.r1), x = pct(ownRate);
  const Decimal bf = b * f;
  // Base 100, MVA 40, R2 18 and R1 12 give bf 140.00 and 25.20 - 12.00 = 13.20. Formula 2 takes R1
  // on the marked-up base instead, giving 8.40, and formula 3 subtracts nothing, giving 25.20.
  if (formula.empty() || formula == "1") return {round2(bf), round2(bf * r2 - b * r1)};
  if (formula == "2") return {round2(bf), round2(bf * r2 - bf * r1)};
  if (formula == "3") return {round2(bf), round2(bf * r2)};
  if (formula == "4") {
    // Fixed rates that add up to 0.16 of the base; R1 and R2 play no part, and the MVA affects
    // only the returned base.
    const Decimal v = b * Decimal::fromScaled(18, 2) - b * Decimal::fromScaled(4, 2) + b * Decimal::fromScaled(2, 2);
    return {round2(bf), round2(v)};
  }
  if (formula == "5") {
    const Decimal two = round2(b * Decimal::fromScaled(2, 2));
    return {round2(b + two), two};
  }
  // The base without its own ICMS: 100 at 12 per cent leaves 88.
  const Decimal own = b - x * b;
  if (formula == "6") {
    // Grossed up and rounded before the value is taken from it: 88 / 0.82 = 107.32, then 107.32 *
    // 0.18 - 12 = 7.32. Formula 7 differs only in its divisor.
    const Decimal base = round2(own.divide(Decimal::fromScaled(82, 2), kWork));
    return {base, round2(base * r2 - x * b)};
  }
  if (formula == "7") {
    const Decimal base = round2(own.divide(Decimal::fromScaled(83, 2), kWork));
    return {base, round2(base * r2 - x * b)};
  }
  if (formula == "8") {
    // The margin alone is the base: 40 per cent of 100 gives 40.00, and 7.20 at 18.
    const Decimal base = round2(pct(m.mva) * b);
    return {base, round2(base * r2)};
  }
  return {};
}

}  // namespace lumenar::invoices
