// The designed look of the invoice register: the list page with its search,
// filter pages and actions, the header page over the invoice's NOTAS row, the
// items, an item's detail, the check's result and the fiscal-record page.
#include <string_view>
#include <tuple>

#include "core/billed_quantity.h"
#include "core/layout/design_parts.h"
#include "core/layout/field_grid.h"
#include "platform/forms/db_combo_box.h"
#include "platform/forms/db_controls.h"
#include "invoices/formnota.h"
#include "invoices/register_search.h"

namespace lumenar::invoices {
namespace formnota_design_parts {

using namespace core::design;

// Shared by the list, the header and the items grid so that amounts read alike: the zeros in the
// pattern force a digit before the decimal point and two after it, so zero shows as 0.00.
constexpr const char* kMoney = "#,###,##0.00";

}  // namespace formnota_design_parts
using namespace formnota_design_parts;

// Sizes the window and its page control, then hands the pages to three helpers: the list, the
// header, and everything else, from the items to the fiscal record. The helpers also set the
// control pointers that start as null in the class (dbchave, dbempresa, dbtransporte, edfrota,
// dbpagtofrete, dbqtde, dbpisb, dbcofinsb), so code that goes through one of them must run after
// this method.
void TFormnota::design() {
  setCaption("Notas Fiscais");
  setBounds(17, 190, 828, 456);
  framenota.setBounds(0, 0, 820, 428);
  const std::pair<forms::TabSheet*, const char*> pages[] = {
      {&tsnotas, "Notas"},          {&tseditar, "Editar notas"},         {&tsitens, "Itens"},
      {&tsdetalhe, "Detalhe do Item"}, {&tsverificar, "Notas a Verificar"}, {&tsregistro, "Registro fiscal"}};
  for (const auto& [sheet, caption] : pages) sheet->setCaption(caption);
  designList();
  designHeader();
  designItems();
}

// The sheet is split in two: the grid with the name and number boxes under it on the left, up to x
// = 522, and the filter pages above the buttons on the right, from x = 526.
void TFormnota::designList() {
  DBGrid1.setBounds(2, 2, 520, 330);
  DBGrid1.setDataSource(&dqnotas);
  DBGrid1.setRowSelect(true);
  const std::tuple<const char*, const char*, int, const char*> columns[] = {
      {"CODIGO", "Cód.Lanç.", 56, ""},   {"NOTA", "Nota", 56, ""},
      {"CANCELADA", "Canc.", 36, ""},     {"NOME", "Cliente/Fornecedor", 180, ""},
      {"VALORNOTA", "Valor Nota", 80, kMoney}, {"EMISSAO", "Emissão", 72, ""},
      {"ICMS", "ICMS", 64, kMoney},       {"CFOP", "C.F.O.P.", 56, ""},
      {"EMPRESA", "Empresa", 48, ""}};
  for (const auto& [name, title, width, format] : columns) DBGrid1.addColumn(name, title, width).displayFormat = format;
  labelled(lnome, ednome, 2, 336, 260, "Nome");
  ednome.setMaxLength(50);
  labelled(lnumero, ednota, 268, 336, 90, "Nota Fiscal");
  // Starts 6 to the right of the number box and ends at 364 + 158 = 522, flush with the grid's
  // right edge.
  prog1.setBounds(364, 350, 158, 21);

  pgfiltro.setBounds(526, 2, 288, 196);
  tsconfig1.setCaption("Config1");
  tsconfig2.setCaption("Config2");
  tsconfig3.setCaption("Config3");
  labelled(ldtini, dtini, 4, 2, 110, "Emissão");
  labelled(ldtfim, dtfim, 120, 2, 110, "até");
  labelled(lcbempresa, cbempresa, 4, 38, 272, "Empresa");
  // A null data source and no field leave this combo unbound, unlike the header's lookups: a
  // choice here is a search filter and edits no record. The seller and nature combos of the next
  // page are set up the same way.
  lookup(cbempresa, nullptr, "", dempresa, "CODIGO", "NOME");
  labelled(lordem, ordem, 4, 74, 150, "Ordem");
  for (const std::string& c : registerOrderCaptions()) ordem.items().add(c);
  // The starting text comes from the list that has just filled the combo, so it is one of its
  // entries. That list must hold at least one caption, because front() of an empty container is
  // undefined.
  ordem.setText(registerOrderCaptions().front());
  situacao.setBounds(160, 74, 116, 86);
  situacao.setCaption("Situação");
  for (const char* s : {"Geral", "Canc.", "Válidas"}) situacao.items().add(s);
  // Index 2 is the third caption, "Válidas", so the register opens without asking for cancelled
  // invoices. The index follows the order in the loop above: a caption inserted earlier would move
  // the starting choice.
  situacao.setItemIndex(2);

  // Positions start again at 4, 2 because they are relative to the sheet that owns the control,
  // here tsconfig2.
  labelled(lvendedor, cbvendedor, 4, 2, 272, "Vendedor");
  // The seller list is keyed by COD, where the other lookups of this form use CODIGO.
  lookup(cbvendedor, nullptr, "", dqvende, "COD", "NOME");
  labelled(lnatureza, cbnatureza, 4, 38, 180, "C.F.O.P");
  lookup(cbnatureza, nullptr, "", dpagto, "CODIGO", "NOME");
  labelled(lcfop, edcfop, 190, 38, 86, "C.F.O.P");
  edcfop.setMaxLength(15);
  tipo.setBounds(4, 76, 180, 80);
  tipo.setCaption("Tipo");
  for (const char* s : {"C/Fatura", "S/Fatura", "Geral"}) tipo.items().add(s);
  // The same index as in the situation group, but here the third caption is "Geral", so the type
  // starts without narrowing the search.
  tipo.setItemIndex(2);
  labelled(lvalor, edvalor, 190, 76, 86, "Valor");
  edvalor.setText("0");

  lclasse.setCaption("Cód. da Classificação do Cliente");
  lclasse.setBounds(4, 2, 272, kCaption);
  int left = 4;
  // Each box is 60 wide and the step is 66, which leaves a gap of 6: the boxes start at 4, 70 and
  // 136.
  for (forms::Edit* e : {&classe1, &classe2, &classe3}) {
    e->setBounds(left, 18, 60, kEdit);
    left += 66;
  }

  const std::tuple<forms::BitBtn*, const char*, const char*> buttons[] = {
      {&BitBtn15, "Pesquisar", ""}, {&BitBtn1, "Consultar", ""},  {&BitBtn2, "Cancelar", ""},
      {&BitBtn10, "Excluir", ""},   {&BitBtn3, "Itens", "Acerta as quantidades faturadas"},
      {&BitBtn9, "Cadastrar", ""},  {&BitBtn6, "Listagem", ""},   {&BitBtn8, "Somar ST", ""},
      {&BitBtn7, "NFPaulista", ""}, {&BitBtn11, "Contábil", ""},  {&BitBtn12, "Sair", ""}};
  int i = 0;
  for (const auto& [b, caption, hint] : buttons) {
    // Fills rows of three from the table's order. "Itens" has i = 4, so it takes column 1 of row 1
    // and lands at 622, 234; "Sair", with i = 10, lands at 622, 294. Reordering the table moves
    // the buttons but not what they do, since each entry carries its own control.
    button(*b, caption, 526 + (i % 3) * 96, 204 + (i / 3) * 30, 92, hint);
    ++i;
  }
}

// The field grid is given no position for a field, so the order of the calls is the layout: a
// field inserted in the middle shifts those after it. The fields edit the row of nota through
// dnota unless a control is added by hand.
void TFormnota::designHeader() {
  gpcabecalho.setBounds(2, 2, 812, 360);
  gpcabecalho.setCaption("Nota fiscal");
  core::FieldGrid g(gpcabecalho, dnota, 10, 79, 6, 16);
  g.edit("Nota Fiscal", "NOTA");
  g.edit("Sai/E", "SAIENTR");
  g.lookup("Natureza Operação", "NFOP", dnatureza, "CODIGO", "NATUREZA", 2);
  g.edit("C.F.OP", "CFOP");
  g.edit("Cliente/Fornecedor", "CLIENTE", 2);
  g.edit("Nome", "NOME", 3);
  g.edit("Lograd.", "LOGRA");
  g.edit("Endereço", "ENDERECO", 2);
  g.edit("Número", "NUMEROEND");
  g.edit("Bairro", "BAIRRO");
  g.edit("Cidade", "CIDADE");
  g.edit("Estado", "ESTADO");
  g.edit("CEP", "CEP");
  // The column names differ from the captions here: the CNPJ is kept in CPF, and the IE on the
  // next line in RG.
  g.edit("CNPJ", "CPF");
  g.edit("IE", "RG");
  g.edit("Emissão", "EMISSAO");
  g.edit("Saída", "SAIDA");
  g.edit("Hora", "HORA");
  g.edit("Série", "SERIE");
  g.edit("Sub Série", "SUBSERIE");
  g.edit("C.", "CANCELADA").setHint("S-Cancelada");
  g.edit("Base Cálculo", "BASE").setDisplayFormat(kMoney);
  g.edit("ICMS", "ICMS").setDisplayFormat(kMoney);
  g.edit("Base ICMS Sub", "BASEICMSSUB").setDisplayFormat(kMoney);
  g.edit("Valor ICMS Sub", "VALORICMSSUB").setDisplayFormat(kMoney);
  g.edit("Total Produtos", "TOTALPRO").setDisplayFormat(kMoney);
  g.edit("Valor Frete", "FRETE").setDisplayFormat(kMoney);
  g.edit("Valor Seguro", "SEGURO").setDisplayFormat(kMoney);
  g.edit("Despesas", "DESPESA").setDisplayFormat(kMoney);
  g.edit("Valor IPI", "IPI").setDisplayFormat(kMoney);
  g.edit("Desconto", "DESCONTO").setDisplayFormat(kMoney);
  g.edit("Total Nota", "VALORNOTA").setDisplayFormat(kMoney);
  dbtransporte = &g.lookup("NomeTransportadora", "TRANSPORTE", dtransportadora, "CODIGO", "NOME", 2);
  // Built by hand because the fleet number is not a field of the invoice. It has no data source,
  // so it changes only when code such as showFleet writes to it, and must be refreshed when the
  // carrier changes.
  edfrota = &gpcabecalho.add<forms::Edit>("edfrota");
  g.place("Frota", *edfrota);
  edfrota->setReadOnly(true);
  g.lookup("Vendedor", "VENDEDOR", dqvende, "COD", "NOME", 2);
  g.edit("Qtde", "QTDE");
  g.edit("Especie", "ESPECIE");
  g.edit("Marca", "MARCA");
  // The second box captioned "Número". This one edits NUMERO, beside the quantity, kind and mark;
  // the address number above is NUMEROEND.
  g.edit("Número", "NUMERO");
  g.edit("Peso B", "PESOBRUTO");
  g.edit("Peso L", "PESOLIQUIDO");
  dbempresa = &g.lookup("Empresa", "EMPRESA", dempresa, "CODIGO", "NOME", 2);
  g.lookup("Condição de Pagamento", "CONDPAGTO", dpagto, "CODIGO", "NOME", 2);
  g.edit("Contrato", "CONTRATO");
  g.edit("Lacre", "LACRE");
  g.edit("Obra", "OBRA");
  g.edit("Imposto AP.", "NOTAIMP");
  g.edit("Placa", "PLACA");
  dbpagtofrete = &gpcabecalho.add<forms::DBRadioGroup>("dbpagtofrete");
  g.place("Pagamento do Frete", *dbpagtofrete, 2, 40);
  dbpagtofrete->setColumns(2);
  dbpagtofrete->setDataSource(&dnota);
  dbpagtofrete->setDataField("PAGTOFRETE");
  // The fourth caption is cut to the column's one character: "9".
  for (const char* item : {"0-Emit.", "1-Dest.", "2-Terc.", "9-S/Cob"}) {
    // Captions and stored values are two parallel lists, filled in the same pass so that their
    // positions match. The value is the caption's first character, so "2-Terc." stores "2";
    // rewording a caption must keep its leading digit.
    dbpagtofrete->items().add(item);
    dbpagtofrete->values().add(std::string(1, item[0]));
  }
  g.newRow();
  dbchave = &g.edit("Chave de acesso", "CHAVE", 4);
  g.edit("Protocolo", "PROTOCOLO", 2);
  g.memo("Vencimentos", "VENCTOS", 2, 30);
  g.memo("Observações", "OBS", 2, 30);
  // Sits on the sheet itself, below the group box, which ends at 2 + 360 = 362.
  button(BitBtn16, "Salvar", 700, 368, 100, "Salva alterações");
}

// Lays out four sheets: the items grid with its total, the detail of one item, the result of the
// check and the fiscal record. The detail mixes two records, the invoice line (itemdet) and its
// product (proddet), so each field's data source decides which of them an edit changes.
void TFormnota::designItems() {
  gridItens.setBounds(2, 2, 812, 360);
  gridItens.setDataSource(&dqitens);
  gridItens.setRowSelect(true);
  // The "Qtde" column takes its field name from the core constant instead of a literal, so the
  // query behind the grid must return a field of that name.
  const std::tuple<const char*, const char*, int, const char*> columns[] = {
      {"PEDIDO", "Pedido", 56, ""},         {"VD", "VD", 28, ""},
      {"PRODUTO", "Cód.Produto", 64, ""},   {"CODFABRICA", "Cod.Fabricante", 80, ""},
      {"NPROD", "Produto", 180, ""},        {core::kBilledQuantity, "Qtde", 56, ""},
      {"UNIDADE", "Unid", 36, ""},          {"UNITARIO2", "Unitário", 72, kMoney},
      {"DESCONTO", "Desconto", 64, kMoney}, {"TOTAL2", "Total", 72, kMoney},
      {"ICMS", "Icms", 40, ""},             {"EMPRESA", "Emp", 32, ""},
      {"TRIBUTO", "St.Trib.", 48, ""},      {"DATAVENDA", "Dta.Venda", 72, ""}};
  for (const auto& [name, title, width, format] : columns)
    gridItens.addColumn(name, title, width).displayFormat = format;
  labelled(ltotal, dbtotal, 700, 366, 110, "Total");
  // The total is read from a query of its own, not added up from the grid's rows, so it follows a
  // changed line only once qsomaitens is read again.
  dbtotal.setDataSource(&dqsomaitens);
  dbtotal.setDataField("VLTOT");
  dbtotal.setDisplayFormat(kMoney);
  dbtotal.setReadOnly(true);

  gpdetalhe.setBounds(2, 2, 812, 360);
  gpdetalhe.setCaption("Dados e tributos do item");
  pgitem.setBounds(4, 16, 804, 338);
  tsdados.setCaption("Dados");
  tstributos.setCaption("Tributos");
  core::FieldGrid d(tsdados, ditemdet, 6, 130, 6, 8);
  d.edit("Código", "PRODUTO");
  d.edit("Descrição", "NPROD", 3);
  // The grid binds its fields to the invoice line; this call moves the box to the product's
  // record. A corrected NCM therefore changes the product, not the line, and saving the detail has
  // to post both datasets. The EAN and the IPI code below do the same.
  d.edit("NCM", "CLASSIFICACAOFISCAL").setDataSource(&dproddet);
  d.edit("Unidade", "UNIDADE");
  d.newRow();
  d.edit("EAN (Cód.Barras)", "CODBARRA1", 2).setDataSource(&dproddet);
  dbqtde = &d.edit("Qtde", "QTDE2");
  d.edit("Valor Unitário", "UNITARIO2");
  d.edit("Valor Total", "TOTAL2");
  d.edit("CFOP", "ITEMCFOP");
  d.newRow();
  d.edit("Imposto aproximado", "ITEMIMP");

  pgtributos.setBounds(2, 2, 792, 306);
  const std::pair<forms::TabSheet*, const char*> taxes[] = {
      {&tsicms, "ICMS"}, {&tsipi, "IPI"}, {&tspis, "PIS"}, {&tscofins, "Cofins"}, {&tsimportacao, "Importação"}};
  for (const auto& [sheet, caption] : taxes) sheet->setCaption(caption);
  // Each tax sheet needs a field grid of its own, since a grid places its controls in one parent.
  // All of them edit the same line through ditemdet.
  core::FieldGrid icms(tsicms, ditemdet, 6, 128, 6, 8);
  icms.lookup("CSOSN", "ITEMCSOSN", dcsosn, "CODIGO", "NOME", 3);
  icms.edit("Origem/Tributação", "TRIBUTO");
  icms.newRow();
  icms.edit("Base ICMS", "ICMSB");
  // On a line ICMS is the rate and ICMSV the amount, whereas the header's ICMS is the amount. IPI
  // is split the same way: the rate in IPI and the amount in IPIVL here, the amount in the
  // header's IPI.
  icms.edit("Alíq. ICMS", "ICMS");
  icms.edit("Valor ICMS", "ICMSV");
  icms.edit("Base ST", "ICMSBST");
  icms.edit("Alíq. ST", "ICMSPST");
  icms.edit("Valor ST", "ICMSVST");
  core::FieldGrid ipi(tsipi, ditemdet, 6, 128, 6, 8);
  ipi.edit("Base IPI", "IPIB");
  ipi.edit("Alíq. IPI", "IPI");
  ipi.edit("Qtde IPI", "IPIUN");
  ipi.edit("IPI unidade", "IPIVLUN");
  ipi.edit("Valor IPI", "IPIVL");
  ipi.newRow();
  ipi.edit("Cód. IPI", "CODIPI").setDataSource(&dproddet);
  auto& ipireal = tsipi.add<forms::DBComboBox>("dbIPIREAL");
  ipi.place("IPI Real/Perc.", ipireal);
  ipireal.setDataSource(&dproddet);
  ipireal.setDataField("IPIREAL");
  ipireal.setStyle(forms::ComboStyle::DropDownList);
  for (const char* item : {"Real", "Percentual"}) ipireal.items().add(item);
  // Only the first letter of the choice is stored, "R" for "Real" and "P" for "Percentual", so the
  // captions must keep distinct initials that match the stored data. The fixed drop-down style
  // keeps other text from being typed.
  ipireal.setStoreFirstChar(true);
  core::FieldGrid pis(tspis, ditemdet, 6, 128, 6, 8);
  // Bound to the line's value base to begin with. The pointer is kept, as is the Cofins one,
  // because showContributionBases has to show a quantity there for a line charged by quantity.
  dbpisb = &pis.edit("Base PIS", "PISB");
  pis.edit("Valor PIS", "PISV");
  core::FieldGrid cofins(tscofins, ditemdet, 6, 128, 6, 8);
  dbcofinsb = &cofins.edit("Base Cofins", "COFINSB");
  cofins.edit("Valor Cofins", "COFINSV");
  button(BitBtn17, "Salvar", 700, 368, 100, "Salva alterações");

  lcorrigir.setCaption("Notas a corrigir");
  lcorrigir.setBounds(4, 2, 400, kCaption);
  // A plain list without a data source: its lines are put in by code, while progverifica below it
  // shows how far the check has come.
  corrigir.setBounds(4, 18, 600, 340);
  progverifica.setBounds(4, 364, 600, 18);

  gridRegistro.setBounds(2, 2, 812, 360);
  gridRegistro.setDataSource(&dnfproblema);
  // Cells are edited in place here, so the grid must not select whole rows as the other two do.
  gridRegistro.setRowSelect(false);
  for (const char* c :
       {"CODIGO", "SAIENTR", "NOTA", "SERIE", "NFOP", "CFOP", "CLIENTE", "EMISSAO", "SAIDA", "HORA", "BASE", "ICMS",
        "BASEICMSSUB", "VALORICMSSUB", "TOTALPRO", "FRETE", "SEGURO", "DESPESA", "IPI", "VALORNOTA", "TRANSPORTE",
        "CANCELADA", "QTDE", "ESPECIE", "MARCA", "NUMERO", "PESOBRUTO", "PESOLIQUIDO", "OBSCANCELADA", "PAGTOFRETE",
        "EMPRESA", "PLACA", "DESCONTO", "SELECIONA", "VENDEDOR", "CONDPAGTO", "ENDERECO", "CIDADE", "BAIRRO", "CEP",
        "ESTADO", "FONE", "CPF", "RG", "NOME", "DESCONTO2"})
    // The key names the row every action and post goes by: it is not typed over.
    gridRegistro.addColumn(c, c, 64).readOnly = std::string_view(c) == "CODIGO";
  // This button and the next repeat captions of the list page; actedInvoice decides which page's
  // row an action takes.
  button(BitBtn13, "Cancelar", 440, 368, 120);
  button(BitBtn14, "Excluir", 566, 368, 120);
  button(Btnnumero, "Numeração", 692, 368, 120, "Acerta a numeração das notas");
}

}  // namespace lumenar::invoices
