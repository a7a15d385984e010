#pragma once
// The order-print window's other prints on the cash-desk fixture, with the
// real cash desk and the real print window; previews caught as page models.
// More data:
//   company 1 "Casa Teste" trade name "Casa Forte", R. do Comércio 120,
//     Centro, Campinas/SP, CNPJ 12.345.678/0001-90; its logo and its bar-code
//     picture in c:\txt1; company 2 "Casa Filial" without trade name,
//     picture or logo, Av. Norte 5, Sorocaba/SP
//   client 2 Maria with a delivery address (R. da Entrega 9, Vila Nova,
//     Jundiaí/SP); client 1 João with his main address only
//   products 101 Cimento (weight 50, brand Forte), 104 DIVERSOS (note
//     "Corte sob medida"), 102 Areia (weight 1)
//   sale 700 of Maria, seller Ana, sold 05/03/2025: lines 7001 Cimento 2 x
//     250,00 (T, no delivery date, warehouse), 7002 DIVERSOS 300,00 (R),
//     7003 Areia 4 x 50,00 (E, warehouse); titles 7101 300,00 (settled),
//     7102 350,00 due 10/03/2025, 7103 350,00 with 50,00 discount, of
//     company 2
//   sale 702 of João, invoice 55: one Areia line (R) and one title 80,00
//   sale 701 of João: titles of 1.234,50, 0,05 and 100,00 of no company
#include <filesystem>
#include <string>
#include <vector>


#include "core/login/formlogin.h"
#include "platform/base/paths.h"
#include "platform/report/page_model.h"
#include "platform/report/preview/preview.h"
#include "sales/pedido/formpedido.h"
#include "sales/state.h"
#include "tests/finance/cash/cash_fixture.h"
#include "tests/support/gui_app.h"

namespace lumenar::sales::test {

class DocumentsTest : public finance::test::CashTest {
 protected:
  SalesState sales;
  core::TFormlogin* login = nullptr;
  TFormpedido* pedido = nullptr;
  std::vector<report::PageModel> previews;
  std::vector<std::string> previewTitles;

  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }

  void SetUp() override {
    CashTest::SetUp();
    exec(
        "update empresa set empfantasia='Casa Forte', logra='R.', endereco='do Comércio', numero='120', "
        "bairro='Centro', cidade='Campinas', estado='SP', cep='13010-000', fone='(19) 3232-1000', "
        "cnpj='12.345.678/0001-90' where codigo=1");
    exec(
        "update empresa set logra='Av.', endereco='Norte', numero='5', bairro='Vila Sul', cidade='Sorocaba', "
        "estado='SP', cep='18000-000', cnpj='98.765.432/0001-10' where codigo=2");
    exec(
        "update clientes set logra='Av.', endereco='Brasil', numero='45', bairro='Jardim', cidade='Valinhos', "
        "estado='SP', cep='13270-000', cpf='123.456.789-09', rg='12.345.678-9', fone='(19) 9999-0000'");
    exec(
        "update clientes set lograent='R.', enderecoent='da Entrega', numeroent='9', "
        "bairroent='Vila Nova', cidadeent='Jundiaí', estadoent='SP', cepent='13200-000' where codigo=2");
    exec("insert into marca (codigo, nome) values (1, 'Forte')");
    exec("insert into condpagto (codigo, nome, receita) values (20, '30/60/90 dias', 'S')");
    exec("insert into produtos (codigo, nome, unidade, peso, marca, setor) values (101, 'Cimento', 'SC', 50, 1, 'B')");
    exec("insert into produtos (codigo, nome, unidade, obs2) values (104, 'DIVERSOS', 'UN', 'Corte sob medida')");
    exec("insert into produtos (codigo, nome, unidade, peso, setor) values (102, 'Areia', 'M3', 1, 'A')");
    line(7001, 700, 2, 101, "2", "250", "T", "deposito='S'");
    line(7002, 700, 2, 104, "1", "300", "R", "");
    line(7003, 700, 2, 102, "4", "50", "E", "deposito='S'");
    line(7201, 702, 1, 102, "2", "40", "R", "nota=55");
    saleTitle(7101, 700, 2, "1", "300", "2025-02-10", "baixa='2025-02-10', obs='Entregar pela manhã'");
    saleTitle(7102, 700, 2, "2", "350", "2025-03-10", "");
    saleTitle(7103, 700, 2, "3", "350", "2025-04-10", "desconto=50");
    saleTitle(7201, 702, 1, "1", "80", "2025-05-10", "");
    saleTitle(7301, 701, 1, "1", "1234.5", "2025-06-10", "empresa=null");
    saleTitle(7302, 701, 1, "2", "0.05", "2025-07-10", "empresa=null");
    saleTitle(7303, 701, 1, "3", "100", "2025-08-10", "empresa=null");
    exec("update contarec set empresa=2 where pedido=700");
    conexao.IB_TVKTAB.commitRetaining();
    conexao.empresa.reopen();

    login = &app.createForm<core::TFormlogin>(session);
    session.Formlogin = login;
    login->config.open();
    pedido = &app.createForm<TFormpedido>(session, sales);
    app.setModalHandler(report::preview::ReportPreview::kFormName, [this](forms::Form& p) {
      auto& preview = dynamic_cast<report::preview::ReportPreview&>(p);
      previews.push_back(preview.model());
      previewTitles.push_back(preview.caption());
      p.close();
    });
    writePicture(R"(c:\txt1\logo1.jpg)", lumenar::test::kDarkBlue);
    writePicture(R"(c:\txt1\BarCod1.jpg)", lumenar::test::kDarkGreen);
    std::filesystem::remove(mapPath(R"(c:\txt1\logo2.jpg)"));
    std::filesystem::remove(mapPath(R"(c:\txt1\BarCod2.jpg)"));
  }

