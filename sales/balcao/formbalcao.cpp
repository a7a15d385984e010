// The counter sale's construction: its query, the events of its controls and
// keys, and the hooks through which the hub and the pickers reach it.
#include "sales/balcao/formbalcao.h"

#include "core/data/conexao.h"
#include "platform/base/number_format.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "sales/balcao/formspc.h"
#include "sales/state.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {

TFormbalcao::TFormbalcao(core::Session& s, SalesState& state, TFormvenda& v)
    : Form(s.app, "TFormbalcao"), session(s), sales(state), venda(v), stotal(s.conexao.IB_TVKTAB, "stotal") {
  // Each line counts with its price times quantity rounded to the cent, halves
  // to the even cent, as the totals pass writes the line's total: the sale
  // shows before F5 what F5 will make of it. The stored totals are not summed,
  // since lines brought in from outside carry none until the pass.
  stotal.setSql(
      "select sum(case when vd<>'D' then t end) vltotal, "
      "sum(case vd when 'D' then -t when 'V' then t when 'O' then t else 0 end) vlpedido from "
      "(select vd, s * iif(c - trunc(c) = 0.5 and mod(cast(trunc(c) as bigint), 2) = 0, trunc(c), round(c, 0)) / 100 t "
      "from (select itensorca.vd, sign(itensorca.unitario*itensorca.qtde) s, "
      "abs(itensorca.unitario*itensorca.qtde)*100 c from itensorca where itensorca.orcamento=:vorca) p) l");
  setCaption("Venda direta");
  setKeyPreview(true);
  layout();
  bindData();
  connectEvents();
  installHooks();
}

TFormbalcao::~TFormbalcao() {
  session.sales.balcaoVisible = nullptr;
  session.sales.nomecli = nullptr;
  session.editors.balcao = nullptr;
  session.counter.creditQuery = nullptr;
  sales.balcao.showing = false;
}

void TFormbalcao::installHooks() {
  session.counter.creditQuery = [this] {
    if (!spc_) spc_ = forms::newForm<TFormspc>(session, [this] { return nomecli.text(); });
    spc_->open();
  };
  session.sales.balcaoVisible = [this] { return visible(); };
  // The clients window's pick writes the client's name here.
  session.sales.nomecli = [this](const std::string& name) {
    nomecli.setText(name);
    sales.balcao.nomecli = name;
  };
  // The hub leaves the document current in the data module's orcamento.
  session.editors.balcao = [this] {
    norca.setVisible(true);
    ownDocument_ = sales.vnovoorcamento == "s" ? headerCode() : 0;
    showModal();
  };
}

