/*
 * Runs credit queries from a panel of boxes. Opening it loads the kinds of query, then shows the
 * window modally; a query gathers the boxes and the client's name into one request and receives
 * the answer through a callback that adds lines to the reply box. The button's focus, its click
 * and F11 all lead to the same routine.
 */
#include "sales/balcao/formspc.h"

#include "core/data/conexao.h"
#include "core/window_place.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/credit_bureau/bureau_session.h"
#include "sales/captioned.h"

namespace lumenar::sales {

TFormspc::TFormspc(core::Session& s, std::function<std::string()> clientName)
    : Form(s.app, "TFormspc"),
      session(s),
      qconsulta(s.conexao.IB_TVKTAB, "qconsulta"),
      clientName_(std::move(clientName)) {
  setCaption("Consulta de crédito");
  setKeyPreview(true);
  setBounds(18, 190, 640, 400);
  tspc.setBounds(0, 0, 632, 370);
  tspc.setCaption("");
  dbconsulta.bind(&s.conexao.ds_codigos, "SPC", &dsconsulta, "CODIGO", "NOME");
  captioned(lconsulta, "Consulta", dbconsulta, 8, 4, 300);
  captioned(lcpf, "CPF/CNPJ", edcpf, 8, 44, 150);
  captioned(lrg, "RG", edrg, 164, 44, 120);
  captioned(luf, "UF", eduf, 290, 44, 30);
  captioned(lnasc, "Dt.Nasc.", ednasc, 326, 44, 90);
  ednasc.setEditMask("99/99/9999;1;_");
  captioned(lbanco, "Banco", edbanco, 8, 84, 50);
  captioned(lagencia, "Agência", edagencia, 64, 84, 60);
  captioned(lconta, "Conta", edconta, 130, 84, 120);
  captioned(lcheque, "Cheque", edcheque, 256, 84, 90);
  captioned(lqtde, "Qtde", edqtde, 352, 84, 40);
  // Set only at construction: the counter keeps this window between openings, so later typing
  // stays instead of returning to these zeros.
  edbanco.setText("000");
  edagencia.setText("0000");
  edconta.setText("0000");
  edcheque.setText("0000");
  resposta.setBounds(8, 124, 616, 200);
  resposta.setReadOnly(true);
  btok.setCaption("F11-&Ok");
  btok.setBounds(420, 330, 100, 30);
  btsair.setCaption("F12-Sair");
  btsair.setBounds(524, 330, 100, 30);
  F11.setShortCut("F11");
  F12.setShortCut("F12");

  btok.OnEnter = [this] {
    // A mouse click gives the focus first, which already queries; the flag makes the click that
    // follows skip its own query.
    queriedOnEntry_ = true;
    consultaspc();
  };
  btok.OnExit = [this] { queriedOnEntry_ = false; };
  btok.OnClick = [this] {
    // Reading the flag also clears it, so another click while the button keeps the focus queries
    // again.
    if (std::exchange(queriedOnEntry_, false)) return;
    consultaspc();
  };
  F11.OnExecute = [this] { consultaspc(); };
  btsair.OnClick = [this] { close(); };
  F12.OnExecute = [this] { close(); };
  OnActivate = [this] { setBounds(core::besideMenuLeft(*this), 190, 640, 400); };
}

void TFormspc::open() {
  registrations::openBureauKinds(session.conexao.codigos, session.conexao.empresa, qconsulta);
  showModal();
}

void TFormspc::consultaspc() {
  if (!visible()) return;
  registrations::BureauRequest request;
  const int kind = dbconsulta.itemIndex();
  request.kindName = kind >= 0 ? dbconsulta.itemText(kind) : std::string();
  request.document = edcpf.text();
  request.rg = edrg.text();
  request.rgState = eduf.text();
  // Asked for at each query, so the name is the one the counter's box holds at that moment.
  request.name = clientName_ ? clientName_() : std::string();
  request.birthDate = ednasc.text();
  request.bank = edbanco.text();
  request.agency = edagencia.text();
  request.account = edconta.text();
  request.cheque = edcheque.text();
  request.quantity = edqtde.text();
  resposta.clear();
  registrations::BureauRun run;
  run.allDetailPieces = true;
  run.line = line;
  run.show = [this](const std::string& shown) { resposta.lines().add(shown); };
  const std::string failure = registrations::queryBureau(registrations::readBureauCompany(session.conexao.empresa), request, run);
  if (!failure.empty()) session.app.dialogs().message(failure);
}

}  // namespace lumenar::sales