  void line(std::int64_t codigo, std::int64_t pedido, std::int64_t cliente, std::int64_t produto, const char* qtde,
            const char* unitario, const char* ree, const std::string& more) {
    exec(
        "insert into itenspedido (codigo, pedido, orcamento, codcli, produto, qtde, unitario, total, vd, ree, "
        "vendedor, datavenda, empresa) values (:c, :p, 9700, :cli, :pr, :q, :u, :q * :u, 'V', :r, 1, "
        "'2025-03-05', 1)",
        {{"c", codigo},
         {"p", pedido},
         {"cli", cliente},
         {"pr", produto},
         {"q", std::string(qtde)},
         {"u", std::string(unitario)},
         {"r", std::string(ree)}});
    if (!more.empty()) exec("update itenspedido set " + more + " where codigo=:c", {{"c", codigo}});
  }

  void saleTitle(std::int64_t codigo, std::int64_t pedido, std::int64_t cliente, const char* parcela, const char* valor,
                 const char* vencto, const std::string& more) {
    exec(
        "insert into contarec (codigo, codcli, pedido, parcela, valor, desconto, vencto, emissao, vendedor, "
        "cartbanco, condpagto, empresa, tabela) values (:c, :cli, :p, :pa, :v, 0, :venc, '2025-03-05', 1, 1, 20, "
        "1, 2)",
        {{"c", codigo},
         {"cli", cliente},
         {"p", pedido},
         {"pa", std::string(parcela)},
         {"v", std::string(valor)},
         {"venc", std::string(vencto)}});
    if (!more.empty()) exec("update contarec set " + more + " where codigo=:c", {{"c", codigo}});
  }

  static void writePicture(const std::string& stored, std::uint32_t rgb) {
    lumenar::test::writeTestPicture(mapPath(stored), rgb);
  }

  void setSwitch(const char* flag, const char* v) {
    exec(std::string("update configura set ") + flag + " = :v", {{"v", std::string(v)}});
    login->config.reopen();
  }
  void setUserFlag(const char* flag, const char* v) {
    exec(std::string("update vendedor set ") + flag + " = :v where cod = 1", {{"v", std::string(v)}});
    funcoes->LoadUserByCode(finance::test::kAna);
  }

  static std::string allText(const report::PageModel& m) {
    std::string all;
    for (int p = 0; p < m.pageCount(); ++p) all += m.pageText(p) + "\n";
    return all;
  }
  static bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }
  // The picture items an element drew.
  static int pictures(const report::PageModel& m, const std::string& element) {
    int n = 0;
    for (const report::Page& page : m.pages)
      for (const report::PageItem& item : page.items)
        if (item.element == element && std::holds_alternative<report::ImageItem>(item.shape)) ++n;
    return n;
  }
};

}  // namespace lumenar::sales::test
