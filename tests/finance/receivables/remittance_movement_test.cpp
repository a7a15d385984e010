// The movement "Carteira" asks of the bank in "Remessa": the entry of titles
// registers them; another movement the bank's layout has is a file of its own
// for titles the bank registered, each named as the entry named it, written
// where the manual reads the movement; one the layout has not is refused by
// name before anything is numbered.
#include <algorithm>
#include <span>

#include "tests/finance/receivables/remittance_fixture.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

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
  // The portfolio of the layout (protesting after `days`), title 57
  // registered by its first remittance.
  void registered(const std::string& layout, std::int64_t days = 0) {
    fs::remove_all(mapPath(kRemittanceFolder));
    exec("update contarec set nossonumero=null, nossonumbanco=null, arqrem=null, numrem=null, baixa=null");
    exec("delete from remessaarq");
    usePortfolio(layout, days);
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

// "Cancelar Remessa" undoes a title's last file or nothing: after a file
// asked the bank an instruction on a title it registered, cancelling the
// entry would send the title again as new. Refused naming that file, for
// every layout with an instruction; the title keeps its entry and the next
// instruction goes.
TEST_F(MovementRunTest, CancellingTheRemittanceOfATitleAskedAnInstructionIsRefusedNamingTheFile) {
  open();
  for (const Places& at : kPlaces) {
    const Movement* movement = nullptr;
    for (const Movement& m : kMovements)
      if (!movement && m.asked && std::string(m.layout) == at.layout) movement = &m;
    if (!movement) continue;  // 756: the entry only
    SCOPED_TRACE(at.layout);
    registered(at.layout);
    frm->opccarteira.setText(movement->carteira);
    remessa({"Arquivo de Remessa gerado", success(2) + " (movimento " + movement->asked + ")"});
    listAll();
    frm->pgfiltro.setActivePage(&frm->tsreneg);
    dialogs.expectQuestion("Deseja realmente cancelar a Remessa dos boletos ?", DialogResult::Yes);
    dialogs.setAcceptUnscriptedMessages(true);
    const std::size_t before = dialogs.shown().size();
    frm->BitBtn41.userClick();
    dialogs.setAcceptUnscriptedMessages(false);
    dialogs.verifyAllConsumed();
    ASSERT_GT(dialogs.shown().size(), before);
    EXPECT_EQ(dialogs.shown().back().text,
              "A remessa não foi cancelada: o título 57 foi depois no arquivo " + name(2) +
                  " (remessa 2), que pediu ao banco uma instrução sobre ele, e o banco tem a entrada dele. Uma "
                  "entrada cancelada iria de novo ao banco na próxima \"Remessa\".");
    EXPECT_EQ(arqrem(57), name(1));
    mark({57});
    frm->opcarteira.setChecked(true);
    dialogs.expectMessage();
    frm->pgfiltro.setActivePage(&frm->tsboletos);
    frm->btnremessa.userClick();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(dialogs.shown().back().text,
              "Arquivo de Remessa gerado\n" + success(3) + " (movimento " + movement->asked + ")");
  }
}

// Itaú's instruction records, as its manuals' note on the remittance
// occurrences (observation A) asks: "São obrigatórios os seguintes campos,
// além dos indicados na tabela: Tipo de Registro, Agência/Conta/Dac da
// Empresa, Nosso Número, Número da Carteira, Código da Carteira, Valor do
// Título. Os demais campos devem ser preenchidos com zeros ou brancos,
// obedecendo a sua picture"; the table adds the due date to 06 and, by
// observation C, the protest's days to 09.
//   341-itau-cnab400.txt, "REGISTRO DETALHE (OBRIGATÓRIO)" and note 6.
//   341-itau-cnab240.txt, "SEGMENTO P - (OBRIGATÓRIO)", "SEGMENTO Q -
//   (OBRIGATÓRIO)", note 4 and note 18 (the protest's code at 221 with its
//   days at 222-223).
struct Picture {
  int from, to;
  char picture;  // '9' numeric, 'X' alphanumeric
};

const Picture kItau400Detail[] = {
    {1, 1, '9'},     {2, 3, '9'},     {4, 17, '9'},    {18, 21, '9'},   {22, 23, '9'},   {24, 28, '9'},
    {29, 29, '9'},   {30, 33, 'X'},   {34, 37, '9'},   {38, 62, 'X'},   {63, 70, '9'},   {71, 83, '9'},
    {84, 86, '9'},   {87, 107, 'X'},  {108, 108, 'X'}, {109, 110, '9'}, {111, 120, 'X'}, {121, 126, '9'},
    {127, 139, '9'}, {140, 142, '9'}, {143, 147, '9'}, {148, 149, 'X'}, {150, 150, 'X'}, {151, 156, '9'},
    {157, 158, 'X'}, {159, 160, 'X'}, {161, 173, '9'}, {174, 179, '9'}, {180, 192, '9'}, {193, 205, '9'},
    {206, 218, '9'}, {219, 220, '9'}, {221, 234, '9'}, {235, 264, 'X'}, {265, 274, 'X'}, {275, 314, 'X'},
    {315, 326, 'X'}, {327, 334, '9'}, {335, 349, 'X'}, {350, 351, 'X'}, {352, 381, 'X'}, {382, 385, 'X'},
    {386, 391, '9'}, {392, 393, '9'}, {394, 394, 'X'}, {395, 400, '9'},
};
const Picture kItau240P[] = {
    {1, 3, '9'},     {4, 7, '9'},     {8, 8, '9'},     {9, 13, '9'},    {14, 14, 'X'},   {15, 15, 'X'},
    {16, 17, '9'},   {18, 18, '9'},   {19, 22, '9'},   {23, 23, 'X'},   {24, 30, '9'},   {31, 35, '9'},
    {36, 36, 'X'},   {37, 37, '9'},   {38, 40, '9'},   {41, 48, '9'},   {49, 49, '9'},   {50, 57, 'X'},
    {58, 62, '9'},   {63, 72, 'X'},   {73, 77, 'X'},   {78, 85, '9'},   {86, 100, '9'},  {101, 105, '9'},
    {106, 106, '9'}, {107, 108, '9'}, {109, 109, 'X'}, {110, 117, '9'}, {118, 118, '9'}, {119, 126, '9'},
    {127, 141, '9'}, {142, 142, '9'}, {143, 150, '9'}, {151, 165, '9'}, {166, 180, '9'}, {181, 195, '9'},
    {196, 220, 'X'}, {221, 221, '9'}, {222, 223, '9'}, {224, 224, '9'}, {225, 226, '9'}, {227, 239, '9'},
    {240, 240, 'X'},
};
const Picture kItau240Q[] = {
    {1, 3, '9'},     {4, 7, '9'},     {8, 8, '9'},     {9, 13, '9'},     {14, 14, 'X'},   {15, 15, 'X'},
    {16, 17, '9'},   {18, 18, '9'},   {19, 33, '9'},   {34, 63, 'X'},    {64, 73, 'X'},   {74, 113, 'X'},
    {114, 128, 'X'}, {129, 133, '9'}, {134, 136, '9'}, {137, 151, 'X'},  {152, 153, 'X'}, {154, 154, '9'},
    {155, 169, '9'}, {170, 199, 'X'}, {200, 209, 'X'}, {210, 212, '9'},  {213, 240, 'X'},
};

struct Range {
  int from, to;
};

struct ItauRecord {
  const char* layout;
  std::size_t record;  // in the file, counted from 0
  std::span<const Picture> pictures;
  std::vector<Range> kept;                      // the fields observation A keeps, the occurrence among them
  Range movement;                               // the occurrence's field
  std::map<std::string, std::vector<Range>> by;  // the fields the table adds for a movement
};

const ItauRecord kItauRecords[] = {
    {"341 CNAB400", 1, kItau400Detail, {{1, 1}, {18, 29}, {63, 70}, {84, 86}, {108, 110}, {127, 139}, {395, 400}},
     {109, 110}, {{"06", {{121, 126}}}, {"09", {{392, 393}}}}},
    {"341 FEBRABAN240", 2, kItau240P, {{1, 17}, {18, 37}, {38, 49}, {86, 100}}, {16, 17},
     {{"06", {{78, 85}}}, {"09", {{221, 223}}}}},
    {"341 FEBRABAN240", 3, kItau240Q, {{1, 17}}, {16, 17}, {}},
};

TEST_F(MovementRunTest, AnItauInstructionCarriesTheTitlesIdentityAndValueAndZerosOrBlanksElsewhere) {
  const std::pair<const char*, const char*> movements[] = {
      {"Pedido de Baixa= 02", "02"}, {"Alteração de Vencimento= 06", "06"}, {"Protestar= 09", "09"},
      {"Não Protestar= 10", "10"},   {"Sustar Protesto= 18", "18"}};
  open();
  for (const char* layout : {"341 CNAB400", "341 FEBRABAN240"})
    for (const auto& [carteira, code] : movements) {
      SCOPED_TRACE(std::string(layout) + ": " + carteira);
      const int width = std::string(layout).find("240") != std::string::npos ? 240 : 400;
      registered(layout, 5);
      frm->opccarteira.setText(carteira);
      frm->pgfiltro.setActivePage(&frm->tsboletos);
      dialogs.expectMessage();
      frm->btnremessa.userClick();
      dialogs.verifyAllConsumed();
      const std::vector<std::string> entry = records(1, width), asked = records(2, width);
      for (const ItauRecord& r : kItauRecords) {
        if (std::string(r.layout) != layout) continue;
        SCOPED_TRACE("record " + std::to_string(r.record));
        ASSERT_GT(asked.size(), r.record);
        const std::string& e = entry[r.record];
        const std::string& a = asked[r.record];
        std::vector<Range> kept = r.kept;
        if (const auto more = r.by.find(code); more != r.by.end()) kept.insert(kept.end(), more->second.begin(), more->second.end());
        bool entryCarriesMore = false;
        for (const Picture& p : r.pictures) {
          const bool isKept = std::any_of(kept.begin(), kept.end(),
                                          [&](const Range& k) { return k.from <= p.from && p.to <= k.to; });
          const std::string got = field(a, p.from, p.to);
          if (p.from == r.movement.from)
            EXPECT_EQ(got, code);
          else if (isKept)
            EXPECT_EQ(got, field(e, p.from, p.to)) << p.from << "-" << p.to;
          else
            EXPECT_EQ(got, std::string(got.size(), p.picture == '9' ? '0' : ' ')) << p.from << "-" << p.to;
          if (!isKept && field(e, p.from, p.to).find_first_not_of(" 0") != std::string::npos) entryCarriesMore = true;
        }
        EXPECT_TRUE(entryCarriesMore) << "the entry's record carries data the instruction leaves out";
      }
    }
}

// An instruction on a slip the bank numbers and issues says so as its entry
// did: 237-bradesco-cnab400-cobranca.txt, "093 a 093 - Condições para Emissão
// do Boleto de Cobrança" ("1 = o Banco emite o Boleto e processa o
// registro", "2 = o Cliente emite"); FEBRABAN 240 17.3P "Identificação da
// Emissão do Bloqueto" at 61 (C009 '1' = Banco Emite, '2' = Cliente Emite;
// 237-bradesco-cnab240.txt and 001-bb-cnab240.txt, "informar de acordo com o
// que foi cadastrado para a carteira").
TEST_F(MovementRunTest, AnInstructionSaysWhoIssuesTheSlipAsItsEntryDid) {
  const struct {
    const char* layout;
    std::size_t record;
    int at;
    const char* given;  // the bank's number its return gave
  } rows[] = {{"237 CNAB400", 1, 93, "00000004567"}, {"237 FEBRABAN240", 2, 61, "00000004567"},
              {"001 FEBRABAN240", 2, 61, "12345670000004567"}};
  open();
  for (const auto& r : rows)
    for (const bool bankIssues : {true, false}) {
      SCOPED_TRACE(std::string(r.layout) + (bankIssues ? ", the bank issues" : ", the shop issues"));
      const int width = std::string(r.layout).find("240") != std::string::npos ? 240 : 400;
      fs::remove_all(mapPath(kRemittanceFolder));
      exec("update contarec set nossonumero=null, nossonumbanco=null, arqrem=null, numrem=null, baixa=null");
      exec("delete from remessaarq");
      usePortfolio(r.layout);
      if (bankIssues) exec("update carteira set conf04='1'");
      conexao.IB_TVKTAB.commitRetaining();
      mark({57});
      frm->opcarteira.setChecked(false);
      remessa({"Arquivo de Remessa gerado", success(1)});
      const std::string issuer = bankIssues ? "1" : "2";
      EXPECT_EQ(field(records(1, width)[r.record], r.at, r.at), issuer);
      if (bankIssues) exec("update contarec set nossonumbanco=:n where codigo=57", {{"n", std::string(r.given)}});
      conexao.IB_TVKTAB.commitRetaining();
      mark({57});
      frm->opcarteira.setChecked(true);
      frm->opccarteira.setText("Pedido de Baixa= 02");
      remessa({"Arquivo de Remessa gerado", success(2) + " (movimento 02: pedido de baixa)"});
      EXPECT_EQ(field(records(2, width)[r.record], r.at, r.at), issuer);
    }
}

// Itaú's 34, "BAIXA POR TER SIDO PAGO DIRETAMENTE AO BENEFICIÁRIO"
// (341-itau-cnab400.txt, note 6), is a write-off: it goes for a title paid at
// the counter, which no other instruction but a write-off does.
TEST_F(MovementRunTest, ItausPaidToTheBeneficiaryGoesForATitlePaidAtTheCounter) {
  const struct {
    const char* carteira;
    const char* asked;  // nullptr: refused
  } rows[] = {{"Pago ao Beneficiário= 34", "34: baixa por ter sido pago diretamente ao beneficiário"},
              {"Pedido de Baixa= 02", "02: pedido de baixa"},
              {"Não Protestar= 10", nullptr}};
  open();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.carteira);
    registered("341 CNAB400");
    exec("update contarec set baixa='2026-03-05' where codigo=57");
    conexao.IB_TVKTAB.commitRetaining();
    frm->opccarteira.setText(r.carteira);
    if (!r.asked) {
      remessa({"O movimento \"" + std::string(r.carteira) + "\" marcado em \"Carteira\" não vai para título já pago: o "
               "título 57 já foi baixado ou recebido no caixa, e a ele só vai um pedido de baixa. Nada foi gravado."});
      continue;
    }
    remessa({"Arquivo de Remessa gerado", success(2) + " (movimento " + r.asked + ")"});
    EXPECT_EQ(field(records(2)[1], 109, 110), std::string(r.asked).substr(0, 2));
  }
}

