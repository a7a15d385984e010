// The coupon's tax groups, payment means and GTIN against the layout's own
// tables (tests/sat/cfe_layout_check.h): every PIS/COFINS situation code, the
// ICMS groups of a normal-regime and a Simples company, each payment means
// and several in one sale, and the codes that are and are not a GTIN; every
// product the device would refuse is named and nothing is built.
#include <string>
#include <vector>

#include "platform/forms/scripted_dialogs.h"
#include "tests/sat/cfe_layout_check.h"
#include "tests/sat/coupon_fixture.h"

namespace lumenar::sat::test {
namespace {

class GruposCupom : public CupomSat {
 protected:
  // A build that must stop with `mensagem` before the consumer is asked; the
  // memo keeps what it had.
  void recusa(Tfrmprincipal& w, std::int64_t pedido, const std::string& mensagem) {
    w.mmoRetornoSat.setText("antes");
    dialogs.expectInput(std::to_string(pedido), "Pedido");
    dialogs.expectMessage(mensagem);
    w.btnGerarViaDataSet.userClick();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(w.mmoRetornoSat.text(), "antes");
  }

  // A product with its own tax codes: TRIBUTO, CSOSN row (or "null") and PIS
  // row (or "null").
  void produtoFiscal(std::int64_t codigo, const std::string& tributo, const std::string& genero,
                     const std::string& pis) {
    produto(codigo, ("Produto " + std::to_string(codigo)).c_str(), tributo.c_str(), "18.00", "0.00", genero.c_str(),
            pis.c_str());
  }

  std::int64_t linhaDeCodigo(const std::string& nome, const char* tipo) {
    exec("insert into cancelamotivo (codigo, nome, tipo) values (:c, :n, :t)",
         {{"c", ++linha_}, {"n", nome}, {"t", std::string(tipo)}});
    return linha_;
  }

