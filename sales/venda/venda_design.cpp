// The sales window's layout: the header boxes, the items pages, the notes
// group, the instalment pages, the bottom row, and the data each shows.
#include <tuple>

#include "core/data/conexao.h"
#include "sales/captioned.h"
#include "sales/totals/instalment_split.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {
namespace {

// The print types the confirmation reads by their first character.
constexpr const char* kPrintTypes[] = {"0-Laser",    "1-Matricial",    "2-Padrão 4",  "3-Padrão 1",
                                       "4-Proposta", "5-C. Matricial", "6-C. Laser",  "7-S/Valor",
                                       "8-Padrão 2", "9-O.F.",         "A-C.Térmica2"};

}  // namespace

// Places the four areas, then the bottom row and the shortcut keys. It has to run before bindData,
// which uses the instalment and discount boxes that layoutInstalments creates.
void TFormvenda::layout() {
  setBounds(18, 190, kWidth, 415);
  layoutHeader();
  layoutItems();
  layoutNotes();
  layoutInstalments();

  struct Bottom {
    forms::BitBtn* button;
    const char* caption;
    const char* hint;
    int left;
  } const buttons[] = {{&btprodutos, "F4-Produtos", "Escolhe os produtos do pedido", 4},
                       {&bt11, "F5-Total", "Calcula os totais do pedido", 94},
                       {&btf6, "F6", "Confirma e imprime o pedido", 184}};
  // The lefts in the table are 90 apart and the buttons 86 wide, which leaves a gap of 4; a wider
  // button needs new lefts too.
  for (const Bottom& b : buttons) {
    b.button->setCaption(b.caption);
    b.button->setHint(b.hint);
    b.button->setBounds(b.left, 360, 86, 27);
  }
  ltotal.setCaption("Total");
  // Captions in this row sit 3 lower than the boxes beside them, so that their text lines up with
  // the text inside the boxes.
  ltotal.setBounds(280, 366, 30, 13);
  labeltotal.setBounds(312, 363, 90, kBox);
  labeltotal.setReadOnly(true);
  // Read-only and out of the tab order: the gross total is shown here, not typed.
  labeltotal.setTabStop(false);
  ltotalliq.setCaption("Líquido");
  ltotalliq.setBounds(408, 366, 44, 13);
  dbtotalliq.setBounds(454, 363, 90, kBox);
  pvda.setBounds(548, 366, 64, 13);
  pvda.setHint("Percentual de venda sobre o custo");
  btestoque.setCaption("Estoque");
  btestoque.setHint("Verifica saldo em estoque dos itens selecionados");
  btestoque.setBounds(kRightColumn, 360, 70, 27);
  BitBtn7.setCaption("Gerar arquivo texto");
  BitBtn7.setHint("Gera os arquivos do pedido para o sistema de pedidos do fornecedor");
  BitBtn7.setBounds(kRightColumn + 74, 360, 108, 27);
  // Lies over the right part of BitBtn7: the button spans 74 to 182 from the right column, this
  // box 116 to 172. It starts hidden, and what is typed into it shows as asterisks.
  Edit1.setBounds(kRightColumn + 116, 363, 56, kBox);
  Edit1.setPasswordChar(U'*');
  Edit1.setVisible(false);

  // The keys named in captions and hints, such as "F4-Produtos" or "Ctrl+F2 - Desconto", are plain
  // text. A key changed here must be changed there by hand.
  F2.setShortCut("F2");
  F3.setShortCut("F3");
  F4.setShortCut("F4");
  F5.setShortCut("F5");
  F6.setShortCut("F6");
  F7.setShortCut("F7");
  F8.setShortCut("F8");
  F9.setShortCut("F9");
  F10.setShortCut("F10");
  F11.setShortCut("F11");
  F12.setShortCut("F12");
  CtrlF2.setShortCut("Ctrl+F2");
  CtrlF3.setShortCut("Ctrl+F3");
  CtrlF4.setShortCut("Ctrl+F4");
  CtrlF5.setShortCut("Ctrl+F5");
  CtrlF6.setShortCut("Ctrl+F6");
  CtrlF7.setShortCut("Ctrl+F7");
}

