// The portfolio window's designed look: the list, the settings page and the
// return codes page. Each setting's caption is what the slip issue, the
// remittance, the cash desk and the commission rules read it as.
#include "core/data/conexao.h"
#include "core/layout/field_grid.h"
#include "core/layout/whole_number_edit.h"
#include "core/registers/search_box.h"
#include "finance/banks/bank_list.h"
#include "finance/banks/formcarteira.h"
#include "finance/slips/collection_terms.h"
#include "platform/forms/application.h"
#include "platform/forms/db_combo_box.h"

namespace lumenar::finance {

void TFormcarteira::design() {
  core::Tconexao& dm = session.conexao;
  setCaption("Carteira");
  setBounds(18, 190, 800, 415);
  paginas.setAlign(forms::Align::Client);
  tscontroles.setCaption("Controles");
  tscarteira.setCaption("Carteira");
  tsretorno.setCaption("Motivos retorno");
  gridcarteira.setBounds(4, 4, 560, 318);
  gridcarteira.setRowSelect(true);
  gridcarteira.setDataSource(&dm.ds_carteira);
  gridcarteira.addColumn("CODIGO", "Código", 60);
  gridcarteira.addColumn("NOME", "Carteira", 250);
  gridcarteira.addColumn("AGENCIA", "Agencia", 90);
  gridcarteira.addColumn("CONTA", "Conta", 120);
  core::designSearchBox(gppesquisa, editpesquisa, btconsultar, gpfiltro, listaordem);
  listaordem.setStyle(forms::ComboStyle::DropDownList);
  placeButtons({{&btnovo, "Novo"}, {&bteditar, "Editar"}, {&btexcluir, "Excluir"}, {&btsair, "Sair"}}, 330, 88, 92);
  tiporemessa.setSql("select  * from CANCELAMOTIVO where cancelamotivo.tipo='Tre' order by nome");
  retorno.setSql("select * from retornobco where carteira=:vcar order by codbco");
  designSettings();
  designReturnCodes();
}

void TFormcarteira::designSettings() {
  core::Tconexao& dm = session.conexao;
  core::FieldGrid g(tscarteira, dm.ds_carteira, 5, 154, 6, 2);
  g.edit("Código", "CODIGO").setReadOnly(true);
  g.edit("Descrição da carteira", "NOME", 2);
  // The bank the portfolio's account is held at.
  g.lookup("Banco", "BANCO", dm.ds_banco, "CODIGO", "NOME", 2);
  g.newRow();
  // Branch and account ("1234-6": the slip data splits the check digit at "-").
  g.edit("Agencia", "AGENCIA");
  g.edit("Conta (Ex. 1234-6)", "CONTA");
  // The portfolio's number at the bank, for the remittance file.
  g.edit("Carteira", "CARTEIRA");
  // The beneficiary: the slips take the code before "/".
  g.edit("Código/Nome do cedente", "CEDENTE", 2);
  g.newRow();
  g.edit("Cod.Cad. no banco", "CADEMPRESA");
  g.edit("Espécie", "ESPECIE");
  g.check("Aceite", "ACEITE");
  g.check("Com Registro", "REGISTRO");
  g.edit("Dias Protesto", "PROTESTO");
  g.newRow();
  // Percent a day of delay on the slip and in the receivables' update of overdue titles.
  g.edit("% Juros dia", "JUROSDIA");
  g.edit("% Multa", "MULTA")
      .setHint("Multa: percentual nos boletos; valor em reais no 'Atualizar' do contas a receber e no boleto por "
               "serviço com Campo próprio = S");
  auto& protesto = tscarteira.add<forms::DBComboBox>("dbOPCAO4");
  protesto.setStyle(forms::ComboStyle::DropDownList);
  protesto.items().assign(slips::protestKindChoices());
  protesto.setStoreFirstChar(true);
  protesto.setDataSource(&dm.ds_carteira);
  protesto.setDataField("OPCAO4");
  // The kind goes into the remittance file in the bank's own code, or is refused where its layout has none.
  protesto.setHint(kProtestKindHint);
  protesto.OnChange = [this] { application().guarded([this] { protestKindChosen(); }); };
  g.place("Tipos de Protesto", protesto, 2);
  // The remittance layout handed to the slip component, a name of the 'Tre' list.
  g.lookup("Formato Arq.Remessa", "TIPOREMESSA", dtiporemessa, "NOME", "NOME");
  if (forms::Label* caption = g.lastCaption()) {
    caption->setFontColor(forms::clBlue);
    caption->OnClick = [this] { application().guarded([this] { ltiporemessaClick(); }); };
  }
  g.newRow();
  // The slip-number counter when it is kept per portfolio (CONFIGURA.O083 'S').
  g.edit("Nosso número", "NOSSONUMCHR");
  // The documents desk's own slip counter and the duplicata form numbers.
  g.edit("Nosso número Pré definido", "NOSSONUMERO");
  g.edit("Sequencia da duplicata", "SEQDUPL");
  g.edit("Sequencia do arquivo", "ARQUIVO");
  g.edit("Config.1", "CONF01");
  g.newRow();
  g.edit("Config. 2", "CONF02");
  g.edit("Config. 3", "CONF03");
  g.edit("Config. 4", "CONF04");
  g.edit("Instrução bancária", "INSTRUCAO");
  // The company's code at the bank, which the remittance file of banks 237 and 033 carries:
  // up to 20 digits (Bradesco), Santander's transmission code 15.
  g.edit("Cód. empresa no banco", "CVT").setMaxLength(20);
  g.newRow();
  g.edit("Msg de instrução para pagamento", "MSGINSTRUCAO", 5);
  g.newRow();
  // The flags in two rows under the grid, each box as wide as its caption:
  // 'S' in BAIXAR settles the titles received at the cash desk into this
  // portfolio at once; in OPCAO1 open titles count in the client's credit
  // limit; PGCOMISSAO and OPCAO2 are the commission computation's.
  struct Flag {
    const char* caption;
    const char* column;
    int left, row, width;
  };
  const Flag flags[] = {{"Baixar no caixa", "BAIXAR", 6, 0, 150},
                        {"Contabilizar limite credito", "OPCAO1", 160, 0, 200},
                        {"Campo próprio", "OPCAO3", 468, 0, 150},
                        {"Cred. comissão somente a cada quitação de parcela", "PGCOMISSAO", 6, 1, 300},
                        {"Cred. comissão somente se o ped. não estiver vencido", "OPCAO2", 314, 1, 310}};
  for (const Flag& f : flags) {
    auto& box = tscarteira.add<forms::DBCheckBox>("db" + std::string(f.column));
    box.setCaption(f.caption);
    box.setBounds(f.left, g.bottom() + 2 + 21 * f.row, f.width, 17);
    box.setDataSource(&dm.ds_carteira);
    box.setDataField(f.column);
    box.setValueChecked("S");
    box.setValueUnchecked("N");
  }
}

void TFormcarteira::designReturnCodes() {
  core::Tconexao& dm = session.conexao;
  gridretorno.setBounds(4, 4, 560, 318);
  gridretorno.setRowSelect(true);
  gridretorno.setDataSource(&dretorno);
  gridretorno.addColumn("CODIGO", "Código", 70);
  gridretorno.addColumn("CODBCO", "Código Retorno", 100);
  gridretorno.addColumn("MOTIVO", "Motivo de retorno", 360);
  const std::pair<forms::Button*, const char*> buttons[] = {
      {&btnovoret, "Novo"}, {&bteditaret, "Editar"}, {&btexcluiret, "Excluir"}};
  int top = 4;
  for (const auto& [button, caption] : buttons) {
    button->setCaption(caption);
    button->setBounds(572, top, 88, 26);
    top += 30;
  }
  gpmotivo.setCaption("Motivo de retorno");
  gpmotivo.setBounds(4, 100, 560, 110);
  gpmotivo.setVisible(false);
  auto& code = gpmotivo.add<core::WholeNumberEdit>("dbCODBCO", session.app.dialogs(),
                                                     "Código de retorno: informe somente números.");
  code.setDataSource(&dm.dretornobco);
  code.setDataField("CODBCO");
  code.setBounds(8, 36, 100, 21);
  auto& lcode = gpmotivo.add<forms::Label>("lCODBCO");
  lcode.setCaption("Código de retorno");
  lcode.setBounds(8, 18, 100, 16);
  auto& motivo = gpmotivo.add<forms::DBEdit>("dbMOTIVO");
  motivo.setDataSource(&dm.dretornobco);
  motivo.setDataField("MOTIVO");
  motivo.setBounds(116, 36, 340, 21);
  auto& lmotivo = gpmotivo.add<forms::Label>("lMOTIVO");
  lmotivo.setCaption("Motivo");
  lmotivo.setBounds(116, 18, 200, 16);
  btokret.setCaption("Ok");
  btokret.setBounds(464, 34, 80, 25);
}

}  // namespace lumenar::finance
