// The copy of a confirmed sale order (imprimeCopiaPedido) and "2ª. Via". The
// cash desk positions what the copy layouts print: the order's lines of the
// asked delivery letters (via2), the order's titles (the receivables list,
// which shows them afterwards), their sums, the client, the due dates, the
// captions and the logo; the order-print window previews the layout.
//
// The copy totals the copied order's own titles, not what this terminal has
// marked: the terminal's marks and qsomar stay as the next settlement needs
// them. Statements are fixed texts; the order, the letters and the client are
// bound, and the line order comes from the user's flag through a fixed map.
#include <string>

#include "core/data/conexao.h"
#include "core/state.h"
#include "finance/cash/formcaixa.h"
#include "finance/cash/cash_lists.h"
#include "platform/base/datetime.h"
#include "platform/base/number_format.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {
namespace {

constexpr const char* kDueDateMemos[] = {"vcto04", "vctoCOP04", "vcto02", "lvccup1", "lvccup5c"};
constexpr const char* kLogos[] = {"logopedcop", "logoped4", "logoped3"};
constexpr const char* kCaptions[] = {"lrpedido", "rlpedido4"};
constexpr const char* kBrandColumns[] = {"dbmarcacopia", "lmarca4"};

constexpr const char* kLines =
    "select itenspedido.*,produtos.nome,produtos.obs2,produtos.setor,produtos.unidade,marca.nome nmarca,"
    "vendedor.nome nvende,produtos.codfabrica,produtos.icmsnf,produtos.estoque from itenspedido left join produtos "
    "on produtos.codigo=itenspedido.produto left join marca on produtos.marca=marca.codigo left join vendedor on "
    "itenspedido.vendedor=vendedor.cod where itenspedido.pedido=:vped and (itenspedido.ree=:vree1 or "
    "itenspedido.ree=:vree2 or itenspedido.ree=:vree3 or itenspedido.ree=:vree4) order by itenspedido.ree,"
    "itenspedido.vd,";

constexpr const char* kNoTitle = "Não há título na lista para imprimir a 2ª. via";
constexpr const char* kNotASale = "Este título não pertence a um pedido de venda: não há pedido para copiar.";

std::string sharedOrder(std::int64_t pedido) {
  return "O número de pedido " + std::to_string(pedido) +
         " pertence a mais de um cliente. Corrija a numeração (\"Pedidos iguais\" no contas a receber) antes de "
         "imprimir a cópia.";
}

// Each title's due date and value followed by " / ", then " - " and the
// condition of the first; empty for an order without titles.
std::string dueDates(db::Query& titles) {
  std::string text;
  std::string condition;
  for (titles.first(); !titles.eof(); titles.next()) {
    if (text.empty()) condition = titles.fieldByName("NPAGTO").asString();
    db::Field& vencto = titles.fieldByName("VENCTO");
    text += (vencto.isNull() ? std::string() : toBr(vencto.asDate())) + " " +
            formatMoney(titles.fieldByName("VALOR").asDecimal()) + " / ";
  }
  titles.first();
  return text.empty() ? text : text + " - " + condition;
}

}  // namespace

void TFormcaixa::installCopyHooks() {
  // The copy's own total; qsomar stays on this terminal's marks.
  qsomacopia.setSql(
      "select sum(contarec.valor) valortotal,sum(contarec.desconto) totdesc from contarec where contarec.pedido=:vped");
  session.finance.qvia2 = &via2;
  session.finance.imprimeCopiaPedido = [this](const OrderCopyRequest& r) {
    return imprimeCopiaPedido(r.ree1, r.ree2, r.pedido, r.ree3, r.ree4, r.values);
  };
}

void TFormcaixa::btnvia2Click() {
  if (!session.finance.printOrderCopy) {
    dialogs().message(core::kWindowNotAvailable);
    return;
  }
  if (!listHasRow(qreceber)) {
    dialogs().message(kNoTitle);
    return;
  }
  imprimeCopiaPedido("R", "T", qreceber.fieldByName("PEDIDO").asInt64(), "F", "E",
                     CopyValues{.prices = true, .dueDates = true});
}

bool TFormcaixa::imprimeCopiaPedido(std::string_view ree1, std::string_view ree2, std::int64_t pedido,
                                    std::string_view ree3, std::string_view ree4, CopyValues values) {
  if (!session.finance.printOrderCopy) {
    dialogs().message(core::kWindowNotAvailable);
    return false;
  }
  core::Tconexao& d = session.conexao;
  if (pedido <= 1) {
    dialogs().message(kNotASale);
    return false;
  }
  const db::Value clients = db::selectValue(
      d.IB_TVKTAB,
      "select count(distinct codcli) from (select codcli from contarec where pedido=:p union select codcli from "
      "itenspedido where pedido=:p)",
      {{"p", pedido}});
  if (db::toInt64(clients) > 1) {
    dialogs().message(sharedOrder(pedido));
    return false;
  }

  OrderCopyPrint copy;
  copy.values = values;
  copy.vordemitens = copyItemOrder(userFlag("O047"));
  const std::string o002 = db::toText(db::selectValue(d.IB_TVKTAB, "select first 1 o002 from configura"));
  copy.destacaIcms = db::toText(db::selectValue(d.IB_TVKTAB, "select first 1 o045 from configura")) == "S";

  openList(via2, kLines + copy.vordemitens + ",produtos.nome",
           {{"vped", pedido},
            {"vree1", std::string(ree1)},
            {"vree2", std::string(ree2)},
            {"vree3", std::string(ree3)},
            {"vree4", std::string(ree4)}});
  openList(qreceber, std::string(kReceivablesFrom) + " and contarec.pedido=:vped order by clientes.nome,contarec.vencto",
           {{"vped", pedido}});
  const std::string due = values.prices && values.dueDates ? dueDates(qreceber) : std::string();
  for (const char* memo : kDueDateMemos) copy.memos[memo] = due.empty() ? TextLines{} : TextLines{due};

  db::Query& first = qreceber.isEmpty() ? static_cast<db::Query&>(via2) : qreceber;
  openList(d.cliente, "select * from clientes where codigo=:vcod",
           {{"vcod", first.isEmpty() ? db::Value{} : db::Value{first.fieldByName("CODCLI").asInt64()}}});
  openList(qsomacopia, qsomacopia.sql().text(), {{"vped", pedido}});

  for (const char* logo : kLogos) copy.pictures[logo] = session.state.vlogo;
  const std::int64_t number = via2.isEmpty() ? pedido : via2.fieldByName("PEDIDO").asInt64();
  for (const char* caption : kCaptions) copy.captions[caption] = "Cópia pedido n. " + std::to_string(number);
  for (const char* column : kBrandColumns) copy.visible[column] = o002 == "S";
  copy.layout = copyLayout(userFlag("O031"));
  copy.qvia2 = &via2;
  copy.qreceber = &qreceber;
  copy.qsomar = &qsomacopia;
  copy.cliente = &d.cliente;
  session.finance.printOrderCopy(copy);
  return true;
}

}  // namespace lumenar::finance
