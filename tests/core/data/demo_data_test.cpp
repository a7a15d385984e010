// The demo data on a real database: what the login needs is there, and the
// registrations hold together as the windows expect (valid tax numbers and barcodes,
// products joined to their brand, group and supplier, stock matching the movements).
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/data/demo_data.h"
#include "core/routines/text_routines.h"
#include "core/security/password.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/test_db.h"

namespace lumenar::core {
namespace {

class DemoDataTest : public ::testing::Test {
 protected:
  test::TestDatabase file;
  db::Database db{"TVKTAB"};
  db::Transaction& tr = db.defaultTransaction();

  void SetUp() override {
    db.setDatabaseName(file.path());
    db.open();
    loadDemoData(tr, 1000);  // a low work factor keeps the fixture fast
  }

  std::vector<std::string> texts(const std::string& sql) {
    db::Query q(tr, "q");
    q.setSql(sql);
    q.open();
    std::vector<std::string> out;
    for (; !q.eof(); q.next()) out.push_back(q.fields().front()->asString());
    return out;
  }

  std::int64_t count(const std::string& sql) { return db::toInt64(db::selectValue(tr, sql)); }
};

TEST_F(DemoDataTest, LoginFindsTerminalsOneAdministratorCompaniesAndSettings) {
  const std::vector<std::string> terminals = texts("select nome from cancelamotivo where tipo = 'Ter' order by nome");
  ASSERT_EQ(terminals.size(), 2u);
  for (const std::string& t : terminals)
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(t[0])) && std::isdigit(static_cast<unsigned char>(t[1]))) << t;

  EXPECT_EQ(count("select count(*) from vendedor where o025 = 'S'"), 1) << "one user administers users";
  EXPECT_EQ(count("select count(*) from vendedor where o025 = 'S' and o050 = 'S' and o041 = '1'"), 1)
      << "the administrator logs in and may enter every company";
  EXPECT_EQ(count("select count(*) from vendedor v where not exists "
                  "(select 1 from empresa e where e.codigo = v.empresa)"),
            0);
  EXPECT_EQ(count("select count(*) from empresa"), 2);
  EXPECT_EQ(count("select count(*) from vendedor where o041 in ('2', '4')"), 2)
      << "a representative and a former employee stay off the login list";
  for (const std::string& password :
       texts("select senha from vendedor where o041 in ('S', '1', '3') or o041 is null")) {
    EXPECT_TRUE(security::isPasswordHash(password)) << "stored as a hash, never as typed";
  }

  EXPECT_EQ(count("select count(*) from configura where o001 is not null"), 1);
}

TEST_F(DemoDataTest, RegistrationsHoldTogether) {
  const std::vector<std::string> numbers = [&] {
    std::vector<std::string> all;
    for (const char* sql :
         {"select cnpj from empresa", "select cpf from vendedor", "select cpf from clientes where cpf <> ''",
          "select cnpj from fornecedor", "select cnpj from transportadora"})
      for (const std::string& n : texts(sql)) all.push_back(n);
    return all;
  }();
  EXPECT_EQ(numbers.size(), 16u);
  for (const std::string& n : numbers) {
    const std::string digits = DigitsOnly(n);
    EXPECT_EQ(CpfCnpjCheckDigits(digits.substr(0, digits.size() - 2)), digits) << n;
  }
  for (const std::string& barcode : texts("select codbarra1 from produtos"))
    EXPECT_TRUE(IsValidEan13(barcode)) << barcode;

  const std::int64_t products = count("select count(*) from produtos");
  EXPECT_EQ(products, 11);
  EXPECT_EQ(count("select count(*) from produtos join fornecedor on produtos.fornecedor=fornecedor.codigo "
                  "join marca on produtos.marca=marca.codigo join grupopro on produtos.grupo=grupopro.codigo"),
            products);
  EXPECT_EQ(count("select count(*) from produtos where custo > 0 and valor2 < valor1 and valor1 < valor4"), products);
  EXPECT_EQ(count("select count(*) from produtos p where p.estoque <> coalesce((select sum(case "
                  "when ip.vd = 'D' then ip.qtde else -ip.qtde end) from itenspedido ip "
                  "where ip.produto = p.codigo), 0) + coalesce((select sum(ic.qtde) from itenscompra ic "
                  "where ic.produto = p.codigo and ic.vd = 'C'), 0)"),
            0)
      << "a stock recount finds what the products show";
  EXPECT_EQ(count("select count(*) from condpagto where upper(nome) = upper('Acerto de estoque')"), 1);
  EXPECT_EQ(count("select count(*) from empresa e join clientes c on c.codigo = e.concluido "
                  "join condpagto p on p.codigo = e.iniciado"),
            2)
      << "each company has its counter-sale client and condition";
}


