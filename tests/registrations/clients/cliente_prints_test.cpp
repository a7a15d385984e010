// The clients window's prints through recording layout fakes, the e-mail list
// file and the contact diary.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/data/conexao.h"
#include "platform/base/datetime.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/report/report.h"
#include "registrations/clients/cliente_contatos.h"
#include "registrations/clients/cliente_prints.h"
#include "tests/registrations/clients/cliente_fixture.h"

namespace lumenar::registrations::test {
namespace {

using forms::DialogResult;

// What a layout was handed, with the rows its query held at that moment.
struct Printed {
  std::string layout;
  // A copy, but its query is still reached through a pointer and can change after the call, which
  // is why the SQL and the rows are copied out separately.
  core::ClientLayoutPrint request;
  std::string sql;
  std::vector<std::string> rows;  // the column the test asks for, row by row
};

class ClientePrintsTest : public ClientesTest {
 protected:
  // Grows with each recorded print, in call order; tests clear it between prints so that indexes
  // and sizes refer to the latest action.
  std::vector<Printed> printed;
  // Has to name a column of the query about to be printed, so a test sets it before the click: the
  // title and sale line prints are told apart by PEDIDO, the contact history by OBS.
  std::string rowColumn = "CODIGO";
  std::filesystem::path root;

  // Adds the rows that title() and saleLine() point to: company 1, bank 1, portfolio 1, condition
  // 7 and two products. The product names sort against their codes (Arruela is 502, Parafuso 501),
  // so an order by name differs from one by code. The company dataset is reopened last to hold the
  // new row.
  void SetUp() override {
    ClientesTest::SetUp();
    root = scratchDataRoot("prints");
    exec("insert into empresa (codigo, nome, cidade, estado, juros) values (1, 'Casa Bela', 'Campinas', 'SP', 2)");
    exec("insert into banco (codigo, nome) values (1, 'Caixa')");
    exec("insert into carteira (codigo, nome) values (1, 'Simples')");
    exec("insert into condpagto (codigo, nome, receita) values (7, '30 dias', 'S')");
    exec("insert into marca (codigo, nome) values (1, 'Acme')");
    exec("insert into produtos (codigo, nome, marca, grupo, codfabrica, unidade) values (501, 'Parafuso', 1, 1, 'P1', "
         "'UN')");
    exec("insert into produtos (codigo, nome, marca, grupo, codfabrica, unidade) values (502, 'Arruela', 1, 1, 'A1', "
         "'UN')");
    conexao.IB_TVKTAB.commitRetaining();
    conexao.empresa.close();
    conexao.empresa.setSql("select * from empresa where codigo=1");
    conexao.empresa.open();
    core::Session::ReportWindows& r = session.reports;
    // Builds one callback per layout, each carrying its own layout name, so a test can tell which
    // layout the window chose. The rows are read during the call, from first to end, which leaves
    // the query's cursor past its last row.
    const auto record = [this](const char* name) {
      return [this, name](const core::ClientLayoutPrint& p) {
        Printed out{name, p, p.query->sql().text(), {}};
        for (p.query->first(); !p.query->eof(); p.query->next())
          out.rows.push_back(p.query->fieldByName(rowColumn).asString());
        printed.push_back(std::move(out));
      };
    };
    r.pendencia = record("pendencia");
    r.fichacobra = record("fichacobra");
    r.itenspedpend = record("itenspedpend");
    r.historicocli = record("historicocli");
    r.fichacli = record("fichacli");
    r.fichaclif = record("fichaclif");
    r.admcliente2 = record("admcliente2");
    r.maladireta = record("maladireta");
    r.maladiretac = record("maladiretac");
    r.FichaVendas = record("FichaVendas");
  }
  // One unit for a total of 10. Without a mark, selecionai is stored as null, which is how a line
  // the desk has not marked looks.
  void saleLine(std::int64_t pedido, std::int64_t produto, std::int64_t client, const char* date,
                std::optional<int> mark = std::nullopt) {
    exec("insert into itenspedido (pedido, produto, codcli, datavenda, qtde, total, selecionai) values (:p, :r, :c, "
         ":d, 1, 10, :m)",
         {{"p", pedido}, {"r", produto}, {"c", client}, {"d", std::string(date)},
          {"m", mark ? db::Value{std::int64_t{*mark}} : db::Value{}}});
  }
  // Dates are issue, due and payment, in that order; without a payment date baixa is null and the
  // title is open. Bank, portfolio, condition and company are fixed to the rows made in SetUp.
  void title(std::int64_t pedido, std::int64_t client, std::int64_t seller, const char* emissao, const char* vencto,
             const char* valor, const char* baixa = nullptr) {
    exec("insert into contarec (pedido, codcli, vendedor, emissao, vencto, valor, baixa, bancocart, cartbanco, "
         "condpagto, empresa) values (:p, :c, :v, :e, :ve, :va, :b, 1, 1, 7, 1)",
         {{"p", pedido}, {"c", client}, {"v", seller}, {"e", std::string(emissao)}, {"ve", std::string(vencto)},
          {"va", std::string(valor)}, {"b", baixa ? db::Value{std::string(baixa)} : db::Value{}}});
  }
  ClientePrints& prints() { return *frm->prints; }
};

TEST(ClientPeriod, BothDatesMustBeRealAndInOrder) {
  struct Case {
    const char* answer;
    // 31/02 fails on either side because the day does not exist, a lone date is not a period, and
    // a period of a single day is accepted.
    bool valid;
  } const cases[] = {{"01/03/2024 a 31/03/2024", true},
                     {"31/02/2024 a 31/03/2024", false},
                     {"01/03/2024 a 31/02/2024", false},
                     {"31/03/2024 a 01/03/2024", false},
                     {"01/03/2024", false},
                     {"01/03/2024 a 01/03/2024", true}};
  for (const Case& c : cases) EXPECT_EQ(parsePeriod(c.answer).has_value(), c.valid) << c.answer;
}

TEST(ClientCommercialSheet, LateDaysCountFromDueDateToPaymentOverLateTitlesOnly) {
  const Date now = makeDate(2024, 6, 1);
  const std::vector<SheetTitle> titles = {
      {makeDate(2024, 5, 20), makeDate(2024, 6, 20), std::nullopt, *Decimal::parse("100.00"), 30, "30 dias"},
      {makeDate(2024, 5, 20), makeDate(2024, 7, 20), std::nullopt, *Decimal::parse("50.00"), 30, "30 dias"},
      {makeDate(2024, 3, 1), makeDate(2024, 4, 1), std::nullopt, *Decimal::parse("70.00"), 20, "À vista"},
      {makeDate(2024, 1, 1), makeDate(2024, 2, 1), makeDate(2024, 2, 11), *Decimal::parse("300.00"), 10, "60 dias"},
      {makeDate(2024, 1, 1), makeDate(2024, 3, 1), makeDate(2024, 3, 5), *Decimal::parse("30.00"), 10, "60 dias"},
      {makeDate(2024, 1, 1), makeDate(2024, 3, 1), makeDate(2024, 2, 25), *Decimal::parse("30.00"), 10, "60 dias"},
  };
  // The late titles are the two paid after their due date, by 10 days (01/02 to 11/02) and 4 days
  // (01/03 to 05/03). The unpaid title due 01/04 is overdue on 01/06 but has no payment date to
  // count to, so it adds to the overdue sum and not to the delay.
  const CommercialFigures f = commercialFigures(titles, now);
  EXPECT_EQ(f.lateTitles, 2);
  EXPECT_EQ(f.averageDelay(), 7) << "(10 + 4) / 2, the early payment left out";
  // The three unpaid titles: 100 + 50 + 70. Only the 70 was due before 01/06, so it alone is
  // overdue.
  EXPECT_EQ(f.open, *Decimal::parse("220.00"));
  EXPECT_EQ(f.overdue, *Decimal::parse("70.00"));
  EXPECT_EQ(f.largest, *Decimal::parse("300.00"));
  EXPECT_EQ(f.largestCondition, "60 dias");
  // The two titles issued on 20/05 belong to the same order, 30, so the last purchase is 100 + 50
  // and not just one instalment.
  EXPECT_EQ(f.lastPurchase, *Decimal::parse("150.00")) << "every title of the newest order";
  // Without titles the average must be 0 and not a division by zero.
  EXPECT_EQ(commercialFigures({}, now).averageDelay(), 0);
}

TEST_F(ClientePrintsTest, HistoryListsTheSaleLinesOfThePeriodInEachOrder) {
  // Orders 90 and 93 fall one day outside March on either side, while 91 and 92 sit on its first
  // and last day, so both ends of the period count. Order 94 is inside it but belongs to client
  // 12.
  saleLine(90, 501, 11, "2024-02-29");
  saleLine(91, 502, 11, "2024-03-01");
  saleLine(92, 501, 11, "2024-03-31");
  saleLine(93, 501, 11, "2024-04-01");
  saleLine(94, 501, 12, "2024-03-10");
  open();
  standOn(11);
  rowColumn = "PEDIDO";
  // Goes through every order the combo offers, since each one may lead to a different query; the
  // rows are sorted before comparing because only the selection is checked here.
  for (int i = 0; i < prints().ordhist.items().count(); ++i) {
    SCOPED_TRACE(prints().ordhist.items()[i]);
    prints().ordhist.setItemIndex(i);
    dialogs.expectInput("01/03/2024 a 31/03/2024", "Data");
    frm->btnhist.OnClick();
    ASSERT_EQ(printed.size(), 1u);
    std::vector<std::string> rows = printed[0].rows;
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"91", "92"}));
    EXPECT_EQ(printed[0].request.labels["titpenditens"], "Jorge Almeida");
    EXPECT_EQ(printed[0].request.labels["tititensped"],
              "Histórico dos itens dos pedidos de venda 01/03/2024 a 31/03/2024");
    printed.clear();
  }
  prints().ordhist.setItemIndex(1);
  dialogs.expectInput("01/03/2024 a 31/03/2024");
  frm->btnhist.OnClick();
  EXPECT_EQ(printed.at(0).rows, (std::vector<std::string>{"91", "92"})) << "Arruela before Parafuso";
  printed.clear();
  // An impossible date stops the print: the message comes up and no layout is called.
  dialogs.expectInput("31/02/2024 a 31/03/2024");
  dialogs.expectMessage("Formato inválido da data, o correto é DD/MM/AAAA");
  frm->btnhist.OnClick();
  EXPECT_TRUE(printed.empty());
}

