#pragma once
// The desk's order tools over the small shop of desk_fixture.h, plus:
//   order 700 of client 10: receivables 70 (100, settled yesterday) and 71
//   (150, open), lines 900 "V", 901 "D", 902 "B" and 903 "M" (2 each; every
//   product holds 10 in stock) and one delivery;
//   order 701 of client 20, receivable 72 and one line, marked by "02-Caixa";
//   client 30 "Terceiro Cliente";
//   bank 1 and wallet 1 (NOSSONUMERO 41, SEQDUPL 7) on every receivable;
//   reason 81 "Cliente desistiu" of type "Ped";
//   staff 3 "Ana Paula" and 4 "Ana" with every right of the order tools.
// The print hooks record their requests.
#include <string>
#include <vector>

#include "core/desk_prints.h"
#include "platform/db/query.h"
#include "tests/invoices/desk_fixture.h"

namespace lumenar::invoices::test {

class OrderToolsTest : public DeskTest {
 protected:
  std::vector<core::SlipPrint> slips;
  std::vector<core::DuplicataPrint> duplicatas;
  std::vector<core::CollectionPrint> collections;
  std::vector<core::RentalInvoicePrint> rentals;
  std::vector<std::string> rentalClients;

  void SetUp() override {
    DeskTest::SetUp();
    for (auto [cod, name] : {std::pair{3, "Ana Paula"}, std::pair{4, "Ana"}})
      staff(cod, name, {"O003", "O008", "O021", "O036", "O086"});
    client(30, "Terceiro Cliente", "SP", 0);
    exec("insert into banco (codigo, nome) values (1, 'Banco Um')");
    exec("insert into carteira (codigo, nome, banco, nossonumero, seqdupl) values (1, 'Carteira Um', 1, 41, 7)");
    exec("insert into cancelamotivo (codigo, tipo, nome) values (81, 'Ped', 'Cliente desistiu')");
    title(70, 700, 10, "1");
    title(71, 700, 10, "2");
    exec("update contarec set baixa=current_date - 1 where codigo=70");
    exec("update contarec set valor=150, vencto=current_date + 60 where codigo=71");
    title(72, 701, 20, "1");
    exec("update contarec set selecionai=2 where codigo=72");
    exec("update contarec set bancocart=1, cartbanco=1, grupocta=3, ctagrupo=4, subctagpo=5");
    line(700, 900, "V", 0);
    line(700, 901, "D", 0);
    line(700, 902, "B", 0);
    line(700, 903, "M", 0);
    line(701, 904, "V", 0);
    exec("update itenspedido set selecionai=2 where pedido=701");
    exec("update produtos set estoque=10");
    exec("insert into entregas (codigo, pedido, produto, qtde) values (1, 700, 900, 2)");
    conexao.IB_TVKTAB.commitRetaining();
    session.reports.boleto4 = [this](const core::SlipPrint& p) { slips.push_back(p); };
    session.reports.dppadrao = [this](const core::DuplicataPrint& p) { duplicatas.push_back(p); };
    session.reports.cobranca = [this](const core::CollectionPrint& p) { collections.push_back(p); };
    session.invoiceWindows.printRentalInvoice = [this](const core::RentalInvoicePrint& p) {
      rentals.push_back(p);
      rentalClients.push_back(p.cliente->fieldByName("NOME").asString());
    };
  }

  // Marks the whole order of this receivable for the terminal.
  void markOrderOf(std::int64_t title) {
    listAll();
    gotoTitle(title);
    desk->DBGrid1DblClick();
  }
  // Lists the receivables of these codes, in this order (by code).
  void listCodes(const std::string& codes) {
    desk->qcontarec.close();
    desk->qcontarec.setSql(
        "select contarec.*,clientes.nome ncli from contarec join clientes on contarec.codcli=clientes.codigo where "
        "contarec.codigo in (" + codes + ") order by contarec.codigo");
    desk->qcontarec.open();
  }
  std::string text(const std::string& sql, const db::NamedValues& p = {}) { return db::toText(value(sql, p)); }
};

}  // namespace lumenar::invoices::test
