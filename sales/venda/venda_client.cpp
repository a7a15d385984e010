// The order's client and seller: the clients window as picker (F3), the
// client code typed into its box, the seller box, and the notes a new client
// brings.
#include "core/data/conexao.h"
#include "platform/base/codepage.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/clients/client_block.h"
#include "registrations/state.h"
#include "sales/state.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {
namespace {

constexpr std::size_t kObsLength = 200;  // ORCAMENTO.OBS
constexpr const char* kNoFiscalDocument = "DOC SEM VALOR FISCAL, FAVOR SOLICITAR NOTA FISCAL NO CAIXA ";

}  // namespace

void TFormvenda::loadClient(std::int64_t code) {
  db::Query& c = session.conexao.vdacliente;
  c.close();
  c.setSql("select * from clientes where codigo=:vcod");
  c.paramByName("vcod").setAsInteger(code);
  c.open();
  lfone.setCaption(c.isEmpty() ? std::string() : c.fieldByName("FONE").asString());
}

// The clients window writes the client it picks into the header itself
// (escolhecli); the window then reads the header's client, never the row the
// clients window happens to show, so a closing without a pick or a refused
// client changes nothing here.
void TFormvenda::definecli() {
  if (headerCode() == 0) return;
  sales.vclientepontos = "n";
  db::DataSet& h = header();
  const std::string savedObs = h.fieldByName("OBS").asString();
  const std::int64_t current = h.fieldByName("CODCLI").asInt64();
  if (!session.clients.pickClient) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  core::Session::ClientWindow::Pick pick;
  pick.code = current > 1 ? current : 0;
  session.clients.pickClient(pick);
  const bool written = session.registrations && session.registrations->clientWritten;
  appliedClient_ = h.fieldByName("CODCLI").asInt64();
  loadClient(appliedClient_);
  dbnpagto.setFocus();
  if (!written) return;

  db::Query& client = session.conexao.vdacliente;
  std::string obs;
  if (systemSwitch("O070") == "S" && !client.isEmpty()) {
    obs = client.fieldByName("OBS").asString();
    if (client.fieldByName("TIPOCOBRA").asString() == "D") obs = kNoFiscalDocument + obs;
  }
  if (!savedObs.empty() && obs.find(savedObs) == std::string::npos) obs = savedObs;
  editHeader();
  h.fieldByName("OBS").setAsString(utf8Substr(obs, 0, kObsLength));
}

// A client typed by code: an unknown, negative or inactive one brings the
// previous client back; a restricted one is taken after the warning.
void TFormvenda::DBEdit51Exit() {
  if (headerCode() == 0 || DBEdit51.text().find_first_not_of(' ') == std::string::npos) return;
  db::DataSet& h = header();
  const std::int64_t code = h.fieldByName("CODCLI").asInt64();
  if (code == appliedClient_) return;

  core::Tconexao& dm = session.conexao;
  db::Query client(dm.IB_TVKTAB, "clientedigitado");
  client.setSql("select codigo,tabela,vendedor,condpagto,bloqueio,obs2 from clientes where codigo=:vcod");
  client.paramByName("vcod").setAsInteger(code);
  client.open();
  const char* refusal = client.isEmpty() ? "Cliente não cadastrado"
                                         : registrations::blockRefusal(client.fieldByName("BLOQUEIO").asString());
  if (refusal) {
    session.app.dialogs().message(refusal);
    editHeader();
    h.fieldByName("CODCLI").setAsInteger(appliedClient_);
    return;
  }
  if (client.fieldByName("BLOQUEIO").asString() == "R")
    session.app.dialogs().message(registrations::kClientRestricted + client.fieldByName("OBS2").asString());
  appliedClient_ = code;
  loadClient(code);

  const int table = client.fieldByName("TABELA").asInteger();
  const bool otherTable = listatabela.text() != std::to_string(table);
  setTable(table);
  if (otherTable) alttabitem();

  const std::string rule = systemSwitch("O027");
  const std::int64_t clientSeller = client.fieldByName("VENDEDOR").asInt64();
  editHeader();
  h.fieldByName("VENDEDOR").setAsInteger(rule == "2" && clientSeller > 0 ? clientSeller : rule == "1" ? userCode() : 0);
  nvendedor.setEnabled(true);

  std::int64_t condition = client.fieldByName("CONDPAGTO").asInt64();
  if (condition == 0 && dm.empresa.active() && !dm.empresa.isEmpty())
    condition = dm.empresa.fieldByName("INICIADO").asInt64();
  h.fieldByName("CODPAGTO").setAsInteger(condition);
  dbnpagto.setFocus();
}

// The order takes the chosen seller's own commission.
void TFormvenda::nvendedorExit() {
  if (headerCode() == 0) return;
  const std::int64_t seller = header().fieldByName("VENDEDOR").asInt64();
  if (seller == 0 || !qvendedor.active() || !qvendedor.locate("COD", db::Value{seller})) return;
  editHeader();
  header().fieldByName("COMISSAO").setAsDecimal(qvendedor.fieldByName("COMISSAO").asDecimal());
}

}  // namespace lumenar::sales
