#include "finance/slips/bank_return.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <unordered_map>

#include "finance/slips/return_limits.h"
#include "finance/slips/return_occurrences.h"
#include "finance/slips/return_records.h"
#include "platform/base/ascii.h"
#include "platform/base/integer_text.h"

namespace lumenar::finance::slips {
namespace {

// Where a detail record carries the nosso número: its record type (CNAB 400)
// or segment (CNAB 240) and the field's positions, without the check digit
// the bank puts after it; the number as the bank's files carry it begins at
// `from`. Positions are each bank's own manual's.
struct NumberField {
  char type;
  int from, to;
};

// Where a detail (CNAB 240: segment T) gives the bank's reasons for the
// occurrence, the codes of a refusal among them.
struct Positions {
  int from, to;
};

struct ReturnBank {
  std::string_view bank;
  std::span<const NumberField> numbers;
  std::string_view otherRecords;  // CNAB 400 record types that carry no title's occurrence, skipped
  Positions reasons;
  // Where the line gives back the company's identification of the title,
  // which the remittance fills with the title's code: the return names by it
  // a title the bank numbered (none of the program's). Only where the bank
  // numbers the slips of a portfolio ("Config. 4" = 1, collection_terms.h).
  std::span<const NumberField> company = {};
};

// 237: type 1, 71-82 the number of 11 and its digit. 341: type 1, 63-70.
// 001 (CBR643): type 7 of convênios of 7 digits, 64-80; type 1 of convênios
// of 6, 63-73 with the digit in 74. Types 3 (237, credit sharing), 4 (341,
// the bank's optional details) and 2, 3 and 5 (001, auxiliary records) add to
// a detail and are skipped.
constexpr NumberField k237Number400[] = {{'1', 71, 81}};
constexpr NumberField k341Number400[] = {{'1', 63, 70}};
constexpr NumberField k001Number400[] = {{'7', 64, 80}, {'1', 63, 73}};

// The company's identification: 237 type 1, 38-62 "Nº Controle do
// Participante"; 001 type 7, 39-63 "Número de Controle do Participante".
constexpr NumberField k237Company400[] = {{'1', 38, 62}};
constexpr NumberField k001Company400[] = {{'7', 39, 63}};

// The reasons: 237 type 1, 319-328 "Motivos das Rejeições para os Códigos de
// Ocorrência"; 341 378-385 "ERROS / MENSAGEM INFORMATIVA" (note 20); 001
// 087-088, "Comando recusado (Motivo indicado na posição 087/088)".
constexpr ReturnBank kReturn400[] = {
    {"237", k237Number400, "3", {319, 328}, k237Company400},
    {"341", k341Number400, "4", {378, 385}},
    {"001", k001Number400, "235", {87, 88}, k001Company400},
};

// Segment T, "Identificação do título no banco": 001 38-57 (the convênio and
// number, left-justified); 033 41-53, the number of 12 and its digit; 104
// 40-56, modality and number of 15, digit in 57; 237 38-57, portfolio (3),
// zeros (5), number (11) and digit; 341 41-48, DAC in 49; 748 38-57, the
// number of 8 and its digit, left-justified; 756 38-47, the number of 7 and
// its digit zero-filled to 10.
constexpr NumberField k001T[] = {{'T', 38, 57}};
constexpr NumberField k033T[] = {{'T', 41, 52}};
constexpr NumberField k104T[] = {{'T', 40, 56}};
constexpr NumberField k237T[] = {{'T', 46, 56}};
constexpr NumberField k341T[] = {{'T', 41, 48}};
constexpr NumberField k748T[] = {{'T', 38, 45}};
constexpr NumberField k756T[] = {{'T', 40, 46}};

// Segment T 106-130, "Identificação do Título na Empresa" (G072), of 001,
// 237 and 756.
constexpr NumberField kCompanyT[] = {{'T', 106, 130}};

// The reasons in segment T: 214-223, 28.3T "Motivo da Ocorrência" (C047);
// Santander's 209-218 "Identificação para rejeições, tarifas, custas,
// liquidações e baixas"; Itaú's 214-221 "ERROS" (note 23).
constexpr Positions kReasonsT{214, 223};

constexpr ReturnBank kReturn240[] = {
    {"001", k001T, "", kReasonsT, kCompanyT}, {"033", k033T, "", {209, 218}},
    {"104", k104T, "", kReasonsT},            {"237", k237T, "", kReasonsT, kCompanyT},
    {"341", k341T, "", {214, 221}},           {"748", k748T, "", kReasonsT},
    {"756", k756T, "", kReasonsT, kCompanyT},
};

constexpr std::string_view kOtherOccurrence = "ocorrência fora da tabela do banco";

template <std::size_t N>
const ReturnBank* find(const ReturnBank (&banks)[N], std::string_view bank) {
  for (const ReturnBank& b : banks)
    if (b.bank == bank) return &b;
  return nullptr;
}

// Columns counted from 1, as the layouts give them.
std::string_view cols(std::string_view line, std::size_t from, std::size_t to) {
  return line.substr(from - 1, to - from + 1);
}

std::string trimmed(std::string_view s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

std::optional<Date> dayMonthYear(std::string_view dd, std::string_view mm, std::string_view year) {
  if (!isDigits(dd) || !isDigits(mm) || !isDigits(year)) return std::nullopt;
  const int y = static_cast<int>(parseDigits(year)) + (year.size() == 2 ? 2000 : 0);
  const Date d = makeDate(y, static_cast<unsigned>(parseDigits(mm)), static_cast<unsigned>(parseDigits(dd)));
  if (!d.ok()) return std::nullopt;
  return d;
}

// A number's digits without the zeros before them, or nothing when the text
// holds anything but digits and blanks around them.
std::optional<std::string> numericValue(std::string_view text) {
  const std::string t = trimmed(text);
  if (t.empty() || !isDigits(t)) return std::nullopt;
  const std::size_t first = t.find_first_not_of('0');
  return first == std::string::npos ? std::string("0") : t.substr(first);
}

std::string positions(std::size_t from, std::size_t to) {
  return "posições " + std::to_string(from) + "-" + std::to_string(to);
}

// What the company's identification says of a listed title the bank numbers.
struct ByCode {
  std::optional<std::int64_t> title;
  std::string bankNumber;  // the line's number, for the title to keep
  std::string refusal;     // why the code named in the field does not find its title
};

// The listed titles by their number as the bank's files carry it: where the
// number begins the layout's field, in its full width; or, for a number the
// title's portfolio could not put in the bank's form, by its value over the
// field; then by the number the bank gave them. One index holds the titles
// the file's account may have registered, another those of other accounts.
class Index {
 public:
  Index(const std::vector<ReturnTitle>& listed, bool otherAccounts) {
    for (const ReturnTitle& t : listed) {
      if (t.otherAccount.empty() == otherAccounts) continue;
      all_.emplace(t.codigo, &t);
      if (const std::optional<std::string> v = numericValue(t.bankNumber)) byBankNumber_[*v].push_back(t.codigo);
      const std::string n = trimmed(t.nossoNumero);
      if (n.empty()) {
        withoutNumber_.emplace(t.codigo, &t);
        continue;
      }
      byNumber_[n].push_back(t.codigo);
      widths_.insert(n.size());
      if (const std::optional<std::string> v = numericValue(n)) byValue_[*v].push_back(t.codigo);
    }
  }
  std::set<std::int64_t> titlesAt(std::string_view line, const NumberField& f) const {
    std::set<std::int64_t> out;
    const auto width = static_cast<std::size_t>(f.to - f.from + 1);
    for (std::size_t w : widths_) {
      if (w > width) continue;
      const auto found = byNumber_.find(std::string(line.substr(static_cast<std::size_t>(f.from) - 1, w)));
      if (found != byNumber_.end()) out.insert(found->second.begin(), found->second.end());
    }
    if (!out.empty()) return out;
    const std::optional<std::string> v = numericValue(line.substr(static_cast<std::size_t>(f.from) - 1, width));
    if (!v) return out;
    for (const auto* map : {&byValue_, &byBankNumber_}) {
      if (const auto found = map->find(*v); found != map->end()) out.insert(found->second.begin(), found->second.end());
      if (!out.empty()) return out;
    }
    return out;
  }
  // A listed title without a number of the program's whose code the
  // company's field holds, when that field may name it; number is the
  // line's nosso número.
  ByCode bankNumbered(std::string_view line, const NumberField& company, const std::string& number) const {
    const auto from = static_cast<std::size_t>(company.from), to = static_cast<std::size_t>(company.to);
    const std::string code = trimmed(cols(line, from, to));
    if (code.empty() || code.size() > 18 || !isDigits(code)) return {};
    const auto found = withoutNumber_.find(static_cast<std::int64_t>(parseDigits(code)));
    if (found == withoutNumber_.end()) return {};
    const ReturnTitle& t = *found->second;
    const std::string named =
        "o controle da empresa (" + positions(from, to) + ") traz o título " + std::to_string(t.codigo) + ", mas ";
    if (!t.notByCode.empty()) return {std::nullopt, {}, named + t.notByCode};
    if (!t.bankNumber.empty())
      return {std::nullopt, {}, named + "o banco deu a ele o nosso número " + trimmed(t.bankNumber)};
    const std::optional<std::string> v = numericValue(number);
    return {t.codigo, v && *v != "0" ? number : std::string(), {}};
  }
  // Why the line names none of the titles of this index: the first title of
  // another account that its number or company's field would name; empty
  // when there is none.
  std::string otherAccount(std::string_view line, const NumberField& number, const NumberField* company,
                           const std::string& lineNumber) const {
    std::set<std::int64_t> titles = titlesAt(line, number);
    if (titles.empty() && company) {
      if (const ByCode byCode = bankNumbered(line, *company, lineNumber); byCode.title) titles.insert(*byCode.title);
    }
    if (titles.empty()) return {};
    const ReturnTitle& t = *all_.at(*titles.begin());
    return "o título " + std::to_string(t.codigo) + " é de outra conta: " + t.otherAccount;
  }

 private:
  std::unordered_map<std::string, std::vector<std::int64_t>> byNumber_, byValue_, byBankNumber_;
  std::set<std::size_t> widths_;
  std::map<std::int64_t, const ReturnTitle*> withoutNumber_, all_;
};

// The titles the file may name and those of other accounts.
struct Indexes {
  Index here, elsewhere;
};

void unusable(ReturnLine& l, std::string reason) {
  l.kind = ReturnLine::Kind::Unusable;
  l.reason = std::move(reason);
}

// "motivos 08 14 (posições 319-328)": the reason codes the line gives, as it gives them.
std::string reasonsOf(std::string_view line, const Positions& at) {
  const auto from = static_cast<std::size_t>(at.from), to = static_cast<std::size_t>(at.to);
  std::string codes;
  for (std::size_t i = from; i + 1 <= to; i += 2) {
    const std::string code = trimmed(cols(line, i, i + 1));
    if (!code.empty() && code != "00") codes += (codes.empty() ? "" : " ") + code;
  }
  return (codes.empty() ? "sem motivo" : "motivos " + codes) + " (" + positions(from, to) + ")";
}

// The occurrence, the title the number names and whether the line pays it;
// the date and amount are the caller's, by layout.
void classify(std::string_view line, const OccurrenceTable& occurrences, const NumberField& number,
              const NumberField* company, std::string_view code, const Indexes& index, const Positions& reasons,
              ReturnLine& l) {
  l.nossoNumero = trimmed(cols(line, static_cast<std::size_t>(number.from), static_cast<std::size_t>(number.to)));
  l.occurrence = trimmed(code);
  if (l.occurrence.empty()) return unusable(l, "ocorrência em branco");
  const Occurrence* o = findOccurrence(occurrences, code);
  l.meaning = std::string(o ? o->meaning : kOtherOccurrence);
  std::set<std::int64_t> titles = index.here.titlesAt(line, number);
  ByCode byCode;
  if (titles.empty() && company) byCode = index.here.bankNumbered(line, *company, l.nossoNumero);
  if (byCode.title) {
    titles.insert(*byCode.title);
    // A refusal or a notice may carry a number the bank never gave the title.
    if (o && (o->pays || o->entry == Entry::Confirmed)) l.bankNumber = byCode.bankNumber;
  }
  if (titles.size() == 1) l.title = *titles.begin();
  if (o && (o->entry == Entry::Refused || o->entry == Entry::CommandRefused)) {
    l.refused = o->entry == Entry::Refused ? "a entrada" : "o comando";
    l.refusedBecause = reasonsOf(line, reasons);
  }
  if (!o || !o->pays) {
    l.kind = ReturnLine::Kind::NotPaid;
    return;
  }
  if (titles.empty()) {
    std::string why = index.elsewhere.otherAccount(line, number, company, l.nossoNumero);
    if (why.empty()) why = byCode.refusal;
    return unusable(l, "nenhum título listado tem o nosso número " + l.nossoNumero +
                           (why.empty() ? std::string() : "; " + why));
  }
  if (titles.size() > 1) return unusable(l, "mais de um título listado tem o nosso número " + l.nossoNumero);
  l.kind = ReturnLine::Kind::Paid;
}

// Where a payment's date (DDMMAA in CNAB 400, DDMMAAAA in 240) and amount paid
// (in cents) stand.
struct PaymentFields {
  std::size_t dateFrom, dateTo, amountFrom, amountTo;
};
constexpr PaymentFields kPayment400{111, 116, 254, 266};
constexpr PaymentFields kPayment240{138, 145, 78, 92};  // segment U

void payment(ReturnLine& l, std::string_view record, const PaymentFields& f) {
  if (l.kind != ReturnLine::Kind::Paid) return;
  const std::string_view dateText = cols(record, f.dateFrom, f.dateTo);
  const std::string_view amount = cols(record, f.amountFrom, f.amountTo);
  if (trimmed(dateText).empty())
    return unusable(l, "data do pagamento em branco (" + positions(f.dateFrom, f.dateTo) + ")");
  const std::optional<Date> date = dayMonthYear(dateText.substr(0, 2), dateText.substr(2, 2), dateText.substr(4));
  if (!date) return unusable(l, "data \"" + std::string(dateText) + "\" inválida");
  if (trimmed(amount).empty()) return unusable(l, "valor pago em branco (" + positions(f.amountFrom, f.amountTo) + ")");
  if (!isDigits(amount)) return unusable(l, "valor pago \"" + std::string(amount) + "\" inválido");
  l.date = *date;
  l.paid = Decimal::fromScaled(parseDigits(amount), 2);
}

std::string otherBank(std::string_view fileBank) {
  return "O arquivo retorno escolhido é do banco " + std::string(fileBank) + ": escolha esse banco para lê-lo.";
}

ReturnLine notARecordLine(int number, std::string_view line, std::size_t width) {
  ReturnLine l;
  l.line = number;
  unusable(l, notARecord(line, width));
  return l;
}

// The lines after the file's header, which named the chosen bank.
ReturnReading read400(ReturnLines lines, const ReturnBank& bank, const OccurrenceTable& occurrences,
                      const Indexes& index) {
  ReturnReading out;
  out.layout = "CNAB 400";
  while (const std::optional<std::string_view> next = lines.next()) {
    const std::optional<std::string> record = asRecord(*next, kWidth400);
    if (!record) {
      out.details.push_back(notARecordLine(lines.number, *next, kWidth400));
      continue;
    }
    const std::string_view line = *record;
    const char type = line.front();
    if (type == '0') {
      const std::string_view fileBank = cols(line, 77, 79);
      if (isDigits(fileBank) && fileBank != bank.bank) return ReturnReading{otherBank(fileBank), out.layout, {}};
      continue;
    }
    if (type == '9' || bank.otherRecords.find(type) != std::string_view::npos) continue;
    ReturnLine l;
    l.line = lines.number;
    const NumberField* number = nullptr;
    for (const NumberField& f : bank.numbers)
      if (f.type == type) number = &f;
    const NumberField* company = nullptr;
    for (const NumberField& f : bank.company)
      if (f.type == type) company = &f;
    if (!number) {
      unusable(l, std::string("tipo de registro \"") + type + "\"");
      out.details.push_back(std::move(l));
      continue;
    }
    classify(line, occurrences, *number, company, cols(line, 109, 110), index, bank.reasons, l);
    payment(l, line, kPayment400);
    out.details.push_back(std::move(l));
  }
  return out;
}

ReturnReading read240(ReturnLines lines, const ReturnBank& bank, const OccurrenceTable& occurrences,
                      const Indexes& index) {
  ReturnReading out;
  out.layout = "CNAB 240";
  std::optional<ReturnLine> pending;  // a segment T waiting for its U
  const auto close = [&](std::optional<std::string_view> u) {
    if (!pending) return;
    ReturnLine& l = *pending;
    if (!u) {
      if (l.kind == ReturnLine::Kind::Paid) unusable(l, "segmento U ausente");
    } else {
      payment(l, *u, kPayment240);
    }
    out.details.push_back(std::move(l));
    pending.reset();
  };
  while (const std::optional<std::string_view> next = lines.next()) {
    const std::optional<std::string> record = asRecord(*next, kWidth240);
    if (!record) {
      close(std::nullopt);
      out.details.push_back(notARecordLine(lines.number, *next, kWidth240));
      continue;
    }
    const std::string_view line = *record;
    const std::string_view fileBank = cols(line, 1, 3);
    if (!isDigits(fileBank) || std::string_view("01359").find(line[7]) == std::string_view::npos) {
      close(std::nullopt);
      ReturnLine l;
      l.line = lines.number;
      unusable(l, "sem o banco (posições 1-3) e o tipo de registro (posição 8) do leiaute CNAB 240");
      out.details.push_back(std::move(l));
      continue;
    }
    if (fileBank != bank.bank) return ReturnReading{otherBank(fileBank), out.layout, {}};
    if (line[7] != '3') continue;  // file and lot headers and trailers
    const char segment = line[13];
    if (segment == 'U') {
      close(line);
      continue;
    }
    if (segment != 'T') continue;  // segments the bank adds for information
    close(std::nullopt);
    ReturnLine l;
    l.line = lines.number;
    classify(line, occurrences, bank.numbers.front(), bank.company.empty() ? nullptr : &bank.company.front(),
             cols(line, 16, 17), index, bank.reasons, l);
    pending = std::move(l);
  }
  close(std::nullopt);
  return out;
}

}  // namespace

std::optional<std::string> returnBankOf(std::string_view bankNumber, std::string_view bankName) {
  std::string number = trimmed(bankNumber).substr(0, 3);
  if (number.empty() && containsNoCase(bankName, "BANCO DO BRASIL")) number = "001";
  if (find(kReturn240, number) || find(kReturn400, number)) return number;
  return std::nullopt;
}

std::string returnBankRefusal(std::string_view bankName) {
  return "Esta versão lê arquivos retorno CNAB 240 dos bancos 001, 033, 104, 237, 341, 748 e 756 e CNAB 400 dos "
         "bancos 001, 237 e 341; o banco " + trimmed(bankName) + " não está disponível.";
}

ReturnReading readReturnFile(std::string_view bytes, std::string_view bank, const std::vector<ReturnTitle>& listed,
                             std::string_view file) {
  ReturnLines lines{bytes};
  const ReturnHeader header = returnHeader(lines.next(), file);
  if (!header.refusal.empty()) return {header.refusal, {}, {}};
  if (header.bank != bank) return {otherBank(header.bank), {}, {}};
  const bool is400 = header.width == kWidth400;
  const ReturnBank* b = is400 ? find(kReturn400, bank) : find(kReturn240, bank);
  const OccurrenceTable* occurrences = is400 ? occurrences400(bank) : occurrences240(bank);
  if (!b || !occurrences)
    return {"O retorno " + std::string(is400 ? "CNAB 400" : "CNAB 240") + " do banco " + std::string(bank) +
                " não está disponível nesta versão; o banco " + std::string(bank) + " é lido no leiaute " +
                (is400 ? "CNAB 240." : "CNAB 400."),
            {},
            {}};
  if (std::string refusal = returnFileRefusal(bytes, header.width); !refusal.empty()) return {std::move(refusal), {}, {}};
  const Indexes index{Index(listed, false), Index(listed, true)};
  return is400 ? read400(lines, *b, *occurrences, index) : read240(lines, *b, *occurrences, index);
}

FileAccount returnFileAccount(std::string_view bytes, std::string_view bank) {
  ReturnLines lines{bytes};
  const std::optional<std::string_view> first = lines.next();
  const ReturnHeader header = returnHeader(first, "");
  if (!header.refusal.empty() || header.bank != bank) return {};
  std::string padded(*first);
  padded.resize(std::max(padded.size(), header.width), ' ');
  return fileAccount(padded, bank, header.width);
}

}  // namespace lumenar::finance::slips
