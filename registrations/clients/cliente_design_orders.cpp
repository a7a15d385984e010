// The designed look of the order pages: the client's receivables, the lines
// of one order over the purchases of a line's product, and all the client's
// lines with their product search.
#include "registrations/clients/cliente_layout.h"
#include "registrations/clients/formcliente.h"

namespace lumenar::registrations {
namespace {

using namespace layout;

// Asks for at least one digit before the decimal mark and two after it, with the thousands
// grouped: half a unit shows as 0.50, not as .50.
constexpr const char* kMoney = "#,###,##0.00";

struct Column {
  const char* field;
  const char* title;
  int width;
  // May be left out of an entry, since it comes last and defaults to a plain column.
  bool money = false;
};

// Ties a grid to its source and adds the columns in list order, which is the order on the screen.
// Nothing here clears columns a grid already has, so a grid should pass through once.
void columns(forms::DBGrid& grid, db::DataSource& source, std::initializer_list<Column> list) {
  grid.setDataSource(&source);
  grid.setRowSelect(true);
  for (const Column& c : list) {
    forms::GridColumn& column = grid.addColumn(c.field, c.title, c.width);
    if (c.money) column.displayFormat = kMoney;
  }
}

// Shared by griditensped and griditenscli, so a change here shows on two pages. The list's array
// lives as long as this constant, and passing the list by value copies no entries.
const std::initializer_list<Column> kSaleLines = {{"VD", "Tipo", 30},
                                                  {"PEDIDO", "Pedido", 60},
                                                  {"NOTA", "N.Fiscal", 60},
                                                  {"PRODUTO", "Cod.Prod.", 60},
                                                  {"NOME", "Produto", 200},
                                                  {"NMARCA", "Marca", 90},
                                                  {"DATAVENDA", "Dt.Venda", 70},
                                                  {"DTENTREGA", "Dt. Entrega", 70},
                                                  {"QTDE", "Quantidade", 70},
                                                  {"UNITARIO", "Unitário", 70, true},
                                                  {"DESCONTO", "Desconto", 60, true},
                                                  {"TOTAL", "Total", 70, true},
                                                  {"CUSTO", "Custo", 70, true},
                                                  {"OBS", "Obs", 150}};

}  // namespace

// The lowest grid of each page ends at 398: 4 + 394, 220 + 178 and 46 + 352.
void TFormcliente::designOrderPages() {
  tspedidos.setCaption("Pedidos");
  gridpedido.setBounds(4, 4, 808, 394);
  columns(gridpedido, dspedido,
          {{"CODIGO", "Cod.", 50},
           {"PEDIDO", "Pedido", 60},
           {"NOTA", "N.Fiscal", 60},
           {"BOLETO", "Boleto", 60},
           {"DUPL", "Dupl", 50},
           {"EMISSAO", "Dt.Venda", 70},
           {"VENCTO", "Dt.Vencto", 70},
           {"BAIXA", "Dt.Baixa", 70},
           {"VALOR", "Valor", 80, true},
           {"NPAGTO", "Cond.Pagto", 110},
           {"NCART", "Carteira", 90},
           {"NOME1", "Vendedor", 120},
           {"NOME", "Cliente", 200}});

  tsitensped.setCaption("Itens do pedido");
  griditensped.setBounds(4, 4, 808, 210);
  columns(griditensped, dsitenspedido, kSaleLines);
  gridcompras.setBounds(4, 220, 808, 178);
  columns(gridcompras, dsitenscompras,
          {{"ORCAMENTO", "Orç.", 60},
           {"DATACOMPRA", "Data Compra", 80},
           {"QTDE", "Qtde", 70},
           {"UNITARIO", "Vl. Unitário", 80, true},
           {"VD", "C/O", 30},
           {"DTENTREGA", "Dt Entrega", 80},
           {"NOME", "Produto", 200},
           {"NMARCA", "Marca", 90},
           {"NFORNECE", "Fornecedor", 160}});

  tsitenscli.setCaption("Itens do cliente");
  labelled(licodpro, iccodpro, 8, 4, 80, "Código");
  labelled(licnomprod, icnomprod, 94, 4, 300, "Produto");
  for (forms::Label* caption : {&licodpro, &licnomprod}) caption->setHint("Escolher o produto");
  BitBtn36.setCaption("Consultar");
  BitBtn36.setBounds(400, 16, 90, 25);
  griditenscli.setBounds(4, 46, 808, 352);
  // Same source as griditensped: the two grids show one dataset and share its current row, so
  // reopening it for one page changes the other too.
  columns(griditenscli, dsitenspedido, kSaleLines);
  // Added after the shared list so that the register number stands last, on this page alone.
  griditenscli.addColumn("CODIGO", "Registro", 60);

  tscontatos.setCaption("Contatos Obs");
  tsspc.setCaption("SPC");
  // Just the caption is set here; ClienteEmail makes and places the controls of this page.
  tsemail.setCaption("Email");
}

}  // namespace lumenar::registrations
