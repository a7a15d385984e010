// The two panels that show over the hub's list: "Pendências" (release and
// block) and "Classifica a exclusão" (deletion with a reason). While one
// shows, the list and the hub's other actions wait.
#include "core/data/conexao.h"
#include "core/security/password.h"
#include "platform/base/number_format.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/pendentes/hub_texts.h"

namespace lumenar::sales {

// Sets positions, captions, bindings and query texts, and leaves both panels hidden. No query is
// opened here; cancemot, for one, is opened by excluirComMotivo each time its panel is called up.
void TFrmpendentes::layoutPanels() {
  ppend.setBounds(8, 52, 650, 292);
  ppend.setVisible(false);
  ppend.setColor(forms::clBtnFace);  // opaque over the list
  lpend.setCaption("Pendências");
  lpend.setBounds(8, 6, 200, 16);
  lpend.setFontBold(true);
  Label4.setBounds(8, 26, 630, 16);
  Label4.setFontBold(true);
  llimite.setCaption("Limite de crédito");
  llimite.setBounds(8, 50, 96, 13);
  Label6.setBounds(106, 50, 100, 13);
  laberto.setCaption("Total em aberto");
  laberto.setBounds(216, 50, 90, 13);
  Label7.setBounds(308, 50, 100, 13);
  DBGrid2.setBounds(8, 72, 330, 210);
  DBGrid2.setRowSelect(true);
  DBGrid2.setDataSource(&dpende);
  DBGrid2.addColumn("VENCTO", "Vencimento", 100);
  DBGrid2.addColumn("VALOR", "Valor", 110).displayFormat = kMoneyMask;

  lcolaboralib.setCaption("Liberado por");
  lcolaboralib.setBounds(350, 72, 200, 13);
  dbcolaboralib.setBounds(350, 88, 290, 21);
  dbcolaboralib.bind(&session.conexao.ds_codigos, "VENDEDOR", &dqliberador, "COD", "NOME");
  qliberador.setSql(std::string("select cod, nome from vendedor where ") + security::kLoginUserCondition +
                    " order by nome");
  lsenha.setCaption("Senha");
  lsenha.setBounds(350, 118, 100, 13);
  gsenha.setBounds(350, 134, 140, 21);
  gsenha.setMaxLength(255);
  gsenha.setPasswordChar(U'*');
  struct Btn {
    forms::BitBtn* button;
    const char* caption;
    int left;
  } const release[] = {{&btnliberar, "Liberar", 350}, {&btnbloqueia, "Bloqueia", 446}, {&btnsaipend, "Sair", 550}};
  // The buttons end level with the grid: 255 + 27 and 72 + 210 both give 282.
  for (const Btn& b : release) {
    b.button->setCaption(b.caption);
    b.button->setBounds(b.left, 255, 90, 27);
  }

  // The grid lists the client's unpaid bills due before :vvenc, while pendtot sums all unpaid
  // ones, whatever their due date. With :vvenc set to today, 100 due yesterday and 50 due next
  // month show 100 in the grid and a total of 150.
  pende.setSql(
      "select contarec.*,clientes.credito from contarec,clientes where contarec.codcli=:vcli and contarec.baixa is "
      "null and contarec.vencto<:vvenc and contarec.codcli=clientes.codigo order by contarec.vencto,contarec.valor");
  pendtot.setSql("select sum(valor) total from contarec where codcli=:vcli and baixa is null");
  qvncli.setSql("select * from clientes where codigo=:vcod");

  classi.setBounds(150, 110, 400, 140);
  classi.setVisible(false);
  classi.setColor(forms::clBtnFace);
  lclassi.setCaption("Classifica a exclusão");
  lclassi.setBounds(8, 6, 300, 16);
  lclassi.setFontBold(true);
  classi1.setBounds(8, 30, 384, 21);
  // ENTREGADOR serves here only as a place to hold the chosen reason's code; chosenReason reads
  // the key from classi1, not from that field.
  classi1.bind(&session.conexao.ds_codigos, "ENTREGADOR", &dcancemot, "CODIGO", "NOME");
  lsemmotivo.setCaption(kNoDeletionReasons);
  lsemmotivo.setBounds(8, 58, 384, 13);
  const Btn deletion[] = {{&btnexcreg, "Exc Reg", 8}, {&btnexcgeral, "Exc Geral", 104}, {&btnsaiclassi, "Sair", 302}};
  for (const Btn& b : deletion) {
    b.button->setCaption(b.caption);
    b.button->setBounds(b.left, 100, 90, 27);
  }
  btnexcreg.setHint("Exclui o orçamento escolhido");
  btnexcgeral.setHint(kExcGeralHint);
  // Only reasons of type 'Ped' are offered. With none, chosenReason lets a single deletion go on
  // without a reason, but bulk deletion refuses.
  cancemot.setSql("select * from cancelamotivo where tipo='Ped' order by nome");
}

// Both "Sair" buttons go straight to hidePanel: nothing is written and the list is not read again.
void TFrmpendentes::connectPanels() {
  btnlibera.OnClick = [this] { btnliberaClick(); };
  dbcolaboralib.OnClick = [this] { dbcolaboralibClick(); };
  btnliberar.OnClick = [this] { btnliberarClick(); };
  btnbloqueia.OnClick = [this] { btnbloqueiaClick(); };
  btnsaipend.OnClick = [this] { hidePanel(); };
  btnseleciona.OnClick = [this] { btnselecionaClick(); };
  cliigual.OnClick = [this] { cliigualClick(); };
  cliigual2.OnClick = [this] { cliigual2Click(); };
  btnexcreg.OnClick = [this] { btnexcregClick(); };
  btnexcgeral.OnClick = [this] { btnexcgeralClick(); };
  btnsaiclassi.OnClick = [this] { hidePanel(); };
}

// Notes the document and its row, so the panel's buttons act on what was selected when it opened.
void TFrmpendentes::showPanel(forms::Panel& panel, std::int64_t codigo) {
  if (!panelShown())
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &pbusca, &pgorcamentos, &pbotoes, &ptipoform, &cliigual, &cliigual2, &btnarq, &btnarqped, &btnclientes}) {
      // Recorded only if no panel is up. Going from one panel to the other would otherwise record
      // the controls as disabled, and hidePanel would then leave them so for good.
      frozen_.emplace_back(c, c->enabled());
      c->setEnabled(false);
    }
  ppend.setVisible(&panel == &ppend);
  classi.setVisible(&panel == &classi);
  panelDocument_ = codigo;
  panelRow_ = qorcamento.recNo();
}

// Also called when no panel is shown, as on closing; frozen_ is then empty and no control changes.
// It wipes the typed password and zeroes panelDocument_, so a handler must copy the code first, as
// btnexcregClick does. panelRow_ keeps its value.
void TFrmpendentes::hidePanel() {
  ppend.setVisible(false);
  classi.setVisible(false);
  gsenha.clear();
  // Each control returns to its recorded state instead of simply being enabled, so a button that
  // was disabled before the panel opened stays disabled.
  for (auto [control, enabled] : frozen_) control->setEnabled(enabled);
  frozen_.clear();
  panelDocument_ = 0;
}

// Returns to a row number, not to a document: after row 5 is deleted, the cursor stands on the
// document that has moved up to row 5. A list that is closed stays closed.
void TFrmpendentes::rereadList(int row) {
  if (!qorcamento.active()) return;
  qorcamento.reopen();
  qorcamento.setRecNo(row);
}

}  // namespace lumenar::sales
