#include "registrations/clients/cliente_spc.h"

#include <string>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "platform/base/codepage.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/clients/cliente_layout.h"
#include "registrations/clients/formcliente.h"
#include "registrations/credit_bureau/bureau_session.h"
#include "registrations/record_edit.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kAnswerSaved = "Salvo com sucesso no campo OBS do cadastro do cliente";

}  // namespace

ClienteSpc::ClienteSpc(TFormcliente& f)
    : form(f),
      qconsulta(f.session.conexao.IB_TVKTAB, "qconsulta"),
      ltipoconsulta(f.tsspc, "ltipoconsulta"),
      lTransacao(f.tsspc, "lTransacao"),
      lResposta(f.tsspc, "lResposta"),
      lcheque(f.tsspc, "lcheque"),
      lqtde(f.tsspc, "lqtde"),
      tipoconsulta(f.tsspc, "tipoconsulta"),
      Transacao(f.tsspc, "Transacao"),
      Resposta(f.tsspc, "Resposta"),
      cheque(f.tsspc, "cheque"),
      qtde(f.tsspc, "qtde"),
      Consultar(f.tsspc, "Consultar"),
      Copiar(f.tsspc, "Copiar"),
      Limpar(f.tsspc, "Limpar") {
  using layout::labelled;
  core::Tconexao& dm = f.session.conexao;
  labelled(ltipoconsulta, tipoconsulta, 8, 4, 300, "Tipo de consulta");
  tipoconsulta.bind(&dm.ds_codigos, "SPC", &dsconsulta, "CODIGO", "NOME");
  int left = 316;
  struct Bank {
    const char* column;
    const char* caption;
    int width;
  };
  for (const Bank& b : {Bank{"SPCBANCO", "Banco", 50}, Bank{"SPCAGENCIA", "Agência", 70}, Bank{"SPCCONTA", "Conta", 120},
                        Bank{"CPF", "CNPJ/CPF", 130}}) {
    layout::edit(f.tsspc, dm.ds_cliente, b.column, left, 4, b.width, b.caption);
    left += b.width + 6;
  }
  labelled(lcheque, cheque, 8, 44, 90, "Cheque");
  labelled(lqtde, qtde, 104, 44, 50, "Qtde");
  Consultar.setCaption("Consultar");
  Consultar.setBounds(170, 56, 90, 25);
  Limpar.setCaption("Limpar");
  Limpar.setBounds(266, 56, 90, 25);
  Copiar.setCaption("Copiar");
  Copiar.setHint("Copia a resposta para as observações do cliente");
  Copiar.setBounds(362, 56, 90, 25);
  labelled(lTransacao, Transacao, 8, 86, 800, "String de envio");
  Transacao.setBounds(8, 100, 800, 90);
  labelled(lResposta, Resposta, 8, 196, 800, "String de Resposta");
  Resposta.setBounds(8, 210, 800, 186);
  for (forms::Memo* memo : {&Transacao, &Resposta}) memo->setReadOnly(true);

  Consultar.OnClick = [this] { consultar(); };
  Limpar.OnClick = [this] { limpar(); };
  Copiar.OnClick = [this] { copiar(); };
  f.later.spc = [this] { show(); };
}

void ClienteSpc::show() {
  core::Tconexao& dm = form.session.conexao;
  Transacao.clear();
  Resposta.clear();
  cheque.clear();
  qtde.clear();
  openBureauKinds(dm.codigos, dm.empresa, qconsulta);
}

void ClienteSpc::consultar() {
  core::Tconexao& dm = form.session.conexao;
  Transacao.clear();
  Resposta.clear();
  db::DataSet& c = dm.cliente;
  if (!c.active() || c.isEmpty()) return;
  Consultar.setEnabled(false);
  BureauRequest request;
  const int kind = tipoconsulta.itemIndex();
  request.kindName = kind >= 0 ? tipoconsulta.itemText(kind) : std::string();
  request.document = c.fieldByName("CPF").asString();
  request.rg = c.fieldByName("RG").asString();
  request.rgState = c.fieldByName("UFRG").asString();
  request.name = c.fieldByName("NOME").asString();
  if (!c.fieldByName("NASCIMENTO").isNull()) request.birthDate = toBr(c.fieldByName("NASCIMENTO").asDate());
  request.bank = c.fieldByName("SPCBANCO").asString();
  request.agency = c.fieldByName("SPCAGENCIA").asString();
  request.account = c.fieldByName("SPCCONTA").asString();
  request.cheque = cheque.text();
  request.quantity = qtde.text();
  BureauRun run;
  run.allDetailPieces = false;
  run.line = line;
  run.sending = [this](const std::string& masked) {
    Transacao.lines().add("Enviando " + std::to_string(masked.size()) + " bytes");
    Transacao.lines().add(masked);
    Consultar.setCaption("Aguarde");
  };
  run.show = [this](const std::string& shown) { Resposta.lines().add(shown); };
  const std::string failure = queryBureau(readBureauCompany(dm.empresa), request, run);
  Consultar.setCaption("Consultar");
  // After a refused connection "SPC" waits for "Limpar", as the page always did.
  Consultar.setEnabled(failure != "Você deve conectar-se antes");
  if (!failure.empty()) form.session.app.dialogs().message(failure);
}

void ClienteSpc::limpar() {
  Transacao.clear();
  Resposta.clear();
  Consultar.setEnabled(true);
}

void ClienteSpc::copiar() {
  core::Tconexao& dm = form.session.conexao;
  db::DataSet& c = dm.cliente;
  if (!c.active() || c.isEmpty()) return;
  const std::string answer = trimmed(Resposta.text());
  db::execute(dm.IB_TVKTAB, "update clientes set obs2=:vobs where clientes.codigo=:vcod",
              {{"vobs", toBr(today()) + " - " + utf8Substr(answer, 0, 485)}, {"vcod", c.fieldByName("CODIGO").asInt64()}});
  dm.IB_TVKTAB.commitRetaining();
  c.refresh();
  form.session.app.dialogs().message(kAnswerSaved);
}

}  // namespace lumenar::registrations
