// What the portfolio chose for its titles is what the bank reads: the kind
// of protest ("Tipos de Protesto") in the bank's own code, a write-off term
// the bank accepts beside every protest term, slips the bank numbers and
// issues ("Config. 4" = 1). Each file is written through "Remessa" and read at
// the positions of the bank's own manual; the tables below are written from
// the manuals (cited beside each), never from the writer's. What a layout
// cannot carry is refused naming the bank and its manual, before anything is
// numbered; the printed slip says the protest the bank will run.
#include <filesystem>
#include <map>

#include "finance/receivables/slip_issue.h"
#include "finance/receivables/slip_mail.h"
#include "platform/report/export.h"
#include "tests/finance/receivables/remittance_fixture.h"
#include "tests/support/gui_app.h"

namespace lumenar::finance::test {
namespace {

std::string trimmedField(const std::string& record, int from, int to) {
  const std::string f = field(record, from, to);
  return f.substr(0, f.find_last_not_of(' ') + 1);
}

class CollectionTermsTest : public RemittanceTest {
 protected:
  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }
  void SetUp() override {
    RemittanceTest::SetUp();
    open();
  }
  // A fresh start for title 57 in the layout's portfolio, then "Remessa";
  // the one box it shows.
  std::string sendTitle57(const std::string& layout, std::int64_t days, const std::string& kind,
                          const std::string& more = "") {
    fs::remove_all(mapPath(kRemittanceFolder));
    exec("update contarec set nossonumero=null, arqrem=null, numrem=null, dtboleto=null");
    exec("delete from remessaarq");
    usePortfolio(layout, days, kind);
    if (!more.empty()) exec("update carteira set " + more);
    mark({57});
    dialogs.expectMessage();
    frm->pgfiltro.setActivePage(&frm->tsboletos);
    frm->btnremessa.userClick();
    dialogs.verifyAllConsumed();
    return dialogs.shown().back().text;
  }
  // Title 57's slip as "Boleto" prints it.
  std::string printedSlip() {
    const SlipIssue s = issueSlips(conexao.IB_TVKTAB, {57}, SlipRun::Print, SlipPageOptions{}, today());
    EXPECT_EQ(s.refusal, "");
    if (!s.account) return {};
    return report::toPlainText(drawSlipsWithFonts(*s.account));
  }
};

// Where each layout's reader finds title 57's protest: the record (the
// detail, or segment P) and the positions of the code and of the days.
struct ProtestReader {
  int width;
  std::size_t record;
  int codeFrom, codeTo, daysFrom, daysTo;
  const char* manual;  // as the refusals name it
};

const std::map<std::string, ProtestReader>& protestReaders() {
  static const std::map<std::string, ProtestReader> kReaders = {
      // 237-bradesco-cnab400-cobranca.txt p. 20, "157 a 160 - 1ª / 2ª Instrução":
      // 157-158 the instruction, 159-160 the days.
      {"237 CNAB400", {400, 1, 157, 158, 159, 160, "manual CNAB 400 do Bradesco (4008-524-0121)"}},
      // 341-itau-cnab400.txt, registro de transação: INSTRUÇÃO 1 157-158,
      // PRAZO 392-393 (nota 11 (A)).
      {"341 CNAB400", {400, 1, 157, 158, 392, 393, "manual CNAB 400 do Itaú"}},
      // Segment P, 36.3P código para protesto (221) and 37.3P número de dias
      // (222-223), in every bank's 240 manual.
      {"001 FEBRABAN240", {240, 2, 221, 221, 222, 223, "manual CNAB 240 do Banco do Brasil"}},
      {"033 FEBRABAN240", {240, 2, 221, 221, 222, 223, "manual CNAB 240 do Santander v2.5"}},
      {"104 FEBRABAN240", {240, 2, 221, 221, 222, 223, "manual CNAB 240 SIGCB da Caixa"}},
      {"237 FEBRABAN240", {240, 2, 221, 221, 222, 223, "manual CNAB 240 do Bradesco (4008.524.0339)"}},
      {"341 FEBRABAN240", {240, 2, 221, 221, 222, 223, "manual FEBRABAN 240 do Itaú"}},
      {"748 FEBRABAN240", {240, 2, 221, 221, 222, 223, "manual CNAB 240 do Sicredi"}},
      {"756 FEBRABAN240", {240, 2, 221, 221, 222, 223, "leiautes de troca de informações do Sicoob"}},
  };
  return kReaders;
}

// The kinds as the portfolio window lists them.
const std::map<std::string, std::string> kKindNames = {
    {"1", "1 - Protestar Dias Corridos."},
    {"2", "2 - Protestar Dias Úteis."},
    {"3", "3 - Não Protestar."},
    {"4", "4 - Protestar Fim Falimentar - Dias Úteis."},
    {"5", "5 - Protestar Fim Falimentar - Dias Corridos."},
    {"8", "8 - Negativação sem Protesto."},
    {"9", "9 - Cancelamento Protesto Automático "},
};

// Bank × layout × "Tipos de Protesto" × "Dias Protesto": the code and days
// the bank reads, or the refusal; and the printed slip's protest line.
TEST_F(CollectionTermsTest, TheProtestKindReachesTheFileInTheBanksOwnCode) {
  struct Case {
    const char* layout;
    const char* kind;  // "" none chosen
    int days;
    const char* code;     // nullptr: refused
    const char* written;  // the days the bank reads; for a refusal, the field named
    const char* slip;     // the slip's protest line; nullptr: none
  };
  constexpr const char* kKind = "Tipos de Protesto";
  constexpr const char* kDays = "Dias Protesto";
  const Case cases[] = {
      // 237-bradesco-cnab400-cobranca.txt p. 20: "06" Protestar, "05" Protesto
      // Falimentar, "07" Negativar, days in 159-160 "mínimo 5 dias"; "Não havendo
      // interesse, preencher com Zeros". No working days, no cancellation.
      {"237 CNAB400", "1", 30, "06", "30", "Protestar 30 dias após o vencimento"},
      {"237 CNAB400", "", 30, "06", "30", "Protestar 30 dias após o vencimento"},
      {"237 CNAB400", "3", 30, "00", "00", nullptr},
      {"237 CNAB400", "5", 30, "05", "30", "Protesto falimentar 30 dias após o vencimento"},
      {"237 CNAB400", "8", 30, "07", "30", "Negativar 30 dias após o vencimento"},
      {"237 CNAB400", "8", 4, nullptr, kDays, nullptr},
      {"237 CNAB400", "2", 30, nullptr, kKind, nullptr},
      {"237 CNAB400", "4", 30, nullptr, kKind, nullptr},
      {"237 CNAB400", "9", 30, nullptr, kKind, nullptr},
      // 341-itau-cnab400.txt nota 11: 09 PROTESTAR, 35 PROTESTAR APÓS XX DIAS
      // ÚTEIS, 10 NÃO PROTESTAR, 42 PROTESTO PARA FINS FALIMENTARES, 66 ENTRADA
      // EM NEGATIVAÇÃO EXPRESSA, the days in 392-393.
      {"341 CNAB400", "1", 30, "09", "30", "Protestar 30 dias após o vencimento"},
      {"341 CNAB400", "2", 30, "35", "30", "Protestar 30 dias úteis após o vencimento"},
      {"341 CNAB400", "3", 30, "10", "00", nullptr},
      {"341 CNAB400", "5", 30, "42", "30", "Protesto falimentar 30 dias após o vencimento"},
      {"341 CNAB400", "8", 30, "66", "30", "Negativar 30 dias após o vencimento"},
      // 341-itau-cnab400.txt:1907, rejeição 43: "PRAZO INVÁLIDO PARA NEGATIVAÇÃO
      // EXPRESSA – MÍNIMO: 02 DIAS CORRIDOS APÓS O VENCIMENTO".
      {"341 CNAB400", "8", 1, nullptr, kDays, nullptr},
      {"341 CNAB400", "8", 2, "66", "02", "Negativar 2 dias após o vencimento"},
      {"341 CNAB400", "4", 30, nullptr, kKind, nullptr},
      {"341 CNAB400", "9", 30, nullptr, kKind, nullptr},
      // 001-bb-cnab240.txt 36.3P: "trata somente os códigos '1' – Protestar dias
      // corridos, '2' – Protestar dias úteis, e '3' – Não protestar"; 37.3P:
      // "Para código '3' preencher com Zeros".
      {"001 FEBRABAN240", "1", 29, "1", "29", "Protestar 29 dias após o vencimento"},
      {"001 FEBRABAN240", "2", 4, "2", "04", "Protestar 4 dias úteis após o vencimento"},
      {"001 FEBRABAN240", "3", 30, "3", "00", nullptr},
      {"001 FEBRABAN240", "4", 30, nullptr, kKind, nullptr},
      {"001 FEBRABAN240", "5", 30, nullptr, kKind, nullptr},
      {"001 FEBRABAN240", "8", 30, nullptr, kKind, nullptr},
      {"001 FEBRABAN240", "9", 30, nullptr, kKind, nullptr},
      // 033-santander-cnab240-v2.5.txt nota 25: 0 NAO PROTESTAR, 1 DIAS
      // CORRIDOS, 2 DIAS UTEIS, 9 CANCELAMENTO DE PROTESTO AUTOMATICO.
      {"033 FEBRABAN240", "1", 30, "1", "30", "Protestar 30 dias após o vencimento"},
      {"033 FEBRABAN240", "2", 30, "2", "30", "Protestar 30 dias úteis após o vencimento"},
      {"033 FEBRABAN240", "3", 30, "0", "00", nullptr},
      {"033 FEBRABAN240", "9", 30, "9", "00", nullptr},
      {"033 FEBRABAN240", "4", 30, nullptr, kKind, nullptr},
      {"033 FEBRABAN240", "5", 30, nullptr, kKind, nullptr},
      {"033 FEBRABAN240", "8", 30, nullptr, kKind, nullptr},
      // 104-caixa-sigcb-cnab240.txt C026: '1' Protestar, '3' Não Protestar, '9'
      // only with movement 31; C027: 02 to 90 days, "De 02 a 05 = dias úteis,
      // Acima de 05 = dias corridos".
      {"104 FEBRABAN240", "1", 30, "1", "30", "Protestar 30 dias após o vencimento"},
      {"104 FEBRABAN240", "1", 3, "1", "03", "Protestar 3 dias úteis após o vencimento"},
      {"104 FEBRABAN240", "2", 5, "1", "05", "Protestar 5 dias úteis após o vencimento"},
      {"104 FEBRABAN240", "2", 30, nullptr, kDays, nullptr},
      {"104 FEBRABAN240", "3", 30, "3", "00", nullptr},
      {"104 FEBRABAN240", "4", 30, nullptr, kKind, nullptr},
      {"104 FEBRABAN240", "5", 30, nullptr, kKind, nullptr},
      {"104 FEBRABAN240", "8", 30, nullptr, kKind, nullptr},
      {"104 FEBRABAN240", "9", 30, nullptr, kKind, nullptr},
      // 237-bradesco-cnab240.txt C026 (p. 27): '1' to '5'; '8' Negativação sem
      // Protesto "NÃO TRATADO PELO BANCO"; '9' only with movement 31.
      {"237 FEBRABAN240", "1", 30, "1", "30", "Protestar 30 dias após o vencimento"},
      {"237 FEBRABAN240", "2", 30, "2", "30", "Protestar 30 dias úteis após o vencimento"},
      {"237 FEBRABAN240", "3", 30, "3", "00", nullptr},
      {"237 FEBRABAN240", "4", 30, "4", "30", "Protesto falimentar 30 dias úteis após o vencimento"},
      {"237 FEBRABAN240", "5", 30, "5", "30", "Protesto falimentar 30 dias após o vencimento"},
      {"237 FEBRABAN240", "8", 30, nullptr, kKind, nullptr},
      {"237 FEBRABAN240", "9", 30, nullptr, kKind, nullptr},
      // 341-itau-cnab240.txt nota 18: 1 Protestar (Dias Corridos), 2 (Dias
      // Úteis), 3 Não protestar, 7 Negativar (Dias Corridos).
      {"341 FEBRABAN240", "1", 30, "1", "30", "Protestar 30 dias após o vencimento"},
      {"341 FEBRABAN240", "2", 30, "2", "30", "Protestar 30 dias úteis após o vencimento"},
      {"341 FEBRABAN240", "3", 30, "3", "00", nullptr},
      {"341 FEBRABAN240", "8", 30, "7", "30", "Negativar 30 dias após o vencimento"},
      // 341-itau-cnab240.txt:1532, rejeição 43: "PRAZO INVÁLIDO PARA NEGATIVAÇÃO –
      // MÍNIMO: 02 DIAS CORRIDOS APÓS O VENCIMENTO".
      {"341 FEBRABAN240", "8", 1, nullptr, kDays, nullptr},
      {"341 FEBRABAN240", "8", 2, "7", "02", "Negativar 2 dias após o vencimento"},
      {"341 FEBRABAN240", "4", 30, nullptr, kKind, nullptr},
      {"341 FEBRABAN240", "5", 30, nullptr, kKind, nullptr},
      {"341 FEBRABAN240", "9", 30, nullptr, kKind, nullptr},
      // 748-sicredi-cnab240.txt 36.3P-37.3P (p. 43): '1' dias corridos, '3'
      // não protestar, '9' cancelamento; 3 or 4 days are working days.
      {"748 FEBRABAN240", "1", 30, "1", "30", "Protestar 30 dias após o vencimento"},
      {"748 FEBRABAN240", "2", 3, "1", "03", "Protestar 3 dias úteis após o vencimento"},
      {"748 FEBRABAN240", "2", 30, nullptr, kDays, nullptr},
      {"748 FEBRABAN240", "3", 30, "3", "00", nullptr},
      {"748 FEBRABAN240", "4", 30, nullptr, kKind, nullptr},
      {"748 FEBRABAN240", "5", 30, nullptr, kKind, nullptr},
      {"748 FEBRABAN240", "8", 30, nullptr, kKind, nullptr},
      {"748 FEBRABAN240", "9", 30, nullptr, kKind, nullptr},
      // 756-sicoob-layouts-troca-informacoes.txt 36.3P: "1"; 37.3P "Número de
      // Dias Corridos para Protesto"; not protesting as FEBRABAN's C026 '3'.
      {"756 FEBRABAN240", "1", 30, "1", "30", "Protestar 30 dias após o vencimento"},
      {"756 FEBRABAN240", "3", 30, "3", "00", nullptr},
      {"756 FEBRABAN240", "2", 30, nullptr, kKind, nullptr},
      {"756 FEBRABAN240", "4", 30, nullptr, kKind, nullptr},
      {"756 FEBRABAN240", "5", 30, nullptr, kKind, nullptr},
      {"756 FEBRABAN240", "8", 30, nullptr, kKind, nullptr},
      {"756 FEBRABAN240", "9", 30, nullptr, kKind, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " kind \"" + c.kind + "\" " + std::to_string(c.days));
    const ProtestReader& r = protestReaders().at(c.layout);
    const std::string said = sendTitle57(c.layout, c.days, c.kind);
    if (!c.code) {
      // Named: the portfolio, the choice, the bank's manual and the field to correct.
      const std::string chosen = std::string(c.written) == kKind
                                     ? "o tipo de protesto \"" + kKindNames.at(c.kind) + "\""
                                     : std::to_string(c.days) + " dias de protesto";
      EXPECT_EQ(said.rfind("A carteira Cobrança tem " + chosen + ", mas ", 0), 0u) << said;
      if (std::string(c.written) == kKind) EXPECT_NE(said.find(r.manual), std::string::npos) << said;
      EXPECT_NE(said.find(": corrija o campo \"" + std::string(c.written) + "\" no cadastro da carteira."),
                std::string::npos)
          << said;
      EXPECT_FALSE(fs::exists(path(1)));
      EXPECT_EQ(portfolio("remessa"), "0");
      EXPECT_EQ(text("select nossonumero from contarec where codigo=57"), "");
      continue;
    }
    EXPECT_EQ(said, "Arquivo de Remessa gerado\n" + success(1));
    const std::vector<std::string> records = RemittanceTest::records(1, r.width);
    ASSERT_GT(records.size(), r.record);
    const std::string& title = records[r.record];
    if (r.width == 240) ASSERT_EQ(field(title, 14, 14), "P");
    EXPECT_EQ(field(title, r.codeFrom, r.codeTo), c.code);
    EXPECT_EQ(field(title, r.daysFrom, r.daysTo), c.written);
    const std::string slip = printedSlip();
    if (c.slip) {
      EXPECT_NE(slip.find(c.slip), std::string::npos) << slip;
    } else {
      EXPECT_EQ(slip.find("Protestar"), std::string::npos) << slip;
      EXPECT_EQ(slip.find("Negativar"), std::string::npos) << slip;
    }
  }
}

// Bank × layout × every kind the layout carries × the edges of its days, as
// each manual bounds them: the first and last day written in the bank's
// field, the day before and after refused by "Remessa" before anything is
// numbered, naming "Dias Protesto".
TEST_F(CollectionTermsTest, EveryKindsDaysStayWithinTheBanksOwnRange) {
  struct Edge {
    const char* layout;
    const char* kind;
    int days;
    bool written;
  };
  const Edge edges[] = {
      // 237-bradesco-cnab400-cobranca.txt p. 20, 157-160: "06" protestar, "07"
      // negativar, "05" protesto falimentar, "159 a 160 = Indicar o número de
      // dias a protestar (mínimo 5 dias)", two positions.
      {"237 CNAB400", "1", 4, false}, {"237 CNAB400", "1", 5, true}, {"237 CNAB400", "1", 99, true},
      {"237 CNAB400", "1", 100, false}, {"237 CNAB400", "5", 4, false}, {"237 CNAB400", "5", 5, true},
      {"237 CNAB400", "5", 99, true}, {"237 CNAB400", "8", 4, false}, {"237 CNAB400", "8", 5, true},
      {"237 CNAB400", "8", 99, true}, {"237 CNAB400", "8", 100, false},
      // 341-itau-cnab400.txt nota 11 (A), PRAZO 392-393 9(02); :1907 rejeição 43,
      // negativação "MÍNIMO: 02 DIAS CORRIDOS APÓS O VENCIMENTO".
      {"341 CNAB400", "1", 1, true}, {"341 CNAB400", "1", 99, true}, {"341 CNAB400", "1", 100, false},
      {"341 CNAB400", "2", 1, true}, {"341 CNAB400", "2", 99, true}, {"341 CNAB400", "2", 100, false},
      {"341 CNAB400", "5", 1, true}, {"341 CNAB400", "5", 99, true}, {"341 CNAB400", "5", 100, false},
      {"341 CNAB400", "8", 1, false}, {"341 CNAB400", "8", 2, true}, {"341 CNAB400", "8", 99, true},
      {"341 CNAB400", "8", 100, false},
      // 001-bb-cnab240.txt 37.3P: "Para código '1' – é possível, de 6 a 29 dias,
      // 35º, 40º, dia corrido. Para código '2' – é possível, 3º, 4º ou 5º dia útil."
      {"001 FEBRABAN240", "1", 5, false}, {"001 FEBRABAN240", "1", 6, true}, {"001 FEBRABAN240", "1", 29, true},
      {"001 FEBRABAN240", "1", 30, false}, {"001 FEBRABAN240", "1", 34, false}, {"001 FEBRABAN240", "1", 35, true},
      {"001 FEBRABAN240", "1", 36, false}, {"001 FEBRABAN240", "1", 40, true}, {"001 FEBRABAN240", "1", 41, false},
      {"001 FEBRABAN240", "2", 2, false}, {"001 FEBRABAN240", "2", 3, true}, {"001 FEBRABAN240", "2", 5, true},
      {"001 FEBRABAN240", "2", 6, false},
      // 033-santander-cnab240-v2.5.txt:120, "222 - 223 Número de dias para protesto N 002".
      {"033 FEBRABAN240", "1", 1, true}, {"033 FEBRABAN240", "1", 99, true}, {"033 FEBRABAN240", "1", 100, false},
      {"033 FEBRABAN240", "2", 1, true}, {"033 FEBRABAN240", "2", 99, true}, {"033 FEBRABAN240", "2", 100, false},
      // 104-caixa-sigcb-cnab240.txt C027: "Pode ser de 02 a 90 dias, sendo: De 02 a
      // 05 = dias úteis, Acima de 05 = dias corridos" (outside, the bank
      // changes the days by itself).
      {"104 FEBRABAN240", "1", 1, false}, {"104 FEBRABAN240", "1", 2, true}, {"104 FEBRABAN240", "1", 90, true},
      {"104 FEBRABAN240", "1", 91, false}, {"104 FEBRABAN240", "2", 1, false}, {"104 FEBRABAN240", "2", 2, true},
      {"104 FEBRABAN240", "2", 5, true}, {"104 FEBRABAN240", "2", 6, false},
      // 237-bradesco-cnab240.txt 37.3P 222-223, two positions, C027 without bounds.
      {"237 FEBRABAN240", "1", 1, true}, {"237 FEBRABAN240", "1", 99, true}, {"237 FEBRABAN240", "1", 100, false},
      {"237 FEBRABAN240", "2", 1, true}, {"237 FEBRABAN240", "2", 99, true}, {"237 FEBRABAN240", "4", 1, true},
      {"237 FEBRABAN240", "4", 99, true}, {"237 FEBRABAN240", "5", 1, true}, {"237 FEBRABAN240", "5", 99, true},
      {"237 FEBRABAN240", "5", 100, false},
      // 341-itau-cnab240.txt 222-223 9(02); :1532 rejeição 43, negativação
      // "MÍNIMO: 02 DIAS CORRIDOS APÓS O VENCIMENTO".
      {"341 FEBRABAN240", "1", 1, true}, {"341 FEBRABAN240", "1", 99, true}, {"341 FEBRABAN240", "1", 100, false},
      {"341 FEBRABAN240", "2", 1, true}, {"341 FEBRABAN240", "2", 99, true}, {"341 FEBRABAN240", "8", 1, false},
      {"341 FEBRABAN240", "8", 2, true}, {"341 FEBRABAN240", "8", 99, true}, {"341 FEBRABAN240", "8", 100, false},
      // 748-sicredi-cnab240.txt 37.3P: "Mínimo 3 dias"; "3 ou 4 dias ... dias
      // úteis"; 39.3P: the write-off always in 60 days.
      {"748 FEBRABAN240", "1", 2, false}, {"748 FEBRABAN240", "1", 3, true}, {"748 FEBRABAN240", "1", 60, true},
      {"748 FEBRABAN240", "1", 61, false}, {"748 FEBRABAN240", "2", 2, false}, {"748 FEBRABAN240", "2", 3, true},
      {"748 FEBRABAN240", "2", 4, true}, {"748 FEBRABAN240", "2", 5, false},
      // 756-sicoob-layouts-troca-informacoes.txt:2645, 37.3P 222-223 "Número de
      // Dias Corridos para Protesto", two positions.
      {"756 FEBRABAN240", "1", 1, true}, {"756 FEBRABAN240", "1", 99, true}, {"756 FEBRABAN240", "1", 100, false},
  };
  for (const Edge& e : edges) {
    SCOPED_TRACE(std::string(e.layout) + " kind " + e.kind + ", " + std::to_string(e.days) + " days");
    const ProtestReader& r = protestReaders().at(e.layout);
    const std::string said = sendTitle57(e.layout, e.days, e.kind);
    if (!e.written) {
      EXPECT_EQ(said.rfind("A carteira Cobrança tem " + std::to_string(e.days) + " dias de protesto, mas ", 0), 0u)
          << said;
      EXPECT_NE(said.find(": corrija o campo \"Dias Protesto\" no cadastro da carteira."), std::string::npos)
          << said;
      EXPECT_FALSE(fs::exists(path(1)));
      EXPECT_EQ(portfolio("remessa"), "0");
      continue;
    }
    EXPECT_EQ(said, "Arquivo de Remessa gerado\n" + success(1));
    const std::vector<std::string> records = RemittanceTest::records(1, r.width);
    ASSERT_GT(records.size(), r.record);
    EXPECT_EQ(field(records[r.record], r.daysFrom, r.daysTo), (e.days < 10 ? "0" : "") + std::to_string(e.days));
  }
}

// Bank × protest days: the write-off ("baixa/devolução") term read back
// beside the protest, against the bank's rule. FEBRABAN's (febraban-cnab240-
// v08.3.txt, segmento P, observação dos campos 37.3P e 39.3P): "o prazo para
// baixa / devolução não poderá ser menor que o prazo para protesto".
TEST_F(CollectionTermsTest, TheWriteOffTermIsNeverShorterThanTheProtest) {
  struct Reader {
    int codeAt, daysFrom, daysTo;  // segment P
  };
  const std::map<std::string, Reader> readers = {
      {"104 FEBRABAN240", {224, 225, 227}},  // C028, C029 ("De 01 a 999 dias corridos")
      {"237 FEBRABAN240", {224, 225, 227}},  // 38.3P, 39.3P (p. 14)
      {"341 FEBRABAN240", {224, 225, 226}},  // nota 19: 225-226
      {"033 FEBRABAN240", {224, 226, 227}},  // nota 26; 225 "Zero Fixo", days 226-227
      {"748 FEBRABAN240", {224, 225, 227}},  // 38.3P '1', 39.3P "sempre ... 60 dias"
      {"001 FEBRABAN240", {224, 225, 227}},  // 38.3P-39.3P "Campo não tratado ... Informar zeros"
      {"756 FEBRABAN240", {224, 225, 227}},  // 38.3P "0", 39.3P brancos
  };
  struct Case {
    const char* layout;
    const char* kind;
    int days;
    const char* code;  // nullptr: refused
    const char* term;
  };
  const Case cases[] = {
      {"104 FEBRABAN240", "1", 0, "1", "060"},   {"104 FEBRABAN240", "1", 30, "1", "060"},
      {"104 FEBRABAN240", "1", 60, "1", "060"},  {"104 FEBRABAN240", "1", 61, "1", "061"},
      {"104 FEBRABAN240", "1", 90, "1", "090"},  {"104 FEBRABAN240", "2", 5, "1", "060"},
      {"237 FEBRABAN240", "1", 0, "1", "060"},   {"237 FEBRABAN240", "1", 60, "1", "060"},
      {"237 FEBRABAN240", "1", 61, "1", "061"},  {"237 FEBRABAN240", "1", 90, "1", "090"},
      {"237 FEBRABAN240", "1", 99, "1", "099"},  {"237 FEBRABAN240", "2", 45, "1", "090"},
      {"237 FEBRABAN240", "4", 50, "1", "100"},  {"237 FEBRABAN240", "3", 90, "1", "060"},
      {"341 FEBRABAN240", "1", 0, "1", "60"},    {"341 FEBRABAN240", "1", 60, "1", "60"},
      {"341 FEBRABAN240", "1", 61, "1", "61"},   {"341 FEBRABAN240", "1", 99, "1", "99"},
      {"341 FEBRABAN240", "2", 50, "2", "00"},   {"341 FEBRABAN240", "8", 70, "1", "70"},
      {"033 FEBRABAN240", "1", 0, "3", "00"},    {"033 FEBRABAN240", "1", 30, "1", "60"},
      {"033 FEBRABAN240", "1", 61, "1", "61"},   {"033 FEBRABAN240", "1", 99, "1", "99"},
      {"033 FEBRABAN240", "2", 50, "2", "00"},   {"033 FEBRABAN240", "9", 30, "3", "00"},
      {"748 FEBRABAN240", "1", 3, "1", "060"},   {"748 FEBRABAN240", "1", 60, "1", "060"},
      {"748 FEBRABAN240", "1", 61, nullptr, ""}, {"748 FEBRABAN240", "1", 90, nullptr, ""},
      {"001 FEBRABAN240", "1", 40, "0", "000"},  {"756 FEBRABAN240", "1", 99, "0", "   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " kind " + c.kind + " " + std::to_string(c.days));
    const Reader& r = readers.at(c.layout);
    const std::string said = sendTitle57(c.layout, c.days, c.kind);
    if (!c.code) {
      EXPECT_EQ(said, "A carteira Cobrança tem " + std::to_string(c.days) +
                          " dias de protesto, mas o Sicredi aceita de 3 a 60 dias (o título é baixado sempre em 60 "
                          "dias), ou 0 para não protestar: corrija o campo \"Dias Protesto\" no cadastro da carteira.");
      EXPECT_FALSE(fs::exists(path(1)));
      continue;
    }
    ASSERT_EQ(said, "Arquivo de Remessa gerado\n" + success(1));
    const std::string p = records(1, 240).at(2);
    ASSERT_EQ(field(p, 14, 14), "P");
    const std::string code = field(p, r.codeAt, r.codeAt), term = field(p, r.daysFrom, r.daysTo);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(term, c.term);
    // The bank's reading of the pair: a protest (C026 1, 2, 4, 5 or Itaú's 7)
    // is never written off before its days; Itaú's nota 19 code 2 is 365 days,
    // Santander's nota 26 code 2 never writes off.
    const std::string protest = field(p, 221, 221);
    const int protestDays = std::stoi(field(p, 222, 223));
    if (std::string("12457").find(protest) != std::string::npos && protestDays > 0 && code == "1")
      EXPECT_GE(std::stoi(term), protestDays);
    if (std::string(c.layout) == "748 FEBRABAN240") EXPECT_EQ(code + term, "1060");  // 39.3P: always 60
  }
}

// Bank × layout × "Config. 4" × "Com Registro". Where the manual has codes
// for a slip the bank numbers and issues, the file carries them with the nosso
// número blank as the manual asks, and the program draws no number of its
// own; where a layout cannot, the portfolio is refused naming the manual.
// Unticking "Com Registro" changes nothing in the file: banks register every
// slip (the portfolio window says so).
TEST_F(CollectionTermsTest, SlipsTheBankNumbersAndIssuesGoAsEachBanksManualSays) {
  struct Reader {
    int width;
    std::size_t record;
    int issueFrom, issueTo;    // who issues (and, in 240, who distributes)
    int numberFrom, numberTo;  // the nosso número the bank numbers when blank
    int registeredAt;          // 0: the layout has none
  };
  const std::map<std::string, Reader> readers = {
      // 237-bradesco-cnab400-cobranca.txt p. 19 "093 a 093": 1 = Banco emite,
      // 2 = Cliente emite; p. 17 "071 a 082": zeros when the bank issues.
      {"237 CNAB400", {400, 1, 93, 93, 71, 82, 0}},
      // 001-bb-cnab240.txt 17.3P-18.3P: 1 – Banco emite / distribui, 2 – Cliente;
      // 13.3P: "Caso seja o Banco do Brasil quem gera o 'Nosso Número', informar
      // 'brancos' (espaços) ou Zeros"; 15.3P: 1 – com cadastramento.
      {"001 FEBRABAN240", {240, 2, 61, 62, 38, 57, 59}},
      // 237-bradesco-cnab240.txt C009/C010: 1 = Banco Emite/Distribui, 2 = Cliente;
      // G069 (p. 43): "caso esteja preenchido com zeros, a numeração será feita
      // pelo Banco" (number 46-56 and digit 57); C007 '1' com cadastramento.
      {"237 FEBRABAN240", {240, 2, 61, 62, 46, 57, 59}},
      // 756-sicoob-layouts-troca-informacoes.txt 17.3P-18.3P: '1' Sicoob emite /
      // distribui, '2' Beneficiário; 13.3P: NumTitulo (38-47) zeros when the
      // Sicoob issues; 15.3P: "0".
      {"756 FEBRABAN240", {240, 2, 61, 62, 38, 47, 59}},
      {"341 CNAB400", {400, 1, 0, 0, 0, 0, 0}},
      {"033 FEBRABAN240", {240, 2, 0, 0, 0, 0, 59}},
      {"104 FEBRABAN240", {240, 2, 0, 0, 0, 0, 59}},
      {"341 FEBRABAN240", {240, 2, 0, 0, 0, 0, 0}},
      {"748 FEBRABAN240", {240, 2, 0, 0, 0, 0, 59}},
  };
  struct Case {
    const char* layout;
    const char* conf04;
    const char* registro;
    const char* issued;      // what the issue positions read; nullptr: refused
    const char* number;      // what the number's positions read; nullptr: the program's own
    const char* registered;  // position 59; nullptr: not read
    const char* refusal;     // the manual the refusal names
  };
  const Case cases[] = {
      {"237 CNAB400", "", "S", "2", nullptr, nullptr, nullptr},
      {"237 CNAB400", "1", "S", "1", "000000000000", nullptr, nullptr},
      {"237 CNAB400", "1", "N", "1", "000000000000", nullptr, nullptr},
      {"001 FEBRABAN240", "", "S", "22", nullptr, "1", nullptr},
      {"001 FEBRABAN240", "1", "S", "11", "                    ", "1", nullptr},
      {"001 FEBRABAN240", "", "N", "22", nullptr, "1", nullptr},
      {"237 FEBRABAN240", "", "S", "22", nullptr, "1", nullptr},
      {"237 FEBRABAN240", "1", "S", "11", "000000000000", "1", nullptr},
      {"237 FEBRABAN240", "1", "N", "11", "000000000000", "1", nullptr},
      {"756 FEBRABAN240", "", "S", "22", nullptr, "0", nullptr},
      {"756 FEBRABAN240", "1", "S", "11", "0000000000", "0", nullptr},
      // 341-itau-cnab400.txt / 341-itau-cnab240.txt nota 5: the portfolio decides
      // who issues; the records carry no such code.
      {"341 CNAB400", "", "S", "", nullptr, nullptr, nullptr},
      {"341 CNAB400", "1", "S", nullptr, nullptr, nullptr, "manual CNAB 400 do Itaú, nota 5"},
      {"341 FEBRABAN240", "1", "S", nullptr, nullptr, nullptr, "manual FEBRABAN 240 do Itaú, notas 5 e 6"},
      // 033-santander-cnab240-v2.5.txt segment P: 061-062 "Reservado (uso Banco)".
      {"033 FEBRABAN240", "", "N", "", nullptr, "1", nullptr},
      {"033 FEBRABAN240", "1", "S", nullptr, nullptr, nullptr, "manual CNAB 240 do Santander v2.5"},
      // 104-caixa-sigcb-cnab240.txt G072: 196-220 carries the document number,
      // which is all the return gives back besides the bank's own number.
      {"104 FEBRABAN240", "1", "S", nullptr, nullptr, nullptr, "manual CNAB 240 SIGCB, nota G072"},
      // 748-sicredi-cnab240.txt G072: "O Sicredi não utiliza esse campo".
      {"748 FEBRABAN240", "1", "S", nullptr, nullptr, nullptr, "manual CNAB 240 do Sicredi, nota G072"},
      {"748 FEBRABAN240", "", "N", "", nullptr, "1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " Config. 4 \"" + c.conf04 + "\" registro " + c.registro);
    const Reader& r = readers.at(c.layout);
    const std::string said = sendTitle57(c.layout, 0, "1",
                                         "conf04='" + std::string(c.conf04) + "', registro='" + c.registro + "'");
    if (!c.issued) {
      EXPECT_EQ(said.rfind("A carteira Cobrança tem \"Config. 4\" = 1 (o banco numera e emite os boletos), mas ", 0),
                0u)
          << said;
      EXPECT_NE(said.find(c.refusal), std::string::npos) << said;
      EXPECT_NE(said.find(": corrija o campo \"Config. 4\" no cadastro da carteira."), std::string::npos) << said;
      EXPECT_FALSE(fs::exists(path(1)));
      EXPECT_EQ(text("select nossonumero from contarec where codigo=57"), "");
      EXPECT_EQ(portfolio("nossonumchr"), "00000099");
      continue;
    }
    ASSERT_EQ(said, "Arquivo de Remessa gerado\n" + success(1));
    const std::string title = records(1, r.width).at(r.record);
    if (r.issueFrom) EXPECT_EQ(field(title, r.issueFrom, r.issueTo), c.issued);
    if (c.registered) EXPECT_EQ(field(title, r.registeredAt, r.registeredAt), c.registered);
    const std::string stored = text("select nossonumero from contarec where codigo=57");
    if (c.number) {
      EXPECT_EQ(field(title, r.numberFrom, r.numberTo), c.number);
      EXPECT_EQ(stored, "");  // the bank's number comes back in its return
      EXPECT_EQ(portfolio("nossonumchr"), "00000099");
      EXPECT_EQ(arqrem(57), name(1));
    } else {
      EXPECT_NE(stored, "");
      EXPECT_EQ(portfolio("nossonumchr"), "00000100");
    }
  }
}

// A portfolio whose bank numbers and issues the slips: "Boleto" and "E-mail"
// are refused before any number is drawn; a title the program numbered before
// (its payer may hold that slip) goes to the bank as the shop's, with its
// number, beside one the bank numbers.
TEST_F(CollectionTermsTest, SlipsOfABankIssuedPortfolioAreTheBanks) {
  usePortfolio("237 FEBRABAN240");
  exec("update carteira set conf04='1'");
  conexao.IB_TVKTAB.commitRetaining();
  const std::string refused =
      "Os boletos da carteira Cobrança são numerados e emitidos pelo banco (\"Config. 4\" = 1): o programa não os "
      "imprime nem envia. Mande os títulos na \"Remessa\".";
  for (const SlipRun run : {SlipRun::Print, SlipRun::Email}) {
    const SlipIssue s = issueSlips(conexao.IB_TVKTAB, {57}, run, SlipPageOptions{}, today());
    EXPECT_EQ(s.refusal, refused);
  }
  EXPECT_EQ(text("select nossonumero from contarec where codigo=57"), "");
  EXPECT_EQ(portfolio("nossonumchr"), "00000099");

  exec("update contarec set nossonumero='00000042' where codigo=58");
  mark({57, 58});
  remessa({"Arquivo de Remessa gerado", success(1)});
  // 237-bradesco-cnab240.txt segment P: 35.3P the company's identification
  // (196-220), C009/C010 at 61-62, the number 46-56 and its digit 57.
  std::map<std::string, std::string> p;  // by title
  for (const std::string& record : records(1, 240))
    if (field(record, 8, 8) == "3" && field(record, 14, 14) == "P") p[trimmedField(record, 196, 220)] = record;
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(field(p["57"], 61, 62), "11");
  EXPECT_EQ(field(p["57"], 46, 57), "000000000000");
  EXPECT_EQ(field(p["58"], 61, 62), "22");
  EXPECT_EQ(field(p["58"], 46, 56), "00000000042");
  EXPECT_EQ(text("select nossonumero from contarec where codigo=57"), "");
}

}  // namespace
}  // namespace lumenar::finance::test
