// The designed look of the documents desk: the list page with its search and
// operation pages, the receivable and lines pages, and the two pages of the
// draft invoice bound to the data module's nota.
#include <tuple>

#include "core/billed_quantity.h"
#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "core/layout/field_grid.h"
#include "platform/forms/db_combo_box.h"
#include "invoices/formdoc.h"

namespace lumenar::invoices {
namespace {

using namespace core::design;




void field(forms::DBEdit& edit, db::DataSource& source, const char* name) {
  edit.setDataSource(&source);
  edit.setDataField(name);
}

// An underlined caption that opens a window when clicked.
void link(forms::Label& label, const char* caption, int left, int top, int width) {
  label.setCaption(caption);
  label.setBounds(left, top, width, kCaption);
  label.setFont([&] {
    forms::Font f = label.font();
    f.underline = true;
    f.color = forms::clBlue;
    return f;
  }());
}

// The NF-e's freight modes (modFrete) by their current names.
constexpr const char* kFreightModes[] = {"0 - Contratação do Frete por conta do Remetente (CIF)",
                                         "1 - Contratação do Frete por conta do Destinatário (FOB)",
                                         "2 - Contratação do Frete por conta de Terceiros",
                                         "3 - Transporte Próprio por conta do Remetente",
                                         "4 - Transporte Próprio por conta do Destinatário",
                                         "9 - Sem Ocorrência de Transporte"};

void operationTypes(forms::ComboBox& box) {
  box.setStyle(forms::ComboStyle::DropDownList);
  for (const char* item : {"Normal", "Complementar", "Ajuste", "Devolução"}) box.items().add(item);
  box.setItemIndex(0);
}

// The invoice's discount, typed as a percent (DESCONTO) or as a value
// (DESCONTO2) in one place: the two edits share it, one shown at a time.
struct DiscountControls {
  forms::Label& caption;
  forms::DBEdit& percent;
  forms::DBEdit& value;
  forms::Label& unit;
  forms::BitBtn& toPercent;
  forms::BitBtn& toValue;
};

void discountToggle(const DiscountControls& c, db::DataSource& nota, int left, int top) {
  labelled(c.caption, c.percent, left, top, 100, "Desconto");
  c.value.setBounds(left, top + kCaption, 100, kEdit);
  field(c.percent, nota, "DESCONTO");
  field(c.value, nota, "DESCONTO2");
  c.unit.setBounds(left + 104, top + kCaption + 3, 14, kCaption);
  button(c.toPercent, ">", left + 120, top + kCaption - 3, 26, "Desconto em percentual");
  button(c.toValue, "<", left + 148, top + kCaption - 3, 26, "Desconto em valor");
}

}  // namespace

void TFormdoc::design() {
  setCaption("Documentos");
  setBounds(14, 190, 828, 456);
  setKeyPreview(true);
  pgdoc.setBounds(0, 0, 820, 428);
  const std::pair<forms::TabSheet*, const char*> pages[] = {{&tspedidos, "Pedidos de venda"},
                                                            {&tsdocumento, "Documento"},
                                                            {&tsitens, "Itens"},
                                                            {&tsdetalhes, "Detalhes-NF-e"},
                                                            {&tsnfe, "NF-e"}};
  for (const auto& [sheet, caption] : pages) sheet->setCaption(caption);
  designList();
  designSearch();
  designButtons();
  designDocument();
  designDetails();
  designNfe();
  designOrderTools();
  resetDraftChoices();
}

void TFormdoc::designList() {
  DBGrid1.setBounds(2, 2, 520, 396);
  DBGrid1.setDataSource(&dcontarec);
  DBGrid1.setRowSelect(true);
  const std::tuple<const char*, const char*, int> columns[] = {
      {"SELECIONAI", "Seleciona", 56}, {"PEDIDO", "Pedido", 60},   {"NOTA", "Nota", 56},
      {"NOSSONUMERO", "NossoNum", 80}, {"PARCELA", "Parcela", 48}, {"CODCLI", "CodCliente", 64},
      {"NCLI", "Cliente", 170},        {"VALOR", "Valor", 72},     {"VENCTO", "Vencto", 72},
      {"BAIXA", "Dt.Baixa", 72},       {"EMISSAO", "Emissão", 72}, {"NVENDE", "Vendedor", 110},
      {"OBS", "OBS", 160}};
  for (const auto& [name, title, width] : columns) DBGrid1.addColumn(name, title, width);
}

void TFormdoc::designSearch() {
  pgpesq.setBounds(526, 2, 288, 258);
  const std::pair<forms::TabSheet*, const char*> pages[] = {
      {&tspesq, "Pesquisa"}, {&tsreneg, "Renegociação"}, {&tsvencto, "Novo Vencto"}, {&tscob, "Cobrança"}};
  for (const auto& [sheet, caption] : pages) sheet->setCaption(caption);
  labelled(leditpesquisa, editpesquisa, 4, 2, 272, "Nome do cliente");
  editpesquisa.setMaxLength(60);
  labelled(ledpedido, edpedido, 4, 38, 96, "Pedido/NFe");
  radioPed.setCaption("Pedido");
  radioPed.setBounds(104, 54, 60, 17);
  radioPed.setChecked(true);
  RadioNFe.setCaption("NFe");
  RadioNFe.setBounds(166, 54, 50, 17);
  labelled(leditcod, editcod, 218, 38, 58, "Cód.Cli");
  gpper.setCaption("Período");
  gpper.setBounds(4, 76, 272, 58);
  defper.setCaption("Período");
  defper.setBounds(4, 14, 64, 17);
  dperi.setBounds(70, 12, 96, kEdit);
  dperf.setBounds(170, 12, 96, kEdit);
  const std::pair<forms::RadioButton*, const char*> dates[] = {
      {&opemissao, "Emissão"}, {&opvencto, "Vencimento"}, {&opbaixa, "Baixa"}};
  int left = 4;
  for (const auto& [radio, caption] : dates) {
    radio->setCaption(caption);
    radio->setBounds(left, 38, 84, 17);
    left += 88;
  }
  opemissao.setChecked(true);
  gpsit.setCaption("Situação");
  gpsit.setBounds(4, 136, 272, 34);
  const std::pair<forms::RadioButton*, const char*> situations[] = {
      {&oppend, "Pendentes"}, {&opquit, "Quitados"}, {&opgeral, "Geral"}};
  left = 4;
  for (const auto& [radio, caption] : situations) {
    radio->setCaption(caption);
    radio->setBounds(left, 14, 84, 17);
    left += 88;
  }
  opgeral.setChecked(true);
  labelled(ldbCobra, dbCobra, 4, 172, 88, "Cobrança");
  dbCobra.setStyle(forms::ComboStyle::DropDownList);
  for (const char* item : {"Empresa", "Bancaria", "Cobrador", "Doc.Fiscal", "Reg.Banco", "Geral"})
    dbCobra.items().add(item);
  dbCobra.setItemIndex(5);
  labelled(ldbBloq, dbBloq, 96, 172, 80, "Bloqueio");
  dbBloq.setStyle(forms::ComboStyle::DropDownList);
  for (const char* item : {"Restrição", "Negativo", "Inativo", "Geral", "Ativo"}) dbBloq.items().add(item);
  dbBloq.setItemIndex(3);
  labelled(llistaordem, listaordem, 180, 172, 96, "Ordem");
  listaordem.setStyle(forms::ComboStyle::DropDownList);
  for (const std::string& caption : docOrderCaptions()) listaordem.items().add(caption);
  listaordem.setItemIndex(0);
  button(btnpesqDOC, "Pesquisar", 4, 208, 90);
  btnpesqDOC.setHeight(22);
  button(btnselec, "Selec.", 98, 208, 70, "Mostra os pedidos selecionados neste terminal");
  btnselec.setHeight(22);

  labelled(lrecondoc, recondoc, 4, 4, 272, "Condição de pagamento");
  recondoc.setListSource(&qcondpag);
  recondoc.setKeyField("CODIGO");
  recondoc.setListField("NOME");
  button(BitBtn18, "Renegociação", 4, 44, 120);
  button(BitBtn7, "Novo Vcto", 4, 4, 120, "Reprograma a data de vencimento do pedido");

  opcob10.setCaption("Banco/Carteira/Fechamento");
  opcob10.setBounds(4, 4, 200, 17);
  labelled(lcobbco, cobbco, 4, 24, 272, "Banco");
  cobbco.setListSource(&dbanco);
  cobbco.setKeyField("CODIGO");
  cobbco.setListField("NOME");
  labelled(lcobcar, cobcar, 4, 60, 272, "Carteira");
  cobcar.setListSource(&dcarteira);
  cobcar.setKeyField("CODIGO");
  cobcar.setListField("NOME");
  labelled(lcobfecha, cobfecha, 4, 96, 100, "Fechamento");
}

void TFormdoc::designButtons() {
  pgopdoc.setBounds(526, 262, 288, 108);
  tsopnota.setCaption("Nota");
  tsopped.setCaption("Pedido");
  button(BitBtn1, "N.F.", 4, 4, 66, "Nota Fiscal SU/1A/2A");
  button(BitBtn10, "Selecionar", 74, 4, 90, "Seleciona um único pedido");
  button(BitBtn19, "Limpar seleção", 168, 4, 108);
  button(BitBtn29, "Núm. N.F", 4, 32, 80, "Acerto da númeração das Notas Fiscais");
  button(BitBtn11, "Arq.N.F.", 88, 32, 76);
  button(btnsat, "SAT", 168, 32, 50);
  ldescreducao.setCaption("Redução");
  ldescreducao.setBounds(4, 64, 50, kCaption);
  descreducao.setBounds(56, 60, 64, kEdit);
  descreducao.setStyle(forms::ComboStyle::DropDownList);
  for (const char* item : {"00%", "10%", "20%", "30%", "40%", "50%", "60%"}) descreducao.items().add(item);
  cheprod.setCaption("Prod.");
  cheprod.setBounds(130, 62, 56, 17);
  Cheserv.setCaption("Serv.");
  Cheserv.setBounds(190, 62, 56, 17);
  button(BitBtn5, "Cancelar", 4, 4, 66, "Cancela um pedido de venda");
  button(BitBtn6, "Cópia Ped", 74, 4, 70);
  button(BitBtn8, "Cópia Exp", 148, 4, 70);
  button(btnatvalor, "Atualizar Valores", 4, 32, 120);
  button(BitBtn4, "Boleto", 128, 32, 60);
  button(BitBtn2, "Duplicata", 192, 32, 70);
  button(BitBtn9, "Listagem", 222, 4, 62);
  button(BitBtn14, "Sair", 734, 374, 80);
}

void TFormdoc::designDocument() {
  core::Tconexao& d = session.conexao;
  eddoc.setCaption("Documento");
  eddoc.setBounds(4, 4, 560, 300);
  core::FieldGrid fields(eddoc, d.ds_contarec, 5, 104, 8, 16);
  fields.edit("Pedido", "PEDIDO");
  fields.edit("Parcela", "PARCELA");
  fields.edit("Valor", "VALOR");
  fields.edit("Vencimento", "VENCTO");
  fields.edit("Emissão", "EMISSAO");
  fields.edit("Nota", "NOTA");
  fields.edit("Nosso número", "NOSSONUMERO", 2);
  fields.edit("Desconto", "DESCONTO");
  fields.edit("Frete", "VLFRETE");
  fields.edit("Obs", "OBS", 5);
  button(BitBtn12, "Desmarcar", 4, 310, 90);
  gridItens.setBounds(2, 2, 810, 396);
  gridItens.setDataSource(&dqitens);
  const std::tuple<const char*, const char*, int> columns[] = {
      {"PRODUTO", "Produto", 64}, {"NPROD", "Descrição", 240}, {"UNIDPRO", "Un", 36}, {"QTDE", "Qtde", 64},
      {"UNITARIO", "Unitário", 72}, {"TOTAL", "Total", 80},   {"VD", "Tipo", 36},   {"NOTA", "Nota", 56},
      {"SELECIONAI", "Sel", 36}};
  for (const auto& [name, title, width] : columns) gridItens.addColumn(name, title, width);
}

void TFormdoc::designDetails() {
  core::Tconexao& d = session.conexao;
  db::DataSource& n = d.ds_nota;
  pgnfe.setBounds(0, 0, 812, 398);
  const std::pair<forms::TabSheet*, const char*> pages[] = {{&tsdados, "Dados da NFe"},
                                                            {&tsitensnf, "Itens"},
                                                            {&tstransporte, "Transporte"},
                                                            {&tstotais, "Totais"},
                                                            {&tsobs, "Observações"},
                                                            {&tscobranca, "Cobrança"}};
  for (const auto& [sheet, caption] : pages) sheet->setCaption(caption);
  labelled(ldvnnotaEmissao, dvnnotaEmissao, 4, 4, 80, "Nota");
  field(dvnnotaEmissao, n, "NOTA");
  dvnnotaEmissao.setReadOnly(true);
  labelled(lvnemp, vnemp, 90, 4, 240, "Empresa");
  vnemp.bind(&n, "EMPRESA", &qdocempresa, "CODIGO", "NOME");
  link(Label3, "Natureza de operação", 336, 4, 240);
  dnaturezaop.bind(&n, "NFOP", &qcondpag, "CODIGO", "NOME");
  dnaturezaop.setBounds(336, 4 + kCaption, 240, kEdit);
  labelled(ldbcfop, dbcfop, 582, 4, 60, "CFOP");
  field(dbcfop, n, "CFOP");
  labelled(ldbsaientr, dbsaientr, 648, 4, 40, "S/E/D");
  field(dbsaientr, n, "SAIENTR");
  labelled(ldbemissao, dbemissao, 694, 4, 100, "Emissão");
  field(dbemissao, n, "EMISSAO");
  link(Label23, "Cliente", 4, 44, 60);
  link(Label57, "Fornecedor", 70, 44, 80);
  dbnome.setBounds(4, 44 + kCaption, 330, kEdit);
  field(dbnome, n, "NOME");
  labelled(ldbcpf, dbcpf, 340, 44, 140, "CPF/CNPJ");
  field(dbcpf, n, "CPF");
  labelled(ldbrg, dbrg, 486, 44, 140, "RG/IE");
  field(dbrg, n, "RG");
  labelled(ldbsaida, dbsaida, 632, 44, 100, "Saída");
  field(dbsaida, n, "SAIDA");
  labelled(ldbendereco, dbendereco, 4, 84, 330, "Endereço");
  field(dbendereco, n, "ENDERECO");
  labelled(ldbcidade, dbcidade, 340, 84, 200, "Cidade");
  field(dbcidade, n, "CIDADE");
  labelled(ldbestado, dbestado, 546, 84, 40, "UF");
  field(dbestado, n, "ESTADO");
  labelled(ldbcondpg, dbcondpg, 4, 124, 330, "Condição de pagamento");
  dbcondpg.bind(&n, "CONDPAGTO", &qcondpag, "CODIGO", "NOME");
  calcicms.setCaption("Valor ICMS");
  calcicms.setBounds(340, 140, 100, 17);
  button(BitBtn16, "Calcular", 4, 330, 90);
  button(btnnfe, "Emitir", 98, 330, 90,
         "Campo Tipo de Formulário no cadastro da empresa  DEFINE a impressão de NF-e (13) ou Formulário contínuo (2)");
  button(BitBtn21, "Sair", 192, 330, 90, "Abortar a emissão da NFe/Cupom");

  labelled(lcomitens, comitens, 4, 4, 140, "Itens");
  comitens.setStyle(forms::ComboStyle::DropDownList);
  for (const char* item : {"0-Geral", "1-Entregas", "2-Entrega def.", "3-S/Devolução", "4-Retirados", "5-Encomendas"})
    comitens.items().add(item);
  comitens.setItemIndex(0);
  gridItensNf.setBounds(2, 42, 804, 296);
  gridItensNf.setHint("Duplo click desmarca item");
  button(BitBtn24, "Editar item da nota", 4, 342, 150);
  button(BitBtn26, "Atualiza preços com os originais do pedido", 160, 342, 290);
  edpreco.place(150, 60);
  gridItensNf.setDataSource(&ditensnf);
  const std::tuple<const char*, const char*, int> columns[] = {
      {"PRODUTO", "Produto", 64}, {"NPROD", "Descrição", 240}, {"NMARCA", "Marca", 90}, {"UNIDPRO", "Un", 36},
      {core::kBilledQuantity, "Qtde", 64}, {"UNITARIO2", "Unitário", 72}, {"TOTAL2", "Total", 80},
      {"ITEMCFOP", "CFOP", 48},
      {"PEDIDO", "Pedido", 60}};
  for (const auto& [name, title, width] : columns) gridItensNf.addColumn(name, title, width);

  link(Label38, "Transportadora", 4, 4, 300);
  vntransp.bind(&n, "TRANSPORTE", &qtransp, "CODIGO", "NOME");
  vntransp.setBounds(4, 4 + kCaption, 300, kEdit);
  labelled(ldbpagtofrete, dbpagtofrete, 310, 4, 330, "Frete por conta");
  dbpagtofrete.setDataSource(&n);
  dbpagtofrete.setDataField("PAGTOFRETE");
  // PAGTOFRETE holds the code alone, the NF-e's modFrete.
  dbpagtofrete.setStyle(forms::ComboStyle::DropDownList);
  dbpagtofrete.setStoreFirstChar(true);
  for (const char* item : kFreightModes) dbpagtofrete.items().add(item);
  labelled(ldbplaca, dbplaca, 646, 4, 90, "Placa");
  field(dbplaca, n, "PLACA");
  gpvolumes.setCaption("Volumes");
  gpvolumes.setBounds(4, 46, 600, 60);
  core::FieldGrid volumes(gpvolumes, n, 6, 96, 8, 14);
  const std::pair<const char*, const char*> volumeFields[] = {{"Quantidade", "QTDE"},     {"Espécie", "ESPECIE"},
                                                              {"Marca", "MARCA"},         {"Número", "NUMERO"},
                                                              {"Peso bruto", "PESOBRUTO"}, {"Peso líquido", "PESOLIQUIDO"}};
  for (const auto& [caption, column] : volumeFields) volumes.edit(caption, column);
  gpexporta.setCaption("Exportação");
  gpexporta.setBounds(4, 112, 600, 60);
  core::FieldGrid exporta(gpexporta, n, 4, 144, 8, 14);
  exporta.edit("UF de saída do país", "UFSAIDAPAIS").setMaxLength(2);
  exporta.edit("Local de embarque", "LOCEXPORTA", 3).setMaxLength(60);

  gptotais.setCaption("Totais");
  gptotais.setBounds(4, 4, 800, 140);
  const char* totals[][2] = {{"BASE", "Base ICMS"},        {"ICMS", "Valor ICMS"},   {"BASEICMSSUB", "Base ICMS ST"},
                             {"VALORICMSSUB", "ICMS ST"},  {"TOTALPRO", "Produtos"}, {"FRETE", "Frete"},
                             {"SEGURO", "Seguro"},         {"DESPESA", "O.desp."},   {"IPI", "IPI"},
                             {"II", "II"},                 {"DESCONTO", "Desconto"}, {"VALORNOTA", "Total da nota"}};
  core::FieldGrid totalFields(gptotais, n, 6, 130, 8, 16);
  for (const auto& [name, caption] : totals) totalFields.edit(caption, name);
  somapis.setCaption("Pis");
  somapis.setBounds(8, 150, 60, 17);
  somacofins.setCaption("Cofins");
  somacofins.setBounds(72, 150, 70, 17);
  labelled(ltopera, topera, 150, 146, 120, "Tipo de operação");
  operationTypes(topera);
  ODesp.setCaption("O.desp.");
  ODesp.setBounds(280, 164, 70, 17);
  defVLICMS.setCaption("Valor Definido ICMS");
  defVLICMS.setBounds(356, 164, 140, 17);
  defVLICMSST.setCaption("Valor Definido ICMS-ST");
  defVLICMSST.setBounds(500, 164, 160, 17);
  discountToggle({ldescnf, vdescnf1, vdescnf2, nd12, BitBtn13, BitBtn17}, n, 4, 190);
  dbobs.setBounds(4, 4, 800, 200);
  dbobs.setDataSource(&n);
  dbobs.setDataField("OBS");
  dbobs.setMaxLength(500);
  button(BitBtn27, "Vencimentos", 4, 4, 110);
  edparcela.place(4, 36);
}

void TFormdoc::designNfe() {
  db::DataSource& n = session.conexao.ds_nota;
  labelled(lnfenota, dbnfenota, 4, 4, 80, "Nota");
  field(dbnfenota, n, "NOTA");
  dbnfenota.setReadOnly(true);
  labelled(lnfeemp, DBLookupComboBox9, 90, 4, 250, "Empresa");
  DBLookupComboBox9.bind(&n, "EMPRESA", &qdocempresa, "CODIGO", "NOME");
  labelled(lnfenat, DBLookupComboBox10, 346, 4, 250, "Natureza de operação");
  DBLookupComboBox10.bind(&n, "NFOP", &qcondpag, "CODIGO", "NOME");
  labelled(lnfecfop, dbnfecfop, 602, 4, 60, "CFOP");
  field(dbnfecfop, n, "CFOP");
  link(lnfecli, "Cliente", 4, 44, 60);
  link(lnfeforn, "Fornecedor", 70, 44, 80);
  dbnfenome.setBounds(4, 44 + kCaption, 336, kEdit);
  field(dbnfenome, n, "NOME");
  link(lnfetransp, "Transportadora", 346, 44, 250);
  DBLookupComboBox11.bind(&n, "TRANSPORTE", &qtransp, "CODIGO", "NOME");
  DBLookupComboBox11.setBounds(346, 44 + kCaption, 250, kEdit);
  labelled(lnfecond, DBLookupComboBox12, 602, 44, 200, "Condição");
  DBLookupComboBox12.bind(&n, "CONDPAGTO", &qcondpag, "CODIGO", "NOME");
  gridnfe.setBounds(4, 84, 804, 230);
  gridnfe.setHint("Duplo click desmarca item");
  gridnfe.setDataSource(&ditensnf);
  const std::tuple<const char*, const char*, int> columns[] = {
      {"PRODUTO", "Produto", 64}, {"NPROD", "Descrição", 280}, {"UNIDPRO", "Un", 36}, {core::kBilledQuantity, "Qtde", 64},
      {"UNITARIO2", "Unitário", 72}, {"TOTAL2", "Total", 80}, {"ITEMCFOP", "CFOP", 48}, {"PEDIDO", "Pedido", 60}};
  for (const auto& [name, title, width] : columns) gridnfe.addColumn(name, title, width);
  labelled(ltopera1, topera1, 4, 318, 120, "Tipo de operação");
  operationTypes(topera1);
  discountToggle({ldescnfe, vdescnfe1, vdescnfe2, nd12nfe, BitBtn39, BitBtn40}, n, 130, 318);
  labelled(lnfetotal, dbnfetotal, 4, 358, 100, "Total da nota");
  field(dbnfetotal, n, "VALORNOTA");
  dbnfetotal.setReadOnly(true);
  button(BitBtn30, "Calcular", 520, 368, 90);
  button(BitBtn37, "Editar item", 112, 368, 100);
  button(BitBtn36, "Preços do pedido", 216, 368, 130, "Atualiza preços com os originais do pedido");
  button(BitBtn38, "Vencimentos", 350, 368, 100);
  button(BitBtn34, "Emitir NF-e", 614, 368, 100,
         "Campo Tipo de Formulário no cadastro da empresa  DEFINE a impressão de NF-e (13) ou Formulário contínuo (2)");
  GroupBox1.place(140, 120);
  GroupBox2.place(120, 100);
  button(btnsairNFe, "Sair", 718, 368, 90, "Abortar a emissão da NFe/Cupom");
}

}  // namespace lumenar::invoices