// Three rows, starting at 2, 40 and 76. A control placed without captioned adds kCaption to its
// top itself, to stand level with the captioned boxes.
void TFormvenda::layoutHeader() {
  captioned(lnumorca, "Orçamento", vnumorca, 4, 2, 58);
  vnumorca.setReadOnly(true);
  vnumorca.setTabStop(false);
  captioned(lcliente, "Cliente", DBEdit51, 66, 2, 50);
  dbnomecli.setBounds(118, 2 + kCaption, 300, kBox);
  dbnomecli.setReadOnly(true);
  // The name box has no caption of its own, so the strip above it holds the client's phone,
  // aligned right. loadClient fills it and empties it when the client is not found.
  lfone.setBounds(118, 2, 300, 13);
  lfone.setAlignment(forms::TextAlign::Right);
  btclientes.setCaption("F3-Clientes");
  btclientes.setHint("Escolhe o cliente do pedido");
  // The button is raised by 2 because it is taller than the boxes it stands beside.
  btclientes.setBounds(422, 2 + kCaption - 2, 80, 25);
  captioned(lvendedor, "Vendedor - F7", nvendedor, 506, 2, 134);
  underlined(lvendedor, "Clique para cadastrar vendedores");
  captioned(Label2, "%Comissão", dbcomissao, 644, 2, 68);

  captioned(lcondpagto, "Condições de Pagamento - F8", dbnpagto, 4, 40, 200);
  underlined(lcondpagto, "Clique para cadastrar condições de pagamento");
  captioned(ltabela, "Tabela", listatabela, 208, 40, 44);
  // One character is enough: bttabelaClick takes a price only for a single digit from 1 to 6 and
  // uses 0 for other text.
  listatabela.setMaxLength(1);
  listatabela.setHint("F12 - Tabela de preços");
  captioned(lempresa, "Empresa", dbempresa, 256, 40, 256);
  captioned(lcbtipoimp, "Impressão", cbtipoimp, 516, 40, 104);
  // A fixed list keeps free text out, so the first character is one of the codes in kPrintTypes.
  // The first entry, "0-Laser", is selected at the start.
  cbtipoimp.setStyle(forms::ComboStyle::DropDownList);
  for (const char* t : kPrintTypes) cbtipoimp.items().add(t);
  cbtipoimp.setItemIndex(0);
  cbtipoimp.setHint("Ctrl-F7 - Define mais opções");
  captioned(lvdtavda, "Data venda", vdtavda, 624, 40, 100);

  tpoper.setCaption("Operação");
  tpoper.setBounds(4, 76, 292, 54);
  tpoper.setColumns(3);
  for (const char* c : {"Vendas F10", "Orçame F11", "Devol/Entra", "Troca", "Bonificação", "Suprimir"})
    tpoper.items().add(c);
  // Values pair with the captions above by position: the third, "Devol/Entra", stores "D" in VO. A
  // caption moved or added without its value would store the wrong letter from there on.
  for (const char* v : {"V", "O", "D", "T", "B", "S"}) tpoper.values().add(v);
  btdefineitem.setCaption("Aplicar ao item");
  btdefineitem.setHint("Define o item de acordo com as opções da entrada de dados");
  btdefineitem.setBounds(4, 130, 110, 17);
  tporc.setCaption("Tipo");
  tporc.setBounds(300, 76, 212, 70);
  tporc.setColumns(2);
  for (const char* c : {"Reservado", "Proposta", "Padrão", "Com Margem", "Sem Valor"}) tporc.items().add(c);
  // Paired by position as well, and the letters are not always initials: "Proposta" stores "C" and
  // "Com Margem" stores "M".
  for (const char* v : {"R", "C", "P", "M", "S"}) tporc.values().add(v);
  DBCheckBox1.setCaption("D%cF2");
  DBCheckBox1.setHint("Desconto em percentual");
  DBCheckBox1.setBounds(516, 82, 64, 17);
  // TIPOPR holds "P" while the discount is a percentage and "R" when the box is unchecked.
  DBCheckBox1.setValueChecked("P");
  DBCheckBox1.setValueUnchecked("R");
  ldesconto.setCaption("Desc.");
  ldesconto.setBounds(516, 100, 64, 13);
  dbdesconto.setBounds(516, 114, 64, kBox);
  dbdesconto.setHint("Ctrl+F2 - Desconto ou acréscimo do pedido");
}

