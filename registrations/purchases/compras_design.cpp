// The purchase window's layout: the header boxes, the classification pages,
// the line pages, the instalment pages, the totals group, the bottom row, and
// the data each shows.
#include <tuple>

#include "core/data/conexao.h"
#include "registrations/purchases/frmcompras.h"
#include "sales/captioned.h"
#include "sales/totals/instalment_split.h"

namespace lumenar::registrations {
namespace {

using sales::bind;
using sales::captioned;
using sales::kBox;
using sales::kCaption;

// The invoice tax figures of the "Detalhamento" page, in their columns.
constexpr std::pair<const char*, const char*> kTaxes[] = {
    {"BASE", "Base ICMS"}, {"ICMS", "Vl. ICMS"}, {"BASEICMSST", "Base ICMS ST"}, {"VALORICMSST", "Vl. ICMS ST"},
    {"PIS", "PIS"},        {"COFINS", "Cofins"}, {"ORCAIPI", "IPI"}};
// The order is shared with the captions in layoutInstalments, so VL21 is "ICMS Retido", VL22
// "Frete" and VL23 "Sub. Trib."; the same strings name the boxes and, in bindData, the header
// columns, so the two lists must change together.
constexpr const char* kCharges[] = {"VL21", "VL22", "VL23"};

}  // namespace

// Must run before bindData: the boxes for taxes, instalments, charges and discounts are created by
// the parts called here, and bindData dereferences the pointers these leave in impostos,
// vencimentos, valores, encargos and descontos.
void TFrmcompras::layout() {
  setBounds(18, 190, 791, 415);
  layoutHeader();
  layoutClassification();
  layoutLines();
  layoutInstalments();
  layoutTotals();

  struct Bottom {
    forms::BitBtn* button;
    const char* caption;
    const char* hint;
  } const buttons[] = {{&btprodutos, "Produtos", "Pesquisa produtos"},
                       {&btsuprimir, "Suprimir", "Suprimir o item e aguarda nova data de entrega"},
                       {&btcusto, "Custos", "Atualizar preços de custo"},
                       {&BitBtn5, "Total", "Calcula os totais e as parcelas da compra"},
                       {&btsalvar, "Salvar", "Grava a compra"},
                       {&cance, "Entrada", "Entrada dos produtos em estoque e lança no contas a pagar"},
                       {&BitBtn4, "Pedido", "Imprime o pedido de compra"},
                       {&BitBtn6, "Conferência", "Imprime o pedido para conferência"},
                       {&btimpxml, "Imp.XML", "Importar XML da NFe de Entrada"},
                       {&btsair, "Sair", "Fecha a compra"}};
  // Ten buttons 76 wide at a step of 78 run from 4 to 782 (the last starts at 4 + 9 * 78 = 706),
  // which just fits the window's 791; an eleventh would need narrower buttons or a smaller step.
  int left = 4;
  for (const Bottom& b : buttons) {
    b.button->setCaption(b.caption);
    b.button->setHint(b.hint);
    b.button->setBounds(left, 384, 76, 25);
    left += 78;
  }
  btsair.setCancel(true);  // Esc leaves as "Sair" does
}

void TFrmcompras::layoutHeader() {
  captioned(lnumorca, "Num.Orçamento", vnumorca, 4, 2, 82);
  vnumorca.setReadOnly(true);
  vnumorca.setTabStop(false);
  // The supplier's phone at the right of its caption's line.
  captioned(lfornecedor, "Fornecedor", nomefor, 88, 2, 160);
  // Cut to 70 so the caption ends at 158, just short of the phone label that starts at 160 and
  // ends at 248, level with the right edge of the name box.
  lfornecedor.setWidth(70);
  nomefor.setReadOnly(true);
  nomefor.setTabStop(false);
  lffone.setBounds(160, 2, 88, 13);
  lffone.setAlignment(forms::TextAlign::Right);
  btfornecedores.setCaption("Fornecedores");
  btfornecedores.setHint("Escolhe o fornecedor da compra");
  // The row's top plus kCaption is where its boxes start; two less lets the taller button sit
  // centred against them.
  btfornecedores.setBounds(252, 2 + kCaption - 2, 84, 25);
  captioned(lcomprador, "Comprador", nvendedor, 340, 2, 120);
  captioned(llempresa, "Empresa", lempresa, 464, 2, 256);
  btpadrao.setCaption("Padrão");
  btpadrao.setHint("Definir como padrão para todos os itens");
  btpadrao.setBounds(724, 2 + kCaption - 2, 60, 24);

  captioned(lnf, "Nota fiscal", dbnf, 4, 40, 76);
  captioned(lemissao, "Emissão", dbemissao, 84, 40, 76);
  captioned(lentrada, "Entrada", dbentrada, 164, 40, 76);
  captioned(lentrega, "Entrega", dbentrega, 244, 40, 76);
  sales::underlined(lentrega, "Define a data de entrega em todos os itens");
  captioned(lcondpagto, "Condição de Pagamento/Fatura", dbcondpagtocompra, 324, 40, 176);
  // Captions and values are paired by position, so both loops must keep the same order: "Compra"
  // stores C in VO and "Orçamento" stores P, and canceClick refuses the entry of a purchase whose
  // VO is P.
  tpcompra.setBounds(504, 38, 136, 38);
  for (const char* c : {"Compra", "Orçamento"}) tpcompra.items().add(c);
  for (const char* v : {"C", "P"}) tpcompra.values().add(v);
  // Here C goes with "Proposta" and R with "Reservado"; the column is RCP, so this C has nothing
  // to do with the C of VO above.
  tprcp.setBounds(644, 38, 140, 38);
  for (const char* c : {"Reservado", "Proposta"}) tprcp.items().add(c);
  for (const char* v : {"R", "C"}) tprcp.values().add(v);
}

void TFrmcompras::layoutClassification() {
  // The narrow size, used for the supplier page alone. PgclassChange sets the same 281 by 153
  // again, or 441 by 377 for the other pages, and keeps the right edge at 502 + 281 = 783, so a
  // change here has to be made there too.
  Pgclass.setBounds(502, 78, 281, 153);
  const std::pair<forms::TabSheet*, const char*> pages[] = {
      {&tsfornecedor, "Fornecedor"}, {&tsdetalhe, "Detalhamento"}, {&tsdetxml, "Detalhe XML"}, {&tsitensxml, "Itens XML"}};
  for (auto [sheet, caption] : pages) sheet->setCaption(caption);
  for (forms::Memo* memo : {&mmXML, &itensxml}) {
    // Sized for the wide form of the page control (441 by 377), not for the bounds set above;
    // these pages are only shown after PgclassChange has widened it.
    memo->setBounds(2, 2, 429, 345);
    memo->setReadOnly(true);
    memo->setWordWrap(false);
  }
  captioned(lgrupo, "Grupo", dbgrupo, 4, 2, 130);
  captioned(lconta, "Conta", dbconta, 138, 2, 130);
  captioned(lsubconta, "Sub-Conta", dbsubconta, 4, 38, 130);
  captioned(lbanco, "Banco", dbbanco, 138, 38, 130);
  captioned(lcarteira, "Carteira", dbcarteira, 4, 74, 130);

  captioned(lobs, "Observações", dbobs, 4, 2, 210);
  // captioned gives the box its usual one-line height, so the taller bounds have to be set after
  // it; the same holds for dbfatura below.
  dbobs.setBounds(4, 2 + kCaption, 210, 60);
  dbobs.setMaxLength(200);
  captioned(tsdetalhe.add<forms::Label>("lfatura"), "Fatura", dbfatura, 220, 2, 210);
  dbfatura.setBounds(220, 2 + kCaption, 210, 60);
  dbfatura.setMaxLength(200);
  dbsituacao.setCaption("Entr. pendente");
  dbsituacao.setBounds(4, 82, 110, 17);
  // The two values are what SITUACAO receives: P while the entry is pending, A otherwise.
  dbsituacao.setValueChecked("P");
  dbsituacao.setValueUnchecked("A");
  dbtipofrete.setCaption("Pagamento do frete");
  dbtipofrete.setBounds(220, 80, 210, 38);
  dbtipofrete.setColumns(2);
  for (const char* c : {"Emitente", "Destinatário"}) dbtipofrete.items().add(c);
  for (const char* v : {"FOB", "CIF"}) dbtipofrete.values().add(v);
  // Four boxes to a row, 106 apart, rows 38 apart: i = 5 (COFINS) falls in column 1 of row 1, at
  // left 110 and top 160. kTaxBoxes must not exceed the rows of kTaxes, which is read with the
  // same index here and in bindData.
  for (int i = 0; i < kTaxBoxes; ++i) {
    const int left = 4 + (i % 4) * 106, top = 122 + (i / 4) * 38;
    auto& label = tsdetalhe.add<forms::Label>(std::string("l") + kTaxes[i].first);
    impostos[i] = &tsdetalhe.add<forms::DBEdit>(std::string("db") + kTaxes[i].first);
    captioned(label, kTaxes[i].second, *impostos[i], left, top, 100);
  }
  captioned(lfatdir, "Faturamento direto", fatdir, 4, 202, 260);
  // Read-only because the box shows the client's name, while the header's FATDIR holds a code. It
  // is not bound in bindData; btclienteClick and btcancelaClick set the text and the field side by
  // side.
  fatdir.setReadOnly(true);
  fatdir.setTabStop(false);
  btcliente.setCaption("Cliente");
  btcliente.setBounds(268, 202 + kCaption - 2, 70, 25);
  btcancela.setCaption("Cancela");
  btcancela.setBounds(342, 202 + kCaption - 2, 70, 25);
}

void TFrmcompras::layoutLines() {
  pgitens.setBounds(4, 78, 494, 176);
  tsitens.setCaption("Itens da compra");
  tseditar.setCaption("Editar item");
  tsrateio.setCaption("Rateio");
  lpesqpro.setCaption("Código");
  lpesqpro.setBounds(4, 8, 40, 13);
  pesqpro.setBounds(46, 4, 160, kBox);
  pesqpro.setHint("Código ou código de barras do produto (Enter)");
  pesqcod.setCaption("Pesquisa");
  pesqcod.setHint("Pesquisa codigo digitado");
  pesqcod.setBounds(210, 2, 70, 25);
  dbitens.setBounds(2, 30, 482, 118);
  dbitens.setRowSelect(true);

  lnomeitem.setBounds(4, 4, 470, 13);
  captioned(lvd, "C/S", dbvd, 4, 20, 30);
  dbvd.setHint("Comprado ou Suprimido");
  // One letter is all the column uses here: C marks a bought line, and the checks in canceClick on
  // products and quantities look at lines with C alone.
  dbvd.setMaxLength(1);
  captioned(lqtde, "Qtde", tqtde, 38, 20, 80);
  captioned(lunitario, "Unitário", tunitario, 122, 20, 90);
  captioned(ltotalitem, "Total", ttotal, 216, 20, 90);
  captioned(lembala, "Embalagem", edembala, 310, 20, 70);
  captioned(ldtentrega, "Dt Entrega", dbdtentrega, 384, 20, 90);
  captioned(lobsitem, "Observação", dbobsitem, 4, 58, 300);
  // The caption reads IPI, while the value is kept as S or N in the line's DEPOSITO column; the
  // purchase's IPI amount has its own box in the totals group.
  dbdeposito.setCaption("IPI");
  dbdeposito.setBounds(310, 74, 60, 17);
  dbdeposito.setValueChecked("S");
  dbdeposito.setValueUnchecked("N");
  captioned(lempresaitem, "Estoque Empresa", dbempresaitem, 4, 96, 300);

  captioned(lcc, "Centro de custo", dbcc, 4, 4, 230);
  captioned(lnat, "Natureza", dbnat, 240, 4, 230);
  captioned(lapl, "Aplicação", dbapl, 4, 42, 230);
}

void TFrmcompras::layoutInstalments() {
  pgvencto.setBounds(4, 258, 300, 122);
  forms::TabSheet* const pages[] = {&tsvencto1, &tsvencto2, &tsvencto3, &tsvencto4};
  for (int p = 0; p < 4; ++p) {
    pages[p]->setCaption("Vencimento" + std::to_string(p + 1));
    gbvencto[p] = &pages[p]->add<forms::GroupBox>("gbvencto" + std::to_string(p + 1));
    gbvencto[p]->setCaption("Vencimentos / Valores - " + std::to_string(p + 1));
    gbvencto[p]->setBounds(2, 0, 288, 92);
    // The fourth group gets no such hint. clearInstalments on its index 3 would reach slots 19 to
    // 24, and VL20 to VL23 hold the IPI and the additional charges, which would be zeroed with the
    // instalments.
    if (p < 3) gbvencto[p]->setHint("Duplo clique limpa as parcelas deste grupo");
  }
  for (int n = 0; n < kInstalmentBoxes; ++n) {
    // With an empty prefix the helper yields the slot's number alone, so the label and the control
    // names carry the same number as the VC and VL columns bound later.
    const std::string slot = sales::instalmentColumn("", n + 1);
    forms::GroupBox& group = *gbvencto[n / 6];
    // Each group holds two columns of three, filled downwards: n = 10 is slot 11, in group 1 with
    // k = 4, so left is 146 and top is 40. With four groups, kInstalmentBoxes can't go beyond 24
    // without indexing past gbvencto.
    const int k = n % 6, left = 4 + (k / 3) * 142, top = 16 + (k % 3) * 24;
    auto& number = group.add<forms::Label>("lparc" + slot);
    number.setCaption(slot);
    number.setBounds(left, top + 4, 16, 13);
    vencimentos[n] = &group.add<forms::DBEdit>("dbvc" + slot);
    vencimentos[n]->setBounds(left + 18, top, 62, kBox);
    valores[n] = &group.add<forms::DBEdit>("dbvl" + slot);
    valores[n]->setBounds(left + 82, top, 56, kBox);
  }
  tsencargos.setCaption("Encargos adicionais");
  const char* const captions[] = {"ICMS Retido", "Frete", "Sub. Trib."};
  // The box pointers are kept in the order of kCharges, which bindData relies on when it binds
  // encargos[i] to kCharges[i].
  for (int i = 0; i < 3; ++i) {
    auto& label = tsencargos.add<forms::Label>(std::string("l") + kCharges[i]);
    encargos[i] = &tsencargos.add<forms::DBEdit>(std::string("db") + kCharges[i]);
    captioned(label, captions[i], *encargos[i], 4 + i * 96, 4, 90);
  }
}

void TFrmcompras::layoutTotals() {
  gbdescontos.setCaption("Descontos/Acréscimos");
  gbdescontos.setBounds(308, 258, 190, 122);
  // Three rows of two. Taking off kCaption and adding 12 puts the box itself 12 below top whatever
  // the caption's height: k = 3 has left 96 and top 51, so its box starts at 63.
  for (int k = 0; k < 6; ++k) {
    const int left = 4 + (k % 2) * 92, top = 16 + (k / 2) * 35;
    auto& label = gbdescontos.add<forms::Label>("ldesc" + std::to_string(k + 1));
    descontos[k] = &gbdescontos.add<forms::DBEdit>("dbdesc" + std::to_string(k + 1));
    captioned(label, std::to_string(k + 1) + "º %", *descontos[k], left, top - kCaption + 12, 86);
  }

  gbtotal.setCaption("Totalização");
  gbtotal.setBounds(502, 234, 281, 146);
  descp.setCaption("Desc %");
  descp.setBounds(6, 18, 64, 17);
  dbdesc.setBounds(72, 16, 70, kBox);
  captioned(ltotal, "Total", labeltotal, 6, 40, 84);
  // Unlike the net total beside it, this box is not bound to a header field in bindData, so what
  // it shows has to be set by code.
  labeltotal.setReadOnly(true);
  labeltotal.setTabStop(false);
  captioned(lliq, "Líquido", labelliq, 94, 40, 84);
  captioned(lipi, "IPI", dbipi, 182, 40, 84);
  vecalcula.setCaption("Calcular Vencimentos");
  vecalcula.setBounds(6, 80, 140, 17);
  captioned(lparcela, "Parcelas", veparcela, 6, 98, 56);
  // Numbers below ten get a leading zero, so the items have the same two-digit form as the
  // starting text "01".
  for (int n = 1; n <= kInstalmentBoxes; ++n) veparcela.items().add((n < 10 ? "0" : "") + std::to_string(n));
  veparcela.setText("01");
  captioned(lintervalo, "Intervalo", veintervalo, 66, 98, 56);
  for (const char* d : {"07", "14", "15", "28", "30", ""}) veintervalo.items().add(d);
  veintervalo.setText("07");
  veentrada.setCaption("C/E");
  veentrada.setHint("Com Entrada");
  veentrada.setBounds(128, 116, 50, 17);
}

// Connects the boxes to the header and to the lines. Lookup boxes take the record's column first,
// then the list with its key and the column shown: the key is stored, the name displayed. What is
// typed stays pending in the data set until posted, hence the postPending calls before statements
// that read the tables.
void TFrmcompras::bindData() {
  core::Tconexao& dm = session.conexao;
  db::DataSource& h = dm.ds_orcamento;
  bind(vnumorca, h, "CODIGO");
  // The buyers' list is keyed by COD, whereas the other lists here use CODIGO.
  nvendedor.bind(&h, "VENDEDOR", &dqcomprador, "COD", "NOME");
  lempresa.bind(&h, "EMPRESA", &qempresa, "CODIGO", "NOME");
  tpcompra.setDataSource(&h);
  tpcompra.setDataField("VO");
  tprcp.setDataSource(&h);
  tprcp.setDataField("RCP");
  bind(dbnf, h, "NF");
  bind(dbemissao, h, "EMISSAO");
  bind(dbentrada, h, "ENTRADA");
  bind(dbentrega, h, "ENTREGA");
  dbcondpagtocompra.bind(&h, "CODPAGTO", &qcondpagto, "CODIGO", "NOME");
  bind(dbfatura, h, "FATURA");
  dbgrupo.bind(&h, "GRUPO", &dm.ds_grupocta, "CODIGO", "NOME");
  dbconta.bind(&h, "CONTA", &dm.ds_ctagrupo, "CODIGO", "NOME");
  // The sub-account is kept in the header's SUBGRUPO. The payment condition calls it SUBCONTA,
  // which is why dbcondpagtocompraClick copies between two different names, and canceClick
  // requires SUBGRUPO to be filled.
  dbsubconta.bind(&h, "SUBGRUPO", &dm.ds_subctagrupo, "CODIGO", "NOME");
  dbbanco.bind(&h, "BANCO", &dm.ds_banco, "CODIGO", "NOME");
  dbcarteira.bind(&h, "CARTEIRA", &dm.ds_carteira, "CODIGO", "NOME");
  bind(dbobs, h, "OBS");
  dbsituacao.setDataSource(&h);
  dbsituacao.setDataField("SITUACAO");
  dbtipofrete.setDataSource(&h);
  dbtipofrete.setDataField("TIPOFRETE");
  for (int i = 0; i < kTaxBoxes; ++i) bind(*impostos[i], h, kTaxes[i].first);
  for (int n = 0; n < kInstalmentBoxes; ++n) {
    // Box indexes start at 0 and columns at 1, so vencimentos[0] and valores[0] belong to
    // instalment 1.
    bind(*vencimentos[n], h, sales::instalmentColumn("VC", n + 1));
    bind(*valores[n], h, sales::instalmentColumn("VL", n + 1));
  }
  for (int i = 0; i < 3; ++i) bind(*encargos[i], h, kCharges[i]);
  for (int k = 0; k < 6; ++k) bind(*descontos[k], h, "DESC" + std::to_string(k + 1));
  bind(dbdesc, h, "DESCONTO");
  bind(labelliq, h, "TOTALLIQ");
  // VL20 is the IPI and not an instalment value, like the charges in VL21 to VL23; code that walks
  // the VL columns as instalments has to stop before them.
  bind(dbipi, h, "VL20");

  db::DataSource& l = dm.ds_itensorcamento;
  bind(dbvd, l, "VD");
  bind(tqtde, l, "QTDE");
  bind(tunitario, l, "UNITARIO");
  bind(ttotal, l, "TOTAL");
  bind(edembala, l, "QTS");
  bind(dbdtentrega, l, "DTENTREGA");
  dbdeposito.setDataSource(&l);
  dbdeposito.setDataField("DEPOSITO");
  bind(dbobsitem, l, "OBS");
  dbempresaitem.bind(&l, "EMPRESA", &qempresa, "CODIGO", "NOME");
  // The three cost boxes use the same lists as the header's group, account and sub-account, and
  // enterCode starts each new line with those header values.
  dbcc.bind(&l, "CC", &dm.ds_grupocta, "CODIGO", "NOME");
  dbnat.bind(&l, "NAT", &dm.ds_ctagrupo, "CODIGO", "NOME");
  dbapl.bind(&l, "APL", &dm.ds_subctagrupo, "CODIGO", "NOME");

  // The grid reads the joined list, a separate source from the one the line boxes edit, so after a
  // line is written the list has to be read again, as endCodeEntry does.
  dbitens.setDataSource(&dsitensorca);
  // The join lists ITENSORCA's own NOME first; the product's name is NOME1.
  const std::tuple<const char*, const char*, int, const char*> columns[] = {
      {"VD", "Sup", 30, ""},           {"NOME1", "Produto", 180, ""},  {"QTDE", "Qtde", 64, "#,##0.000"},
      {"UNIDADE", "Un", 30, ""},       {"UNITARIO", "Unitário", 70, "#,##0.00##"},
      {"TOTAL", "Total", 76, "#,##0.00"}, {"NMARCA", "Marca", 90, ""}, {"IPI", "IPI", 44, "#,##0.00"},
      {"CODPRO", "Cód.Produto", 70, ""}, {"RCP", "RCP", 30, ""}};
  // An empty format leaves the column unformatted. The masks follow what enterCode stores:
  // quantities at three places, and unit costs at four with the last two shown only when needed,
  // so 12.5 appears with two decimals and 12.3456 with four.
  for (const auto& [field, title, width, format] : columns) dbitens.addColumn(field, title, width).displayFormat = format;
}

}  // namespace lumenar::registrations
