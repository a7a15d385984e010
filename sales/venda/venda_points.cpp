// Tab "Pontos": the client credited with the sale's points. The header's
// PONTOS names him, and every line of the quote carries him as its referrer
// (INDICACAO), which the sale lines keep once confirmed. A typed client must
// exist and be neither inactive nor negative, as for the order's own client.
#include "core/data/conexao.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/clients/client_block.h"
#include "registrations/state.h"
#include "sales/captioned.h"
#include "sales/state.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {
namespace {

constexpr const char* kUnknownClient = "Cliente não cadastrado";
constexpr const char* kSetReferrer = "update itensorca set indicacao=:vindica where itensorca.orcamento=:vorca";

std::int64_t pointsOf(db::DataSet& h) {
  const db::Field& f = h.fieldByName("PONTOS");
  return f.isNull() ? 0 : f.asInt64();
}

}  // namespace

void TFormvenda::layoutPoints() {
  captioned(lpontos, "Cliente dos pontos", dbpontos, 8, 8, 70);
  dbnomepontos.setBounds(82, 22, 300, kBox);
  dbnomepontos.setReadOnly(true);
  bind(dbpontos, session.conexao.ds_orcamento, "PONTOS");
  bind(dbnomepontos, dclipontos, "NOME");
  btclipontos.setCaption("Clientes");
  btclipontos.setHint("Escolhe o cliente que recebe os pontos da venda");
  btclipontos.setBounds(8, 50, 90, 25);
  btcancelapontos.setCaption("Cancelar");
  btcancelapontos.setHint("Retira o cliente dos pontos do orçamento");
  btcancelapontos.setBounds(104, 50, 90, 25);
}

void TFormvenda::showPointsClient() {
  const std::int64_t code = headerCode() == 0 ? 0 : pointsOf(header());
  clipontos.close();
  clipontos.paramByName("vcod").setAsInteger(code);
  clipontos.open();
  appliedPoints_ = code;
}

void TFormvenda::applyPoints(std::int64_t client) {
  if (updateLines(kSetReferrer, {{"vindica", client}})) showPointsClient();
}

void TFormvenda::btclipontosClick() {
  if (headerCode() == 0) return;
  if (!session.clients.pickClient) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  if (session.registrations) session.registrations->clientWritten = false;
  // The clients window writes its pick into PONTOS instead of CODCLI while
  // this reads "s"; it reads "n" again on every way out.
  sales.vclientepontos = "s";
  struct Reset {
    std::string& flag;
    ~Reset() { flag = "n"; }
  } reset{sales.vclientepontos};
  core::Session::ClientWindow::Pick pick;
  pick.code = pointsOf(header());
  session.clients.pickClient(pick);
  const bool written = session.registrations && session.registrations->clientWritten;
  if (written && pointsOf(header()) > 0) applyPoints(pointsOf(header()));
}

void TFormvenda::dbpontosExit() {
  if (headerCode() == 0) return;
  db::DataSet& h = header();
  const std::int64_t code = pointsOf(h);
  if (code == appliedPoints_) return;
  if (code <= 0) {
    // An emptied box is "Cancelar": the lines keep their referrer.
    btcancelapontosClick();
    return;
  }
  const db::Value block =
      db::selectValue(session.conexao.IB_TVKTAB, "select coalesce(bloqueio, '') from clientes where codigo=:c", {{"c", code}});
  const char* refusal = db::isNull(block) ? kUnknownClient : registrations::blockRefusal(db::toText(block));
  if (refusal) {
    session.app.dialogs().message(refusal);
    editHeader();
    if (appliedPoints_ > 0) {
      h.fieldByName("PONTOS").setAsInteger(appliedPoints_);
    } else {
      h.fieldByName("PONTOS").clear();
    }
    return;
  }
  applyPoints(code);
}

void TFormvenda::btcancelapontosClick() {
  if (headerCode() == 0) return;
  editHeader();
  header().fieldByName("PONTOS").clear();
  showPointsClient();
}

}  // namespace lumenar::sales
