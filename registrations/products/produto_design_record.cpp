// The designed look of the registration pages "Descrição", "Valores" and
// "Fiscais" (with its six sub-pages): every column of the product on the data
// module's dataset, each page in a panel its "Editar" button opens.
#include "core/data/conexao.h"
#include "core/layout/field_grid.h"
#include "core/layout/flag_columns.h"
#include "registrations/products/formproduto.h"

namespace lumenar::registrations {
namespace {

using core::FieldGrid;

// Builds the registration pages and binds their fields to the session's product data source, so a
// column shown on two pages, such as NOMERES or VALIDADE, is one value. A FieldGrid deals out
// cells in the order of the calls: edit, check and lookup create a bound control, while place only
// positions an existing one, which then needs its own binding. The values page also fills the
// lists costControls_, priceControls_ and controlledControls_ as it goes, so these are complete
// only after it has run, and a second run would add to them again. Each panel ends where its edit
// and save buttons begin.
constexpr int kPanelHeight = 336;

// The top of 336 repeats kPanelHeight and puts the buttons just below the panel, so the two
// numbers have to change together. The pair ends at x = 194, and the values page goes on with
// further buttons from 200.
void pageButtons(forms::Button& edit, forms::Button& save) {
  edit.setCaption("Editar");
  edit.setBounds(8, 336, 90, 24);
  save.setCaption("Salvar");
  save.setHint("Grava as alterações do produto");
  save.setBounds(104, 336, 90, 24);
}

// Needed for the boxes given to place, which receives no column name. Without it such a box would
// be on the page but not connected to the product.
void bind(forms::DBEdit& edit, db::DataSource& source, const char* column) {
  edit.setDataSource(&source);
  edit.setDataField(column);
}

// A field and its caption, for the rights that hide or lock them together.
void remember(std::vector<forms::Control*>& list, forms::Control& control, FieldGrid& grid) {
  // Call this straight after the field is placed. lastCaption gives the grid's latest caption, so
  // another field in between would pair the control with the wrong label.
  list.push_back(&control);
  // A field without a caption gives null, and then only the control is listed.
  if (forms::Label* caption = grid.lastCaption()) list.push_back(caption);
}

}  // namespace

// Controls that the form keeps as members or pointers go through place and bind; the rest are
// created by the grid and reachable only by name or through their page.
void TFormproduto::designDescriptionPage() {
  tsdescricao.setCaption("Descrição");
  Panel1.setBounds(0, 0, 817, kPanelHeight);
  pageButtons(btnedpro1, BitBtn22);
  db::DataSource& s = session.conexao.ds_produto;
  FieldGrid g(Panel1, s, 5, 162);
  g.place("Código", dbcodigo);
  bind(dbcodigo, s, "CODIGO");
  g.edit("Descrição", "NOME", 3);
  g.edit("Dt Cadastro", "DTCADASTRO");
  g.edit("Descrição resumida (opcional)", "NOMERES", 2);
  // Named "cb" + the column: the list page's filters hold the "db" names.
  const std::tuple<const char*, const char*, db::DataSource*, const char*, int> lookups[] = {
      {"Marca", "MARCA", &dnmarca, "CODIGO", 1},
      {"Grupo", "GRUPO", &dqngrupo, "CODIGO", 1},
      {"Subgrupo", "SUBGRUPO", &dsubpro, "CODIGO", 1},
      {"Controle", "CONTROLE", &dncontrole, "CODIGO", 1},
      {"Fornecedor", "FORNECEDOR", &dfornece, "CODIGO", 2},
      {"Empresa", "EMPRESA", &dnempresas, "CODIGO", 1},
      {"Unidade", "UNIDADE", &dunid, "NOME", 1}};
  // The span is the number of cells, so the supplier takes two of the five. The control's name
  // comes from the column, as in cbMARCA for MARCA.
  for (const auto& [caption, column, list, key, span] : lookups) {
    auto& box = Panel1.add<forms::DBLookupComboBox>(std::string("cb") + column);
    g.place(caption, box, span);
    // The unit has NOME as its key as well as its shown field, so the product stores the unit's
    // text, while the other columns store a CODIGO.
    box.bind(&s, column, list, key, "NOME");
  }
  // The stock is shown but cannot be typed over on this page.
  g.edit("Estoque", "ESTOQUE").setReadOnly(true);
  // dbcodbar1 and DBEdit83 are pointers set only at this point, so code that uses them must run
  // after this method.
  dbcodbar1 = &Panel1.add<forms::DBEdit>("dbcodbar1");
  g.place("Código de Barras 1", *dbcodbar1);
  bind(*dbcodbar1, s, "CODBARRA1");
  // The second barcode is kept in CODBARRA4. CODBARRA2 and CODBARRA3 hold the supplier's code and
  // reference, so the number in a column's name does not match the number in the caption.
  DBEdit83 = &Panel1.add<forms::DBEdit>("DBEdit83");
  g.place("Código de Barras 2", *DBEdit83);
  bind(*DBEdit83, s, "CODBARRA4");
  g.place("Código Fornecedor", DBEdit66);
  bind(DBEdit66, s, "CODBARRA2");
  g.edit("Referência Fornecedor", "CODBARRA3");
  g.edit("Código original", "CODFABRICA");
  g.edit("Setor", "SETOR");
  g.edit("Setor2", "SETOR2");
  g.edit("Pontos por venda", "PTCP");
  g.edit("Qtde Mínima", "QTMINIMA");
  g.edit("Qtde Urgência", "QTMINIMA2");
  g.edit("Qtde Máxima", "QTMAXIMA");
}

// Seven cells of 115 make 805 of the panel's 817 pixels. Fields that are to be hidden or locked as
// a group are passed to remember, or pushed to priceControls_, at the moment they are placed.
void TFormproduto::designValuesPage() {
  tsvalores.setCaption("Valores");
  Panel2.setBounds(0, 0, 817, kPanelHeight);
  pageButtons(btnedpro2, btsalvar2);
  btajuste.setCaption("Ajuste manual");
  btajuste.setHint("Ajusta os preços do produto a partir de um novo preço de tabela");
  btajuste.setBounds(200, 336, 110, 24);
  BitBtn26.setCaption("Cancelar");
  BitBtn26.setHint("Desfaz as alterações não salvas do produto");
  BitBtn26.setBounds(316, 336, 90, 24);
  db::DataSource& s = session.conexao.ds_produto;
  // Seven columns, the longer captions over two cells.
  FieldGrid g(Panel2, s, 7, 115);
  // The edit is created before the body of remember runs, so the caption found there is the one of
  // this field.
  remember(costControls_, g.edit("Preço de Tabela", "PRECOTABELA"), g);
  g.edit("US$ / EU / Indices", "DESC5", 2);
  // DESC5 is left out because it is the currency or index field placed just before. From there on
  // captions and columns differ by one: "Desconto/Acresc.5" edits DESC6 and "Desconto/Acresc.6"
  // edits DESC7.
  const char* discounts[] = {"DESC1", "DESC2", "DESC3", "DESC4", "DESC6", "DESC7"};
  for (int i = 0; i < 6; ++i) g.edit("Desconto/Acresc." + std::to_string(i + 1), discounts[i]);
  g.edit("IPI", "IPI");
  g.check("NF", "CALCIPI");
  forms::DBCheckBox& real = g.check("R$", "IPIREAL");
  // IPIREAL stores a letter for the kind of value, R for an amount and P for a percentage, so both
  // states of the box need their own text.
  real.setValueChecked("R");
  real.setValueUnchecked("P");
  real.setHint("Define se o IPI é em Real ou %");
  g.check("ICMS", "ICMSIPI");
  g.edit("ICMS Retido", "ICMRET");
  g.edit("Frete", "FRETE");
  g.edit("Encargos Financ.%", "FINANCEIROPE", 2);
  g.edit("Encargos Financ. R$", "FINANCEIRORS", 2);
  g.place("Custo", dbcusto);
  bind(dbcusto, s, "CUSTO");
  dbcusto.setHint("Clique para calcular o custo e os preços");
  remember(costControls_, dbcusto, g);
  g.edit("I.V.A.", "IVASB");
  g.check("Calc. Red.", "CTR8");
  g.edit("Encargos de comissão", "ENCCOMISSAO", 2);
  remember(controlledControls_, g.edit("Margem mínima", "MARGEMMINI"), g);
  remember(controlledControls_, g.edit("Validade Tabela  6", "VALIDADE", 2), g);
  g.edit("Atualização 2", "ATUALIZA2");
  // Six numbered fields and the single one after them make seven cells, a full row. Margin, price
  // and commission of the same number therefore stand under one another; a field added or removed
  // between the loops breaks these columns.
  for (int i = 1; i <= 6; ++i) {
    forms::DBEdit& margin = Panel2.add<forms::DBEdit>("dbm0" + std::to_string(i));
    g.place("Margem " + std::to_string(i), margin);
    bind(margin, s, ("MARGEM" + std::to_string(i)).c_str());
    // The margin goes into costControls_ together with its caption, but into priceControls_ alone,
    // so code working on the second list does not touch the label.
    remember(costControls_, margin, g);
    priceControls_.push_back(&margin);
    // The array counts from 0 and the captions from 1: margin 1 is dbm0x[0] and margin 6 is
    // dbm0x[5]. The prices below use DBEdit4x in the same way.
    dbm0x[i - 1] = &margin;
  }
  g.edit("Atualização 1", "ATUALIZA1");
  for (int i = 1; i <= 6; ++i) {
    // The names run from DBEdit41 to DBEdit46 for the columns VALOR1 to VALOR6.
    forms::DBEdit& price = Panel2.add<forms::DBEdit>("DBEdit4" + std::to_string(i));
    g.place("R$ Tabela " + std::to_string(i), price);
    bind(price, s, ("VALOR" + std::to_string(i)).c_str());
    priceControls_.push_back(&price);
    DBEdit4x[i - 1] = &price;
  }
  g.edit("Data Compra", "DTCOMRA");
  for (int i = 1; i <= 6; ++i)
    remember(controlledControls_, g.edit("Comissão " + std::to_string(i), "COMISSAO" + std::to_string(i)), g);
  remember(costControls_, g.edit("Valor compra", "VLCOMPRA"), g);
  // The column PRECOMEDIO is edited here as the approximate tax percentage, not as a price.
  g.edit("%Impostos Aproximado", "PRECOMEDIO", 2);
  // The last sale and the quantities sold and bought are for reading only, unlike the purchase
  // date and value above.
  g.edit("Data venda", "DTVENDA").setReadOnly(true);
  g.edit("Valor venda", "VLVENDA").setReadOnly(true);
  g.edit("Qt.Venda", "QTVENDIDO").setReadOnly(true);
  g.edit("Qt.Compra", "QTCOMPRADO").setReadOnly(true);
}

// Each sub-page has a FieldGrid of its own, so its cells start again from the top and a change on
// one page does not move fields on another.
void TFormproduto::designFiscalPages() {
  tsfiscais.setCaption("Fiscais");
  Panel3.setBounds(0, 0, 817, kPanelHeight);
  pageButtons(btnedpro3, btsalvar3);
  pgfiscal.setBounds(4, 4, 808, 328);
  const std::pair<forms::TabSheet*, const char*> pages[] = {{&tstributo, "Tributo"},
                                                            {&tsicms, "ICMS"},
                                                            {&tspiscofins, "Pis/Cofins"},
                                                            {&tsipi, "IPI"},
                                                            {&tsclassificacoes, "Classificações"},
                                                            {&tsfrete, "Frete"}};
  for (const auto& [page, caption] : pages) page->setCaption(caption);
  db::DataSource& s = session.conexao.ds_produto;

  FieldGrid tributo(tstributo, s, 4, 198);
  tributo.place("Situação Tributária - Origem", dbsto, 2);
  dbsto.bind(&s, "CODSTO", &dqsto, "CODIGO", "NOME");
  tributo.place("Situação Tributária - Tributação", dbstt, 2);
  dbstt.bind(&s, "CODSTT", &dqstt, "CODIGO", "NOME");
  tributo.edit("Sit.Trib.", "TRIBUTO").setMaxLength(3);
  tributo.lookup("Cód. Situação da Operação Simples Nac. (CSOSN)", "CODGENERO", qcsosn, "CODIGO", "NOME", 3);
  // Edits the same column as the short description on the description page, so a text changed here
  // is changed there too. The limit of 30 characters belongs to this box alone.
  auto& couponName = tstributo.add<forms::DBEdit>("dbnomerescupom");
  tributo.place("Descrição resumida para cupom fiscal", couponName, 2);
  bind(couponName, s, "NOMERES");
  couponName.setMaxLength(30);

  FieldGrid icms(tsicms, s, 4, 198);
  icms.edit("ECF", "ICMSCUPOM").setHint("9=F1 / 8=I1 / 7=N1");
  icms.edit("ICMS Saída", "ICMSNF");
  icms.edit("ICMS Entrada", "ICMSNFE");
  icms.edit("ICMS Fora-UF", "ICMSNFF");
  icms.edit("SAT", "ICMSSAT");
  icms.edit("Redução Base ICMS", "VALORBASERN");
  icms.edit("ISS", "ISS");
  // The seven fields above leave one cell free in their second row. The new row lets the two
  // lookups, two cells each, start at the left and fill all four.
  icms.newRow();
  icms.lookup("Base de cálculo do ICMS", "CODICMS", dqbci, "CODIGO", "NOME", 2);
  icms.lookup("Base de cálculo do ICMS Sub.Trib.", "CODICMSST", dqbst, "CODIGO", "NOME", 2);

  FieldGrid pis(tspiscofins, s, 4, 198);
  pis.lookup("Situação Tributária do PIS", "CODSTPIS", dqstpis, "CODIGO", "NOME", 2);
  pis.lookup("Situação Tributária do Cofins", "CODSTCOFINS", dqstcofins, "CODIGO", "NOME", 2);
  pis.edit("PIS", "VLPIS");
  pis.edit("Cofins", "VLCOFINS");

  FieldGrid ipi(tsipi, s, 4, 198);
  ipi.edit("Classe IPI", "CLAIPI");
  ipi.edit("EX TIPI", "CODEXTIPI");
  ipi.edit("Enquadramento de IPI", "CODIPI").setMaxLength(2);
  // The code list of the framing codes stays out of sight; the box above takes the code.
  auto& framingCaption = tsipi.add<forms::Label>("lqip");
  framingCaption.setCaption("Código de enquadramento do IPI");
  framingCaption.setVisible(false);
  auto& framing = tsipi.add<forms::DBLookupComboBox>("dbqip");
  // Bound to CODIPI like the box above, so both stand for the same stored code.
  framing.bind(&s, "CODIPI", &denquadraipi, "CODIGO", "NOME");
  framing.setVisible(false);

  // The cells start at y = 16 to leave the strip from 2 to 15 for the bold heading added further
  // down.
  FieldGrid classes(tsclassificacoes, s, 6, 132, 8, 16);
  classes.edit("Clas.Fiscal - NCM", "CLASSIFICACAOFISCAL");
  // The column NCM holds the ANP code; the NCM classification is in CLASSIFICACAOFISCAL.
  classes.edit("ANP", "NCM");
  classes.edit("CEST", "CEST");
  classes.edit("Vl.Unitário", "DECIMAISV1").setMaxLength(2);
  // Taken before the next edit replaces it as the latest caption. Its left edge later aligns the
  // heading over the two fields for decimal places.
  forms::Label* decimals = classes.lastCaption();
  classes.edit("Qtde venda", "DECIMAIS").setMaxLength(2);
  auto& validity = tsclassificacoes.add<forms::DBEdit>("dbvalidadefiscal");
  classes.place("Validade", validity);
  // The same column as the validity of table 6 on the values page.
  bind(validity, s, "VALIDADE");
  classes.edit("US$", "VALORUSS");
  classes.edit("ONU/Classif. de risco", "ONU");
  classes.lookup("Tipo/grupo do produto", "CODTIPO", dqtipo, "CODIGO", "NOME", 2);
  classes.lookup("Genero/Grupo do produto", "CODCLASSE", dqclasse, "CODIGO", "NOME", 2);
  classes.edit("CFOP Est.", "CFOP");
  classes.edit("CFOP Fora Estado", "CFOPF");
  auto& fractions = tsclassificacoes.add<forms::Label>("lfracionada");
  fractions.setCaption("Casas Decimais Fracionada");
  fractions.setBounds(decimals->left(), 2, 260, 13);
  fractions.setFontBold(true);

  auto& group = tsclassificacoes.add<forms::GroupBox>("gbcontroles");
  group.setCaption("Controles");
  // Read after the last field of the grid. The group takes what is left down to y = 286, so
  // another row of fields above makes it lower in height.
  const int top = classes.bottom();
  group.setBounds(4, top, 796, 286 - top);
  // The limit of 16 + 5 * 14 = 86 allows five rows of 14. The ten checks thus take two columns of
  // 196 and end at 400, well before the list of CTR5 at 596.
  core::FlagColumns flags(group, s, 196, 16 + 5 * 14, 8, 16);
  // CTR5 and CTR8 are not in this table: CTR5 has three states and gets the list below, and CTR8
  // is the check "Calc. Red." on the values page.
  const std::pair<const char*, const char*> checks[] = {
      {"CTR1", "Relacionar nas listagens"},    {"CTR2", "Relacionar nas consultas"},
      {"CTR3", "Avisar estoque negativo"},     {"CTR4", "Avisar estoque mínimo"},
      {"CTR6", "Digitar medidas por M2/M3"},   {"CTR7", "Item de prestação de serviços"},
      {"CTR9", "Calcular preço por Mt/Kg"},    {"CTR10", "Produto similar"},
      {"CTR11", "Leitura Código/Valor Total"}, {"CTR12", "Leitura Código/Peso"}};
  for (const auto& [column, caption] : checks) flags.check(column, caption);
  auto& block = group.add<forms::DBComboBox>("cbCTR5");
  block.setStyle(forms::ComboStyle::DropDownList);
  // Only the first letter of the chosen entry is stored, so S, N and L at the start of the texts
  // are data. The product list compares CTR5 with S and N to colour its rows; rewording an entry
  // must keep its letter.
  block.setStoreFirstChar(true);
  block.items().assign({"S-Bloquear Vda e Orç.", "N-Bloquear só Vendas", "L-Não Bloquear"});
  block.setHint("Bloqueio de venda sem estoque");
  block.setBounds(596, 16, 190, 20);
  block.setDataSource(&s);
  block.setDataField("CTR5");

  FieldGrid frete(tsfrete, s, 4, 198, 8, 16);
  // Each heading covers two cells: the first at 8 stands over purchase and sale, the second at 8 +
  // 2 * 198 = 404 over net and gross weight. The fields have to be placed in that order to stay
  // under their heading.
  const std::tuple<const char*, const char*, int> heads[] = {{"lqtdeembalagem", "Qtde p/ Embalagem (Un)", 8},
                                                             {"lpesoitem", "Peso por item (Kg)", 8 + 2 * 198}};
  for (const auto& [name, caption, left] : heads) {
    auto& head = tsfrete.add<forms::Label>(name);
    head.setCaption(caption);
    head.setBounds(left, 2, 300, 13);
    head.setFontBold(true);
  }
  frete.edit("Compra", "QTEMBALA");
  frete.edit("Venda", "QTEMBALAVDA");
  frete.edit("Líquido", "PESO");
  frete.edit("Bruto", "PESOB");
  frete.lookup("Tipo da Embalagem", "TPEMBALA", dqemb, "CODIGO", "NOME", 2);
}

}  // namespace lumenar::registrations
