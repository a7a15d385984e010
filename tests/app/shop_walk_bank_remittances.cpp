// The walk's bank reading a remittance (shop_walk_bank.h): each file's
// records checked as the bank's manual lays them out (widths, sequence
// numbers, the trailers' counts and sums), its account taken from the
// header, each slip's entry registered and each instruction noted for the
// next return. The positions are the banks' manuals', read from the manuals
// in ../shared/bank-manuals, never from the program's writer tables.
#include <fstream>
#include <iterator>
#include <span>

#include "tests/app/shop_walk_bank.h"

namespace lumenar::app::walk {
namespace {

using test::BankAccount;
using test::BankBook;
using test::BankNotice;
using test::BankSlip;

struct Span {
  int from = 0, to = 0;  // positions from 1; 0: the layout has no such field
  bool some() const { return from > 0; }
};

// Where each bank's remittance puts what the bank registers: the account's
// parts in the file's header (CNAB 240: also segment P where the header
// has none), and in each slip's record (CNAB 400: type 1; CNAB 240: segment
// P) the movement, the nosso número and its digit, the portfolio, the
// company's identification, the document, the due date, the value and who
// numbers and issues the slip (`bankIssues` is the value saying the bank).
struct RemittanceFields {
  std::string_view bank, layout;
  Span agency, account, companyCode, beneficiary, headerPortfolio;
  Span movement, number, digit, portfolio, control, document, due, value, issuer;
  char bankIssues = 0;
  Span pAgency = {}, pAccount = {};
  bool lotTotals = false;  // the lot's trailer counts the slips and sums their values (C070, C071)
  // Instruction codes that ask the slip written off, besides "02".
  std::string_view writeOffs = "";
};

constexpr RemittanceFields kLayouts[] = {
    // 237-bradesco-cnab400-cobranca.txt, "Registro Header Label" (p. 9): 027-046 Código da Empresa;
    // "Registro de Transação - Tipo 1" (p. 10-11, obs. p. 17-20): 022-024 carteira, 038-062 Nº Controle do
    // Participante, 071-081 nosso número and 082 its digit, 093 "1 = Banco emite", 109-110 ocorrência
    // (18: sustar protesto e baixar título), 111-120 Nº do Documento, 121-126 vencimento, 127-139 valor.
    {"237", "CNAB400", {}, {}, {27, 46}, {}, {}, {109, 110}, {71, 81}, {82, 82}, {22, 24}, {38, 62}, {111, 120},
     {121, 126}, {127, 139}, {93, 93}, '1', {}, {}, false, "18"},
    // 341-itau-cnab400.txt, 3.1 Arquivo Remessa: header (p. 7) 027-030 agência, 033-037 conta; detalhe (p. 8)
    // 038-062 uso da empresa (nota 2), 063-070 nosso número (nota 3), 084-086 carteira (nota 5), 109-110
    // ocorrência (nota 6; 34: baixa por pagamento direto), 111-120 nº do documento, 121-126 vencimento,
    // 127-139 valor.
    {"341", "CNAB400", {27, 30}, {33, 37}, {}, {}, {}, {109, 110}, {63, 70}, {}, {84, 86}, {38, 62}, {111, 120},
     {121, 126}, {127, 139}, {}, 0, {}, {}, false, "34"},
    // 001-bb-cnab240.txt, Header de Arquivo (p. 5): 033-041 convênio, 046-047 carteira, 053-057 agência,
    // 059-070 conta; Segmento P (p. 8-10): 016-017 movimento, 038-057 nosso número (convênio and number,
    // 13.3P c), 061 "1 = Banco Emite" (17.3P), 063-077 nº do documento, 078-085 vencimento, 086-100 valor,
    // 196-220 uso da empresa.
    {"001", "FEBRABAN240", {53, 57}, {59, 70}, {}, {33, 41}, {46, 47}, {16, 17}, {38, 57}, {}, {}, {196, 220},
     {63, 77}, {78, 85}, {86, 100}, {61, 61}, '1', {}, {}, false},
    // 033-santander-cnab240-v2.5.txt, Header do Arquivo (p. 2): 033-047 código de transmissão (nota 3);
    // Segmento P (p. 3): 018-021 agência, 023-031 conta, 045-056 nosso número and 057 its digit (nota 15),
    // 063-077 seu número (nota 16), 078-085 vencimento, 086-100 valor, 196-220 uso do beneficiário.
    {"033", "FEBRABAN240", {}, {}, {33, 47}, {}, {}, {16, 17}, {45, 56}, {57, 57}, {}, {196, 220}, {63, 77},
     {78, 85}, {86, 100}, {}, 0, {18, 21}, {23, 31}, false},
    // 104-caixa-sigcb-cnab240.txt, 3.5.1 Header de Arquivo (p. 18): 053-057 agência, 059-064 código do
    // beneficiário; 3.5.3 Segmento P (p. 20-21): 041-057 modalidade and nosso número (G069), 061 "1 = Banco
    // Emite" (C009), 063-073 nº do documento (C011), 078-085, 086-100, 196-220 (G072); 3.5 Trailer de Lote
    // (p. 41): C070 and C071. Movement 10 (sustar protesto e baixar) writes off.
    {"104", "FEBRABAN240", {53, 57}, {}, {}, {59, 64}, {}, {16, 17}, {41, 57}, {}, {}, {196, 220}, {63, 73},
     {78, 85}, {86, 100}, {61, 61}, '1', {}, {}, true, "10"},
    // 237-bradesco-cnab240.txt, Header de Arquivo (p. 8): 033-052 convênio (the company's code), 053-057
    // agência, 059-070 conta; Segmento P (p. 13): 038-040 carteira, 046-056 nosso número, 057 its digit
    // (13.3P G069), 061 emissão (17.3P C009), 063-077, 078-085, 086-100, 196-220; Trailer de Lote (p. 21).
    {"237", "FEBRABAN240", {53, 57}, {59, 70}, {33, 52}, {}, {}, {16, 17}, {46, 56}, {57, 57}, {38, 40},
     {196, 220}, {63, 77}, {78, 85}, {86, 100}, {61, 61}, '1', {}, {}, true, "10"},
    // 341-itau-cnab240.txt, 3.1 Arquivo Remessa: header (p. 6) 054-057 agência, 066-070 conta; Segmento P
    // (p. 8) 038-040 carteira (nota 5), 041-048 nosso número and 049 its DAC (nota 6), 063-072 seu número
    // (nota 7), 078-085, 086-100 (nota 9), 196-220 (nota 17); Trailer de Lote (p. 14, nota 24).
    {"341", "FEBRABAN240", {54, 57}, {66, 70}, {}, {}, {}, {16, 17}, {41, 48}, {49, 49}, {38, 40}, {196, 220},
     {63, 72}, {78, 85}, {86, 100}, {}, 0, {}, {}, true},
    // 748-sicredi-cnab240.txt, 8.1 header de arquivo (p. 32-33): 053-057 agência, 059-070 conta; 8.3
    // Segmento P (p. 37-44): 038-045 nosso número and 046 its digit (13.3P), 061 emissão (17.3P), 063-072
    // seu número (19.3P), 078-085, 086-100, 196-220 (35.3P); 8.12 trailer de lote (p. 67).
    {"748", "FEBRABAN240", {53, 57}, {59, 70}, {}, {}, {}, {16, 17}, {38, 45}, {46, 46}, {}, {196, 220}, {63, 72},
     {78, 85}, {86, 100}, {61, 61}, '1', {}, {}, true, "10"},
    // 756-sicoob-layouts-troca-informacoes.txt, 05.Remessa - Opção CNAB240: Header do Arquivo 08.0 (053-057)
    // prefixo da cooperativa, 10.0 (059-070) conta; Segmento P 13.3P (038-047) nosso número with its digit,
    // 17.3P (061) emissão, 19.3P (063-077), 20.3P (078-085), 21.3P (086-100), 35.3P (196-220); Trailler do
    // Lote 05.5-08.5.
    {"756", "FEBRABAN240", {53, 57}, {59, 70}, {}, {}, {}, {16, 17}, {38, 46}, {47, 47}, {}, {196, 220}, {63, 77},
     {78, 85}, {86, 100}, {61, 61}, '1', {}, {}, true},
};

std::string cut(const std::string& r, Span s) {
  return s.some() && static_cast<std::size_t>(s.to) <= r.size() ? r.substr(static_cast<std::size_t>(s.from - 1),
                                                                        static_cast<std::size_t>(s.to - s.from + 1))
                                                                 : std::string();
}

std::string digitsOnly(const std::string& text) {
  std::string d;
  for (char c : text)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// A number's digits without the zeros before them; empty for zeros or blanks.
std::string numberOf(const std::string& text) {
  const std::string d = digitsOnly(text);
  const std::size_t first = d.find_first_not_of('0');
  return first == std::string::npos ? std::string() : d.substr(first);
}

std::string trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::optional<Date> dateOf(const std::string& text) {
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  if (digitsOnly(text) != text) return std::nullopt;
  const int y = std::stoi(text.substr(4)) + (text.size() == 6 ? 2000 : 0);
  const Date d = makeDate(y, static_cast<unsigned>(std::stoi(text.substr(2, 2))),
                          static_cast<unsigned>(std::stoi(text.substr(0, 2))));
  return d.ok() ? std::optional<Date>(d) : std::nullopt;
}

// The file's records, each checked to be `width` characters ended by CR LF.
std::vector<std::string> records(const std::string& name, const std::string& bytes, std::size_t width,
                                 std::vector<std::string>& problems) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.compare(at, std::string::npos, "\x1a") == 0) break;  // Bradesco's end-of-file mark
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      problems.push_back("remessa " + name + ", registro " + std::to_string(out.size() + 1) +
                         ": sem o fim de linha CR LF");
      break;
    }
    out.push_back(bytes.substr(at, end - at));
    if (out.back().size() != width)
      problems.push_back("remessa " + name + ", registro " + std::to_string(out.size()) + ": " +
                         std::to_string(out.back().size()) + " posições, o leiaute tem " + std::to_string(width));
    at = end + 2;
  }
  return out;
}

