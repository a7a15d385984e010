// The movement "Carteira" asks of the bank in "Remessa": the entry of titles
// is written where each bank's manual reads the movement and the run says so;
// any other movement is refused by name before anything is numbered, as the
// file would otherwise register again a title the shop asked the bank to
// write off.
#include "tests/finance/receivables/remittance_fixture.h"

namespace lumenar::finance::test {
namespace {

// Where each layout carries the movement of a title's records:
//   237 CNAB400: 237-bradesco-cnab400-cobranca.txt, "109 a 110 - Identificações
//     de Ocorrência": "01..Remessa", "02..Pedido de baixa", "06..Alteração de
//     vencimento", "09..Pedido de protesto".
//   341 CNAB400: 341-itau-cnab400.txt:265, "CÓD. DE OCORRÊNCIA ... 109 110
//     9(02) NOTA 6"; nota 6: "01 REMESSA", "02 PEDIDO DE BAIXA".
//   FEBRABAN240: segment P 07.3P "Código de Movimento Remessa" 16-17 and
//     segment Q 07.3Q 16-17, "Repetir código informado no segmento P"
//     (001-bb-cnab240.txt:281 and :434); C004 "'01' = Entrada de Títulos",
//     "'02' = Pedido de Baixa", "'06' = Alteração de Vencimento", "'09' =
//     Protestar" (237-bradesco-cnab240.txt, C004; febraban-cnab240-v08.3.txt).
struct MovementField {
  const char* layout;
  int width;
  std::vector<std::size_t> records;  // the records of the first title, counted from 0
};

const MovementField kLayouts[] = {
    {"237 CNAB400", 400, {1}},         {"341 CNAB400", 400, {1}},         {"001 FEBRABAN240", 240, {2, 3}},
    {"033 FEBRABAN240", 240, {2, 3}}, {"104 FEBRABAN240", 240, {2, 3}}, {"237 FEBRABAN240", 240, {2, 3}},
    {"341 FEBRABAN240", 240, {2, 3}}, {"748 FEBRABAN240", 240, {2, 3}}, {"756 FEBRABAN240", 240, {2, 3}},
};

TEST_F(RemittanceTest, TheEntryIsWrittenWhereEachManualReadsTheMovementAndAnyOtherIsRefusedByName) {
  struct Movement {
    const char* carteira;  // opccarteira, "Carteira" ticked
    bool written;
  } const movements[] = {
      {"Entrada de Títulos= 01", true},
      {"Pedido de Baixa= 02", false},
      {"Alteração de Vencimento= 06", false},
      {"Protestar= 09", false},
  };
  open();
  frm->opcarteira.setChecked(true);
  for (const MovementField& l : kLayouts)
    for (const Movement& m : movements) {
      SCOPED_TRACE(std::string(l.layout) + ": " + m.carteira);
      fs::remove_all(mapPath(kRemittanceFolder));
      exec("update contarec set nossonumero=null, arqrem=null, numrem=null");
      exec("delete from remessaarq");
      usePortfolio(l.layout);
      mark({57});
      frm->opccarteira.setText(m.carteira);
      if (!m.written) {
        remessa({"O movimento \"" + std::string(m.carteira) +
                 "\" marcado em \"Carteira\" não vai no arquivo remessa: a \"Remessa\" escreve só a entrada de "
                 "títulos (movimento 01), e um título mandado de novo como entrada seria registrado outra vez. Nada "
                 "foi gravado. Desmarque \"Carteira\" para registrar os títulos; peça baixas, alterações e protestos "
                 "de títulos já registrados pelo canal do banco."});
        EXPECT_FALSE(fs::exists(path(1)));
        EXPECT_EQ(portfolio("remessa"), "0");
        EXPECT_EQ(text("select nossonumero from contarec where codigo=57"), "");
        EXPECT_EQ(arqrem(57), "");
        continue;
      }
      remessa({"Arquivo de Remessa gerado", success(1) + " (movimento 01: entrada de títulos)"});
      const std::vector<std::string> r = records(1, l.width);
      for (std::size_t record : l.records) {
        ASSERT_GT(r.size(), record);
        if (l.width == 400) EXPECT_EQ(field(r[record], 109, 110), "01");
        if (l.width == 240) EXPECT_EQ(field(r[record], 16, 17), "01");
      }
    }
}

// "Carteira" unticked, or its text without a code after "=", asks nothing:
// the entry is written and the message stays the one the shop knows.
TEST_F(RemittanceTest, WithoutAMovementChosenTheEntryGoesAsAlways) {
  const struct {
    bool ticked;
    const char* text;
  } cases[] = {{false, "Pedido de Baixa= 02"}, {true, ""}, {true, "Pedido de Baixa="}, {true, "Pedido de Baixa"}};
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ticked ? "ticked " : "unticked ") + c.text);
    fs::remove_all(mapPath(kRemittanceFolder));
    exec("update contarec set nossonumero=null, arqrem=null, numrem=null");
    exec("delete from remessaarq");
    usePortfolio("237 CNAB400");
    mark({57});
    frm->opcarteira.setChecked(c.ticked);
    frm->opccarteira.setText(c.text);
    remessa({"Arquivo de Remessa gerado", success(1)});
    EXPECT_EQ(field(records(1)[1], 109, 110), "01");
  }
}

// "Obs1".."Obs5" unticked would leave out detail records; the file keeps
// every record the layout asks of a title (Itaú's fine, record type 2:
// 341-itau-cnab400.txt:335, "OPCIONAL – COMPLEMENTO DETALHE - MULTA", type
// 001-001 "2") and the run says so for each box.
TEST_F(RemittanceTest, AnObsBoxUntickedIsToldAsNotChangingTheFile) {
  open();
  usePortfolio("341 CNAB400");
  mark({57});
  frm->chobs3.setChecked(false);
  frm->chobs5.setChecked(false);
  const std::string unchanged =
      "\" desmarcado não muda o arquivo remessa: ele leva todos os registros do título que o leiaute do banco pede.";
  remessa({"Arquivo de Remessa gerado", success(1), "\"Obs3" + unchanged, "\"Obs5" + unchanged});
  const std::vector<std::string> r = records(1);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(field(r[2], 1, 1), "2");
}

}  // namespace
}  // namespace lumenar::finance::test
