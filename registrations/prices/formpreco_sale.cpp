// Starting a sale from the price consultation (F4): a new quote header and
// its first item written as one unit of work, then the quote listed alone
// in the pending-quotes hub and edited in the sales order window.
#include "core/company/login_company.h"
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/state.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/costs/cost_chain.h"
#include "registrations/prices/formpreco.h"
#include "registrations/system_switch.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kItem =
    "insert into itensorca (produto,qtde,desconto,orcamento,unitario,ree,vd,total,cc,nat,apl,vencto,qts,empresa,"
    "dtentrega,comissao) values  (:vproduto,:vqtde,:vdesconto,:vorcamento,:vunitario,:vree,:vvd,:vtotal,:vcc,:vnat,"
    ":vapl,:vvencto, :vqts,:vempre,:dtvent,:vcomi)";

}  // namespace

void TFormpreco::inivda() {
  if (!session.editors.venda) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  if (!qproduto.active() || qproduto.isEmpty()) {
    session.app.dialogs().message("Escolha um produto");
    return;
  }
  const std::int64_t code = newQuote();
  if (code == 0) return;
  if (session.pendentes.showDocument) session.pendentes.showDocument(code);
  session.editors.venda(false);
}

// The header takes its code from the generator as it is inserted; the item
// follows in the same unit of work, so a failure leaves neither behind.
std::int64_t TFormpreco::newQuote() {
  core::Tconexao& dm = session.conexao;
  db::DataSet& company = dm.empresa;
  // The company's defaults as they stand now, also when changed at another terminal.
  if (company.state() == db::DataSetState::Browse) company.close();
  core::gotoLoginCompany(dm, session.state);
  const std::int64_t empresa = company.fieldByName("CODIGO").asInt64();
  const Date now = today();
  const std::int64_t produto = qproduto.fieldByName("CODIGO").asInt64();
  const Decimal valor1 = qproduto.fieldByName("VALOR1").asDecimal();
  const std::int64_t seller =
      session.frmfuncoes && session.frmfuncoes->fusuario.active() && !session.frmfuncoes->fusuario.isEmpty()
          ? session.frmfuncoes->fusuario.fieldByName("COD").asInt64()
          : session.state.authenticatedUserCode;

  db::DataSet& doc = dm.orcamento;
  db::Savepoint unit(dm.IB_TVKTAB);
  try {
    if (!doc.active()) doc.open();
    doc.insert();
    doc.fieldByName("VO").setAsString("V");
    doc.fieldByName("DTORCA").setAsDate(now);
    doc.fieldByName("TABELA").setAsInteger(1);
    doc.fieldByName("RCP").setAsString("C");
    doc.fieldByName("TIPOPR").setAsString("P");
    doc.fieldByName("EMPRESA").setAsInteger(empresa);
    doc.fieldByName("CODCLI").setValue(company.fieldByName("CONCLUIDO").value());
    doc.fieldByName("CODPAGTO").setValue(company.fieldByName("INICIADO").value());
    doc.fieldByName("VENDEDOR").setAsInteger(seller);
    doc.fieldByName("TIPO").setAsString("P");
    doc.post();
    const std::int64_t code = doc.fieldByName("CODIGO").asInt64();
    db::Statement& sele = dm.sele;
    sele.close();
    sele.sql().setText(kItem);
    const db::NamedValues item{
        {"vproduto", produto},     {"vqtde", Decimal::fromInt(1)},
        {"vdesconto", Decimal()},  {"vorcamento", code},
        {"vunitario", valor1},     {"vree", std::string(systemSwitch(session, "O061") == "S" ? "T" : "R")},
        {"vvd", std::string("V")}, {"vtotal", atPlaces(valor1, kMoneyPlaces)},
        {"vcc", std::int64_t{1}},  {"vnat", std::int64_t{1}},
        {"vapl", std::int64_t{1}}, {"vvencto", now},
        {"vqts", Decimal()},       {"vempre", empresa},
        {"dtvent", now},           {"vcomi", Decimal()}};
    for (const auto& [name, value] : item) sele.paramByName(name).setValue(value);
    sele.execQuery();
    unit.release();
    return code;
  } catch (const db::DbError& e) {
    if (doc.state() != db::DataSetState::Browse) doc.cancel();
    unit.rollback();
    // The header the dataset posted is undone: read the list again.
    doc.refresh();
    session.app.dialogs().showException(e);
    return 0;
  }
}

}  // namespace lumenar::registrations
