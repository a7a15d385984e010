// The mailing labels' address rules and the delivery volume labels.
#include "core/client_print_hooks.h"
#include "core/session.h"
#include "core/staff/print_requests.h"
#include "core/supplier_hooks.h"
#include "platform/db/query.h"
#include "tests/reports/adm/adm_fixture.h"

namespace lumenar::reports::test {
namespace {

// Prints address labels for clients, receivables and suppliers, and volume labels for deliveries,
// and checks which address each one takes. Client 100 has a different street and city for its
// main, billing and delivery addresses, so a printed city shows which address was used. Client 101
// has only the main one and exercises the fall back. The client labels read the shared open query
// through labels(), while the other layouts get their own SQL, query or codes.
class MailingTest : public AdmLayoutsTest {
 protected:
  db::Query clientes{conexao.IB_TVKTAB, "cliente"};

  void SetUp() override {
    AdmLayoutsTest::SetUp();
    // 100 has every address; 101 only the main one.
    exec("insert into clientes (codigo, nome, logra, endereco, numero, bairro, cidade, estado, cep, logracob, "
         "enderecocob, numerocob, bairrocob, cidadecob, estadocob, cepcob, lograent, enderecoent, numeroent, "
         "bairroent, cidadeent, estadoent, cepent) values (100, 'Cliente D''Ávila', 'R', 'Principal', '1', 'Centro', "
         "'Santos', 'SP', '11000-000', 'Av', 'Cobrança', '2', 'Vila Rica', 'Guarujá', 'SP', '11400-000', 'Al', "
         "'Entrega', '3', 'Porto', 'Cubatão', 'SP', '11500-000')");
    exec("insert into clientes (codigo, nome, logra, endereco, numero, bairro, cidade, estado, cep) values (101, "
         "'Maria Silva', 'R', 'Só Principal', '9', 'Jardim', 'Sant''Ana', 'SP', '02000-000')");
    clientes.setSql("select * from clientes order by codigo");
    clientes.open();
  }
  // A null street leaves the field bindings empty, so the layout keeps its own. Otherwise both
  // street cells are bound to the same field.
  core::ClientLayoutPrint labels(const char* street) {
    core::ClientLayoutPrint p;
    p.query = &clientes;
    if (street) p.fields = {{"endmd", street}, {"endmdc", street}};
    return p;
  }
};

// The kind the clients window chose, taken per label: a kind whose street is
// empty falls back to the main address.
TEST_F(MailingTest, ClientLabelsTakeTheChosenAddressWhenItHasAStreet) {
  struct Case {
    const char* street;  // the window's binding of the street cell
    // The city is checked along with the street because the whole address has to switch together.
    // With "Enderecoent", client 100 gives Entrega and Cubatão, while client 101 falls back to Só
    // Principal and Sant'Ana.
    Strings streets, cities;
  } cases[] = {
      {nullptr, {"Principal", "Só Principal"}, {"Santos", "Sant'Ana"}},
      {"Endereco", {"Principal", "Só Principal"}, {"Santos", "Sant'Ana"}},
      {"Enderecoent", {"Entrega", "Só Principal"}, {"Cubatão", "Sant'Ana"}},
      {"Enderecocob", {"Cobrança", "Só Principal"}, {"Guarujá", "Sant'Ana"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.street ? c.street : "none");
    const report::PageModel m = shown(session.reports.maladireta, labels(c.street));
    EXPECT_EQ(m.texts("bdmala", "endmd"), c.streets);
    EXPECT_EQ(m.texts("bdmala", "cidmd"), c.cities);
    EXPECT_EQ(m.texts("bdmala", "codigo"), (Strings{"100", "101"}));
  }
  matchesReference(shown(session.reports.maladireta, labels("Enderecoent")), "maladireta");
}

TEST_F(MailingTest, ContinuousLabelsTakeTheHandedPaperHeight) {
  // Without a handed height the page is 300 mm high; a handed 70 replaces that.
  const std::pair<std::optional<int>, double> cases[] = {{std::nullopt, report::mmToUnits(300)},
                                                         {70, report::mmToUnits(70)}};
  for (const auto& [height, expected] : cases) {
    core::ClientLayoutPrint p = labels(nullptr);
    p.paperHeightMm = height;
    // The query is shared by both passes, so it is put back on client 100 before each print.
    clientes.first();
    const report::PageModel m = shown(session.reports.maladiretac, p);
    // Stops the test before pages[0] is read from an empty list.
    ASSERT_FALSE(m.pages.empty());
    EXPECT_DOUBLE_EQ(m.pages[0].height, expected);
    EXPECT_EQ(m.texts("bdmala", "nome"), (Strings{"Cliente D'Ávila", "Maria Silva"}));
  }
}

TEST_F(MailingTest, ReceivableLabelsUseTheBillingStreetOrTheMainAddressWithTheCode) {
  core::FinanceReportRequest r;
  // The code is selected separately as codcli, next to the client's own columns, and ends up in
  // the "Cod.:" part of the fourth line.
  r.sql = "select 100 codcli, clientes.* from clientes where codigo=100 union all "
          "select 101 codcli, clientes.* from clientes where codigo=101";
  const report::PageModel m = shown(session.reports.maladiretactarec, r);
  // Client 101 has no enderecocob, so its street, city and postal code all come from the main
  // address.
  EXPECT_EQ(m.texts("bdmala", "linha1"), (Strings{"Av Cobrança 2", "R Só Principal 9"}));
  EXPECT_EQ(m.texts("bdmala", "linha3"), (Strings{"Guarujá/SP", "Sant'Ana/SP"}));
  EXPECT_EQ(m.texts("bdmala", "linha4"), (Strings{"11400-000       Cod.:100", "02000-000       Cod.:101"}));
}

TEST_F(MailingTest, SupplierLabelsPrintTheListOrTheCurrentOneAsManyTimesAsAsked) {
  exec("insert into fornecedor (codigo, nome, logra, endereco, numero, bairro, cidade, estado, cep) values (200, "
       "'Fornecedor Norte', 'R', 'Norte', '5', 'Centro', 'Manaus', 'AM', '69000-000')");
  exec("insert into fornecedor (codigo, nome, endereco, cidade) values (201, 'Atacadão Sul', 'Sul', 'Santos')");
  db::Query achafor(conexao.IB_TVKTAB, "achafor");
  achafor.setSql("select * from fornecedor order by codigo");
  achafor.open();
  // With the flag false the whole list prints, one label per supplier.
  EXPECT_EQ(shown(session.reports.maladiretaf, core::SupplierLabelsPrint{&achafor, nullptr, false, 1}).texts("bdmala", "nome"),
            (Strings{"Fornecedor Norte", "Atacadão Sul"}));
  achafor.first();
  // Moves to supplier 201. With the flag true only the current row prints, repeated by the count,
  // hence three times "Sul".
  achafor.next();
  EXPECT_EQ(shown(session.reports.maladiretaf, core::SupplierLabelsPrint{&achafor, nullptr, true, 3}).texts("bdmala", "endmd"),
            (Strings{"Sul", "Sul", "Sul"}));
}

TEST_F(MailingTest, DeliveryLabelsOnePerVolumeWithTheInvoiceBarcode) {
  // Each grafico row stands for one volume, and its sequencia becomes the number printed on the
  // label.
  for (int i = 1; i <= 3; ++i)
    exec("insert into grafico (codigo, sequencia, usuario) values (:c, :s, 'CAIXA1')",
         {{"c", std::int64_t{i}}, {"s", std::int64_t{i}}});
  // This row belongs to another usuario and must not add a fourth label to those of CAIXA1.
  exec("insert into grafico (codigo, sequencia, usuario) values (9, 1, 'OUTRO')");
  exec("insert into contarec (codigo, codcli, nota, carga, dtboleto) values (77, 100, 4521, 'C7', '2026-12-10')");
  core::DeliveryLabelRequest r;
  r.terminal = "CAIXA1";
  r.cliente = 100;
  r.contarec = 77;
  r.lbctafrete = "FRETE - Destinatário (FOB)";
  // The text is appended to each volume number, so sequencia 2 prints as "2 / 3".
  r.voletqent = "/ 3";
  const report::PageModel m = shown(session.reports.etqentrega, r);
  EXPECT_EQ(m.texts("bdetq", "volume"), (Strings{"1 / 3", "2 / 3", "3 / 3"}));
  EXPECT_EQ(m.texts("bdetq", "endereco"), (Strings(3, "Al Entrega 3")));
  // The bar code holds the nota of contarec 77, not the code of the title.
  EXPECT_EQ(decodedBarcodes(m, "bdetq", "barnota"), (Strings(3, "4521")));
  matchesReference(m, "etqentrega");
  // Without a delivery street the labels go to the main address; without a
  // title they print no invoice and no bar code.
  r.cliente = 101;
  // Zero selects no title. The three volumes still print, each with an empty nota and nothing to
  // decode.
  r.contarec = 0;
  const report::PageModel plain = shown(session.reports.etqentrega, r);
  EXPECT_EQ(plain.texts("bdetq", "cidade"), (Strings(3, "Sant'Ana/SP")));
  EXPECT_EQ(plain.texts("bdetq", "nota"), (Strings(3, "")));
  EXPECT_EQ(decodedBarcodes(plain, "bdetq", "barnota"), (Strings(3, "")));
}

}  // namespace
}  // namespace lumenar::reports::test
