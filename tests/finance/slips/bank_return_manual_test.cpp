// Return files laid out by each bank's own manual (the tables in
// data/retorno cite the manual and section) settle the bank's payments and
// list the rest with the bank's words, read the same with their trailing
// blanks stripped, LF endings, lines padded with blanks, a byte-order mark, CR
// line ends, no final line end or a stray byte at a line's end; a file whose data positions are not there is refused or its line said
// unusable, naming why.
#include <gtest/gtest.h>

#include "finance/slips/bank_return.h"
#include "finance/slips/free_field.h"
#include "tests/finance/slips/return_layout.h"

namespace lumenar::finance::test {
namespace {

using Kind = slips::ReturnLine::Kind;

struct Event {
  int title;  // 57, 58 or 59
  const char* movement;
  Kind kind;
  const char* meaning;  // the bank's words for the movement
};

struct BankCase {
  const char* layout;  // data/retorno/<layout>.txt
  slips::SlipAccount account;
  const char* stored[3];  // the numbers titles 57, 58 and 59 keep
  std::vector<Event> events;
};

// Each bank's paying movements and a movement the bank uses in its own sense,
// from the code list of the manual its table cites.
const std::vector<BankCase>& cases() {
  static const std::vector<BankCase> kCases = {
      {"CNAB240-001",
       {"001", "1234-5", "12345-6", "1234567", "17"},
       {"57", "58", "59"},
       {{57, "06", Kind::Paid, "Liquidação"},
        {58, "02", Kind::NotPaid, "Entrada Confirmada"},
        {59, "17", Kind::Paid, "Liquidação Após Baixa ou Liquidação Título Não Registrado"},
        {58, "09", Kind::NotPaid, "Baixa"}}},
      {"CNAB240-033",
       {"033", "1234", "12345678", "0282033", "101"},
       {"57", "104", "59"},
       {{57, "06", Kind::Paid, "Liquidação"},
        {58, "02", Kind::NotPaid, "Entrada confirmada"},
        {59, "17", Kind::Paid, "Liquidação após baixa ou liquidação título não registrado"},
        {58, "32", Kind::NotPaid, "Código de IOF inválido"}}},
      {"CNAB240-104",
       {"104", "1234", "", "005507", "14"},
       {"57", "58", "19"},
       {{57, "06", Kind::Paid, "Liquidação"},
        {58, "02", Kind::NotPaid, "Entrada Confirmada"},
        {59, "06", Kind::Paid, "Liquidação"},
        {58, "44", Kind::NotPaid, "Estorno de Baixa / Liquidação"},
        {58, "46", Kind::NotPaid, "Liquidação On-line"}}},
      {"CNAB240-237",
       {"237", "1234", "12345-6", "", "09"},
       {"57", "58", "1"},
       {{57, "06", Kind::Paid, "Liquidação"},
        {58, "02", Kind::NotPaid, "Entrada Confirmada"},
        {59, "17", Kind::Paid, "Liquidação Após Baixa ou Liquidação Título Não Registrado"}}},
      {"CNAB240-341",
       {"341", "0057", "12345-7", "", "110"},
       {"57", "58", "12345678"},
       {{57, "06", Kind::Paid, "Liquidação normal"},
        {58, "02", Kind::NotPaid, "Entrada confirmada"},
        {59, "08", Kind::Paid, "Liquidação em cartório"},
        {58, "17", Kind::NotPaid, "Alteração/exclusão de dados rejeitada"}}},
      {"CNAB240-748",
       {"748", "0165", "", "02.12345", "1"},
       {"26200057", "26200058", "26200059"},
       {{57, "06", Kind::Paid, "Liquidação"},
        {58, "02", Kind::NotPaid, "Entrada confirmada"},
        {59, "17", Kind::Paid, "Liquidação após baixa ou liquidação título não registrado"},
        {58, "36", Kind::NotPaid, "Baixa rejeitada"}}},
      {"CNAB240-756",
       {"756", "0001", "", "1-9", "1/01"},
       {"57", "58", "21"},
       {{57, "06", Kind::Paid, "Liquidação"},
        {58, "02", Kind::NotPaid, "Entrada Confirmada"},
        {59, "17", Kind::Paid, "Liquidação Após Baixa ou Liquidação Título Não Registrado"},
        {58, "60", Kind::NotPaid, "Confirmação do Pedido de Dispensa de Juros de Mora"}}},
      {"CNAB400-237",
       {"237", "1234", "12345-6", "", "09"},
       {"57", "58", "1"},
       {{57, "06", Kind::Paid, "Liquidação normal"},
        {58, "02", Kind::NotPaid, "Entrada Confirmada"},
        {59, "15", Kind::Paid, "Liquidação em Cartório"},
        {58, "28", Kind::NotPaid, "Débito de tarifas/custas"}}},
      {"CNAB400-341",
       {"341", "0057", "12345-7", "", "110"},
       {"57", "58", "12345678"},
       {{57, "06", Kind::Paid, "Liquidação normal"},
        {58, "02", Kind::NotPaid, "Entrada confirmada"},
        {59, "08", Kind::Paid, "Liquidação em cartório"},
        {58, "17", Kind::NotPaid, "Alteração/exclusão de dados rejeitados"}}},
      {"CNAB400-001",
       {"001", "1234-5", "12345-6", "1234567", "17"},
       {"57", "58", "59"},
       {{57, "06", Kind::Paid, "Liquidação Normal"},
        {58, "02", Kind::NotPaid, "Confirmação de Entrada de Título"},
        {59, "05", Kind::Paid, "Liquidado sem registro"},
        {58, "09", Kind::NotPaid, "Baixa de Título"}}},
  };
  return kCases;
}

struct Built {
  ReturnFile file;
  std::vector<slips::ReturnTitle> listed;  // titles 57, 58, 59 by their number as the slip gives it
};

// The file of a case, each event paying 105,00, 115,00, ... in turn when it pays.
Built build(const BankCase& c) {
  Built b;
  std::map<int, slips::FreeField> numbers;
  for (int i = 0; i < 3; ++i) {
    numbers[57 + i] = slips::freeField(c.account, c.stored[i]);
    if (!numbers[57 + i].ok()) throw std::runtime_error(numbers[57 + i].refusal);
    b.listed.push_back({57 + i, numbers[57 + i].nossoNumero});
  }
  std::vector<ReturnEvent> events;
  long cents = 10500;
  for (const Event& e : c.events) {
    const slips::FreeField& n = numbers[e.title];
    events.push_back({n.nossoNumero, n.nossoNumeroDigit, e.movement, e.kind == Kind::Paid ? cents : 0});
    cents += 1000;
  }
  b.file = returnFileByManual(c.layout, events);
  return b;
}

void expectRead(const slips::ReturnReading& r, const BankCase& c, const Built& b) {
  ASSERT_EQ(r.refusal, "");
  EXPECT_EQ(r.layout, c.layout[4] == '2' ? "CNAB 240" : "CNAB 400");
  ASSERT_EQ(r.details.size(), c.events.size());
  long cents = 10500;
  for (std::size_t i = 0; i < c.events.size(); ++i) {
    const Event& e = c.events[i];
    const slips::ReturnLine& l = r.details[i];
    SCOPED_TRACE(std::string("movement ") + e.movement);
    EXPECT_EQ(l.line, b.file.detailLines[i]);
    EXPECT_EQ(l.kind, e.kind) << l.reason;
    EXPECT_EQ(l.title, e.title);
    EXPECT_EQ(l.occurrence, e.movement);
    EXPECT_EQ(l.meaning, e.meaning);
    if (e.kind == Kind::Paid) {
      EXPECT_EQ(l.date, makeDate(2026, 3, 10));
      EXPECT_EQ(l.paid, Decimal::fromScaled(cents, 2));
    }
    cents += 1000;
  }
}

TEST(BankReturnByManual, EachBanksReturnSettlesItsPaymentsAndListsTheRest) {
  for (const BankCase& c : cases()) {
    SCOPED_TRACE(c.layout);
    const Built b = build(c);
    const std::string bank = c.account.bank;
    std::string noFinalEnd = b.file.bytes;
    noFinalEnd.resize(noFinalEnd.size() - 2);
    std::string strippedNoFinalEnd = strippedWithLf(b.file.bytes);
    strippedNoFinalEnd.pop_back();
    std::string strayByte = b.file.bytes;  // a stray "." after the first detail, before its CR LF
    const std::size_t width = c.layout[4] == '2' ? 240 : 400;
    strayByte.insert(static_cast<std::size_t>(b.file.detailLines[0]) * (width + 2) - 2, ".");
    std::vector<std::pair<std::string, std::string>> variants = deliveredAsBanksDo(b.file.bytes);
    variants.insert(variants.end(), {
                                        {"no final line end", noFinalEnd},
                                        {"stripped, no final line end", strippedNoFinalEnd},
                                        {"a stray byte at a line's end", strayByte},
                                        {"a record of blanks after the trailer",
                                         b.file.bytes + std::string(width, ' ') + "\r\n"},
                                    });
    for (const auto& [name, bytes] : variants) {
      SCOPED_TRACE(name);
      expectRead(slips::readReturnFile(bytes, bank, b.listed), c, b);
    }
    // CNAB 400 records end with their sequence number; CNAB 240 ones in blanks a portal strips.
    const std::size_t lines = b.file.bytes.size() / (width + 2);
    if (width == 240) {
      EXPECT_LT(strippedWithLf(b.file.bytes).size(), b.file.bytes.size() - lines)
          << "the layout leaves blanks to strip";
    }
  }
}

TEST(BankReturnByManual, AFileWhoseDataPositionsAreNotThereSettlesNothing) {
  const BankCase& santander = cases()[1];
  const Built b = build(santander);
  const std::vector<slips::ReturnTitle>& listed = b.listed;
  // Another bank's file, another layout, junk: refused whole, naming why.
  EXPECT_EQ(slips::readReturnFile(b.file.bytes, "104", listed).refusal,
            "O arquivo retorno escolhido é do banco 033: escolha esse banco para lê-lo.");
  std::string santander400 = build(cases()[7]).file.bytes;  // Bradesco's CNAB 400, its header naming 033
  santander400.replace(76, 3, "033");
  EXPECT_EQ(
      slips::readReturnFile(santander400, "033", listed).refusal,
      "O retorno CNAB 400 do banco 033 não está disponível nesta versão; o banco 033 é lido no leiaute CNAB 240.");
  EXPECT_EQ(slips::readReturnFile("Prezado cliente,\nsegue o arquivo.\n", "033", listed).refusal,
            "O arquivo escolhido não é um arquivo retorno CNAB 400 nem CNAB 240: a primeira linha (\"Prezado "
            "cliente,\", 16 posições) não é o cabeçalho de um retorno: o arquivo não foi lido e nenhum título foi "
            "baixado.");
  std::string junk = b.file.bytes.substr(0, 2 * 242);  // the headers, then lines longer than any record
  for (int i = 0; i < 21; ++i) junk.append(300, 'x').append("\n");
  EXPECT_EQ(slips::readReturnFile(junk, "033", listed).refusal,
            "O arquivo não é um arquivo retorno de 240 caracteres por linha: 21 linhas têm outro tamanho (linhas 3, 4, "
            "5, 6, 7 e mais 16). Nada foi baixado.");
  // Text lines after the headers: each said unusable.
  const slips::ReturnReading text = slips::readReturnFile(
      b.file.bytes.substr(0, 2 * 242) + "Nome;Valor;Vencimento\nFulano de Tal;105,00;10/03/2026\n", "033", listed);
  ASSERT_EQ(text.details.size(), 2u);
  for (const slips::ReturnLine& l : text.details)
    EXPECT_EQ(l.reason, "sem o banco (posições 1-3) e o tipo de registro (posição 8) do leiaute CNAB 240");

  // A payment's U cut before its date, a T cut before its movement, a line two bytes too long.
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < b.file.bytes.size(); at += 242) lines.push_back(b.file.bytes.substr(at, 240));
  lines[3].resize(100);  // U of the first payment: the date of 138-145 is gone
  lines[6].resize(15);   // T of the second: the movement of 16-17 is gone
  lines[8] += "..";      // T of the third
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\n";
  const slips::ReturnReading r = slips::readReturnFile(bytes, "033", listed);
  ASSERT_EQ(r.refusal, "");
  ASSERT_EQ(r.details.size(), 4u);
  EXPECT_EQ(r.details[0].kind, Kind::Unusable);
  EXPECT_EQ(r.details[0].reason, "data do pagamento em branco (posições 138-145)");
  EXPECT_EQ(r.details[1].kind, Kind::NotPaid);
  EXPECT_EQ(r.details[2].reason, "tamanho 15, esperado 240");
  EXPECT_EQ(r.details[3].reason, "tamanho 242, esperado 240");
  for (const slips::ReturnLine& l : r.details) EXPECT_NE(l.kind, Kind::Paid) << l.line;
}

}  // namespace
}  // namespace lumenar::finance::test
