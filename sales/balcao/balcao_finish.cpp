// The finish (F6): the payment split for a condition of several
// instalments, the confirmation through the sales window, the lines of a
// posted sale prepared for the fiscal coupon, and the next sale. A finish
// that posts nothing leaves the document open with its lines. Also the
// buttons that open the windows of finance.
#include "core/data/conexao.h"
#include "core/state.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/balcao/formbalcao.h"
#include "sales/balcao/frmpcp.h"
#include "sales/flags/flags.h"
#include "sales/state.h"
#include "sales/venda/condition.h"
#include "sales/venda/formvenda.h"
#include "sales/venda/item_order.h"

namespace lumenar::sales {

void TFormbalcao::btimprimirClick() {
  if (!needSale()) return;
  // The seller list shows sellers only; a user who sells as himself leaves it
  // blank with the header's seller set.
  if (dbvendedor.text().empty() && header().fieldByName("VENDEDOR").asInt64() == 0) {
    session.app.dialogs().message("Escolha um vendedor");
    return;
  }
  if (nomecli.text().empty()) {
    session.app.dialogs().message("Escolha um cliente");
    return;
  }
  iprec();
}

void TFormbalcao::btimprime() {
  posted_ = false;
  if (!needSale()) return;
  core::Tconexao& dm = session.conexao;
  editHeader();
  if (header().fieldByName("EMPRESA").asInt64() == 0 && dm.empresa.active() && !dm.empresa.isEmpty())
    header().fieldByName("EMPRESA").setAsInteger(dm.empresa.fieldByName("CODIGO").asInt64());
  sales.balcao.operacao = tpoper.itemIndex();
  sales.balcao.tipoimp = cbtipoimp.itemIndex();
  sales.balcao.nomecli = nomecli.text();
  venda.vimppedvda();
  posted_ = venda.confirmed();
  if (!posted_) {
    if (headerCode() != 0) editHeader();
    return;
  }
  dm.orcamento.close();
  stotal.close();
  venda.qitensorca.close();
  endSale();
}

void TFormbalcao::paymentSplit() {
  const std::int64_t codpagto = header().fieldByName("CODPAGTO").asInt64();
  const std::optional<Condition> condition = readCondition(session.conexao.IB_TVKTAB, codpagto);
  if (!condition || condition->parcelas <= 1) return;
  editHeader();
  std::unique_ptr<TFrmPCP> split = forms::newForm<TFrmPCP>(session);
  split->recebimento(codpagto);
  split->showModal();
}

void TFormbalcao::iprec() {
  if (!needSale()) return;
  sales.vordemitens = printOrder(userFlag(session, "O047"));
  const std::int64_t codigo = headerCode();
  const bool sale = tpoper.itemIndex() == 0;
  const std::int64_t lastSale = sales.vultimavenda;
  sales.vultimavenda = 0;
  pdvtotal();
  paymentSplit();
  btimprime();
  if (!posted_) {
    sales.vultimavenda = lastSale;
    return;
  }
  const std::int64_t pedido = sale ? sales.vultimavenda : 0;
  if (pedido != 0 && systemSwitch(session, "O056") == "S") {
    if (session.app.dialogs().confirm("Impressora de cupom preparada ?"))
      prepareCoupon(pedido);
    else
      session.app.dialogs().message("Emita o cupom na opção documentos");
  } else {
    core::Tconexao& dm = session.conexao;
    dm.orcamento.close();
    dm.orcamento.setSql("select * from orcamento where codigo=:vorca");
    dm.orcamento.paramByName("vorca").setAsInteger(codigo);
    dm.orcamento.open();
    // The next sale opens the list of its own lines; without the hub to
    // start one, the list shows the sale as it was posted.
    if (!session.pendentes.newCounterDocument) venda.openItems(kNewestFirst);
  }
  btnovoClick();
}

// The sale's titles and lines marked for this terminal's coupon, the lines
// taking their coupon price; the documents desk reads them while marked.
void TFormbalcao::prepareCoupon(std::int64_t pedido) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const std::string terminal = session.state.vterminal;
  const std::string none;
  auto markTitles = [&](const std::string& mark) {
    db::execute(tr, "update contarec set seleciona=:vsel where contarec.pedido=:vped",
                {{"vsel", mark}, {"vped", pedido}});
  };
  auto markLines = [&](const std::string& mark) {
    db::execute(tr,
                "update ITENSPEDIDO set SELECIONA = :vsel,imprime=:vimp,unitario2=unitario,total2=total where pedido "
                "= :vped and (itenspedido.nota=0 or itenspedido.nota is null) ",
                {{"vsel", mark}, {"vimp", std::string("S")}, {"vped", pedido}});
  };
  db::execute(tr, "update contarec set seleciona=:vsel where seleciona=:vsel2", {{"vsel", none}, {"vsel2", terminal}});
  db::execute(tr, "update ITENSPEDIDO set SELECIONA = :vsel,imprime=:vimp where seleciona=:vsel2",
              {{"vsel", none}, {"vimp", none}, {"vsel2", terminal}});
  markTitles(terminal);
  markLines(terminal);
  if (session.counter.refreshReceivables) session.counter.refreshReceivables();
  markTitles(none);
  markLines(none);
  tr.commitRetaining();
  sales.vultimavenda = 0;
}

// The cash desk from the counter takes the right the main menu asks for it.
void TFormbalcao::btcaixaClick() {
  if (userFlag(session, "O032") != "S") {
    session.app.dialogs().message("Opção não permitida para o usuário. Acesso 32");
    return;
  }
  core::openWindow(session, session.menuWindows.caixa);
}

void TFormbalcao::btchequesClick() { core::openWindow(session, session.counter.cheques); }

void TFormbalcao::btdocumentosClick() { core::openWindow(session, session.counter.documentos); }

void TFormbalcao::consultaspc() { core::openWindow(session, session.counter.creditQuery); }

}  // namespace lumenar::sales
