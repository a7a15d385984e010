// The product links window's designed look.
#include "core/data/conexao.h"
#include "core/registers/search_box.h"
#include "core/registers/vinculo.h"

namespace lumenar::core {

void TFormvinculo::design() {
  Tconexao& dm = session.conexao;
  setCaption("Vínculo com produtos");
  setBounds(18, 190, 800, 415);
  paginas.setAlign(forms::Align::Client);
  tscontroles.setCaption("Controles");
  tsprodutos.setCaption("Produtos vinculados");

  gridvinculo.setBounds(4, 4, 560, 318);
  gridvinculo.setRowSelect(true);
  gridvinculo.setDataSource(&dm.dqvinculo);
  gridvinculo.addColumn("QTDE", "Quantidade", 80);
  gridvinculo.addColumn("NSECUNDARIO", "Secundário", 220);
  gridvinculo.addColumn("NPRINCIPAL", "Principal", 220);
  designSearchBox(gppesquisa, editpesquisa, btconsultar, gpfiltro, listaordem);
  listaordem.setStyle(forms::ComboStyle::DropDown);
  listaordem.items().assign({"Principal", "Secundario"});
  listaordem.setItemIndex(0);
  const std::pair<forms::Button*, const char*> buttons[] = {
      {&btnovo, "Novo"},     {&bteditar, "Editar"},     {&btconsulta, "Consultar"}, {&btexcluir, "Excluir"},
      {&btfiltro, "Filtro"}, {&btprodutos, "Produtos"}, {&btsair, "Sair"}};
  for (int i = 0; i < 7; ++i) {
    buttons[i].first->setCaption(buttons[i].second);
    buttons[i].first->setBounds(4 + i * 84, 330, 80, 26);
  }

  gridprodutos.setBounds(4, 4, 500, 200);
  gridprodutos.setRowSelect(true);
  gridprodutos.setDataSource(&dm.qprincipal);
  gridprodutos.setHint("Duplo Click para visualizar os vinculos");
  gridprodutos.addColumn("CODIGO", "Código", 60);
  gridprodutos.addColumn("CODBARRA2", "Cód.Original", 90);
  gridprodutos.addColumn("NOME", "Descrição dos produtos", 240);
  gridprodutos.addColumn("NMARCA", "Marca", 100);
  editpesquisa2.setBounds(510, 8, 200, 21);
  editpesquisa2.setMaxLength(50);
  edpesqcodigo.setBounds(714, 8, 74, 21);
  edpesqcodigo.setHint("Código");
  vordem.setStyle(forms::ComboStyle::DropDownList);
  vordem.items().assign({"Nome", "Codigo", "CodBarra1", "CodBarra2", "CodBarra3", "CodFabrica"});
  vordem.setItemIndex(0);
  vordem.setBounds(510, 34, 120, 21);
  btconsultar2.setCaption("Consultar");
  btconsultar2.setBounds(708, 32, 80, 25);
  gpprincipal.setCaption("Produto principal definido");
  gpprincipal.setBounds(510, 62, 278, 50);
  Edit1.setBounds(8, 20, 190, 21);
  Edit1.setReadOnly(true);
  Edit2.setBounds(202, 20, 68, 21);
  Edit2.setReadOnly(true);
  btprincipal.setCaption("Principal");
  btprincipal.setBounds(510, 118, 88, 26);
  btsecundario.setCaption("Secundário");
  btsecundario.setBounds(602, 118, 88, 26);
  btsair2.setCaption("Sair");
  btsair2.setBounds(708, 118, 80, 26);

  gridsecundario.setBounds(4, 210, 784, 150);
  gridsecundario.setRowSelect(true);
  gridsecundario.setDataSource(&dm.dqsecundario);
  gridsecundario.setHint("Duplo Click para excluir os itens do vinculo");
  gridsecundario.addColumn("QTDE", "Qtde", 70);
  gridsecundario.addColumn("SECUNDARIO", "Cód", 60);
  gridsecundario.addColumn("NSECUNDARIO", "Vínculo", 260);
  gridsecundario.addColumn("NPRINCIPAL", "Principal", 260);
}

}  // namespace lumenar::core