void TFormbalcao::connectEvents() {
  OnShow = [this] { FormShow(); };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnHide = [this] { FormHide(); };
  OnClose = [this](forms::CloseAction& action) { FormClose(action); };
  OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState shift) { FormKeyDown(key, shift); };

  // Code entry runs as the button receives the focus (a click gives it); a
  // click on the button that has it already does not repeat it.
  btok.OnEnter = [this] { btokEnter(); };
  DBEdit3.OnExit = [this] { DBEdit3Exit(); };
  vtipopr.OnClick = [this] { DBEdit3Exit(); };
  DBEdit4.OnExit = [this] { DBEdit4Exit(); };
  Edit2.OnExit = [this] { Edit2Exit(); };
  dbcondpagto.OnClick = [this] { dbcondpagtoClick(); };
  lcondpagto.OnClick = [this] { lcondpagtoClick(); };
  listatabela.OnClick = [this] { listatabelaClick(); };
  lcliente.OnClick = [this] { btclienteClick(); };
  lvendedor.OnClick = [this] { dbvendedor.setFocus(); };
  DBGrid1.OnDblClick = [this] { DBGrid1DblClick(); };
  edvalorpdv.OnExit = [this] { edvalorpdvExit(); };
  // "SF3-Ok" and "F2-&Novo" act by click and as they receive the focus; the
  // click that gave the focus does not act twice.
  auto byClickOrFocus = [this](forms::Button& button, std::function<void()> act) {
    button.OnEnter = [this, &button, act] {
      enteredBy_ = &button;
      act();
    };
    button.OnClick = [this, &button, act] {
      if (enteredBy_ == &button) {
        enteredBy_ = nullptr;
        return;
      }
      act();
    };
  };
  byClickOrFocus(BitBtn10, [this] { coritem(); });
  byClickOrFocus(btnovo, [this] { btnovoClick(); });
  cbtipoimp.OnChange = [this] { sales.balcao.tipoimp = cbtipoimp.itemIndex(); };
  tpoper.OnClick = [this] { sales.balcao.operacao = tpoper.itemIndex(); };

  btprodutos.OnClick = [this] { pesqprodger(); };
  bttotal.OnClick = [this] { pdvtotal(); };
  btimprimir.OnClick = [this] { btimprimirClick(); };
  btcancelar.OnClick = [this] { btcancelaClick(); };
  btsair.OnClick = [this] { F9Execute(); };
  btspc.OnClick = [this] { consultaspc(); };
  btcaixa.OnClick = [this] { btcaixaClick(); };
  btcheques.OnClick = [this] { btchequesClick(); };
  btdocumentos.OnClick = [this] { btdocumentosClick(); };

  // A key acts only when its button could be clicked.
  auto viaButton = [](forms::Button& b, std::function<void()> f) {
    return [&b, f = std::move(f)] {
      if (b.enabled()) f();
    };
  };
  F2.OnExecute = viaButton(btnovo, [this] { btnovoClick(); });
  F3.OnExecute = [this] { btclienteClick(); };
  F4.OnExecute = viaButton(btprodutos, [this] { pesqprodger(); });
  F5.OnExecute = viaButton(bttotal, [this] { pdvtotal(); });
  F6.OnExecute = [this] { iprec(); };
  F8.OnExecute = [this] { dbvendedor.setFocus(); };
  F9.OnExecute = viaButton(btsair, [this] { F9Execute(); });
  F10.OnExecute = [this] { btok.setFocus(); };
  F11.OnExecute = viaButton(btspc, [this] { consultaspc(); });
  F12.OnExecute = [] {};  // the credit panel belongs to its own window
  ShiftF2.OnExecute = [this] { dbcondpagto.setFocus(); };
  ShiftF3.OnExecute = [this] { coritem(); };
  ShiftF4.OnExecute = [this] { cbtipoimp.setFocus(); };
  ShiftF5.OnExecute = [] {};
  ShiftF7.OnExecute = viaButton(btcancelar, [this] { btcancelaClick(); });
  CtrlQ.OnExecute = [this] { CtrlQExecute(); };
  CtrlS.OnExecute = viaButton(btspc, [this] { consultaspc(); });
}

void TFormbalcao::bindData() {
  core::Tconexao& dm = session.conexao;
  db::DataSource& h = dm.ds_orcamento;
  auto bind = [](forms::DBEdit& edit, db::DataSource& source, const char* field) {
    edit.setDataSource(&source);
    edit.setDataField(field);
  };
  bind(norca, h, "CODIGO");
  bind(DBEdit2, dstotal, "VLTOTAL");
  DBEdit2.setDisplayFormat(kMoneyMask);
  bind(DBEdit3, h, "DESCONTO");
  bind(DBEdit4, h, "TOTALLIQ");
  bind(DBEdit1, h, "OBS");
  vtipopr.setDataSource(&h);
  vtipopr.setDataField("TIPOPR");
  tpoper.setDataSource(&h);
  tpoper.setDataField("VO");
  dbvendedor.bind(&h, "VENDEDOR", &venda.dqvendedor, "COD", "NOME");
  dbcondpagto.bind(&h, "CODPAGTO", &venda.dachacta, "CODIGO", "NOME");

  DBGrid1.setDataSource(&venda.dqitensorca);
  // The join lists ITENSORCA's own NOME first; the product's name is NOME1.
  DBGrid1.addColumn("NOME1", "Descrição", 300);
  DBGrid1.addColumn("QTDE", "Qtde", 70).displayFormat = "#,##0.000";
  DBGrid1.addColumn("UNITARIO", "Unitário", 80).displayFormat = "#,##0.00##";
  DBGrid1.addColumn("TOTAL", "Total", 90).displayFormat = "#,##0.00";
  DBGrid1.addColumn("NMARCA", "Marca", 100);
  DBGrid1.addColumn("UNIDADE", "Un", 40);
}

}  // namespace lumenar::sales
