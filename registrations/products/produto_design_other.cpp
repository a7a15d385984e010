// The designed look of the pages "Obs" (texts, picture, certificate),
// "Setor Estoque" (sectors and process dates), "Saídas" (outputs and returns
// by batch), and the captions of the consultation pages.
#include <cstdio>

#include "core/data/conexao.h"
#include "core/layout/field_grid.h"
#include "registrations/products/formproduto.h"

namespace lumenar::registrations {
namespace {

using core::FieldGrid;

// Lays out the pages for observations, stock sectors and outputs, and names the tabs of the
// consultation pages. A FieldGrid hands out the cells of the observation and entry pages in the
// order of the calls, so reordering calls moves fields, and bottom() has to be read after the last
// one. Observations and sectors edit the session's product record; the output entry edits
// dservicos, while the history grid reads dservico. The buttons get their look here, but no click
// handlers.
void button(forms::Button& b, const char* caption, const char* hint, int left, int top, int width) {
  b.setCaption(caption);
  b.setHint(hint);
  b.setBounds(left, top, width, 24);
}

// Columns named "<prefix>01" and on, in columns of rows, under one caption.
void numberedBoxes(forms::Control& page, db::DataSource& s, const char* prefix, int count, int rows, int left) {
  // Fills downwards, then to the right. With 7 rows and left = 8, i = 7 gives column 08 of the
  // prefix at the top of the second column: left 8 + 196 = 204, top 24. The step of 196 is the box
  // width of 190 and a gap of 6.
  for (int i = 0; i < count; ++i) {
    // Sixteen characters hold a prefix of up to 13, two digits and the closing zero; DENOMINA14
    // needs 11. A longer prefix would be cut by snprintf and the box bound to a wrong column name.
    char column[16];
    std::snprintf(column, sizeof column, "%s%02d", prefix, i + 1);
    auto& box = page.add<forms::DBEdit>(std::string("db") + column);
    box.setBounds(left + (i / rows) * 196, 24 + (i % rows) * 26, 190, 21);
    box.setDataSource(&s);
    box.setDataField(column);
  }
}

}  // namespace

// Two cells of 206 keep the fields within 412 pixels of width, clear of the picture that starts at
// 430.
void TFormproduto::designObsPage() {
  tsobs.setCaption("Obs");
  db::DataSource& s = session.conexao.ds_produto;
  FieldGrid g(tsobs, s, 2, 206);
  g.memo("Descrição item", "OBS", 2, 58);
  g.memo("Aplicação/Observações", "OBS2", 2, 58);
  g.memo("Vínculo com fornecedores - Ex.: Forn-Prod/", "OBS3", 2, 40);
  // The cell is only reserved here, because the path box and its button share it. The box gives up
  // 30 pixels and the button takes the last 26, which leaves a gap of 4: a cell 400 wide has the
  // box from 0 to 370 and the button from 374 to 400.
  const forms::Bounds picture = g.cell("Local da imagem", "PASTAIMAGEM", 2);
  auto& path = tsobs.add<forms::DBEdit>("dbPASTAIMAGEM");
  path.setBounds(picture.left, picture.top, picture.width - 30, picture.height);
  path.setDataSource(&s);
  path.setDataField("PASTAIMAGEM");
  button(btpastaimagem, "...", "Escolher a imagem do produto", picture.left + picture.width - 26, picture.top, 26);
  // The certificate's cell is divided in the same way as the picture's, so a change to the 30 and
  // 26 belongs in both places.
  const forms::Bounds certificate =
      g.cell("Local do certificado e especificações técnicas do item", "PASTACERTIFICADOITEM", 2);
  auto& cert = tsobs.add<forms::DBEdit>("dbPASTACERTIFICADOITEM");
  cert.setBounds(certificate.left, certificate.top, certificate.width - 30, certificate.height);
  cert.setDataSource(&s);
  cert.setDataField("PASTACERTIFICADOITEM");
  button(btpastacert, "...", "Escolher o arquivo do certificado", certificate.left + certificate.width - 26,
         certificate.top, 26);
  // Read after both cells are reserved, so that the two open buttons come below the certificate
  // row even if a memo above changes height.
  const int top = g.bottom();
  button(btabreimagem, "Abrir imagem", "Abre a imagem do produto", 8, top, 110);
  button(btabrecert, "Abrir certificado", "Abre o certificado e as especificações do item", 124, top, 120);
  btsalvar13.setCaption("Salvar");
  btsalvar13.setBounds(8, 332, 90, 26);
  figuraprod.setBounds(430, 8, 384, 318);
  figuraprod.setStretch(true);
  figuraprod.setProportional(true);
  figuraprod.setCenter(true);
  // Starts hidden, so that the page does not show an empty frame before there is a picture.
  figuraprod.setVisible(false);
}

// Both blocks have 7 rows. The 14 DENOMINA boxes fill two columns and end at x = 394, before the
// dates at 420; the 10 PROCESSO boxes fill one column and 3 rows of the next, ending at 806.
void TFormproduto::designSectorPage() {
  tssetor.setCaption("Setor Estoque");
  db::DataSource& s = session.conexao.ds_produto;
  auto& sectors = tssetor.add<forms::Label>("lsetorestoque");
  sectors.setCaption("Setor");
  sectors.setHint("Cadastro das denominações de material");
  sectors.setBounds(8, 4, 100, 14);
  sectors.setFontColor(forms::clBlue);
  numberedBoxes(tssetor, s, "DENOMINA", 14, 7, 8);
  auto& dates = tssetor.add<forms::Label>("ldataprocesso");
  dates.setCaption("Data");
  dates.setBounds(420, 4, 100, 14);
  numberedBoxes(tssetor, s, "PROCESSO", 10, 7, 420);
  btsalvar14.setCaption("Salvar");
  btsalvar14.setBounds(8, 332, 90, 26);
}

// The history tab has its filter panel down to y = 44 and the grid from 46; the entry tab is laid
// out by its own FieldGrid further down.
void TFormproduto::designOutputsPage() {
  tssaidas.setCaption("Saídas");
  pgsaidas.setBounds(4, 4, 810, 354);
  tshistorico.setCaption("Histórico");
  tslancamento.setCaption("Lançamento");

  pfiltroservico.setBounds(0, 0, 800, 44);
  lservdata.setCaption("Data Saída");
  lservdata.setBounds(6, 2, 90, 14);
  servdata.setBounds(6, 18, 90, 21);
  // In a Delphi style mask the 1 keeps the slashes in the text, so a box left blank does not read
  // as an empty string. The last part is the character shown for digits not yet typed.
  servdata.setEditMask("99/99/9999;1;_");
  lservlote.setCaption("Lote");
  lservlote.setBounds(104, 2, 110, 14);
  servlote.setBounds(104, 18, 110, 21);
  servlote.setMaxLength(10);
  button(btfiltrar, "Filtrar", "Filtra as saídas pela data e pelo lote", 222, 16, 80);
  gridservico.setBounds(0, 46, 800, 276);
  gridservico.setDataSource(&dservico);
  gridservico.setRowSelect(true);
  // QTDESOBRA is titled as the quantity used, here and on the entry page. The widths add up to 788
  // and fit the grid's 800; a wider column has to take its room from another, such as Obs.
  const std::tuple<const char*, const char*, int> columns[] = {{"DATA", "Dt Saída", 74},
                                                               {"TEMPO", "Hr Saída", 60},
                                                               {"DATARET", "Dt Retorno", 74},
                                                               {"HORAREC", "Hr Retorno", 60},
                                                               {"LOTE", "Lote", 80},
                                                               {"QTDESAIDA", "Qtde.Saida", 80},
                                                               {"QTDEENTRA", "Qtde Entrada", 80},
                                                               {"QTDESOBRA", "Qtde Usada", 80},
                                                               {"OBS", "Obs", 200}};
  for (const auto& [field, title, width] : columns) gridservico.addColumn(field, title, width);

  FieldGrid g(tslancamento, session.conexao.dservicos, 4, 180);
  g.edit("Lote", "LOTE").setMaxLength(10);
  g.edit("Data Saída", "DATA");
  g.edit("Hora Saída", "TEMPO");
  // Each group of three fields leaves the fourth cell free. Without the new row the first quantity
  // would move up beside the output time, and the groups for output, quantities and return would
  // no longer stand on rows of their own.
  g.newRow();
  g.edit("Qtde Atual (Saída)", "QTDESAIDA");
  g.edit("Qtde Retorno (Entrada)", "QTDEENTRA");
  g.edit("Qtde Usada", "QTDESOBRA");
  g.newRow();
  g.edit("Data Retorno", "DATARET");
  g.edit("Hora Retorno", "HORAREC");
  const int top = g.bottom() + 8;
  button(btnovolanc, "Novo lançamento", "Registra uma nova saída do produto", 8, top, 130);
  button(btsalvarlanc, "Salvar", "Grava a saída e calcula a quantidade usada", 144, top, 90);

  // The pages of the product's movements and links.
  const std::pair<forms::TabSheet*, const char*> consultation[] = {{&tsvendas, "Vendas"},
                                                                   {&tscompras, "Compras"},
                                                                   {&tsorccompra, "Orç.Compra"},
                                                                   {&tsalterar, "Alterar Preços"},
                                                                   {&tsdistrib, "Distrib."},
                                                                   {&tsreservas, "Reservas"},
                                                                   {&tsvdacliente, "Vda Cliente"},
                                                                   {&tsvp, "VP"},
                                                                   {&tsvs, "VS"}};
  // These pages get only their tab captions here; the contents of the price page are placed by
  // designPricesPage and designPriceRun.
  for (const auto& [page, caption] : consultation) page->setCaption(caption);
}

}  // namespace lumenar::registrations
