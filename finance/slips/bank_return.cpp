#include "finance/slips/bank_return.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "finance/slips/return_limits.h"
#include "platform/base/ascii.h"
#include "platform/base/integer_text.h"

namespace lumenar::finance::slips {
namespace {

constexpr std::size_t kReturnRecord = 400;

// Columns counted from 1, as the layouts give them.
std::string_view cols(std::string_view line, std::size_t from, std::size_t to) {
  return line.substr(from - 1, to - from + 1);
}

std::optional<Date> dayMonthYear(std::string_view dd, std::string_view mm, std::string_view yy) {
  if (!isDigits(dd) || !isDigits(mm) || !isDigits(yy)) return std::nullopt;
  const Date d = makeDate(2000 + static_cast<int>(parseDigits(yy)), static_cast<unsigned>(parseDigits(mm)),
                          static_cast<unsigned>(parseDigits(dd)));
  if (!d.ok()) return std::nullopt;
  return d;
}

bool tellsPayment(std::string_view line) {
  for (std::string_view mark : {" LQB ", " LQ ", " LQC "})
    if (line.find(mark) != std::string_view::npos) return true;
  return cols(line, 109, 110) == "06";
}

std::string trimmed(std::string_view s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

// The listed titles by the number each layout looks for.
class Index {
 public:
  Index(ReturnLayout layout, const std::vector<ReturnTitle>& listed) {
    for (const ReturnTitle& t : listed) {
      const std::string n = trimmed(t.nossoNumero);
      if (n.empty()) continue;
      if (layout == ReturnLayout::Bradesco) {
        if (const std::optional<std::int64_t> v = readDigits(n)) byValue_[*v].push_back(t.codigo);
      } else {
        byText_[n].push_back(t.codigo);
        lengths_.insert(n.size());
      }
    }
  }
  const std::vector<std::int64_t>* byValue(std::int64_t v) const {
    const auto f = byValue_.find(v);
    return f == byValue_.end() ? nullptr : &f->second;
  }
  // Each listed number found in the line outside the date columns 64-71, with its count.
  std::map<std::string, int> numbersIn(std::string_view line) const {
    std::map<std::string, int> found;
    for (std::size_t len : lengths_)
      for (std::size_t i = 0; i + len <= line.size(); ++i) {
        if (i + len > 63 && i < 71) continue;  // overlaps columns 64-71
        const auto f = byText_.find(std::string(line.substr(i, len)));
        if (f != byText_.end()) ++found[f->first];
      }
    return found;
  }
  const std::vector<std::int64_t>& titlesOf(const std::string& n) const { return byText_.at(n); }

 private:
  std::unordered_map<std::int64_t, std::vector<std::int64_t>> byValue_;
  std::unordered_map<std::string, std::vector<std::int64_t>> byText_;
  std::set<std::size_t> lengths_;
};

void unusable(ReturnLine& l, std::string reason) {
  l.kind = ReturnLine::Kind::Unusable;
  l.reason = std::move(reason);
}

void readBradesco(std::string_view line, const Index& index, ReturnLine& l) {
  l.nossoNumero = std::string(cols(line, 71, 82));
  if (!tellsPayment(line)) {
    l.kind = ReturnLine::Kind::NotPaid;
    l.reason = std::string(cols(line, 109, 110));
    return;
  }
  const std::optional<std::int64_t> number = readDigits(cols(line, 71, 81));
  if (!number) return unusable(l, "nosso número \"" + l.nossoNumero + "\" não é numérico");
  const std::optional<Date> date = dayMonthYear(cols(line, 111, 112), cols(line, 113, 114), cols(line, 115, 116));
  if (!date) return unusable(l, "data \"" + std::string(cols(line, 111, 116)) + "\" inválida");
  const std::string_view amount = cols(line, 254, 266);
  if (!isDigits(amount)) return unusable(l, "valor pago \"" + std::string(amount) + "\" inválido");
  const std::vector<std::int64_t>* titles = index.byValue(*number);
  if (!titles) return unusable(l, "nenhum título listado tem o nosso número " + std::to_string(*number));
  if (titles->size() > 1) return unusable(l, "mais de um título listado tem o nosso número " + std::to_string(*number));
  l.kind = ReturnLine::Kind::Paid;
  l.title = titles->front();
  l.date = *date;
  l.paid = Decimal::fromScaled(parseDigits(amount), 2);
}

void readBancoDoBrasil(std::string_view line, const Index& index, ReturnLine& l) {
  if (!tellsPayment(line)) {
    l.kind = ReturnLine::Kind::NotPaid;
    l.reason = std::string(cols(line, 109, 110));
    return;
  }
  const std::optional<Date> date = dayMonthYear(cols(line, 64, 65), cols(line, 66, 67), cols(line, 70, 71));
  if (!date) return unusable(l, "data \"" + std::string(cols(line, 64, 71)) + "\" inválida");
  const std::map<std::string, int> found = index.numbersIn(line);
  if (found.empty()) return unusable(l, "nenhum nosso número de título listado");
  if (found.size() > 1) {
    std::vector<std::string> numbers;
    for (const auto& [n, count] : found) numbers.push_back(n);
    return unusable(l, "a linha traz os números de mais de um título listado (" + joined(numbers) + ")");
  }
  const auto& [number, count] = *found.begin();
  l.nossoNumero = number;
  if (count > 1) return unusable(l, "o nosso número " + number + " aparece mais de uma vez na linha");
  const std::vector<std::int64_t>& titles = index.titlesOf(number);
  if (titles.size() > 1) return unusable(l, "mais de um título listado tem o nosso número " + number);
  l.kind = ReturnLine::Kind::Paid;
  l.title = titles.front();
  l.date = *date;
}

}  // namespace

std::optional<ReturnLayout> returnLayoutOf(std::string_view bankNumber, std::string_view bankName) {
  const std::string number = trimmed(bankNumber).substr(0, 3);
  if (number == "237") return ReturnLayout::Bradesco;
  if (number == "001" || containsNoCase(bankName, "BANCO DO BRASIL")) return ReturnLayout::BancoDoBrasil;
  return std::nullopt;
}

std::string returnBankRefusal(std::string_view bankName) {
  return "Esta versão lê arquivos retorno do Bradesco (CNAB 400) e do Banco do Brasil; o banco " +
         trimmed(bankName) + " não está disponível.";
}

ReturnReading readReturnFile(std::string_view bytes, ReturnLayout layout, const std::vector<ReturnTitle>& listed) {
  ReturnReading out;
  out.refusal = returnFileRefusal(bytes, kReturnRecord);
  if (!out.refusal.empty()) return out;
  const Index index(layout, listed);
  int number = 0;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line == "\x1a") continue;
    const char type = line.front();
    if (type == '0' && containsNoCase(line, "BRADESCO") && layout != ReturnLayout::Bradesco) {
      out.refusal = "O arquivo retorno escolhido é do Bradesco: escolha o banco Bradesco para lê-lo.";
      out.details.clear();
      return out;
    }
    ReturnLine l;
    l.line = number;
    if (line.size() != kReturnRecord) {
      unusable(l, "tamanho " + std::to_string(line.size()) + ", esperado 400");
      out.details.push_back(std::move(l));
      continue;
    }
    if (type == '0' || type == '9') continue;
    const bool detail = type == '1' || (layout == ReturnLayout::BancoDoBrasil && type == '7');
    if (!detail) {
      unusable(l, std::string("tipo de registro \"") + type + "\"");
      out.details.push_back(std::move(l));
      continue;
    }
    if (layout == ReturnLayout::Bradesco)
      readBradesco(line, index, l);
    else
      readBancoDoBrasil(line, index, l);
    out.details.push_back(std::move(l));
  }
  return out;
}

}  // namespace lumenar::finance::slips