TEST_F(ClientePrintsTest, PendingTitlesPerUserAndPerClientLeaveTheDeskMarksAlone) {
  // Titles 70 and 71 are seller 1's, for two clients; 70 and 72 are client 11's, from two sellers.
  // Title 73 is also client 11's but paid, so no print may list it.
  title(70, 11, 1, "2024-03-05", "2024-04-05", "100.00");
  title(71, 12, 1, "2024-03-07", "2024-04-07", "40.00");
  title(72, 11, 2, "2024-03-09", "2024-04-09", "60.00");
  title(73, 11, 2, "2024-03-10", "2024-04-10", "20.00", "2024-04-10");
  // The marks do not match the pending titles on purpose: 72 is pending but unmarked, 99 is marked
  // but has no title. A print that relied on the marks, or rewrote them, would give other rows
  // here or another count at the end.
  saleLine(70, 501, 11, "2024-03-05", 7);
  saleLine(72, 502, 11, "2024-03-09");
  saleLine(99, 502, 11, "2024-03-09", 7);
  open();
  standOn(11);
  rowColumn = "PEDIDO";

  dialogs.expectInput("01/03/2024 a 31/03/2024");
  // Answering No prints the logged user's titles, here seller 1's for both clients. The question
  // about the collection sheet is not asked and no item print follows.
  dialogs.expectQuestion("Imprimir só do cliente escolhido ?", DialogResult::No);
  frm->btnpend.OnClick();
  ASSERT_EQ(printed.size(), 1u) << "per user: the titles only";
  EXPECT_EQ(printed[0].layout, "pendencia");
  EXPECT_EQ(printed[0].rows, (std::vector<std::string>{"70", "71"}));
  EXPECT_EQ(printed[0].request.vpendcli, "n");
  EXPECT_EQ(printed[0].request.labels["lpendcli"], "Cliente");
  EXPECT_EQ(printed[0].request.labels["titpend"], "Vendas pendentes do Vendedor: Ana Admin");
  printed.clear();

  struct Case {
    int order;
    DialogResult sheet;
    const char* titles;
    const char* group;
    // By issue date, March would also hold 73 (10/03), which is left out because it is paid. By
    // due date, the period ends on 09/04, the very day 72 falls due, so the last day counts here
    // too.
    const char* period;  // the issue date for the first order, the due date for the others
  } const cases[] = {{0, DialogResult::Yes, "fichacobra", "DATAVENDA", "01/03/2024 a 31/03/2024"},
                     {2, DialogResult::No, "pendencia", "PEDIDO", "01/04/2024 a 09/04/2024"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    prints().ordpend.setItemIndex(c.order);
    dialogs.expectInput(c.period);
    dialogs.expectQuestion("Imprimir só do cliente escolhido ?", DialogResult::Yes);
    dialogs.expectQuestion("Imprimir no formato de ficha de cobrança ?", c.sheet);
    frm->btnpend.OnClick();
    // For a single client two layouts follow one another: the titles, then the items of those
    // titles' orders.
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].layout, c.titles);
    EXPECT_EQ(printed[0].rows, (std::vector<std::string>{"70", "72"}));
    EXPECT_EQ(printed[0].request.vpendcli, "s");
    EXPECT_EQ(printed[0].request.fields["dbpendcli"], "NVENDE");
    EXPECT_EQ(printed[0].request.labels["titpend"], "11 Jorge Almeida");
    EXPECT_EQ(printed[1].layout, "itenspedpend");
    EXPECT_EQ(printed[1].rows, (std::vector<std::string>{"70", "72"})) << "the listed titles' orders";
    EXPECT_EQ(printed[1].request.paperHeightMm, 137);
    EXPECT_EQ(printed[1].request.groupField, c.group);
    printed.clear();
  }
  // Orders 70 and 99 still carry their mark, and 72 has not gained one.
  EXPECT_EQ(text("select count(*) from itenspedido where selecionai=7"), "2") << "the desk's marks survive";
}

