// The deliveries control's layout: two halves side by side, each a search
// group and a list over a page of lines; the buttons below.
#include "sales/entrega/formentrega.h"

namespace lumenar::sales {

namespace {

forms::GridColumn deliveryColumn(std::string field, std::string title, int width) {
  forms::GridColumn c;
  c.fieldName = std::move(field);
  c.title = std::move(title);
  c.width = width;
  return c;
}

}  // namespace

void TFormentrega::layout() {
  setCaption("Controle de Entregas");
  setBounds(18, 190, 800, 415);
  layoutHalf(carrega, 2);
  layoutHalf(fatura, 398);
  carrega.rborcamento.setChecked(true);
  fatura.rborcamento.setChecked(true);

  struct Bottom {
    forms::Button* button;
    const char* caption;
    const char* hint;
  } const buttons[] = {
      {&selecionar, "Selecionar", "Marca ou desmarca todos os documentos do faturamento"},
      {&listagem, "Listagem", "Conferência de preço e quantidade do faturamento"},
      {&recarrega, "Recarrega", "Gera um orçamento com o que foi carregado e não faturado"},
      {&quitar, "Quitar", "Baixa os títulos do carregamento deste terminal"},
      {&sair, "Sair", "Fecha a janela"}};
  int left = 4;
  for (const Bottom& b : buttons) {
    b.button->setCaption(b.caption);
    b.button->setHint(b.hint);
    b.button->setBounds(left, 356, 84, 25);
    left += 88;
  }
  progresso.setBounds(left + 8, 360, 784 - left - 8, 17);
}

void TFormentrega::layoutHalf(Half& half, int left) {
  half.pages.setBounds(left, 2, 392, 348);
  half.busca.setBounds(2, 2, 380, 62);
  half.lnome.setCaption("Cliente");
  half.lnome.setBounds(6, 6, 40, 13);
  half.ednome.setBounds(6, 20, 150, 21);
  half.lde.setCaption("Ped/Orç");
  half.lde.setBounds(162, 6, 50, 13);
  half.edde.setBounds(162, 20, 56, 21);
  half.late.setCaption("Até");
  half.late.setBounds(222, 6, 30, 13);
  half.edate.setBounds(222, 20, 56, 21);
  half.rbpedido.setCaption("Pedido");
  half.rbpedido.setBounds(284, 4, 90, 17);
  half.rborcamento.setCaption("Orçamento");
  half.rborcamento.setBounds(284, 22, 90, 17);
  half.localizar.setCaption("Localizar");
  half.localizar.setBounds(284, 40, 90, 20);
  half.gridlista.setBounds(2, 68, 380, 250);
  half.gridlista.setDataSource(&half.dlista);
  half.gridlista.setRowSelect(true);
  half.gridlista.setColumns({deliveryColumn("SELECIONA", "Selecionado", 70),
                             deliveryColumn("PEDIDO", "Pedido", 56),
                             deliveryColumn("TVO", "VD", 24),
                             deliveryColumn("NOME", "Cliente", 112),
                             deliveryColumn("EMISSAO", "Dt.Emissão", 70)});
  half.griditens.setBounds(2, 2, 380, 316);
  half.griditens.setDataSource(&half.ditens);
  half.griditens.setRowSelect(true);
  half.griditens.setColumns({deliveryColumn("QTDE", "Qtde", 50),
                             deliveryColumn("UNIDADE", "Un", 28),
                             deliveryColumn("UNITARIO", "Unitário", 60),
                             deliveryColumn("TOTAL", "Total", 60),
                             deliveryColumn("NOME", "Descrição", 150),
                             deliveryColumn("PRODUTO", "CodPro", 50),
                             deliveryColumn("NOME1", "Marca", 80)});
}

}  // namespace lumenar::sales
