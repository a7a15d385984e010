// The line tabs of the items page: "Reg." (quantity, prices, packages,
// margin and the line's buttons), "Obs" (note, series, lot, company), "Leg."
// (what the list's colours say), the grid's colours themselves, and the tabs
// whose tools come later.
#include <tuple>
#include <utility>

#include "core/data/conexao.h"
#include "core/session.h"
#include "platform/forms/db_grid.h"
#include "sales/captioned.h"
#include "sales/document/quote_document.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {
namespace {

// Height is fixed at 25 for a uniform look; a caller that wants another height must set the bounds
// again afterwards.
void button(forms::Button& b, const char* caption, const char* hint, int left, int top, int width) {
  b.setCaption(caption);
  b.setHint(hint);
  b.setBounds(left, top, width, 25);
}

// The font colour of a line flagged by the totals pass, and what it says.
struct Flag {
  // Compared with the QT1 column of each list row to pick its colour, and also appended to the
  // legend label's name, so distinct values keep those names apart.
  int qt1;
  forms::Color colour;
  const char* meaning;
};
// One table feeds both the "Leg." labels and the row colours, so an entry added here appears in
// both and the legend cannot drift from the grid.
constexpr Flag kFlags[] = {
    {qt1::kMargemInferior, forms::clNavy, "Margem inferior ao determinado para a empresa"},
    {qt1::kSaldoInsuficiente, forms::clFuchsia, "Saldo de estoque insuficiente"},
    {qt1::kCasasDecimais, forms::clRed, "Casas decimais da qtde e maior que o definido no item"},
};

}  // namespace

void TFormvenda::layoutLineTabs() {
  db::DataSource& line = session.conexao.ds_itensorcamento;

  lprodutoitem.setBounds(8, 6, 580, 16);
  lprodutoitem.setFontBold(true);
  // boxes, captions and fields are parallel arrays matched by position: a new box needs an entry
  // at the same index in all three, because the loop counts only boxes and would read past the end
  // of a shorter one.
  const std::pair<forms::Label*, forms::DBEdit*> boxes[] = {{&lqtde, &dbqtde},           {&lunitario, &dbunitario},
                                                            {&ldescitem, &dbdescitem},   {&ltotalitem, &dbtotalitem},
                                                            {&lembalagem, &dbembalagem}, {&lmargem, &dbmargem}};
  const char* captions[] = {"Quantidade", "Unitário", "Desc%", "Total", "Embalagem", "%Margem"};
  // QTS is the package count, which dbembalagemExit multiplies by the product's qtembala to get
  // QTDE; QT2 is the margin percentage that dbmargemExit applies over the cost.
  const char* fields[] = {"QTDE", "UNITARIO", "DESCONTO", "TOTAL", "QTS", "QT2"};
  for (std::size_t i = 0; i < std::size(boxes); ++i) {
    // Boxes start 96 apart, so the first is at 8 and the sixth at 8 + 5 * 96 = 488.
    captioned(*boxes[i].first, captions[i], *boxes[i].second, 8 + static_cast<int>(i) * 96, 30, 90);
    boxes[i].second->setDataSource(&line);
    boxes[i].second->setDataField(fields[i]);
  }
  dbembalagem.setHint("Quantidade de embalagens do item");
  button(bttabela, "Tabela", "Define o preço do produto da tabela ativa", 8, 80, 80);
  button(btvoltar, "Voltar", "Voltar aos itens do orçamento", 96, 80, 80);
  button(btexcluir, "Excluir", "Exclui o item do orçamento", 184, 80, 80);

  captioned(lobsitem, "Observação do item", dbobsitem, 8, 6, 400);
  dbobsitem.setMaxLength(200);
  button(btpadraoobs, "Padrão", "Define a OBS para todos os itens", 412, 18, 70);
  captioned(lserie, "Série", dbserie, 8, 48, 140);
  dbserie.setMaxLength(20);
  captioned(llote, "Lote", dblote, 156, 48, 100);
  dblote.setMaxLength(10);
  captioned(lempresaitem, "Empresa", dbempresaitem, 8, 90, 250);
  button(btpadraoempresa, "Padrão", "Definir como padrão para todos os itens", 262, 102, 70);
  btpadraoempresa.setEnabled(false);
  // These boxes edit the same open line as those on "Reg."; openLine makes both sets read-only
  // when no line is open.
  for (forms::DBEdit* box : {&dbobsitem, &dbserie, &dblote}) box->setDataSource(&line);
  dbobsitem.setDataField("OBS");
  dbserie.setDataField("SERIE");
  dblote.setDataField("LOTE");
  dbempresaitem.bind(&line, "EMPRESA", &dnempresa, "CODIGO", "NOME");

  int top = 12;
  // Labels step down by 24 in table order, which puts the three entries at 12, 36 and 60.
  for (const Flag& f : kFlags) {
    auto& legend = tsleg.add<forms::Label>("lleg" + std::to_string(f.qt1));
    legend.setCaption(f.meaning);
    legend.setBounds(12, top, 500, 16);
    legend.setFontColor(f.colour);
    legend.setFontBold(true);
    top += 24;
  }
  // The column is ignored, so a flagged row is coloured across its full width. A null QT1, or one
  // that matches no entry, leaves the cell's style as it came.
  dbitensorca.OnDrawColumnCell = [](const forms::GridRow& row, const forms::GridColumn&, forms::CellStyle& style) {
    const db::Value qt1 = row.value("QT1");
    for (const Flag& f : kFlags)
      if (!db::isNull(qt1) && db::toDecimal(qt1, 0) == Decimal::fromInt(f.qt1)) style.text = f.colour;
  };

  layoutMarks();

  button(btescolheitem, "Escolher item", "Troca o produto do item atual", 8, 12, 110);
  lmarcatroca.setCaption("Marca");
  lmarcatroca.setBounds(8, 48, 200, 13);
  cbmarca.setBounds(8, 64, 200, 21);
  cbmarca.setListSource(&session.conexao.ds_marca);
  cbmarca.setKeyField("CODIGO");
  cbmarca.setListField("NOME");
  button(btcriaorca, "Criar orçamento", "Cria um orçamento com os produtos vinculados da marca escolhida", 212, 62, 120);

  layoutCommissionSummary();
  layoutPoints();
}