TEST_F(ClientePrintsTest, SheetsUseTheirOwnQueryAndTheListStays) {
  // Title 80 was due on 10/02 and paid on 20/02, which gives the 10 days late; title 81 is unpaid,
  // so it adds no delay, but being newer it is the last purchase.
  title(80, 11, 1, "2024-01-10", "2024-02-10", "300.00", "2024-02-20");
  title(81, 11, 1, "2024-05-10", "2024-06-10", "120.00");
  open();
  // Client 12 has no titles, so the sheet must show zeros instead of empty labels.
  standOn(12);
  dialogs.expectQuestion("Imprimir dados Comerciais do cliente ?", DialogResult::Yes);
  frm->prints->btficha.OnClick();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].layout, "fichaclif");
  EXPECT_EQ(printed[0].rows, std::vector<std::string>{"12"});
  // A copy, so it can be read with [] and outlives printed.clear(). A label that was not set reads
  // as an empty string and fails the comparison.
  auto labels = printed[0].request.labels;
  for (const char* zero : {"lultimacompra", "lmaiorfatura", "lvaloracumulado", "lvaloratraso"})
    EXPECT_EQ(labels[zero], "0,00") << zero;
  EXPECT_EQ(labels["ldiasatraso"], "0");
  printed.clear();

  ASSERT_TRUE(frm->cliente.locate("CODIGO", db::Value{std::int64_t{11}}));
  dialogs.expectQuestion("Imprimir dados Comerciais do cliente ?", DialogResult::Yes);
  frm->prints->btficha.OnClick();
  labels = printed.at(0).request.labels;
  EXPECT_EQ(labels["lultimacompra"], "120,00");
  EXPECT_EQ(labels["lmaiorfatura"], "300,00");
  // The issue date of the largest title, 80, followed by the name of condition 7.
  EXPECT_EQ(labels["ldtmfatura"], "10/01/2024     30 dias");
  EXPECT_EQ(labels["ldiasatraso"], "10");
  printed.clear();

  // Declining the commercial data leads to a second question, and Yes to that one prints the plain
  // sheet for the current client only.
  dialogs.expectQuestion("Imprimir dados Comerciais do cliente ?", DialogResult::No);
  dialogs.expectQuestion("Imprimir somente a ficha do cliente selecionado ?", DialogResult::Yes);
  frm->prints->btficha.OnClick();
  EXPECT_EQ(printed.at(0).layout, "fichacli");
  EXPECT_EQ(printed.at(0).rows, std::vector<std::string>{"11"});
  EXPECT_EQ(listed().size(), 8u) << "the user's list is not narrowed";
}