const RemittanceFields* layoutOf(std::string_view bank, std::string_view layout) {
  for (const RemittanceFields& f : kLayouts)
    if (f.bank == bank && f.layout == layout) return &f;
  return nullptr;
}

struct Entry {
  int record = 0;
  std::string movement, number, portfolio, control, document;
  std::optional<Date> due;
  Decimal value;
  bool bankIssues = false;
};

struct Read {
  const RemittanceFields* fields = nullptr;
  BankAccount account;
  std::string portfolio;
  std::vector<Entry> entries;
};

Entry entryOf(const RemittanceFields& f, const std::string& r, int record) {
  Entry e;
  e.record = record;
  e.movement = cut(r, f.movement);
  e.number = numberOf(cut(r, f.number));
  e.portfolio = numberOf(cut(r, f.portfolio));
  e.control = trimmed(cut(r, f.control));
  e.document = trimmed(cut(r, f.document));
  e.due = dateOf(cut(r, f.due));
  const std::string v = cut(r, f.value);
  e.value = Decimal::fromScaled(digitsOnly(v) == v && !v.empty() ? std::stoll(v) : 0, 2);
  e.bankIssues = f.issuer.some() && cut(r, f.issuer) == std::string(1, f.bankIssues);
  return e;
}

// CNAB 400: a header (type 0 naming the bank), details of type 1 (Itaú's
// fine of type 2 beside them), a trailer (type 9); every record numbered
// from 1 in 395-400.
Read read400(const std::string& name, const std::vector<std::string>& rs, std::vector<std::string>& problems) {
  Read out;
  if (rs.front().size() != 400) return out;
  const std::string bank = rs.front().size() >= 79 ? rs.front().substr(76, 3) : "";
  out.fields = layoutOf(bank, "CNAB400");
  if (!out.fields || rs.front().compare(0, 9, "01REMESSA") != 0) {
    problems.push_back("remessa " + name + ": o cabeçalho não é de uma remessa CNAB 400 de um banco conhecido");
    return {};
  }
  const RemittanceFields& f = *out.fields;
  out.account = {bank, numberOf(cut(rs.front(), f.agency)), numberOf(cut(rs.front(), f.account)),
                 numberOf(cut(rs.front(), f.companyCode)), numberOf(cut(rs.front(), f.beneficiary))};
  for (std::size_t i = 0; i < rs.size(); ++i) {
    const std::string& r = rs[i];
    if (r.size() != 400) continue;
    if (std::stoul("0" + digitsOnly(r.substr(394, 6))) != i + 1)
      problems.push_back("remessa " + name + ", registro " + std::to_string(i + 1) + ": sequência \"" +
                         r.substr(394, 6) + "\" nas posições 395-400");
    const char type = r[0];
    if (i == 0) continue;
    if (i + 1 == rs.size()) {
      if (type != '9') problems.push_back("remessa " + name + ": o último registro não é o trailer (tipo 9)");
      continue;
    }
    if (type == '1')
      out.entries.push_back(entryOf(f, r, static_cast<int>(i + 1)));
    else if (!(type == '2' && bank == "341"))
      problems.push_back("remessa " + name + ", registro " + std::to_string(i + 1) + ": tipo \"" +
                         std::string(1, type) + "\"");
  }
  return out;
}

