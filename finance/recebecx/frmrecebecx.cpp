// The classification dialog's construction: places and captions of its
// controls, the entry and lists they show, and its events.
#include "finance/recebecx/frmrecebecx.h"

#include "core/data/conexao.h"
#include "core/window_place.h"
#include "finance/cash/cash_state.h"
#include "finance/cash/formcaixa.h"
#include "finance/cash/labelled_box.h"

namespace lumenar::finance {

TFrmRecebeCx::TFrmRecebeCx(core::Session& s, TFormcaixa& desk)
    : Form(s.app, "TFrmRecebeCx"),
      session(s),
      caixa(desk),
      cash(desk.cash),
      lanc(s.conexao.IB_TVKTAB, "lanc", "CAIXA", "CODIGO", "CAIXA") {
  setCaption("Classificação do caixa");
  setBorderStyle(forms::BorderStyle::Dialog);
  layout();
  bindData();
  connectEvents();
  caixa.classifier = this;
}

TFrmRecebeCx::~TFrmRecebeCx() {
  if (caixa.classifier == this) caixa.classifier = nullptr;
}

void TFrmRecebeCx::layout() {
  core::placeBesideMenu(*this);
  placeBox(lvbco, "Banco", vbco, 12, 10, 300);
  placeBox(lvcar, "Carteira", vcar, 12, 52, 300);
  placeBox(lvgpo, "Grupo de contas", vgpo, 12, 94, 300);
  placeBox(lvsub1, "Natureza", vsub1, 12, 136, 300);
  placeBox(lvsub2, "Aplicação", vsub2, 12, 178, 300);
  placeBox(ldbterminal, "Terminal", dbterminal, 12, 220, 300);
  placeBox(ldtabx, "Dta Baixa", dtabx, 12, 262, 120);
  lbpend.setBounds(150, 280, 160, 20);
  lbpend.setFontColor(forms::clRed);
  lbpend.setFontBold(true);
  lbpend.setFontSize(12);

  placeBox(ltotal, "Valor total", ecx, 340, 10, 140);
  for (forms::Edit* e : {&erec, &epg}) e->setBounds(340, 25, 140, 21);
  placeBox(lvalor, "Valor da operação", rvlcre, 500, 10, 140);
  rvldeb.setBounds(500, 25, 140, 21);
  lejur.setCaption("Juros/Desc");
  lejur.setBounds(340, 56, 140, 17);
  lejur.setChecked(true);
  ejur.setBounds(340, 74, 140, 21);
  ejur.setText("0");
  erecjur.setBounds(500, 74, 140, 21);
  placeBox(led10, "O. Acréscimos %", ed10, 340, 104, 140);
  ed10.setText("10");
  placeBox(ledger, "Total Geral", edger, 500, 104, 140);
  placeBox(lrecebido, "Recebido", recebido, 340, 146, 140);
  placeBox(ltroco, "Troco", troco, 500, 146, 140);
  placeBox(lvlpago, "Realizado", vlpago, 340, 188, 140);
  placeBox(ldifere, "Diferença", difere, 500, 188, 140);
  placeBox(lstatuscomi, "Comissão", statuscomi, 340, 230, 140);
  statuscomi.setStyle(forms::ComboStyle::DropDownList);
  for (const char* item : {"Pendente", "Bloqueado"}) statuscomi.items().add(item);
  statuscomi.setItemIndex(0);
  for (forms::Edit* e : {&ecx, &erec, &epg, &erecjur, &edger, &troco, &vlpago, &difere}) e->setReadOnly(true);
  for (forms::Control* c : std::initializer_list<forms::Control*>{&ecx, &erec, &epg, &rvlcre, &rvldeb})
    c->setVisible(false);
  BitBtn1.setCaption("Ok");
  BitBtn1.setBounds(560, 320, 100, 30);
  BitBtn2.setCaption("Sair");
  BitBtn2.setBounds(670, 320, 100, 30);
  BitBtn2.setCancel(true);
}

void TFrmRecebeCx::bindData() {
  core::Tconexao& d = session.conexao;
  lanc.setSql("select * from caixa where codigo=:vcod");
  vbco.bind(&dlanc, "BANCO", &d.ds_banco, "CODIGO", "NOME");
  vcar.bind(&dlanc, "CARTEIRA", &d.ds_carteira, "CODIGO", "NOME");
  vgpo.bind(&dlanc, "GRUPO", &d.ds_grupocta, "CODIGO", "NOME");
  vsub1.bind(&dlanc, "CONTA", &d.ds_ctagrupo, "CODIGO", "NOME");
  vsub2.bind(&dlanc, "SUBCONTA", &d.ds_subctagrupo, "CODIGO", "NOME");
  dbterminal.bind(&dlanc, "PEDINTERNO", &caixa.dqnterminal, "NOME", "NOME");
  rvlcre.setDataSource(&dlanc);
  rvlcre.setDataField("CREDITO");
  rvldeb.setDataSource(&dlanc);
  rvldeb.setDataField("DEBITO");
  for (forms::DBEdit* amount : {&rvlcre, &rvldeb}) amount->setDisplayFormat("#,##0.00");
}

void TFrmRecebeCx::connectEvents() {
  OnShow = [this] { FormActivate(); };
  // However the dialog is closed without completing, the settlement is given up.
  OnCloseQuery = [this](bool& canClose) {
    if (!completed_ && !gaveUp_) BitBtn2Click();
    canClose = true;
  };
  BitBtn1.OnClick = [this] { BitBtn1Click(); };
  BitBtn2.OnClick = [this] { BitBtn2Click(); };
  ejur.OnExit = [this] { ejurExit(); };
  ed10.OnExit = [this] { ed10Exit(); };
  edger.OnExit = [this] { edgerExit(); };
  recebido.OnExit = [this] { recebidoExit(); };
  vcar.OnClick = [this] { vcarClick(); };
}

}  // namespace lumenar::finance