TEST_F(ClientePrintsTest, ListingGroupsAndBandsFollowTheOrder) {
  open();
  standOn(11);
  struct Case {
    const char* order;
    // Empty when the window must not ask: with the order by name alone there is nothing to
    // summarise.
    std::optional<DialogResult> detailed;
    const char* group;
    // Expected band heights. Without detail the client band shrinks to 0; without grouping by city
    // and seller the header and summary bands do.
    int detail, header;
  } const cases[] = {{"Cidade,Vendedor,Nome", DialogResult::No, "Cidade;Vendedor", 0, 14},
                     {"Vendedor,Cidade,Nome", DialogResult::Yes, "Vendedor;Cidade", 14, 14},
                     {"Nome", std::nullopt, "Nome", 14, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    frm->listaordem.setText(c.order);
    if (c.detailed) dialogs.expectQuestion("Imprimir relatório detalhado ?", *c.detailed);
    frm->prints->btlistagem.OnClick();
    ASSERT_EQ(printed.size(), 1u);
    core::ClientLayoutPrint& r = printed[0].request;
    EXPECT_EQ(r.groupField, c.group);
    EXPECT_EQ(r.bandHeights["bdadm2"], c.detail);
    EXPECT_EQ(r.bandHeights["bdtitadm2"], c.header);
    EXPECT_EQ(r.bandHeights["bdsumaadm2"], c.header);
    // The query returns the eight clients either way; the answer about detail changes only the
    // bands.
    EXPECT_EQ(printed[0].rows.size(), 8u);
    printed.clear();
  }
}

TEST_F(ClientePrintsTest, TheEmailListSkipsClientsWithoutAddressesAndLabelsFollowTheForm) {
  exec("update clientes set email='jorge@x.example' where codigo=11");
  // No main address, so her line in the file has to begin with an empty field.
  exec("update clientes set email2='ana@x.example', email3='nfe.ana@x.example' where codigo=12");
  // The á is stored as two UTF-8 bytes and expected in the file as the single byte E1, so the
  // export converts the encoding.
  exec("update clientes set email='d\xc3\xa1vila@x.example' where codigo=13");
  open();
  standOn(12);
  dialogs.expectQuestion("Só criar lista de email ?", DialogResult::Yes);
  const std::filesystem::path file = root / "c" / "txt1" / "emailcli.txt";
  dialogs.expectMessage("Criado na pasta " + file.string());
  frm->prints->btmala.OnClick();
  // Opened as binary so that the carriage returns in the expected text are compared as written.
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // From the current row (Ana Jovelina, the first by name) to the end; Consumidor Final has no address.
  EXPECT_EQ(bytes.str(), ";ana@x.example;nfe.ana@x.example\r\nd\xe1vila@x.example;;\r\njorge@x.example;;\r\n");

  frm->tipoform.setChecked(true);
  dialogs.expectQuestion("Só criar lista de email ?", DialogResult::No);
  frm->prints->btmala.OnClick();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].layout, "maladiretac");
  EXPECT_EQ(printed[0].request.paperHeightMm, 35 * 8);
  EXPECT_EQ(printed[0].request.fields.at("endmd"), "Endereco") << "the address kind chosen, main by default";

  std::vector<std::string> cards;
  frm->prints->previewReport = [&cards](report::Report& r) { cards.push_back(r.element("regulamento").text); };
  // The card's text comes from the obs column of this row, so the row has to exist before the
  // button is pressed.
  codeRow(300, "Msc", "Regra 1", "Vale por 30 dias.");
  frm->prints->btconsumo.OnClick();
  EXPECT_EQ(cards, std::vector<std::string>{"Vale por 30 dias."});
}

