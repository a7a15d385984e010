// The bank movements window's designed look: the list with its filter and
// search boxes, the edit page of a movement and the page of its payable.
#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "core/layout/field_grid.h"
#include "finance/banks/bank_list.h"
#include "finance/banks/formbancario.h"

namespace lumenar::finance {
namespace {

using namespace core::design;

// Affects only what a grid cell shows: thousands are grouped and two decimals kept, while the
// field holds its full value.
constexpr const char* kMoney = "###,###,##0.00";


// Sets up only the list side: the box shows NOME and yields the key, but no record field is bound,
// so a choice here edits no row. The box is given the address of the list, which therefore has to
// outlive it.
void lookupList(forms::DBLookupComboBox& box, db::DataSource& list, const char* key) {
  box.setListSource(&list);
  box.setKeyField(key);
  box.setListField("NOME");
}

}  // namespace

void TFormbancario::design() {
  setCaption("Controle Bancário");
  setBounds(18, 190, 800, 415);
  paginas.setAlign(forms::Align::Client);
  tscontroles.setCaption("Controles");
  tseditar.setCaption("Editar Controle bancário");
  tscontapag.setCaption("Registro Cta pagar");
  // Only the text is set here; opening waits for a value in :vped, the payable's code. The inner
  // join drops a payable whose supplier row is gone, and payableToChange() then answers as if the
  // movement had none.
  achacta.setSql(
      "select contapag.*,fornecedor.nome nfor from contapag,fornecedor where contapag.codcli=fornecedor.codigo and "
      "contapag.codigo=:vped order by fornecedor.nome,contapag.emissao");
  designList();
  designRecord();
}

void TFormbancario::designList() {
  core::Tconexao& dm = session.conexao;
  // The grid ends at 4 + 318 = 322. The two boxes on its right end there too: the filter fills 0
  // to 190, the search box 192 to 322. A change of one height has to be carried to the others.
  gridbancario.setBounds(4, 4, 520, 318);
  gridbancario.setRowSelect(true);
  gridbancario.setDataSource(&dm.ds_bancario);
  gridbancario.addColumn("CODIGO", "Código", 50);
  gridbancario.addColumn("NOME", "Descrição", 160);
  gridbancario.addColumn("CHEQUE", "Cheque", 60);
  gridbancario.addColumn("VENCIMENTO", "Vencimento", 70);
  gridbancario.addColumn("VALORCRE", "Crédito", 70).displayFormat = kMoney;
  gridbancario.addColumn("VALORDEB", "Débito", 70).displayFormat = kMoney;
  gridbancario.addColumn("BAIXA", "Baixa", 70);
  gridbancario.addColumn("CADASTRO", "Cadastro", 70);

  gpfiltro.setCaption("Filtro SQL");
  gpfiltro.setBounds(528, 0, 260, 190);
  // The order across the box; the period's dates on a row of their own, wide
  // enough for a whole date beside its calendar button.
  labelled(llistaordem, listaordem, 6, 12, 248, "Ordem");
  listaordem.setStyle(forms::ComboStyle::DropDownList);
  // The captions come from the same module as the movement queries, so the box has no list of its
  // own to keep in step. Item 0 is chosen once they are in, and the drop-down style admits no free
  // text.
  for (const std::string& c : movementOrderCaptions()) listaordem.items().add(c);
  listaordem.setItemIndex(0);
  dtini.setBounds(6, 50, 122, kEdit);
  dtfim.setBounds(132, 50, 122, kEdit);
  periodo.setCaption("Período");
  periodo.items().assign({"Cadastro", "Vencimento", "Baixa"});
  periodo.setItemIndex(0);
  periodo.setBounds(6, 74, 122, 64);
  situacao.setCaption("Situação");
  situacao.items().assign({"Pendente", "Quitados", "Geral"});
  // Index 2 is "Geral", so the window starts without narrowing by situation; reordering the items
  // would change that start.
  situacao.setItemIndex(2);
  situacao.setBounds(132, 74, 122, 64);
  // The two filter choices are held in BANCO and CARTEIRA of the data module's ds_codigos, not in
  // the movement list, so picking a bank here leaves the current movement untouched.
  dbbanco.bind(&dm.ds_codigos, "BANCO", &dm.ds_banco, "CODIGO", "NOME");
  labelled(ldbbanco, dbbanco, 6, 140, 122, "Banco");
  dbcarteira.bind(&dm.ds_codigos, "CARTEIRA", &dm.ds_carteira, "CODIGO", "NOME");
  labelled(ldbcarteira, dbcarteira, 132, 140, 122, "Carteira");

  gppesquisa.setCaption("Pesquisa");
  gppesquisa.setBounds(528, 192, 260, 130);
  labelled(lcheque, edcheque, 6, 12, 70, "Cheque");
  labelled(leditpesquisa, editpesquisa, 80, 12, 174, "Descrição");
  editpesquisa.setMaxLength(50);
  ckempresa.setCaption("Empresa");
  ckempresa.setBounds(6, 50, 90, 17);
  lookupList(dbempresa, dm.DQEmpresa, "CODIGO");
  dbempresa.setBounds(96, 48, 158, kEdit);
  ckresponsavel.setCaption("Responsável");
  ckresponsavel.setBounds(6, 74, 90, 17);
  // This list is keyed by COD, not CODIGO as the others are; the VENDEDOR lookup of the edit page
  // uses the same key.
  lookupList(dbresponsavel, dm.qvendedor, "COD");
  dbresponsavel.setBounds(96, 72, 158, kEdit);
  btconsultar.setCaption("Consultar");
  btconsultar.setBounds(174, 98, 80, kButton - 2);

  // Eight buttons of 92 at steps of 97 leave gaps of 5: the last starts at 4 + 7 * 97 = 683 and
  // ends at 775, inside the window's 800.
  placeButtons({{&btnovo, "Novo"},
                {&bteditar, "Editar"},
                {&btconsulta, "Consultar"},
                {&btexcluir, "Excluir"},
                {&btfiltro, "Filtro"},
                {&btbaixa, "Baixa"},
                {&btextrato, "Extrato"},
                {&btsair, "Sair"}},
               330, 92, 97);
  btfiltro.setHint("Limpa os filtros de banco e carteira");
}

void TFormbancario::designRecord() {
  core::Tconexao& dm = session.conexao;
  // Fields fill the grid in the order of the calls, and the trailing number is how many of the
  // five columns one takes. The first row is 1 + 2 + 1 + 1 = 5, so widening a field there means
  // moving another to a new row.
  core::FieldGrid g(tseditar, dm.ds_bancario, 5, 154, 6, 4);
  g.edit("Código", "CODIGO").setReadOnly(true);
  g.edit("Descrição", "NOME", 2);
  g.edit("Valor Crédito", "VALORCRE");
  // The settlement weighs this amount, with null as 0, against what the payable still admits, and
  // undoes itself if the sum goes over.
  g.edit("Valor Débito", "VALORDEB");
  g.newRow();
  g.edit("Cadastro", "CADASTRO");
  g.edit("Vencimento", "VENCIMENTO");
  // Cleared only by "Baixa", which settles the payable a cheque pays with it.
  g.edit("Baixa", "BAIXA").setReadOnly(true);
  g.edit("Cheque", "CHEQUE");
  // Holds the payable's code. Above zero, settling the movement checks that payable and turns to
  // its page; null or 0 means the movement pays none.
  g.edit("Registro do contas pagar", "PEDIDO");
  g.newRow();
  g.lookup("Banco", "BANCO", dm.ds_banco, "CODIGO", "NOME", 2);
  g.lookup("Carteira", "CARTEIRA", dm.ds_carteira, "CODIGO", "NOME", 2);
  g.newRow();
  g.lookup("Empresa", "EMPRESA", dm.DQEmpresa, "CODIGO", "NOME", 2);
  g.lookup("Responsável", "VENDEDOR", dm.qvendedor, "COD", "NOME", 2).setReadOnly(true);
  g.newRow();
  g.memo("Observações", "OBS", 5, 60);
  g.newRow();
  btok.setCaption("OK");
  g.place({}, btok);

  gridcontapag.setBounds(4, 4, 780, 300);
  gridcontapag.setDataSource(&dachacta);
  // Column names must match what achacta selects: NFOR is the alias its text gives to the
  // supplier's name.
  gridcontapag.addColumn("CODIGO", "Registro", 60);
  gridcontapag.addColumn("NFOR", "Fornecedor", 200);
  gridcontapag.addColumn("PEDIDO", "Pedido", 60);
  gridcontapag.addColumn("PARCELA", "Parcela", 50);
  gridcontapag.addColumn("EMISSAO", "Emissão", 70);
  gridcontapag.addColumn("VENCTO", "Vencimento", 70);
  gridcontapag.addColumn("VALOR", "Valor", 80).displayFormat = kMoney;
  gridcontapag.addColumn("BAIXA", "Baixa", 70);
  gridcontapag.addColumn("CHEQUE", "Cheque", 70);
  // These two act on the payable shown in the grid, not on the movement, and both go through
  // payableToChange(), which asks for flag O032 and a row.
  btbaixapag.setCaption("Baixa");
  btbaixapag.setBounds(4, 312, 92, kButton);
  btestornopag.setCaption("Estorno");
  btestornopag.setBounds(100, 312, 92, kButton);
}

}  // namespace lumenar::finance
