// The laser receipt of a receipt at the cash desk: "RECIBO" (recibocx) for
// the titles this terminal marked, read after the settlement so the titles it
// settled print as settled, and, when the user's O059 asks for it, the
// account closing (recfecha) of the marked sale lines.
#include <filesystem>

#include "core/data/conexao.h"
#include "core/state.h"
#include "finance/cash/cash_state.h"
#include "finance/cash/formcaixa.h"
#include "finance/cash/settle_common.h"
#include "finance/receipts/receipt_layouts.h"
#include "platform/base/datetime.h"
#include "platform/base/number_format.h"
#include "platform/base/paths.h"
#include "platform/report/data.h"
#include "platform/report/preview/preview.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance {
namespace {

std::string dateOf(db::Field& f) { return f.isNull() ? std::string() : toBr(f.asDate()); }

// One piece per title: an open one with its code, a settled one with its date.
std::string titlePiece(db::Query& t) {
  const std::string pedido = t.fieldByName("PEDIDO").asString();
  const std::string vencto = dateOf(t.fieldByName("VENCTO"));
  const std::string valor = formatMoney(t.fieldByName("VALOR").asDecimal());
  db::Field& baixa = t.fieldByName("BAIXA");
  if (!isEmptyDate(baixa.value()))
    return "Ped " + pedido + " - Vcto: " + vencto + " Dt.Bxa: " + dateOf(baixa) + " Vl. " + valor + " - ";
  return "Ped " + pedido + "/" + t.fieldByName("CODIGO").asString() + " - Vcto: " + vencto + " Vl. " + valor + " ";
}

}  // namespace

void TFormcaixa::imprimeRecibo() {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  if (!listHasRow(qreceber)) return;
  refreshSelectedTotal();
  const Decimal total = qsomar.fieldByName("VALORTOTAL").asDecimal();
  TitlesReceipt r;
  std::string pieces;
  for (qreceber.first(); !qreceber.eof(); qreceber.next()) pieces += titlePiece(qreceber);
  r.titulo.push_back(pieces);
  qreceber.first();
  const auto text = [&](const char* column) { return qreceber.fieldByName(column).asString(); };
  r.company = readCompanyBlock(tr, qreceber.fieldByName("EMPRESA").asInt64());
  r.lnome = text("NOME");
  for (const char* column : {"LOGRA", "ENDERECO", "NUMERO", "CIDADE", "ESTADO", "BAIRRO", "CEP"})
    if (const std::string part = text(column); !part.empty()) r.lende += (r.lende.empty() ? "" : " ") + part;
  r.lcpf = text("CPF");
  r.lrg = text("RG");
  const settle::Settler who = settle::settler(tr, session.state.authenticatedUserCode);
  r.usuario = std::to_string(who.code) + " - " + who.name;
  // One value received, at the head and in the body; the interest stands
  // apart on the titles' line.
  r.total = total + cash.vjuros;
  if (!cash.vjuros.isZero())
    r.titulo.push_back("Títulos R$ " + formatMoney(total) + " + juros R$ " + formatMoney(cash.vjuros) + " = R$ " +
                       formatMoney(r.total));
  report::Report receipt = recibocxReport(r);
  receipt.element("lpedido").text = text("PEDIDO");
  report::preview::preview(session.app, receipt, true, "Recibo");

  if (userFlag("O059") != "S") return;
  previewAccountClosing(r.lnome, qreceber.fieldByName("EMPRESA").asInt64());
}

void TFormcaixa::previewAccountClosing(const std::string& clientName, std::int64_t empresa) {
  AccountClosing closing;
  closing.company = readCompanyBlock(session.conexao.IB_TVKTAB, empresa);
  closing.clientName = clientName;
  if (!session.state.vlogo.empty() && std::filesystem::exists(mapPath(session.state.vlogo)))
    closing.picture = mapPath(session.state.vlogo).string();
  Decimal running;
  report::Report lines = recfechaReport(closing, running);
  report::DbData data(itens);
  lines.setData("qitens", data);
  report::preview::preview(session.app, lines, true, "Encerramento e Fechamento de conta");
}

}  // namespace lumenar::finance
