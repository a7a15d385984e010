// The walk's bank writing a return (shop_walk_bank.h) from its own book, in
// the layouts of the banks' manuals (tests/finance/slips/data/retorno, read
// by return_layout.h), with each bank's own occurrence codes; and reading
// the shop's report of it to tie the titles each line settled to its slip.
#include <regex>
#include <set>

#include "tests/app/shop_walk_bank.h"
#include "tests/app/shop_walk_engine.h"
#include "tests/finance/slips/return_layout.h"

namespace lumenar::app::walk {
namespace {

using test::BankAccount;
using test::BankBook;
using test::BankNotice;
using test::BankReturnFile;
using test::BankSlip;

// Each bank's codes for what its return tells, from its manual's table of
// occurrences; empty where the layout has none.
struct BankCodes {
  std::string_view bank, layout;  // the return's layout, "CNAB400" / "CNAB240"
  std::string_view notary;        // paid at the notary after a protest
  std::string_view partial, balance;  // paid in part, then the balance
  std::string_view afterWriteOff;     // paid after the bank wrote the slip off
  std::string_view writtenOff, writeOffAsked;  // written off by the bank; as the shop asked
  std::string_view instructionRefused, changeRefused;
  std::string_view refusalReason;     // the reason the bank gives a repeated entry
};

constexpr BankCodes kCodes[] = {
    // 237-bradesco-cnab400-retorno.txt, "Identificação de Ocorrência" (109-110): 02, 03, 06, 09 baixado
    // automaticamente via arquivo, 10 baixado conforme instruções da agência, 14, 15 liquidação em
    // cartório, 17 liquidação após baixa, 19, 27 baixa rejeitada, 32 instrução rejeitada; motivo 63 of 03
    // "entrada para título já cadastrado" (319-328).
    {"237", "CNAB400", "15", "", "", "17", "10", "09", "27", "32", "63"},
    // 341-itau-cnab400.txt, nota 17: 02, 03, 06, 07 liquidação parcial, 08 liquidação em cartório, 09
    // baixa simples, 14, 15 baixas rejeitadas, 16 instruções rejeitadas, 19.
    {"341", "CNAB400", "08", "07", "06", "", "09", "09", "15", "16", ""},
    // 001-bb-cnab400-retorno-convenio7.txt, "Comando" (109-110): 02, 03 comando recusado (motivo 087-088),
    // 05, 06, 07 liquidação por conta/parcial, 08 liquidação por saldo, 09 baixa de título, 10 baixa
    // solicitada, 14, 15 liquidação em cartório, 19.
    {"001", "CNAB400", "15", "07", "08", "", "09", "10", "03", "03", "05"},
    // FEBRABAN 240 as banks 001, 237, 748 and 756 list it (C044): 02, 03, 06, 09 baixa, 14, 17 liquidação
    // após baixa, 19, 26 instrução rejeitada, 30 alteração de dados rejeitada; C047 motivo 09 "nosso
    // número duplicado".
    {"001", "CNAB240", "", "", "", "17", "09", "09", "26", "30", "09"},
    {"237", "CNAB240", "", "", "", "17", "09", "09", "26", "30", "09"},
    {"748", "CNAB240", "", "", "", "17", "09", "09", "26", "30", "09"},
    {"756", "CNAB240", "", "", "", "17", "09", "09", "26", "30", "09"},
    // 033-santander-cnab240-v2.5.txt, nota 40: the same, 17 among them.
    {"033", "CNAB240", "", "", "", "17", "09", "09", "26", "30", "09"},
    // 104-caixa-sigcb-cnab240.txt, C044: no 17.
    {"104", "CNAB240", "", "", "", "", "09", "09", "26", "30", "09"},
    // 341-itau-cnab240.txt, nota 22: 08 liquidação em cartório, 09 baixa simples, 15 and 16.
    {"341", "CNAB240", "08", "", "", "", "09", "09", "15", "16", ""},
};

const BankCodes& codesOf(const std::string& bank, const std::string& layout) {
  for (const BankCodes& c : kCodes)
    if (c.bank == bank && c.layout == layout) return c;
  return kCodes[0];
}

std::string zeros(std::int64_t v, std::size_t width) {
  const std::string s = std::to_string(v);
  return s.size() >= width ? s : std::string(width - s.size(), '0') + s;
}
std::string dayText(Date d, bool fourDigitYear) {
  const std::string dm = zeros(static_cast<unsigned>(d.day()), 2) + zeros(static_cast<unsigned>(d.month()), 2);
  return dm + zeros(static_cast<int>(d.year()) % (fourDigitYear ? 10000 : 100), fourDigitYear ? 4 : 2);
}
std::string orZero(const std::string& s) { return s.empty() ? "0" : s; }

// One line the bank writes: the slip (or a stranger's number), the code, what it paid.
struct Line {
  std::optional<std::size_t> slip;
  std::string number, code, reasons, stranger;
  std::int64_t paidCents = 0;
  Date paidOn{};
  std::string said;
};

// The file's records in the layout of the manual's table, with the account
// in its header and each line's slip.
std::string compose(const std::string& tableName, const BankAccount& account, const std::string& portfolio,
                    const BankBook& book, const std::vector<Line>& lines, std::map<int, std::size_t>& lineSlip,
                    std::map<int, std::string>& strangers) {
  const finance::test::ReturnLayout layout = finance::test::returnLayout(tableName);
  const bool is240 = layout.width == 240;
  std::vector<std::string> records;
  long seq = 0;
  std::map<std::string, std::string> base = {{"agency", orZero(account.agency)},
                                             {"account", orZero(account.account)},
                                             {"companyCode", orZero(account.companyCode)},
                                             {"beneficiary", orZero(account.beneficiary)},
                                             {"portfolio", orZero(portfolio)}};
  const auto add = [&](const std::string& record, std::map<std::string, std::string> values) {
    values.insert(base.begin(), base.end());
    values["seq"] = is240 ? zeros(++seq, 5) : zeros(static_cast<long>(records.size() + 1), 6);
    values["lines"] = zeros(static_cast<long>(records.size() + 1), 6);
    records.push_back(finance::test::returnRecord(layout, record, values));
  };
  add("header", {});
  if (is240) add("lot", {});
  for (const Line& l : lines) {
    std::map<std::string, std::string> v = {{"number", l.number}, {"dv", "0"}, {"movement", l.code},
                                            {"paid", std::to_string(l.paidCents)},
                                            {"net", std::to_string(l.paidCents > 390 ? l.paidCents - 390 : 0)},
                                            {"date", l.paidCents > 0 ? dayText(l.paidOn, is240) : std::string(is240 ? 8 : 6, '0')}};
    if (!l.reasons.empty()) v["reasons"] = l.reasons;
    if (l.slip) {
      const BankSlip& s = book.slips[*l.slip];
      v["control"] = s.control ? std::to_string(s.control) : std::string();
      v["document"] = s.control ? std::to_string(s.control) : std::string();
      v["due"] = dayText(s.due, is240);
      v["value"] = std::to_string(s.value.rescaled(2).raw());
      lineSlip[static_cast<int>(records.size()) + 1] = *l.slip;
    } else if (!l.stranger.empty()) {
      strangers[static_cast<int>(records.size()) + 1] = l.stranger;
    }
    add(is240 ? "T" : "detail", v);
    if (is240) add("U", v);
  }
  if (is240) add("lotTrailer", {});
  add("trailer", {});
  std::string bytes;
  for (const std::string& r : records) bytes += r + "\r\n";
  return bytes;
}

// The layouts the program reads of each bank's returns.
std::vector<std::string> returnLayouts(const std::string& bank) {
  if (bank == "237" || bank == "341" || bank == "001") return {"CNAB400", "CNAB240"};
  return {"CNAB240"};
}

std::string said(const BankSlip& s, const std::string& what) {
  return what + " " + s.number + " (título " + std::to_string(s.control) + ")";
}

// What the bank tells of the account now: the notices it owes and what the payers paid.
std::vector<Line> accountLines(BankBook& book, Rng& rng, const BankAccount& account, const BankCodes& codes,
                               Date today) {
  std::vector<Line> out;
  const auto money = [](std::int64_t cents) { return brMoney(Decimal::fromScaled(cents, 2)); };
  for (auto n = book.notices.begin(); n != book.notices.end();) {
    if (n->account != account) {
      ++n;
      continue;
    }
    Line l;
    l.slip = n->slip;
    l.number = n->number;
    BankSlip* s = n->slip ? &book.slips[*n->slip] : nullptr;
    const bool refuse = rng.chance(25);
    switch (n->kind) {
      case BankNotice::Kind::Confirmed:
        l.code = "02", l.said = "entrada confirmada";
        break;
      case BankNotice::Kind::Refused:
        l.code = "03", l.reasons = std::string(codes.refusalReason), l.said = "entrada recusada (" + n->why + ")";
        break;
      case BankNotice::Kind::WriteOffAsked:
        if (refuse) {
          l.code = std::string(codes.instructionRefused), l.reasons = "01", l.said = "pedido de baixa recusado";
        } else {
          l.code = std::string(codes.writeOffAsked), l.said = "baixado como pedido";
          if (s) s->state = BankSlip::State::WrittenOff;
        }
        break;
      case BankNotice::Kind::DueDateAsked:
        l.code = refuse ? std::string(codes.changeRefused) : "14";
        l.said = refuse ? "novo vencimento recusado" : "vencimento alterado";
        break;
      case BankNotice::Kind::ProtestAsked:
        l.code = refuse ? std::string(codes.instructionRefused) : "19";
        l.said = refuse ? "protesto recusado" : "protesto recebido";
        break;
      case BankNotice::Kind::OtherAsked:
        l.code = std::string(codes.instructionRefused), l.reasons = "01", l.said = "instrução recusada";
        break;
    }
    if (l.code.empty()) l.code = "03";
    if (s) s->history.push_back(l.said);
    l.said += " " + l.number;
    out.push_back(std::move(l));
    n = book.notices.erase(n);
  }
  for (std::size_t i = 0; i < book.slips.size(); ++i) {
    BankSlip& s = book.slips[i];
    if (s.account != account) continue;
    const std::int64_t value = s.value.rescaled(2).raw(), paid = s.paid.rescaled(2).raw();
    Line l;
    l.slip = i;
    l.number = s.number;
    l.paidOn = addDays(today, -rng.below(4));
    if (s.state == BankSlip::State::WrittenOff) {
      // The payer pays a slip the bank wrote off: it credits what it took.
      if (codes.afterWriteOff.empty() || paid > 0 || !rng.chance(10)) continue;
      l.code = std::string(codes.afterWriteOff), l.paidCents = value, l.said = said(s, "pago depois da baixa");
    } else if (paid > 0 && paid < value) {
      if (!rng.chance(70)) continue;
      l.code = codes.balance.empty() ? "06" : std::string(codes.balance), l.paidCents = value - paid;
      l.said = said(s, "saldo de " + money(value - paid));
    } else if (paid == 0) {
      const int roll = rng.below(100);
      if (roll >= 45) {
        if (roll < 50) {  // the bank writes the slip off when its term runs out
          s.state = BankSlip::State::WrittenOff;
          out.push_back({i, s.number, std::string(codes.writtenOff), "", "", 0, {}, said(s, "baixado pelo banco")});
          s.history.push_back("baixado pelo banco");
        }
        continue;
      }
      l.code = "06", l.paidCents = value, l.said = said(s, "pago");
      if (roll < 8) {
        l.paidCents = value + 1 + rng.below(500), l.said = said(s, "pago a mais");
      } else if (roll < 16 && value > 1) {
        l.paidCents = value - 1 - rng.below(static_cast<int>(std::min<std::int64_t>(value - 1, value / 2 + 1)));
        if (!codes.partial.empty()) l.code = std::string(codes.partial);
        l.said = said(s, "pago em parte, " + money(l.paidCents));
      } else if (roll < 22 && !codes.notary.empty()) {
        l.code = std::string(codes.notary), l.said = said(s, "pago no cartório");
      }
    } else {
      continue;
    }
    s.paid += Decimal::fromScaled(l.paidCents, 2);
    s.history.push_back(l.said);
    out.push_back(std::move(l));
  }
  return out;
}

}  // namespace

std::optional<BankReturnFile> bankWritesReturn(BankBook& book, Rng& rng, Date today) {
  // The same file handed over again (mostly after the shop refused it): the bank pays nothing more.
  if (book.lastReturn && rng.chance(book.lastReturnRead ? 12 : 70)) {
    BankReturnFile again = *book.lastReturn;
    again.said = "o mesmo arquivo " + again.name + " de novo";
    return again;
  }
  std::vector<BankAccount> accounts;
  for (const BankSlip& s : book.slips)
    if (std::find(accounts.begin(), accounts.end(), s.account) == accounts.end()) accounts.push_back(s.account);
  for (const BankNotice& n : book.notices)
    if (std::find(accounts.begin(), accounts.end(), n.account) == accounts.end()) accounts.push_back(n.account);
  if (accounts.empty()) return std::nullopt;
  const BankAccount account = rng.pick(accounts);
  const std::vector<std::string> layouts = returnLayouts(account.bank);
  const std::string layout = rng.pick(layouts);
  const BankCodes& codes = codesOf(account.bank, layout);
  std::string portfolio;
  for (const BankSlip& s : book.slips)
    if (s.account == account && !s.portfolio.empty()) portfolio = s.portfolio;

  BankReturnFile file;
  file.bank = account.bank;
  file.layout = layout == "CNAB400" ? "CNAB 400" : "CNAB 240";
  std::vector<Line> lines;
  BankAccount header = account;
  if (rng.chance(10)) {
    // Another account of the bank: another company of the same group, whose
    // slips the same program numbered from the same counters.
    // The part changed is one every return header of the bank carries.
    const auto other = [](std::string& part) { part = std::to_string(std::stoll("0" + part) + 1); };
    other(!header.account.empty()      ? header.account
          : !header.companyCode.empty() ? header.companyCode
          : !header.beneficiary.empty() ? header.beneficiary
                                        : header.agency);
    for (const BankSlip& s : book.slips)
      if (s.account == account && rng.chance(50))
        lines.push_back({std::nullopt, s.number, "06", "", "da conta " + header.text() + ", não da loja",
                         s.value.rescaled(2).raw(), today, "pago na outra conta " + s.number});
    if (lines.empty()) return std::nullopt;
    file.said = "retorno de outra conta (" + header.text() + ")";
  } else {
    lines = accountLines(book, rng, account, codes, today);
    if (lines.empty()) return std::nullopt;
    if (rng.chance(10)) {
      for (const Line& l : lines)
        if (l.paidCents > 0) {
          Line twice = l;
          twice.said = "a mesma linha de novo: " + l.said;
          lines.push_back(std::move(twice));
          break;
        }
    }
    file.said = "retorno " + file.layout + " da conta " + account.text();
  }
  for (const Line& l : lines) {
    file.said += "; " + l.said;
    if (l.slip && l.paidCents > 0 && std::find(file.paid.begin(), file.paid.end(), *l.slip) == file.paid.end())
      file.paid.push_back(*l.slip);
  }
  file.bytes = compose((layout == "CNAB400" ? "CNAB400-" : "CNAB240-") + account.bank, header, portfolio, book, lines,
                       file.lineSlip, file.strangerLines);
  file.name = "CB" + dayText(today, false).substr(0, 4) + zeros(rng.below(1000), 3) + ".RET";
  book.lastReturn = file;
  return file;
}

void bankReadsReport(BankBook& book, const BankReturnFile& file, const std::string& report, bool accepted) {
  book.paidInLastRead.clear();
  book.settledInLastRead.clear();
  book.addedToInLastRead.clear();
  book.readThisStep = true;
  book.lastReturnRead = accepted;
  if (!accepted) return;
  book.paidInLastRead = file.paid;
  for (const auto& [line, slip] : file.lineSlip) book.slips[slip].told = true;
  static const std::regex settled(R"(Linha (\d+): .*?título (\d+) baixado em[^(\r\n]*(\((?:[^)\r\n]*?no título (\d+))?)?)");
  for (std::sregex_iterator m(report.begin(), report.end(), settled), end; m != end; ++m) {
    const int line = std::stoi((*m)[1]);
    std::vector<std::int64_t> titles = {std::stoll((*m)[2])};
    if ((*m)[4].matched) titles.push_back(std::stoll((*m)[4]));
    if (const auto slip = file.lineSlip.find(line); slip != file.lineSlip.end()) {
      for (std::int64_t t : titles) book.titleSlip[t] = slip->second;
      book.settledInLastRead.push_back(titles.front());
      if (titles.size() > 1) book.addedToInLastRead.push_back(titles.front());
    } else {
      const auto stranger = file.strangerLines.find(line);
      const std::string why = "a linha " + std::to_string(line) + " do retorno " + file.name + ", " +
                              (stranger == file.strangerLines.end() ? "que não é de boleto da loja" : stranger->second);
      for (std::int64_t t : titles) book.settledByStrangers[t] = why;
    }
  }
}

void surplusesUndone(Clerk& c) {
  static const std::regex gone(R"(título (\d+) \(([\d.,]+)\), da diferença que o banco pagou a mais)");
  for (const std::string& m : c.told())
    for (std::sregex_iterator g(m.begin(), m.end(), gone), end; g != end; ++g) {
      const std::int64_t title = std::stoll((*g)[1]);
      c.deletes('R', title);
      // The sale the surplus was booked to, whatever the title's sale is now.
      const auto booked = c.book().bankRecord.surplusSale.find(title);
      const bool counted = booked != c.book().bankRecord.surplusSale.end();
      if (const std::optional<Decimal> v = Decimal::parse((*g)[2].str()); v && counted)
        c.bankSurplus(booked->second, -*v);
      c.did("a diferença " + (*g)[1].str() + " (" + (*g)[2].str() + ") saiu com a baixa");
    }
}

}  // namespace lumenar::app::walk