 private:
  std::int64_t linha_ = 700;
};

TEST_F(GruposCupom, EveryPisCofinsCodeTakesItsGroupWithTheFieldsItRequires) {
  const std::vector<std::string> codigos = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "99"};
  std::vector<Linha> linhas;
  for (std::size_t i = 0; i < codigos.size(); ++i) {
    const std::int64_t pis = linhaDeCodigo(codigos[i] + " - Situação", "Stp");
    produtoFiscal(100 + static_cast<std::int64_t>(i), "000", "null", std::to_string(pis));
    linhas.push_back({100 + static_cast<std::int64_t>(i), "2", "3.50"});
  }
  // Code 03 is taxed on the quantity, at the product's value per unit.
  exec("update produtos set vlpis = 0.125, vlcofins = 0.58 where codigo = 102");
  venda(500, 1, linhas, {"77.00"});
  // The refusals: a purchase code, no code, code 03 without its values.
  produtoFiscal(120, "000", "null", std::to_string(linhaDeCodigo("50 - Operação com direito a crédito", "Stp")));
  produtoFiscal(121, "000", "null", "null");
  produtoFiscal(122, "000", "null", std::to_string(linhaDeCodigo("03 - Por quantidade", "Stp")));
  venda(501, 1, {{1, "1", "5.00"}, {120, "1", "5.00"}}, {"10.00"});
  venda(502, 1, {{121, "1", "5.00"}}, {"5.00"});
  venda(503, 1, {{122, "1", "5.00"}}, {"5.00"});
  produtoFiscal(123, "10", "50", "60");
  exec("update empresa set cofins = 3 where codigo = 2");
  venda(504, 2, {{123, "1", "5.00"}}, {"5.00"});
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    const std::string xml = gerar(w, "500");
    EXPECT_EQ(conferirLeiaute(xml, "3"), std::vector<std::string>{}) << xml;
    ASSERT_EQ(xpath(xml, "count(//det)"), std::to_string(codigos.size()));
    for (std::size_t i = 0; i < codigos.size(); ++i) {
      SCOPED_TRACE(codigos[i]);
      const std::string imposto = "(//det)[" + std::to_string(i + 1) + "]/imposto/";
      const std::string pis = grupoPisDoCodigo().at(codigos[i]);
      const std::string cofins = "COFINS" + pis.substr(3);
      EXPECT_EQ(xpath(xml, imposto + "PIS/" + pis + "/CST"), codigos[i]);
      EXPECT_EQ(xpath(xml, imposto + "COFINS/" + cofins + "/CST"), codigos[i]);
      EXPECT_EQ(xpath(xml, "count(" + imposto + "PIS/*)"), "1");
    }
    const std::pair<const char*, const char*> valores[] = {
        {"(//det)[1]/imposto/PIS/PISAliq/vBC", "7.00"},
        {"(//det)[1]/imposto/PIS/PISAliq/pPIS", "0.0165"},
        {"(//det)[1]/imposto/COFINS/COFINSAliq/vBC", "7.00"},
        {"(//det)[1]/imposto/COFINS/COFINSAliq/pCOFINS", "0.0760"},
        {"(//det)[3]/imposto/PIS/PISQtde/qBCProd", "2.0000"},
        {"(//det)[3]/imposto/PIS/PISQtde/vAliqProd", "0.1250"},
        {"(//det)[3]/imposto/COFINS/COFINSQtde/qBCProd", "2.0000"},
        {"(//det)[3]/imposto/COFINS/COFINSQtde/vAliqProd", "0.5800"},
        {"(//det)[5]/imposto/PIS/PISAliq/vBC", "7.00"},
        {"(//det)[11]/imposto/PIS/PISOutr/vBC", "7.00"},
        {"(//det)[11]/imposto/PIS/PISOutr/pPIS", "0.0165"},
        {"(//det)[11]/imposto/COFINS/COFINSOutr/pCOFINS", "0.0760"},
        {"count((//det)[11]/imposto/PIS/PISOutr/qBCProd)", "0"},
        // COFINS by substitution: only the zero-rate line carries it here.
        {"count(//COFINSST)", "1"},
        {"(//det)[6]/imposto/COFINSST/vBC", "3.50"},
        {"(//det)[6]/imposto/COFINSST/pCOFINS", "0.0000"},
    };
    for (const auto& [caminho, valor] : valores) EXPECT_EQ(xpath(xml, caminho), valor) << caminho;

    // A product whose situation is "10" carries the COFINS by substitution on
    // its line's value (here on the Simples company, which takes it).
    session.state.loginCompanyCode = 2;
    const std::string st = gerar(w, "504");
    EXPECT_EQ(conferirLeiaute(st, "1"), std::vector<std::string>{}) << st;
    EXPECT_EQ(xpath(st, "//COFINSST/vBC"), "5.00");
    EXPECT_EQ(xpath(st, "//COFINSST/pCOFINS"), "0.0300");
    session.state.loginCompanyCode = 1;

    recusa(w, 501,
           "O produto 120 tem a situação do PIS/Cofins '50', que o cupom não aceita (01 a 09, 49 ou 99): corrija o "
           "cadastro do produto.");
    recusa(w, 502, "O produto 121 não tem a situação tributária do PIS/Cofins: corrija o cadastro do produto.");
    recusa(w, 503,
           "O produto 122 tem a situação do PIS/Cofins 03, por quantidade, sem o valor por unidade do PIS e da "
           "Cofins: corrija o cadastro do produto.");
  }));
}