// "Config. 3", and a "Config. 4" other than 1, go in no layout: a portfolio
// saved before its window said so hears it from "Remessa", which writes the
// file all the same.
TEST_F(RemittanceTest, RemessaTellsWhatThePortfolioKeepsThatNoLayoutCarries) {
  open();
  for (const char* layout : {"237 CNAB400", "341 FEBRABAN240"}) {
    SCOPED_TRACE(layout);
    fs::remove_all(mapPath(kRemittanceFolder));
    exec("update contarec set nossonumero=null, arqrem=null, numrem=null");
    exec("delete from remessaarq");
    usePortfolio(layout);
    exec("update carteira set conf03='7', conf04='2'");
    conexao.IB_TVKTAB.commitRetaining();
    mark({57});
    dialogs.expectMessage();
    frm->pgfiltro.setActivePage(&frm->tsboletos);
    frm->btnremessa.userClick();
    dialogs.verifyAllConsumed();
    const std::string box = dialogs.shown().back().text;
    EXPECT_EQ(box.rfind("Arquivo de Remessa gerado\n" + success(1), 0), 0u) << box;
    EXPECT_NE(box.find("\nCarteira Cobrança: Config. 3 \"7\": "), std::string::npos) << box;
    EXPECT_NE(box.find("\nCarteira Cobrança: Config. 4 \"2\": "), std::string::npos) << box;
  }
}

}  // namespace
}  // namespace lumenar::finance::test