// The reports find a year of months with revenue and expense under the
// cost centres, and received cheques, one returned.
TEST_F(DemoDataTest, ReportsFindAYearOfTitlesAndCheques) {
  EXPECT_GE(count("select count(distinct extract(year from emissao) * 100 + extract(month from emissao)) from "
                  "contarec c join grupocta g on g.codigo = c.grupocta where c.baixa is not null"),
            12);
  EXPECT_GE(count("select count(*) from contapag p join grupocta g on g.codigo = p.grupocta where p.baixa is not null"),
            12);
  EXPECT_EQ(count("select count(*) from chequerec where devolucao is not null"), 1);
  // Each cheque has what the cheques window asks before it saves one.
  EXPECT_EQ(count("select count(*) from chequerec where coalesce(trim(banco), '')='' or coalesce(trim(conta), '')='' "
                  "or coalesce(trim(cheque), '')='' or vencimento is null"),
            0);
  EXPECT_EQ(count("select count(*) from produtos where comissao1 > comissao2 and comissao2 > comissao3"),
            count("select count(*) from produtos where valor1 > 0"));
}

// Each receivable carries an account group, as a confirmed sale's titles take
// their condition's, so the daily sales and the forecasts count the titles
// the cash flow counts, none left "Sem classificação".
TEST_F(DemoDataTest, EveryReceivableHasAnAccountGroup) {
  EXPECT_EQ(count("select count(*) from contarec c join grupocta g on g.codigo = c.grupocta"),
            count("select count(*) from contarec"));
}

// The finance report panels find a seller marked for the accumulation and
// one not, invoiced lines with a PIS situation, a quote with its taxes and a
// returned line, and an open purchase order in three instalments.
TEST_F(DemoDataTest, TheFinanceReportPanelsFindTheirRows) {
  EXPECT_GE(count("select count(*) from vendedor where o053='S' and funcao='Vendedor'"), 1);
  EXPECT_GE(count("select count(*) from vendedor where coalesce(o053, 'N')<>'S'"), 1);
  EXPECT_GE(count("select count(*) from itenspedido i join produtos p on p.codigo=i.produto join cancelamotivo c on "
                  "c.codigo=p.codstpis where i.nota>0 and i.pisv>0 and c.nome starting with '06'"),
            1);
  EXPECT_EQ(count("select count(*) from orcamento o where o.vo='O' and o.pis>0 and o.valoricmsst>0 and exists "
                  "(select 1 from itensorca i where i.orcamento=o.codigo and i.vd='D')"),
            1);
  EXPECT_EQ(count("select count(*) from orcamento where vo='C' and rcp='R' and vl01>0 and vl02>0 and vl03>0"), 1);
}

// A newcomer's purchase finds a payment condition in the purchase window (it
// offers the conditions marked 'C'), which the demo purchases and their
// payables use; the pending-quotes hub lists the demo quote and the open
// purchase by their TIPO, with the seller or buyer and partner its list
// joins; each collection portfolio names the shop's code at the bank and
// its file format.
TEST_F(DemoDataTest, ThePurchaseWindowTheHubsAndTheBankFindTheirDemoRows) {
  EXPECT_EQ(count("select count(*) from condpagto where bloqueado='C'"), 1);
  for (const char* sql :
       {"select count(*) from itenscompra i join condpagto c on c.codigo=i.condpagto where c.bloqueado<>'C'",
        "select count(*) from contapag p join condpagto c on c.codigo=p.condpagto where p.pedido>1 and "
        "c.bloqueado<>'C'",
        "select count(*) from orcamento o join condpagto c on c.codigo=o.codpagto where o.vo='C' and "
        "c.bloqueado<>'C'"})
    EXPECT_EQ(count(sql), 0) << sql;
  EXPECT_EQ(count("select count(*) from orcamento o join vendedor v on v.cod=o.vendedor join clientes c on "
                  "c.codigo=o.codcli where o.tipo='P' and o.vo='O' and exists (select 1 from itensorca i join "
                  "produtos p on p.codigo=i.produto where i.orcamento=o.codigo)"),
            1);
  EXPECT_EQ(count("select count(*) from orcamento o join vendedor v on v.cod=o.vendedor join fornecedor f on "
                  "f.codigo=o.codcli join condpagto c on c.codigo=o.codpagto where o.tipo='C' and o.vo='C'"),
            1);
  EXPECT_EQ(count("select count(*) from carteira where baixar='N' and trim(cvt)<>'' and trim(cadempresa)<>'' and "
                  "position('/' in cedente)>1 and tiporemessa in ('CNAB400', 'FEBRABAN240')"),
            count("select count(*) from carteira where baixar='N'"))
      << "every collection portfolio";
}

}  // namespace
}  // namespace lumenar::core