TEST_F(GruposCupom, TheCompanysRegimeDecidesTheIcmsGroupAndRefusesACodeOfTheOther) {
  const std::string csosn102 = "50";
  const std::string csosn300 = std::to_string(linhaDeCodigo("300 - Imune", "Cso"));
  const std::string csosn400 = std::to_string(linhaDeCodigo("400 - Não tributada pelo Simples Nacional", "Cso"));
  const std::string csosn500 = std::to_string(linhaDeCodigo("500 - ICMS cobrado anteriormente por ST", "Cso"));
  const std::string csosn900 = std::to_string(linhaDeCodigo("900 - Outros", "Cso"));
  const std::string csosn101 = std::to_string(linhaDeCodigo("101 - Tributada com permissão de crédito", "Cso"));
  const std::string csosn201 = std::to_string(linhaDeCodigo("201 - Tributada com permissão de crédito e com ST", "Cso"));
  const std::string outraTabela = std::to_string(linhaDeCodigo("1029 - Código de outra tabela", "Cso"));
  exec("insert into empresa (codigo, nome, estado, cnpj) values (3, 'Sem regime', 'SP', '22222222000191')");
  // A Simples company above the sub-limit pays ICMS as the normal regime.
  exec(
      "insert into empresa (codigo, nome, estado, cnpj, regimetrib) values (4, 'Sublimite', 'SP', "
      "'33333333000191', '2-Simples Nacional, excesso de sublimite')");
  struct Caso {
    const char* nome;
    std::int64_t empresa;
    std::string tributo, genero;
    std::string grupo, codigo;  // the ICMS subgroup and its CST or CSOSN
    std::string mensagem;       // a refusal, or the ST notice of a coupon built
  };
  const std::string semCst =
      "que não é origem e CST do ICMS aceitos no cupom de uma empresa do regime normal: "
      "corrija o cadastro do produto.";
  const std::vector<Caso> casos = {
      {"normal 00, com CSOSN no cadastro", 1, "000", csosn102, "ICMS00", "00", ""},
      {"normal 20", 1, "020", "null", "ICMS00", "20", ""},
      {"normal 90", 1, "190", "null", "ICMS00", "90", ""},
      {"normal 40", 1, "040", "null", "ICMS40", "40", ""},
      {"normal 41", 1, "041", "null", "ICMS40", "41", ""},
      {"normal 50", 1, "050", "null", "ICMS40", "50", ""},
      {"normal 60, com CSOSN no cadastro", 1, "060", csosn500, "ICMS40", "60", ""},
      {"normal 10 vai como 60", 1, "010", "null", "ICMS40", "60", "Produto 207 com ST 10 nao permitido pro SAT"},
      {"normal com um CSOSN no lugar do CST", 1, "102", csosn102, "", "",
       "O produto 208 tem a situação tributária '102', " + semCst},
      {"normal sem situação", 1, "", csosn102, "", "", "O produto 209 tem a situação tributária '', " + semCst},
      {"normal com origem 9", 1, "900", "null", "", "", "O produto 210 tem a situação tributária '900', " + semCst},
      {"Simples 102, com CST no cadastro", 2, "000", csosn102, "ICMSSN102", "102", ""},
      {"Simples 300", 2, "040", csosn300, "ICMSSN102", "300", ""},
      {"Simples 400", 2, "041", csosn400, "ICMSSN102", "400", ""},
      {"Simples 500", 2, "060", csosn500, "ICMSSN102", "500", ""},
      {"Simples 900", 2, "090", csosn900, "ICMSSN900", "900", ""},
      {"Simples 101: o consumidor não toma crédito", 2, "000", csosn101, "ICMSSN102", "102", ""},
      {"Simples 201", 2, "010", csosn201, "", "",
       "O produto 217 tem o CSOSN 201, que o cupom não aceita (102, 300, 400, 500 ou 900): corrija o cadastro do "
       "produto."},
      {"Simples sem CSOSN", 2, "000", "null", "", "",
       "O produto 218 não tem CSOSN, e uma empresa do Simples Nacional leva o CSOSN no cupom (102, 300, 400, 500 ou "
       "900): corrija o cadastro do produto."},
      {"Simples com código de quatro dígitos", 2, "000", outraTabela, "", "",
       "O produto 219 não tem CSOSN, e uma empresa do Simples Nacional leva o CSOSN no cupom (102, 300, 400, 500 ou "
       "900): corrija o cadastro do produto."},
      {"Simples acima do sublimite, com CSOSN no cadastro", 4, "000", csosn102, "ICMS00", "00", ""},
      {"empresa sem regime", 3, "000", csosn102, "", "",
       "A empresa 3 não tem o regime tributário (1-Simples Nacional ou 3-Regime Normal), que decide o ICMS do "
       "cupom: corrija no cadastro da empresa."},
  };
  for (std::size_t i = 0; i < casos.size(); ++i) {
    const std::int64_t codigo = 200 + static_cast<std::int64_t>(i);
    produtoFiscal(codigo, casos[i].tributo, casos[i].genero, "60");
    venda(600 + static_cast<std::int64_t>(i), casos[i].empresa, {{codigo, "1", "10.00"}}, {"10.00"});
  }
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    for (std::size_t i = 0; i < casos.size(); ++i) {
      const Caso& c = casos[i];
      SCOPED_TRACE(c.nome);
      const std::int64_t pedido = 600 + static_cast<std::int64_t>(i);
      session.state.loginCompanyCode = c.empresa;  // a typed order is the logged company's
      if (c.grupo.empty()) {
        recusa(w, pedido, c.mensagem);
        continue;
      }
      dialogs.expectInput(std::to_string(pedido), "Pedido");
      dialogs.expectInput("", "CPF/CNPJ");
      if (!c.mensagem.empty()) dialogs.expectMessage(c.mensagem);
      w.btnGerarViaDataSet.userClick();
      dialogs.verifyAllConsumed();
      const std::string xml = w.mmoRetornoSat.text();
      EXPECT_EQ(conferirLeiaute(xml, c.empresa == 2 ? "1" : "3"), std::vector<std::string>{}) << xml;
      EXPECT_EQ(xpath(xml, "name(//det/imposto/ICMS/*)"), c.grupo);
      EXPECT_EQ(xpath(xml, "//det/imposto/ICMS/*/CST | //det/imposto/ICMS/*/CSOSN"), c.codigo);
      if (c.grupo == "ICMSSN900") {
        EXPECT_EQ(xpath(xml, "//ICMSSN900/pICMS"), "18.00");
      }
    }
    // One order of the same two products for each company: never a mixed coupon.
    venda(700, 1, {{200, "1", "10.00"}, {206, "1", "10.00"}}, {"20.00"});
    venda(700, 2, {{200, "1", "10.00"}, {206, "1", "10.00"}}, {"20.00"});
    for (const auto& [empresa, regime] : {std::pair{1, "3"}, std::pair{2, "1"}}) {
      session.state.loginCompanyCode = empresa;
      const std::string xml = gerar(w, "700");
      EXPECT_EQ(conferirLeiaute(xml, regime), std::vector<std::string>{}) << xml;
      EXPECT_EQ(xpath(xml, "count(//det)"), "2");
    }
  }));
}