void TFormvenda::layoutItems() {
  // Ends 4 short of the right column, and at 356 from the top, 4 above the bottom row at 360.
  pgitens.setBounds(4, 148, kRightColumn - 8, 208);
  const std::pair<forms::TabSheet*, const char*> tabs[] = {
      {&tsitens, "Itens"},   {&tsreg, "Reg."},          {&tstrocar, "Trocar"}, {&tsresumo, "Resumo"},
      {&tspontos, "Pontos"}, {&tsdep, "Dep."},          {&tsobs, "Obs"},       {&tsordem, "Ordem"},
      {&tscomis, "Comis."},  {&tsentregar, "Entregar"}, {&tsleg, "Leg."}};
  for (auto [sheet, caption] : tabs) sheet->setCaption(caption);

  lpesqpro.setCaption("Código");
  lpesqpro.setBounds(4, 8, 40, 13);
  pesqpro.setBounds(46, 4, 160, kBox);
  pesqpro.setHint("Código, código de barras ou código de fábrica do produto (Enter)");
  pesqcod.setCaption("Pesquisa");
  pesqcod.setBounds(210, 2, 70, 25);
  dbitensorca.setBounds(2, 30, kRightColumn - 20, 148);
  // Selection covers the whole line instead of a single cell.
  dbitensorca.setRowSelect(true);

  lordermimp.setCaption("Ordem de impressão dos itens");
  lordermimp.setBounds(12, 16, 200, 13);
  ordermimp.setBounds(12, 32, 200, kBox);
  // The user can only pick one of the six orders below, not type another.
  ordermimp.setStyle(forms::ComboStyle::DropDownList);
  for (const char* o : {"1 - Alfabética", "2 - Código", "3 - Setor", "4 - Digitação crescente",
                        "5 - Digitação decrescente", "6 - Código Original"})
    ordermimp.items().add(o);
  btordem.setCaption("OK");
  btordem.setBounds(216, 30, 50, 25);
  layoutLineTabs();
}

void TFormvenda::layoutNotes() {
  gbobs.setCaption("F9-Observações");
  gbobs.setBounds(kRightColumn, 2, 169, kNotesHeight);
  pgobsped.setAlign(forms::Align::Client);
  const std::pair<forms::TabSheet*, const char*> tabs[] = {
      {&tsobsped, "Obs"},    {&tsfatura, "Fatura"},       {&tstransp, "Transp"}, {&tsfrete, "Frete"},
      {&tsimagem, "Imagem"}, {&tsdtorca, "Dt.Orçamento"}, {&tsvdaapp, "Vda APP"}};
  for (auto [sheet, caption] : tabs) sheet->setCaption(caption);
  dbobs.setAlign(forms::Align::Client);
  // The same 200 as kObsLength, to which definecli cuts the notes it brings from a client; the two
  // limits must change together.
  dbobs.setMaxLength(200);
  dbfatura.setAlign(forms::Align::Client);
  dbfatura.setMaxLength(200);
  lbtransp.setCaption("Transportadora/Entregador");
  underlined(lbtransp, "Clique para cadastrar transportadoras");
  lbtransp.setBounds(2, 4, 150, 13);
  codentrega.setBounds(2, 20, 150, kBox);
  // The freight page within the small notes group: kind and label button,
  // value, the mark under them.
  DBRadioGroup1.setBounds(2, 0, 106, 36);
  // Two columns put CIF and FOB side by side, which keeps the group 36 high and leaves room for
  // the value and the mark below.
  DBRadioGroup1.setColumns(2);
  for (const char* f : {"CIF", "FOB"}) DBRadioGroup1.items().add(f);
  btvolume.setCaption("Volume");
  btvolume.setHint("Etiqueta de volumes para a transportadora");
  btvolume.setBounds(110, 6, 45, 25);
  lvalorfrete.setCaption("Valor");
  lvalorfrete.setBounds(2, 44, 30, 13);
  dbvalorfrete.setBounds(34, 40, 80, kBox);
  dbdestacafrete.setCaption("Destacar");
  dbdestacafrete.setBounds(2, 66, 80, 17);
  // DESTACAFRETE is stored as the letters "S" and "N", not as a true or false value.
  dbdestacafrete.setValueChecked("S");
  dbdestacafrete.setValueUnchecked("N");
  // This page is laid out for the window's width: the path box alone takes 500, while the group is
  // given 169 above. It shows in full only while the group is wider than that.
  dbpastaimagem.setBounds(2, 2, 500, kBox);
  btlocalizar.setCaption("Localizar arquivo");
  btlocalizar.setBounds(506, 0, 110, 25);
  imagem.setBounds(2, 28, kWidth - 40, 272);
  // The picture keeps its proportions and is centred in the area, so one of another shape leaves
  // empty margins and is not stretched.
  imagem.setProportional(true);
  imagem.setCenter(true);
  ldtorca.setCaption("Data do orçamento");
  ldtorca.setBounds(2, 4, 120, 13);
  dbdtorca.setBounds(2, 20, 90, kBox);
  btdtorca.setCaption("OK");
  btdtorca.setBounds(96, 18, 40, 25);
  memoapp.setAlign(forms::Align::Client);
}