// The delivery marks under the operation radio, the "Entregar" sub-tabs and
// the deposit grid; all grids show the item list.
void TFormvenda::layoutMarks() {
  button(btentregas, "Entregas", "Define Iitens para ENTREGAS", 118, 130, 88);
  // Has to follow button(), which has just set the height to 25; this lowers it to 17.
  btentregas.setBounds(118, 130, 88, 17);
  button(btaviso, "Aguardar Aviso", "Define itens para AGUARDAR AVISO", 210, 130, 88);
  btaviso.setBounds(210, 130, 88, 17);
  pgentrega.setAlign(forms::Align::Client);
  // The entries hold pointers, so the loop can set up the real controls through a const table; the
  // last text heads the grid's product column.
  const std::tuple<forms::TabSheet*, const char*, forms::DBGrid*, const char*> subTabs[] = {
      {&tsentrega, "Entregar", &dbentregar, "Produtos a Entregar"},
      {&tsaviso, "Aguardar Aviso", &dbaguardar, "Produtos Aguardando aviso de chegada"},
      {&tsretira, "Retira", &dbretira, "Produtos Retirados"}};
  for (const auto& [sheet, caption, grid, title] : subTabs) {
    sheet->setCaption(caption);
    grid->setAlign(forms::Align::Client);
    grid->setRowSelect(true);
    // The three grids and dbdep share one source, hence the same rows and current record; nothing
    // here filters them by sub-tab.
    grid->setDataSource(&dqitensorca);
    grid->addColumn("NOME1", title, 240);
    // Three decimals match the scale that splitLine and dbembalagemExit give to quantities.
    grid->addColumn("QTDE", "Quantidade", 70).displayFormat = "#,##0.000";
    grid->addColumn("DTENTREGA", "Dta.Entrega", 76);
    grid->addColumn("NMARCA", "Marca", 90);
    grid->addColumn("UNIDADE", "Unidade", 44);
  }
  // dbretira gets no such hint, being the list that the double click returns items to.
  for (forms::DBGrid* back : {&dbentregar, &dbaguardar}) back->setHint("Duplo clique volta pra Retira");
  dbdep.setAlign(forms::Align::Client);
  dbdep.setDataSource(&dqitensorca);
  const std::tuple<const char*, const char*, int> depColumns[] = {
      {"DEPOSITO", "D", 20}, {"NOME1", "Produto", 260}, {"QTDE", "Quantidade", 70}, {"NMARCA", "Marca", 90},
      {"UNIDADE", "Unidade", 44}};
  for (const auto& [field, title, width] : depColumns) dbdep.addColumn(field, title, width);
  // The index counts from zero in depColumns order, so 2 is QTDE; reordering that table means
  // changing this number too.
  dbdep.setColumnFormat(2, "#,##0.000");
  // The hint names the DEPOSITO column by its title "D", so the two texts must change together.
  dbdep.setHint("Duplo clique marca o item para o depósito; clique no título D marca todos");
}

}  // namespace lumenar::sales