TEST_F(GruposCupom, EachConditionsMeansGoesAsItsLayoutCodeWithOneMpPerMeans) {
  const std::string semForma =
      "Não foi definido a forma de pagamento nessa cond. pagto. Será definido nesse Cupom como 01-Dinheiro";
  struct Caso {
    std::string formapagto, cmp;
    bool aviso = false;
  };
  std::vector<Caso> casos;
  for (const char* c : {"01", "02", "03", "04", "05", "10", "11", "12", "13", "15", "16", "17", "18", "19", "90", "99"})
    casos.push_back({std::string(c) + "-Meio", c});
  casos.insert(casos.end(), {{"2-Cheque", "02"},
                             {"17 - PIX", "17"},
                             {" 15-Boleto", "15"},
                             {"Ca-03 Cartão", "03"},
                             {"Cheque", "01", true},
                             {"14-Duplicata", "01", true},
                             {"100-Prazo", "01", true},
                             {"Ca-1234", "01", true},
                             {"", "01", true}});
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    std::int64_t pedido = 800;
    for (const Caso& c : casos) {
      SCOPED_TRACE("'" + c.formapagto + "'");
      exec("update condpagto set formapagto = :f where codigo = 1", {{"f", c.formapagto}});
      venda(++pedido, 1, {{1, "1", "10.00"}}, {"10.00"});
      dialogs.expectInput(std::to_string(pedido), "Pedido");
      dialogs.expectInput("", "CPF/CNPJ");
      if (c.aviso) dialogs.expectMessage(semForma);
      w.btnGerarViaDataSet.userClick();
      dialogs.verifyAllConsumed();
      const std::string xml = w.mmoRetornoSat.text();
      EXPECT_EQ(conferirLeiaute(xml), std::vector<std::string>{}) << xml;
      EXPECT_EQ(xpath(xml, "count(//pgto/MP)"), "1");
      EXPECT_EQ(xpath(xml, "//pgto/MP/cMP"), c.cmp);
      EXPECT_EQ(xpath(xml, "//pgto/MP/vMP"), "10.00");
    }

    // Cash, PIX, cash again and a card: one MP per means, in the order of
    // their first receivable, each with its receivables' sum.
    exec("update condpagto set formapagto = '01-Dinheiro' where codigo = 1");
    exec("insert into condpagto (codigo, nome, formapagto) values (2, 'PIX', '17-PIX')");
    exec("insert into condpagto (codigo, nome, formapagto) values (3, 'Cartão', '03-Cartão de crédito')");
    venda(++pedido, 1, {{1, "1", "10.00"}}, {"4.00", "3.00", "2.00", "1.00"});
    exec("update contarec set condpagto = 2 where pedido = :p and valor = 3", {{"p", pedido}});
    exec("update contarec set condpagto = 3 where pedido = :p and valor = 1", {{"p", pedido}});
    const std::string xml = gerar(w, std::to_string(pedido));
    EXPECT_EQ(conferirLeiaute(xml), std::vector<std::string>{}) << xml;
    const std::pair<const char*, const char*> esperados[] = {
        {"count(//pgto/MP)", "3"},      {"(//pgto/MP)[1]/cMP", "01"},   {"(//pgto/MP)[1]/vMP", "6.00"},
        {"(//pgto/MP)[2]/cMP", "17"},   {"(//pgto/MP)[2]/vMP", "3.00"}, {"(//pgto/MP)[3]/cMP", "03"},
        {"(//pgto/MP)[3]/vMP", "1.00"}, {"sum(//pgto/MP/vMP)", "10"},   {"count(//DescAcrEntr)", "0"},
    };
    for (const auto& [caminho, valor] : esperados) EXPECT_EQ(xpath(xml, caminho), valor) << caminho;
  }));
}