void TFormvenda::layoutInstalments() {
  // Starts 4 below the notes group. Its height shrinks as kNotesHeight grows, so the bottom stays
  // at 356, level with the items pages.
  pgvenctoped.setBounds(kRightColumn, kNotesHeight + 6, 169, 350 - kNotesHeight);
  forms::TabSheet* const pages[] = {&tspag1, &tspag2, &tspag3, &tspag4};
  for (int p = 0; p < 4; ++p) pages[p]->setCaption("Pag." + std::to_string(p + 1));
  tsdescontos.setCaption("Descontos");
  // Six instalments go on a page. Four pages hold 24, so kInstalmentBoxes must not go above that
  // without another page, or the index runs past the array. Box n = 8 lands on "Pag.2", third row,
  // top 56.
  for (int n = 0; n < kInstalmentBoxes; ++n) {
    // The number is formatted by the same function that bindData uses for the column names, so a
    // box's name and its column end in the same digits.
    const std::string slot = instalmentColumn("", n + 1);
    forms::TabSheet& page = *pages[n / 6];
    const int top = 4 + (n % 6) * 26;
    auto& number = page.add<forms::Label>("lpag" + slot);
    number.setCaption(slot);
    number.setBounds(2, top + 4, 16, 13);
    // The arrays keep pointers to boxes created on the page. bindData reads them by the same index
    // n, so due date and value at one index belong to one instalment.
    vencimentos[n] = &page.add<forms::DBEdit>("dbvc" + slot);
    vencimentos[n]->setBounds(20, top, 72, kBox);
    valores[n] = &page.add<forms::DBEdit>("dbvl" + slot);
    valores[n]->setBounds(94, top, 66, kBox);
  }
  auto& title = tsdescontos.add<forms::Label>("ldescontos");
  title.setCaption("Descontos progressivos");
  title.setBounds(2, 2, 150, 13);
  // Six rows, 24 apart, for DESC1 to DESC6: index k counts from 0, while captions and names count
  // from 1.
  for (int k = 0; k < 6; ++k) {
    auto& label = tsdescontos.add<forms::Label>("ldesc" + std::to_string(k + 1));
    label.setCaption(std::to_string(k + 1) + "º %");
    label.setBounds(2, 24 + k * 24, 30, 13);
    descontos[k] = &tsdescontos.add<forms::DBEdit>("dbdesc" + std::to_string(k + 1));
    descontos[k]->setBounds(36, 20 + k * 24, 60, kBox);
  }
}