// CNAB 240: the file's header (0), one lot (1, its segments 3 numbered from
// 1, 5), the file's trailer (9) counting the lots and the records.
Read read240(const std::string& name, const std::vector<std::string>& rs, std::vector<std::string>& problems) {
  Read out;
  if (rs.front().size() != 240) return out;
  const std::string bank = rs.front().substr(0, 3);
  out.fields = layoutOf(bank, "FEBRABAN240");
  if (!out.fields || rs.front()[7] != '0') {
    problems.push_back("remessa " + name + ": o cabeçalho não é de uma remessa CNAB 240 de um banco conhecido");
    return {};
  }
  const RemittanceFields& f = *out.fields;
  out.account = {bank, numberOf(cut(rs.front(), f.agency)), numberOf(cut(rs.front(), f.account)),
                 numberOf(cut(rs.front(), f.companyCode)), numberOf(cut(rs.front(), f.beneficiary))};
  out.portfolio = numberOf(cut(rs.front(), f.headerPortfolio));
  const auto problem = [&](std::size_t i, const std::string& what) {
    problems.push_back("remessa " + name + ", registro " + std::to_string(i + 1) + ": " + what);
  };
  std::size_t lotStart = 0, lots = 0, inLot = 0, titles = 0;
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < rs.size(); ++i) {
    const std::string& r = rs[i];
    if (r.size() != 240) continue;
    if (r.substr(0, 3) != bank) problem(i, "banco \"" + r.substr(0, 3) + "\"");
    const char type = r[7];
    if (type == '1') {
      lotStart = i, inLot = 0, titles = 0, sum = 0, ++lots;
    } else if (type == '3') {
      if (std::stoul("0" + digitsOnly(r.substr(8, 5))) != ++inLot) problem(i, "sequência \"" + r.substr(8, 5) + "\"");
      if (r[13] != 'P') continue;
      if (out.account.agency.empty() && f.pAgency.some()) {
        out.account.agency = numberOf(cut(r, f.pAgency));
        out.account.account = numberOf(cut(r, f.pAccount));
      }
      Entry e = entryOf(f, r, static_cast<int>(i + 1));
      ++titles;
      sum += e.value.rescaled(2).raw();
      out.entries.push_back(std::move(e));
    } else if (type == '5') {
      if (std::stoul("0" + digitsOnly(r.substr(17, 6))) != i - lotStart + 1)
        problem(i, "o trailer do lote conta " + r.substr(17, 6) + " registros, o lote tem " +
                       std::to_string(i - lotStart + 1));
      if (f.lotTotals && (std::stoul("0" + digitsOnly(r.substr(23, 6))) != titles ||
                          std::stoll("0" + digitsOnly(r.substr(29, 17))) != sum))
        problem(i, "o trailer do lote soma " + r.substr(23, 6) + " títulos de " + r.substr(29, 17) + ", o lote tem " +
                       std::to_string(titles) + " de " + std::to_string(sum));
    } else if (type == '9') {
      if (std::stoul("0" + digitsOnly(r.substr(17, 6))) != lots ||
          std::stoul("0" + digitsOnly(r.substr(23, 6))) != rs.size())
        problem(i, "o trailer do arquivo conta " + r.substr(17, 6) + " lotes e " + r.substr(23, 6) +
                       " registros, o arquivo tem " + std::to_string(lots) + " e " + std::to_string(rs.size()));
    } else if (type != '0' || i != 0) {
      problem(i, "tipo de registro \"" + std::string(1, type) + "\"");
    }
  }
  if (rs.back().size() == 240 && rs.back()[7] != '9') problems.push_back("remessa " + name + ": sem o trailer do arquivo");
  return out;
}