TEST_F(GruposCupom, OnlyAGtinWithItsCheckDigitGoesAsCEan) {
  const std::pair<const char*, const char*> casos[] = {
      {"7891000100103", "7891000100103"},  // EAN-13
      {"7891-2342", "78912342"},
      {"78912342", "78912342"},          // EAN-8
      {"036000291452", "036000291452"},  // UPC-A, GTIN-12
      {"1234567", ""},                   // the shop's own code
      {"7891000100104", ""},             // wrong check digit
      {"12345", ""},
      {"SEM GTIN", ""},
      {"00000000", ""},
      {"", ""},
  };
  std::int64_t pedido = 900;
  for (std::size_t i = 0; i < std::size(casos); ++i) venda(++pedido, 1, {{1, "1", "10.00"}}, {"10.00"});
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    pedido = 900;
    for (const auto& [codbarra, cean] : casos) {
      SCOPED_TRACE(codbarra);
      exec("update produtos set codbarra1 = :b where codigo = 1", {{"b", std::string(codbarra)}});
      const std::string xml = gerar(w, std::to_string(++pedido));
      EXPECT_EQ(conferirLeiaute(xml), std::vector<std::string>{}) << xml;
      EXPECT_EQ(xpath(xml, "//det/prod/cEAN"), cean);
      EXPECT_EQ(xpath(xml, "count(//det/prod/cEAN)"), std::string(cean).empty() ? "0" : "1");
    }
  }));
}

}  // namespace
}  // namespace lumenar::sat::test