// Ties the controls to their data. Most boxes edit the order's header directly, so what is typed
// lands in that record's fields.
void TFormvenda::bindData() {
  core::Tconexao& dm = session.conexao;
  db::DataSource& h = dm.ds_orcamento;
  bind(vnumorca, h, "CODIGO");
  bind(DBEdit51, h, "CODCLI");
  // The name comes from the client query and not from the header, which stores only the code.
  bind(dbnomecli, dm.qvdacliente, "NOME");
  // A lookup: the header stores the seller's COD while the box shows the NOME. Payment condition,
  // company and carrier work the same way, with CODIGO as their key.
  nvendedor.bind(&h, "VENDEDOR", &dqvendedor, "COD", "NOME");
  bind(dbcomissao, h, "COMISSAO");
  dbnpagto.bind(&h, "CODPAGTO", &dachacta, "CODIGO", "NOME");
  dbempresa.bind(&h, "EMPRESA", &dnempresa, "CODIGO", "NOME");
  tpoper.setDataSource(&h);
  tpoper.setDataField("VO");
  tporc.setDataSource(&h);
  tporc.setDataField("RCP");
  DBCheckBox1.setDataSource(&h);
  DBCheckBox1.setDataField("TIPOPR");
  bind(dbdesconto, h, "DESCONTO");
  bind(dbtotalliq, h, "TOTALLIQ");
  bind(dbobs, h, "OBS");
  bind(dbfatura, h, "FATURA");
  codentrega.bind(&h, "ENTREGADOR", &dm.qtransp, "CODIGO", "NOME");
  DBRadioGroup1.setDataSource(&h);
  DBRadioGroup1.setDataField("TIPOFRETE");
  dbdestacafrete.setDataSource(&h);
  dbdestacafrete.setDataField("DESTACAFRETE");
  bind(dbvalorfrete, h, "VALORFRETE");
  bind(dbpastaimagem, h, "PASTAIMAGEM");
  bind(dbdtorca, h, "DTORCA");
  for (int n = 0; n < kInstalmentBoxes; ++n) {
    // Columns count from 1, so box 0 takes the first VC and VL columns; a wrong offset would show
    // one instalment's date in another's box.
    bind(*vencimentos[n], h, instalmentColumn("VC", n + 1));
    bind(*valores[n], h, instalmentColumn("VL", n + 1));
  }
  for (int k = 0; k < 6; ++k) bind(*descontos[k], h, "DESC" + std::to_string(k + 1));

  dbitensorca.setDataSource(&dqitensorca);
  // The join lists ITENSORCA's own NOME first; the product's name is NOME1.
  const std::tuple<const char*, const char*, int, const char*> columns[] = {{"NOME1", "Produtos", 200, ""},
                                                                            {"QTDE", "Quantidade", 70, "#,##0.000"},
                                                                            {"UNITARIO", "Unitário", 70, "#,##0.00##"},
                                                                            {"DESCONTO", "Desc%", 44, "#,##0.00"},
                                                                            {"TOTAL", "Total", 76, "#,##0.00"},
                                                                            {"COMISSAO", "% Com.", 44, "#,##0.00"},
                                                                            {"NMARCA", "Marca", 90, ""},
                                                                            {"UNIDADE", "Unidade", 44, ""},
                                                                            {"VD", "VdaDev", 40, ""},
                                                                            {"REE", "RTE", 30, ""},
                                                                            {"ESTOQUE", "Estoque", 60, "#,##0.000"},
                                                                            {"QT1", "Chek%", 40, ""},
                                                                            {"QT2", "Margem", 50, "#,##0.00"},
                                                                            {"CODFABRICA", "Cod.Fabrica", 80, ""},
                                                                            {"DTENTREGA", "Previsão Entr.", 76, ""},
                                                                            {"PRODUTO", "Cod.Prod.", 60, ""},
                                                                            {"SETOR", "Setor", 44, ""},
                                                                            {"NGPO", "Grupo", 90, ""}};
  // Columns appear in the order of the table. An empty format leaves the value without a mask;
  // "#,##0.00##" shows at least two decimals and up to four, so a unit price of 1.2345 is not cut
  // to cents.
  for (const auto& [field, title, width, format] : columns)
    dbitensorca.addColumn(field, title, width).displayFormat = format;
}

}  // namespace lumenar::sales
