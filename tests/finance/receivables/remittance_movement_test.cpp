// The movement "Carteira" asks of the bank in "Remessa": the entry of titles
// registers them; another movement the bank's layout has is a file of its own
// for titles the bank registered, each named as the entry named it, written
// where the manual reads the movement; one the layout has not is refused by
// name before anything is numbered.
#include "tests/finance/receivables/remittance_fixture.h"

namespace lumenar::finance::test {
namespace {

// Where each layout carries the movement of a title's records and the number
// the bank knows the title by:
//   237 CNAB400: 237-bradesco-cnab400-cobranca.txt, "109 a 110 - Identificações
//     de Ocorrência" and "71 a 82 - Identificações do Título no Banco".
//   341 CNAB400: 341-itau-cnab400.txt:265, "CÓD. DE OCORRÊNCIA ... 109 110
//     9(02) NOTA 6", and :255, "NOSSO NÚMERO ... 063 070".
//   FEBRABAN240: segment P 07.3P "Código de Movimento Remessa" 16-17 and
//     13.3P "Nosso Número" 38-57; segment Q 07.3Q 16-17, "Repetir código
//     informado no segmento P" (febraban-cnab240-v08.3.txt:1993 and :1999;
//     001-bb-cnab240.txt:281 and :434).
struct Places {
  const char* layout;
  int width;
  std::vector<std::size_t> movementRecords;  // the records of the title, counted from 0
  int numberFrom, numberTo;                   // in the first of them
};

const Places kPlaces[] = {
    {"237 CNAB400", 400, {1}, 71, 82},         {"341 CNAB400", 400, {1}, 63, 70},
    {"001 FEBRABAN240", 240, {2, 3}, 38, 57}, {"033 FEBRABAN240", 240, {2, 3}, 38, 57},
    {"104 FEBRABAN240", 240, {2, 3}, 38, 57}, {"237 FEBRABAN240", 240, {2, 3}, 38, 57},
    {"341 FEBRABAN240", 240, {2, 3}, 38, 57}, {"748 FEBRABAN240", 240, {2, 3}, 38, 57},
    {"756 FEBRABAN240", 240, {2, 3}, 38, 57},
};

const Places& placesOf(const std::string& layout) {
  for (const Places& p : kPlaces)
    if (p.layout == layout) return p;
  throw std::logic_error(layout);
}

// A movement chosen, as each manual's table of remittance codes has it:
//   237 CNAB400 (109-110 list): 02 "Pedido de baixa", 06 "Alteração de
//     vencimento", 09 "Pedido de protesto", 19 "Sustar protesto e manter em
//     carteira"; no 10.
//   341 CNAB400 (nota 6, 341-itau-cnab400.txt:1027-1072): 02 "PEDIDO DE
//     BAIXA", 10 "NÃO PROTESTAR", 34 "BAIXA POR TER SIDO PAGO DIRETAMENTE AO
//     BENEFICIÁRIO"; no 19.
//   001 FEBRABAN240 (001-bb-cnab240.txt:279-283, "Códigos de Movimento para
//     Remessa tratados pelo Banco do Brasil"): 02, 10 "Cancela/Sustação da
//     Instrução de protesto"; no 11.
//   033 FEBRABAN240 (033-santander-cnab240-v2.5.txt:648, nota 14): 02, 98
//     "Não Protestar"; its 10 is "Concessão de Desconto", a value no title
//     keeps.
//   104 FEBRABAN240 (104-caixa-sigcb-cnab240.txt:3563, C004): 06, 11 "Sustar
//     Protesto e Manter em Carteira".
//   237 FEBRABAN240 (237-bradesco-cnab240.txt:1253, C004): 09 "Protestar";
//     08 "Cancelamento de Desconto (NÃO TRATADO PELO BANCO)".
//   341 FEBRABAN240 (341-itau-cnab240.txt:821, nota 4): 18 "SUSTAR O
//     PROTESTO"; no 11.
//   748 FEBRABAN240 (748-sicredi-cnab240.txt:916-945): 02; no 18.
//   756 FEBRABAN240 (756-sicoob-layouts-troca-informacoes.txt:2554, 07.3P):
//     "'01' = Entrada de Títulos" only.
struct Movement {
  const char* layout;
  const char* carteira;  // opccarteira, "Carteira" ticked
  const char* asked;     // the run's words for it; nullptr: refused
};

const Movement kMovements[] = {
    {"237 CNAB400", "Pedido de Baixa= 02", "02: pedido de baixa"},
    {"237 CNAB400", "Alteração de Vencimento= 06", "06: alteração de vencimento"},
    {"237 CNAB400", "Protestar= 09", "09: pedido de protesto"},
    {"237 CNAB400", "Sustar Protesto= 19", "19: sustar protesto e manter em carteira"},
    {"237 CNAB400", "Não Protestar= 10", nullptr},
    {"341 CNAB400", "Pedido de Baixa= 02", "02: pedido de baixa"},
    {"341 CNAB400", "Não Protestar= 10", "10: não protestar"},
    {"341 CNAB400", "Pago ao Beneficiário= 34", "34: baixa por ter sido pago diretamente ao beneficiário"},
    {"341 CNAB400", "Sustar Protesto= 19", nullptr},
    {"001 FEBRABAN240", "Pedido de Baixa= 02", "02: pedido de baixa"},
    {"001 FEBRABAN240", "Sustar Protesto= 10", "10: cancelamento da instrução de protesto"},
    {"001 FEBRABAN240", "Sustar Protesto= 11", nullptr},
    {"033 FEBRABAN240", "Pedido de Baixa= 02", "02: pedido de baixa"},
    {"033 FEBRABAN240", "Não Protestar= 98", "98: não protestar"},
    {"033 FEBRABAN240", "Desconto= 10", nullptr},
    {"104 FEBRABAN240", "Alteração de Vencimento= 06", "06: alteração de vencimento"},
    {"104 FEBRABAN240", "Sustar Protesto= 11", "11: sustar protesto e manter em carteira"},
    {"237 FEBRABAN240", "Protestar= 09", "09: pedido de protesto"},
    {"237 FEBRABAN240", "Cancelamento de Desconto= 08", nullptr},
    {"341 FEBRABAN240", "Sustar Protesto= 18", "18: sustar o protesto"},
    {"341 FEBRABAN240", "Sustar Protesto= 11", nullptr},
    {"748 FEBRABAN240", "Pedido de Baixa= 02", "02: pedido de baixa"},
    {"748 FEBRABAN240", "Sustar Protesto= 18", nullptr},
    {"756 FEBRABAN240", "Pedido de Baixa= 02", nullptr},
    {"756 FEBRABAN240", "Protestar= 09", nullptr},
};

class MovementRunTest : public RemittanceTest {
 protected:
  // The portfolio of the layout, title 57 registered by its first remittance.
  void registered(const std::string& layout) {
    fs::remove_all(mapPath(kRemittanceFolder));
    exec("update contarec set nossonumero=null, nossonumbanco=null, arqrem=null, numrem=null, baixa=null");
    exec("delete from remessaarq");
    usePortfolio(layout);
    mark({57});
    frm->opcarteira.setChecked(false);
    remessa({"Arquivo de Remessa gerado", success(1)});
    mark({57});
    frm->opcarteira.setChecked(true);
  }
  std::string movementField(const std::string& record) {
    return record.size() == 400 ? field(record, 109, 110) : field(record, 16, 17);
  }
};

TEST_F(MovementRunTest, AMovementTheManualHasGoesInAFileOfItsOwnNamingTheTitleAsTheBankHasIt) {
  open();
  for (const Movement& m : kMovements) {
    SCOPED_TRACE(std::string(m.layout) + ": " + m.carteira);
    const Places& at = placesOf(m.layout);
    registered(m.layout);
    const std::vector<std::string> entry = records(1, at.width);
    frm->opccarteira.setText(m.carteira);
    if (!m.asked) {
      dialogs.expectMessage();
      frm->pgfiltro.setActivePage(&frm->tsboletos);
      frm->btnremessa.userClick();
      dialogs.verifyAllConsumed();
      EXPECT_EQ(dialogs.shown().back().text.rfind("O movimento \"" + std::string(m.carteira) +
                                                      "\" marcado em \"Carteira\" não vai no arquivo remessa: o "
                                                      "banco " + std::string(m.layout).substr(0, 3) +
                                                      " não tem esse código",
                                                  0),
                0u)
          << dialogs.shown().back().text;
      EXPECT_FALSE(fs::exists(path(2)));
      EXPECT_EQ(portfolio("remessa"), "1");
      continue;
    }
    remessa({"Arquivo de Remessa gerado", success(2) + " (movimento " + m.asked + ")"});
    const std::vector<std::string> r = records(2, at.width);
    for (std::size_t record : at.movementRecords) {
      ASSERT_GT(r.size(), record);
      EXPECT_EQ(movementField(r[record]), std::string(m.asked).substr(0, 2));
    }
    const std::size_t first = at.movementRecords.front();
    EXPECT_EQ(field(r[first], at.numberFrom, at.numberTo), field(entry[first], at.numberFrom, at.numberTo));
    // The title stays with the remittance that registered it; the file is the
    // portfolio's next remittance.
    EXPECT_EQ(arqrem(57), name(1));
    EXPECT_EQ(portfolio("remessa"), "2");
    EXPECT_EQ(text("select count(*) from remessaarq"), "2");
  }
}

// Only titles the bank has get an instruction: one never sent, one paid (but
// for a write-off, which is what a title paid at the counter needs), one the
// bank numbers before its return gave the number, are refused by name; the
// bank's number names the title once it came (237-bradesco-cnab400-cobranca.txt,
// "Posição 71 a 81: Nosso Número" and "82 a 82: Dígito de auto-conferência",
// carteira 09 before the number, módulo 11 base 7: 0900000004567 → 135, rest
// 3, digit 8).
TEST_F(MovementRunTest, AMovementGoesOnlyForTitlesTheBankHas) {
  const struct {
    const char* name;
    const char* carteira;
    const char* before;  // SQL run on the registered title
    const char* refusal;  // empty: written
    const char* number;   // 71-82 expected when written; nullptr: as the entry's
  } cases[] = {
      {"never sent", "Pedido de Baixa= 02", "update contarec set arqrem=null, numrem=null where codigo=57",
       "O movimento \"Pedido de Baixa= 02\" marcado em \"Carteira\" vai só para títulos que o banco registrou: o "
       "título 57 não foi em nenhuma remessa da carteira Cobrança. Nada foi gravado.",
       nullptr},
      {"paid at the counter, write-off", "Pedido de Baixa= 02", "update contarec set baixa='2026-03-05' where codigo=57",
       "", nullptr},
      {"paid at the counter, due date", "Alteração de Vencimento= 06",
       "update contarec set baixa='2026-03-05' where codigo=57",
       "O movimento \"Alteração de Vencimento= 06\" marcado em \"Carteira\" não vai para título já pago: o título 57 "
       "já foi baixado ou recebido no caixa, e a ele só vai um pedido de baixa. Nada foi gravado.",
       nullptr},
      {"bank numbers, number not back", "Pedido de Baixa= 02", "update carteira set conf04='1'",
       "O movimento \"Pedido de Baixa= 02\" marcado em \"Carteira\" vai só para títulos que o banco registrou: o "
       "banco numera os boletos da carteira Cobrança, e o título 57 ainda não tem o nosso número que ele dá no "
       "retorno da entrada. Nada foi gravado.",
       nullptr},
      {"bank numbers, number back", "Pedido de Baixa= 02",
       "update carteira set conf04='1'; update contarec set nossonumbanco='00000004567' where codigo=57", "",
       "000000045678"},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    registered("237 CNAB400");
    const std::vector<std::string> entry = records(1);
    std::string sql = c.before;
    for (std::size_t semi; (semi = sql.find("; ")) != std::string::npos; sql.erase(0, semi + 2))
      exec(sql.substr(0, semi));
    exec(sql);
    if (std::string(c.before).find("conf04") != std::string::npos)
      exec("update contarec set nossonumero=null where codigo=57");  // the bank numbered it
    conexao.IB_TVKTAB.commitRetaining();
    frm->opccarteira.setText(c.carteira);
    if (*c.refusal) {
      remessa({c.refusal});
      EXPECT_FALSE(fs::exists(path(2)));
      EXPECT_EQ(portfolio("remessa"), "1");
      continue;
    }
    remessa({"Arquivo de Remessa gerado", success(2) + " (movimento 02: pedido de baixa)"});
    const std::vector<std::string> r = records(2);
    ASSERT_GT(r.size(), 1u);
    EXPECT_EQ(field(r[1], 109, 110), "02");
    EXPECT_EQ(field(r[1], 71, 82), c.number ? std::string(c.number) : field(entry[1], 71, 82));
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