class ClienteContatosTest : public ClientePrintsTest {
 protected:
  ClienteContatos& c() { return *frm->contatos; }
  // status goes into baixa and agenda is the follow-up date, null when not given. The author is
  // fixed to Ana Admin.
  void entry(std::int64_t client, const char* date, const char* time, const char* status, const char* agenda,
             const char* obs) {
    exec("insert into ocorrencias (tipo, colaborador, data, hora, baixa, agenda, obs, nome) values ('Cli', :c, :d, "
         ":h, :b, :a, :o, 'Ana Admin')",
         {{"c", client}, {"d", std::string(date)}, {"h", std::string(time)}, {"b", std::string(status)},
          {"a", agenda ? db::Value{std::string(agenda)} : db::Value{}}, {"o", std::string(obs)}});
  }
  // Walks the list to its end, so the cursor does not stay where it was; tests call last() again
  // before acting on a row.
  std::vector<std::string> listedObs() {
    std::vector<std::string> out;
    for (c().ocorre.first(); !c().ocorre.eof(); c().ocorre.next()) out.push_back(c().ocorre.fieldByName("OBS").asString());
    return out;
  }
};

TEST_F(ClienteContatosTest, NovoRecordsTheClientTheUserAndTheStatus) {
  open();
  standOn(11);
  ASSERT_TRUE(frm->framecliente.userSelectPage(TFormcliente::kContatos));
  c().btnovo.OnClick();
  EXPECT_TRUE(c().DBMemo2.visible());
  EXPECT_FALSE(c().DBMemo3.visible());
  // The text goes into the shared ocorrencia dataset that the new entry is edited in, not into the
  // ocorre list, which shows it only once it is saved.
  conexao.ocorrencia.fieldByName("OBS").setAsString("Ligar na segunda");
  dialogs.expectMessage("Concluido a observação");
  c().btconcluir.OnClick();
  // Read without a condition because the table holds just this entry: type Cli, status P, client
  // 11 and the user's name.
  EXPECT_EQ(text("select tipo || baixa || colaborador || nome from ocorrencias"), "CliP11Ana Admin");
  // Both the entry date and the follow-up date default to today.
  EXPECT_EQ(text("select count(*) from ocorrencias where data=current_date and agenda=current_date"), "1");
  EXPECT_EQ(listedObs(), std::vector<std::string>{"Ligar na segunda"});

  // An unsaved new entry as the user leaves the page: dropped only when
  // nothing was written in it; a follow-up date or a status is kept without text.
  struct Case {
    const char* what;
    std::function<void(db::DataSet&)> typed;
    const char* kept;  // "agenda|status|obs" of the row kept (+7 a week on, =0 today), null when dropped
  } const cases[] = {
      {"nothing", [](db::DataSet&) {}, nullptr},
      {"blank text", [](db::DataSet& e) { e.fieldByName("OBS").setAsString("  "); }, nullptr},
      {"a follow-up date", [](db::DataSet& e) { e.fieldByName("AGENDA").setAsDate(addDays(today(), 7)); },
       "+7|P|"},
      {"a status", [](db::DataSet& e) { e.fieldByName("BAIXA").setAsString("C"); }, "=0|C|"},
      {"text", [](db::DataSet& e) { e.fieldByName("OBS").setAsString("Retornar"); }, "=0|P|Retornar"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Empties the table so that the count and the row read below belong to this case alone.
    exec("delete from ocorrencias");
    ASSERT_TRUE(frm->framecliente.userSelectPage(TFormcliente::kContatos));
    c().btnovo.OnClick();
    k.typed(conexao.ocorrencia);
    // Going to another page without pressing the save button is what makes the window decide
    // whether to keep the entry.
    ASSERT_TRUE(frm->framecliente.userSelectPage(TFormcliente::kControle));
    if (!k.kept) {
      EXPECT_EQ(text("select count(*) from ocorrencias"), "0");
      continue;
    }
    // Turns the row into the form used by kept: a date one week on becomes +7, today =0 and
    // anything else xx. The coalesce matters because one null text would make the whole joined
    // string null.
    EXPECT_EQ(text("select iif(agenda=current_date+7, '+7', iif(agenda=current_date, '=0', 'xx')) || '|' || baixa || "
                   "'|' || trim(coalesce(obs, '')) from ocorrencias where colaborador=11"),
              k.kept);
  }
}

TEST_F(ClienteContatosTest, SearchDeleteAndPrint) {
  entry(11, "2024-03-01", "09:00:00", "P", "2024-03-10", "antiga");
  entry(12, "2024-03-05", "10:00:00", "C", nullptr, "sem agenda");
  entry(13, "2024-03-05", "11:00:00", "P", "2024-05-01", "fora da agenda");
  entry(11, "2024-03-08", "08:00:00", "I", "2024-03-09", "nova");
  open();
  standOn(11);
  ASSERT_TRUE(frm->framecliente.userSelectPage(TFormcliente::kContatos));
  // On entering the page only client 11's entries are listed, newest first.
  EXPECT_EQ(listedObs(), (std::vector<std::string>{"nova", "antiga"}));

  c().opcoespesq.setText("Geral");
  c().btpesquisa.OnClick();
  // Geral covers every client. The two entries of 05/03 show that the time is also sorted newest
  // first: 11:00 before 10:00.
  EXPECT_EQ(listedObs(), (std::vector<std::string>{"nova", "fora da agenda", "sem agenda", "antiga"}));
  c().opagenda.setChecked(true);
  c().agini.setDate(makeDate(2024, 3, 1));
  c().agfim.setDate(makeDate(2024, 3, 31));
  c().btpesquisa.OnClick();
  // The follow-up range drops the entry scheduled for 01/05 but keeps the one without a follow-up
  // date.
  EXPECT_EQ(listedObs(), (std::vector<std::string>{"nova", "sem agenda", "antiga"}));
  c().opcoespesq.setText("Pendentes");
  c().btpesquisa.OnClick();
  // Both filters apply together: of the two entries with status P, one is scheduled outside March.
  EXPECT_EQ(listedObs(), std::vector<std::string>{"antiga"});

  c().btatual.OnClick();
  c().ocorre.last();
  frm->close();
  open(kBeto);
  standOn(11);
  ASSERT_TRUE(frm->framecliente.userSelectPage(TFormcliente::kContatos));
  // Beto stands on the same oldest entry and is turned down, so it is still there for Ana to
  // delete afterwards.
  c().ocorre.last();
  dialogs.expectMessage("Opção não permitida");
  c().btexcluir.OnClick();
  frm->close();
  open();
  standOn(11);
  ASSERT_TRUE(frm->framecliente.userSelectPage(TFormcliente::kContatos));
  c().ocorre.last();
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes);
  c().btexcluir.OnClick();
  EXPECT_EQ(listedObs(), std::vector<std::string>{"nova"});
  EXPECT_EQ(c().ocorre.recNo(), 1) << "on the new last row";

  rowColumn = "OBS";
  c().bthistorico.OnClick();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].layout, "historicocli");
  EXPECT_EQ(printed[0].request.labels["tithist"], "Histórico de atendimentos Jorge Almeida");
}

}  // namespace
}  // namespace lumenar::registrations::test