// The entries and instructions of the file, in the bank's book.
void registerRead(BankBook& book, const std::string& name, const Read& read, std::vector<std::string>& problems) {
  const RemittanceFields& f = *read.fields;
  for (const Entry& e : read.entries) {
    const std::string where = "remessa " + name + ", registro " + std::to_string(e.record);
    if (!e.due || !(e.value > Decimal())) {
      problems.push_back(where + ": vencimento ou valor que o banco não lê");
      continue;
    }
    BankSlip* held = e.number.empty() ? nullptr : book.slip(read.account, e.number);
    const std::size_t heldAt = held ? static_cast<std::size_t>(held - book.slips.data()) : 0;
    if (e.movement != "01") {
      BankNotice n{BankNotice::Kind::OtherAsked, {}, read.account, e.number, {}};
      if (!held || held->state != BankSlip::State::Registered) {
        n.why = "instrução para um título que o banco não tem registrado";
      } else {
        n.slip = heldAt;
        const bool writeOff = e.movement == "02" || f.writeOffs.find(e.movement) != std::string_view::npos;
        n.kind = writeOff ? BankNotice::Kind::WriteOffAsked
                 : e.movement == "06" ? BankNotice::Kind::DueDateAsked
                 : e.movement == "09" ? BankNotice::Kind::ProtestAsked
                                      : BankNotice::Kind::OtherAsked;
        if (n.kind == BankNotice::Kind::DueDateAsked) held->due = *e.due;
        held->history.push_back("instrução " + e.movement + " na " + where);
      }
      book.notices.push_back(std::move(n));
      continue;
    }
    std::string number = e.number;
    if (number.empty() && e.bankIssues) {
      // The bank numbers the account's slips from 121 on.
      std::int64_t& last = book.numbered.try_emplace(read.account, 120).first->second;
      number = std::to_string(++last);
    }
    if (number.empty()) {
      book.notices.push_back({BankNotice::Kind::Refused, {}, read.account, e.number, "nosso número em branco"});
      continue;
    }
    if (held && held->state == BankSlip::State::Registered) {
      book.notices.push_back({BankNotice::Kind::Refused, {}, read.account, number, "nosso número já registrado"});
      held->history.push_back("entrada repetida na " + where + ", recusada");
      continue;
    }
    BankSlip s;
    s.account = read.account;
    s.layout = std::string(f.layout);
    s.portfolio = e.portfolio.empty() ? read.portfolio : e.portfolio;
    s.number = number;
    s.bankNumbered = e.number.empty();
    s.control = e.control.empty() || digitsOnly(e.control) != e.control ? 0 : std::stoll(e.control);
    s.due = *e.due;
    s.value = e.value;
    s.file = name;
    s.history.push_back("registrado pela " + where);
    book.slips.push_back(std::move(s));
    book.notices.push_back({BankNotice::Kind::Confirmed, book.slips.size() - 1, read.account, number, {}});
  }
}

}  // namespace

void bankReadsRemittances(BankBook& book, const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string n = e.path().filename().string();
    if (e.is_regular_file() && n.size() > 4 && n.front() != '.' && n.substr(n.size() - 4) == ".REM")
      files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& p : files) {
    std::ifstream in(p, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = p.filename().string();
    if (const auto read = book.remittancesRead.find(name); read != book.remittancesRead.end() && read->second == bytes)
      continue;
    book.remittancesRead[name] = bytes;
    std::vector<std::string> problems;
    const bool is240 = bytes.size() > 243 && bytes.compare(240, 2, "\r\n") == 0;
    const std::vector<std::string> rs = records(name, bytes, is240 ? 240 : 400, problems);
    if (!rs.empty()) {
      const Read read = is240 ? read240(name, rs, problems) : read400(name, rs, problems);
      if (read.fields) registerRead(book, name, read, problems);
    }
    for (std::string& p2 : problems) book.remittanceProblems.push_back(std::move(p2));
  }
}

}  // namespace lumenar::app::walk
