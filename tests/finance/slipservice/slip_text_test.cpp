// The pure rules of the slip text and the answers: the first weekday that
// charges, the document number step, the error class names and the print
// type codes.
#include <gtest/gtest.h>

#include "finance/slipservice/answers.h"
#include "finance/slipservice/slip_text.h"

namespace lumenar::finance::slipservice {
namespace {

TEST(SlipTextTest, InterestAndFineStartOnTheFirstWeekdayAfterTheDueDate) {
  struct Case {
    Date due, start;
  } const cases[] = {{makeDate(2025, 3, 7), makeDate(2025, 3, 10)},   // Friday -> Monday
                     {makeDate(2025, 3, 8), makeDate(2025, 3, 10)},   // Saturday -> Monday
                     {makeDate(2025, 3, 12), makeDate(2025, 3, 13)},  // Wednesday -> Thursday
                     {makeDate(2025, 2, 28), makeDate(2025, 3, 3)}};  // Friday across the month
  for (const Case& c : cases) EXPECT_EQ(chargeStart(c.due), c.start) << toBr(c.due);
}

// The slip's first message speaks of a protest only where the portfolio's
// kind protests ("3 - Não Protestar." and "9" protest nothing, whatever the days).
TEST(SlipTextTest, TheProtestMessageFollowsTheKind) {
  struct Case {
    const char* kind;
    int days;
    const char* message;
  } const cases[] = {
      {"", 30, "TituloMensagem01=Protestar apos 30 dias do vencimento"},
      {"1", 30, "TituloMensagem01=Protestar apos 30 dias do vencimento"},
      {"1", 0, "TituloMensagem01='"},
      {"3", 30, "TituloMensagem01='"},
      {"9", 30, "TituloMensagem01='"},
  };
  for (const Case& c : cases) {
    SlipPortfolio p;
    p.codantes = "237";
    p.opcao4 = c.kind;
    p.protesto = c.days;
    SlipTitle t;
    t.vencto = makeDate(2026, 3, 10);
    t.parcela = "01/01";
    const std::vector<std::string> block = slipBlock(t, p, "00000000057", makeDate(2026, 3, 1));
    bool found = false;
    for (const std::string& line : block)
      if (line.rfind("TituloMensagem01=", 0) == 0) {
        found = true;
        EXPECT_EQ(line, c.message) << "kind \"" << c.kind << "\" " << c.days;
      }
    EXPECT_TRUE(found);
  }
}

TEST(SlipTextTest, TheDocumentNumberStepRaisesOnlyAWholeNumber) {
  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {
      {"INCLUIRBOLETO\r\nTituloNumeroDocumento= 41 \r\nTituloValor=1", "INCLUIRBOLETO\r\nTituloNumeroDocumento=42\r\nTituloValor=1"},
      {"TituloNumeroDocumento=1234-02\r\n", "TituloNumeroDocumento=1234-02\r\n"},
      {"TituloNumeroDocumento=\r\n", "TituloNumeroDocumento=\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(IncrementarNumeroDocumento(c.in), c.out) << c.in;
}

TEST(SlipTextTest, ErrorClassesAndPrintTypesByName) {
  EXPECT_EQ(ConverteErroClasse(400), "VALIDACAO");
  EXPECT_EQ(ConverteErroClasse(999), "NAOTRATADO");
  EXPECT_EQ(ConverteErroClasse(0), "NENHUM");
  EXPECT_EQ(ConverteErroClasse(7), "");
  EXPECT_EQ(printTypeCode("Normal"), "0");
  EXPECT_EQ(printTypeCode("Carnet"), "1");
  EXPECT_EQ(printTypeCode("Personalizada"), "99");
  SlipResult r;
  r.mensagem = "Falhou";
  r.status = "400";
  r.situacao = "erro";
  r.protocolo = "P1";
  r.erroClasse = 400;
  EXPECT_EQ(answerHead("### GERAR BAIXA ###", r, {.protocolo = true, .erroClasse = true}),
            (Lines{"### GERAR BAIXA ###", "Mensagem: Falhou", "Status: 400", "Protocolo: P1", "ErroClasse: VALIDACAO", ""}));
  r.situacao = "SUCESSO";
  EXPECT_EQ(answerHead("X", r, {.erroClasse = true}).size(), 4u) << "the class shows only with ERRO";
}

}  // namespace
}  // namespace lumenar::finance::slipservice
