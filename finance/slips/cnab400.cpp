#include "finance/slips/cnab400.h"

#include <algorithm>

#include "core/routines/text_routines.h"
#include "finance/slips/free_field.h"

namespace lumenar::finance::slips {
namespace {

constexpr std::size_t kRecord = 400;
constexpr std::int64_t kLastRemittance = 9999999;

std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1));
}

// A text field: accents removed, trimmed, cut to width, blanks on the right.
std::string text(std::string_view value, std::size_t width) {
  std::string s = trim(core::RemoveAccents(value)).substr(0, width);
  s.resize(width, ' ');
  return s;
}

std::string right(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

// A number field: zeros on the left; nothing when it does not fit.
std::optional<std::string> zeros(const std::string& digits, std::size_t width) {
  if (digits.size() > width) return std::nullopt;
  return std::string(width - digits.size(), '0') + digits;
}

std::string ddmmyy(Date d) {
  const std::string iso = toIso(d);  // yyyy-mm-dd
  return iso.substr(8, 2) + iso.substr(5, 2) + iso.substr(2, 2);
}

std::string sequenceField(int sequence) { return *zeros(std::to_string(sequence), 6); }

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Builds a record left to right; the first field that does not fit stops it.
class Record {
 public:
  Record& put(std::string_view field) {
    bytes_ += field;
    return *this;
  }
  Record& number(const std::string& digits, std::size_t width, const char* what) {
    const std::optional<std::string> f = zeros(digits, width);
    if (!f && refusal_.empty())
      refusal_ = std::string(what) + " " + digits + " tem mais de " + std::to_string(width) + " dígitos";
    bytes_ += f.value_or(std::string(width, '0'));
    return *this;
  }
  const std::string& bytes() const { return bytes_; }
  std::string refusal_;

 private:
  std::string bytes_;
};

}  // namespace

std::int64_t nextRemittance(std::int64_t last) {
  const std::int64_t next = last + 1;
  return next > kLastRemittance || next < 1 ? 1 : next;
}

std::string cnab400Header(const Cnab400Header& h) {
  Record r;
  r.put("01REMESSA01COBRANCA       ");
  r.put(zeros(trim(h.companyCode), 20).value_or(std::string(20, '0')));
  r.put(text(h.companyName, 30));
  r.put(right(trim(h.bankNumber).substr(0, 3), 3));
  r.put(text(h.bankName, 15));
  r.put(ddmmyy(h.day));
  r.put(std::string(8, ' '));
  r.put("MX");
  r.put(*zeros(std::to_string(h.remittance), 7));
  r.put(std::string(277, ' '));
  r.put(sequenceField(1));
  return r.bytes();
}

Cnab400Detail cnab400Detail(const Cnab400Title& t, int sequence) {
  Cnab400Detail out;
  if (!allDigits(t.nossoNumero)) {
    out.refusal = t.nossoNumero.empty() ? "sem nosso número" : "nosso número " + t.nossoNumero + " não é numérico";
    return out;
  }
  const std::string portfolio = core::DigitsOnly(trim(t.portfolio));
  if (portfolio.empty() || portfolio.size() > 2) {
    out.refusal = "a carteira " + trim(t.portfolio) + " não tem os dois dígitos do nosso número do banco 237";
    return out;
  }
  if (t.valor.rescaled(2).raw() < 0) {
    out.refusal = "valor negativo";
    return out;
  }
  const std::string nosso = zeros(t.nossoNumero, 11).value_or(t.nossoNumero);
  const std::string cpf = core::DigitsOnly(t.cpf);
  const Decimal interest = t.valor.mulDiv(t.interestPerMonth, Decimal::fromInt(3000), 2);
  Record r;
  r.put("100000 0000000000000").put("0");
  r.put(right(trim(t.portfolio).substr(0, 3), 3));
  r.put(right(core::DigitsOnly(t.agency).substr(0, 5), 5));
  r.put(right(core::DigitsOnly(t.account).substr(0, 8), 8));
  r.put(right(std::to_string(t.codigo), 25));
  r.put("00000000");
  r.number(t.nossoNumero, 11, "Nosso número");
  if (r.refusal_.empty()) r.put(std::string(1, bradescoDigit(std::string(2 - portfolio.size(), '0') + portfolio + nosso)));
  r.put("0000000000");
  r.put(t.portfolioCounter ? "2" : "1");
  r.put("S").put(std::string(10, ' ')).put(" ").put("1").put("  ").put("01");
  r.number(std::to_string(t.document), 10, "Número do documento");
  r.put(ddmmyy(t.vencto));
  r.number(std::to_string(t.valor.rescaled(2).raw()), 13, "Valor em centavos");
  r.put("00000000").put("01").put("A");
  r.put(ddmmyy(t.emissao));
  r.put("0605");
  r.number(std::to_string(std::max<std::int64_t>(0, interest.rescaled(2).raw())), 13, "Juros por dia em centavos");
  r.put(ddmmyy(t.vencto));
  r.put(std::string(39, '0'));
  r.put(cpf.size() == 14 ? "02" : "01");
  if (cpf.size() > 14 && r.refusal_.empty()) r.refusal_ = "CPF/CNPJ " + cpf + " tem mais de 14 dígitos";
  r.put(std::string(14 - std::min<std::size_t>(14, cpf.size()), ' ') + cpf.substr(0, 14));
  r.put(text(t.nome, 40));
  r.put(text(t.endereco, 40));
  r.put(std::string(12, ' '));
  r.number(core::DigitsOnly(t.cep), 8, "CEP");
  r.put(std::string(60, ' '));
  r.put(sequenceField(sequence));
  out.refusal = r.refusal_;
  if (out.refusal.empty()) out.record = r.bytes();
  return out;
}

std::string cnab400Trailer(int sequence) { return "9" + std::string(393, ' ') + sequenceField(sequence); }

Cnab400File cnab400File(const Cnab400Header& h, const std::vector<Cnab400Title>& titles) {
  Cnab400File f;
  const auto add = [&f](const std::string& record) {
    f.bytes += record.size() == kRecord ? record : right(record, kRecord);
    f.bytes += "\r\n";
  };
  add(cnab400Header(h));
  int sequence = 1;
  for (const Cnab400Title& t : titles) {
    const Cnab400Detail d = cnab400Detail(t, sequence + 1);
    if (!d.refusal.empty()) {
      f.refusals.push_back("Título " + std::to_string(t.codigo) + " não foi gravado: " + d.refusal);
      continue;
    }
    add(d.record);
    f.written.push_back(t.codigo);
    ++sequence;
  }
  add(cnab400Trailer(sequence + 1));
  return f;
}

}  // namespace lumenar::finance::slips
