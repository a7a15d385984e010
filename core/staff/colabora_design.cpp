// The designed look of the staff window: places, captions and bindings.
#include "core/data/conexao.h"
#include "core/layout/long_caption.h"
#include "core/staff/colabora.h"
#include "core/staff/permission_flags.h"
#include "platform/forms/db_combo_box.h"

namespace lumenar::core {
namespace {

// Builds the staff window's pages in code: it places the controls, sets their captions and ties
// them to dataset fields. The collaborator pages share session.conexao.ds_colabora, so the record
// fields, the commission bands and the permission flags edit one current row. The occurrences page
// uses two sources, dsocorre for the list and ds_ocorrencia for the editor. Most controls are
// members that are merely positioned here, while the band edits and the permission controls are
// created at run time. The permission controls are named from their column, and flagControl relies
// on those names to find them again, so designPermissionPages has to run first.
constexpr int kButtonWidth = 76;
constexpr int kButtonHeight = 28;
constexpr int kEditHeight = 21;

// The caption takes 14 pixels and the control sits right under it, so a pair is 35 pixels high.
// The record page starts a row every 38 pixels, which leaves a gap of 3.
void labelled(forms::Label& label, forms::Control& control, int left, int top, int width, const char* caption) {
  label.setCaption(caption);
  label.setBounds(left, top, width, 14);
  control.setBounds(left, top + 14, width, kEditHeight);
}

void bind(forms::DBEdit& edit, db::DataSource& source, const char* field) {
  edit.setDataSource(&source);
  edit.setDataField(field);
}

// The items and values lists run in parallel: the value at a position is what the field stores
// when the caption at that position is chosen. Both need the same length and order, as in
// "Bruto","Líquido" with "B","L".
void radio(forms::DBRadioGroup& group, db::DataSource& source, const char* field, const char* caption,
           std::vector<std::string> items, std::vector<std::string> values, int left, int top) {
  group.setCaption(caption);
  group.setBounds(left, top, 118, 58);
  group.items().assign(std::move(items));
  group.values().assign(std::move(values));
  group.setDataSource(&source);
  group.setDataField(field);
}

}  // namespace

void TFormcolabora::designCollaboratorsPage() {
  tscolaboradores.setCaption("Colaboradores");
  gridcolabora.setBounds(4, 4, 500, 250);
  gridcolabora.setDataSource(&session.conexao.ds_colabora);
  gridcolabora.setRowSelect(true);
  gridcolabora.addColumn("COD", "Codigo", 50);
  gridcolabora.addColumn("NOME", "Nome", 220);
  gridcolabora.addColumn("ENDERECO", "Endereço", 210);

  gppesquisa.setCaption("Pesquisa");
  gppesquisa.setBounds(510, 0, 270, 54);
  editpesquisa.setBounds(8, 20, 170, kEditHeight);
  btconsultar.setCaption("Consultar");
  btconsultar.setBounds(184, 18, kButtonWidth, 25);

  gpfiltro.setCaption("Filtro SQL");
  gpfiltro.setBounds(510, 58, 270, 172);
  lordem.setCaption("Ordem");
  lordem.setBounds(8, 22, 50, 14);
  listaordem.setStyle(forms::ComboStyle::DropDownList);
  listaordem.items().assign({"Nome", "Endereco", "CPF", "Cod"});
  // The index is set after the items are assigned, since it refers to a position in that list.
  listaordem.setItemIndex(0);
  listaordem.setBounds(60, 18, 120, kEditHeight);
  lcidade.setCaption("Cidade");
  lcidade.setBounds(8, 50, 50, 14);
  listacidade.setBounds(60, 46, 200, kEditHeight);
  lperiodo.setCaption("Período");
  lperiodo.setBounds(8, 78, 50, 14);
  vdtini.setBounds(60, 74, 90, kEditHeight);
  la.setCaption("a");
  la.setBounds(154, 78, 10, 14);
  vdtfin.setBounds(168, 74, 90, kEditHeight);
  // The order matters: btcomissaoClick reads index 0 as sale date and anything else as receipt
  // date. The window starts on "Recebimento".
  opperiodo.items().assign({"Venda", "Recebimento"});
  opperiodo.setColumns(2);
  opperiodo.setItemIndex(1);
  opperiodo.setBounds(8, 104, 252, 40);

  struct Action {
    forms::Button& button;
    const char* caption;
  };
  // The array order is the order on screen. Each button advances left by 80, so the ninth starts
  // at 644 and ends at 720; a tenth would still end at 800.
  const Action actions[] = {
      {btnovo, "Novo"},         {bteditar, "Editar"},      {btexcluir, "Excluir"},   {btconsultareg, "Consultar"},
      {btlistagem, "Listagem"}, {btcinterna, "C.Interna"}, {btcomissao, "Comissão"}, {btatcomis, "At.Comis."},
      {btsair, "Sair"}};
  int left = 4;
  for (const Action& a : actions) {
    a.button.setCaption(a.caption);
    a.button.setBounds(left, 262, kButtonWidth, kButtonHeight);
    left += kButtonWidth + 4;
  }

  lsenha.setCaption("Senha");
  lsenha.setBounds(510, 238, 40, 14);
  edsenha.setBounds(552, 234, 80, kEditHeight);
  edsenha.setMaxLength(6);
  edsenha.setPasswordChar(U'*');
  edsenha.setHint("Após digitar a senha clique novamente no botão Comissão");
  // Both start hidden because btcomissaoClick takes an invisible field as the first click and
  // reveals the pair itself.
  lsenha.setVisible(false);
  edsenha.setVisible(false);
}

void TFormcolabora::designRecordPage() {
  tsregistro.setCaption("Editar Registro");
  labelled(lcod, dbcod, 8, 4, 70, "Código");
  // The code is the key that receivables and occurrences store for their collaborator, so changing
  // it by hand would detach those rows.
  dbcod.setReadOnly(true);
  labelled(lnome, dbnome, 84, 4, 300, "Nome");
  labelled(ldata, dbdata, 390, 4, 90, "Início");
  labelled(lendereco, dbendereco, 8, 42, 300, "Endereço");
  labelled(lbairro, dbbairro, 314, 42, 166, "Bairro");
  labelled(lcidadecad, dbcidade, 8, 80, 200, "Cidade");
  labelled(lcep, dbcep, 214, 80, 90, "CEP");
  labelled(lestado, dbestado, 310, 80, 40, "Estado");
  labelled(ltelefone, dbtelefone, 356, 80, 124, "Telefone");
  labelled(lcpf, dbcpf, 8, 118, 150, "CPF/CNPJ");
  labelled(lrg, dbrg, 164, 118, 150, "RG/Inscrição Estadual");
  labelled(lcontato, dbcontato, 320, 118, 160, "Email");
  labelled(lcomissao, dbcomissao, 8, 156, 70, "Comissão%");
  // bindRecord gives this edit no field, so typing here does not change the record by itself; the
  // text has to be read and stored by code.
  labelled(lsenhacad, edsenhacad, 84, 156, 70, "Senha");
  edsenhacad.setMaxLength(6);
  edsenhacad.setPasswordChar(U'*');
  labelled(lcodbarra, dbcodbarra, 160, 156, 150, "Código de Barras");
  labelled(lipterminal, dbipterminal, 316, 156, 164, "IP do terminal em uso");
  labelled(lfuncao, dbtipo, 8, 194, 150, "Função");
  labelled(lgerente, dbgerente, 164, 194, 150, "Gerente/Supervisor");
  // The company on a row of its own, wide enough for a company's name.
  labelled(lempresa, dbempresa, 8, 232, 306, "Empresa");
  dbobs2.setBounds(8, 272, 472, 74);

  Tconexao& dm = session.conexao;
  // The groups form a two by two block. With a width of 118 the second column ends at 728, which
  // is also the right edge of the commission box below.
  radio(dbbrli, dm.ds_colabora, "BRLI", "Valor", {"Bruto", "Líquido"}, {"B", "L"}, 488, 0);
  radio(dbfiva, dm.ds_colabora, "FIVA", "Percentual", {"Fixo", "Variável"}, {"F", "V"}, 610, 0);
  radio(dbqg, dm.ds_colabora, "QG", "Títulos", {"Quitados", "Geral"}, {"Q", "G"}, 488, 60);
  radio(dbprope, dm.ds_colabora, "PROPE", "Cálculo", {"Itens", "Pedidos"}, {"I", "P"}, 610, 60);

  gpadicional.setCaption("Adicional de comissão");
  gpadicional.setBounds(488, 122, 240, 224);
  lmargem.setCaption("Margem");
  lmargem.setBounds(8, 16, 120, 14);
  lcomadicional.setCaption("Comissão");
  lcomadicional.setBounds(150, 16, 70, 14);
  // Six bands, each with a margin from, a margin to and the commission for that range. The field
  // names come from the band number: i = 0 gives MAR1I, MAR1F and COM01, and i = 5 gives MAR6I,
  // MAR6F and COM06. The last row starts at 182 and ends at 203, inside the box height of 224.
  for (int i = 0; i < 6; ++i) {
    const std::string n = std::to_string(i + 1);
    const int top = 32 + i * 30;
    // The box creates the edits and the arrays keep pointers to them, so index i reaches the same
    // band in dbmari, dbmarf and dbcom.
    dbmari[i] = &gpadicional.add<forms::DBEdit>("dbmar" + n + "i");
    auto& to = gpadicional.add<forms::Label>("la" + n);
    dbmarf[i] = &gpadicional.add<forms::DBEdit>("dbmar" + n + "f");
    dbcom[i] = &gpadicional.add<forms::DBEdit>("dbcom0" + n);
    dbmari[i]->setBounds(8, top, 60, kEditHeight);
    to.setCaption("a");
    to.setBounds(72, top + 3, 10, 14);
    dbmarf[i]->setBounds(84, top, 60, kEditHeight);
    dbcom[i]->setBounds(150, top, 60, kEditHeight);
    bind(*dbmari[i], dm.ds_colabora, ("MAR" + n + "I").c_str());
    bind(*dbmarf[i], dm.ds_colabora, ("MAR" + n + "F").c_str());
    bind(*dbcom[i], dm.ds_colabora, ("COM0" + n).c_str());
  }
  bindRecord();
}

// Ties the plain edits, the memo and the lookups to the current collaborator. The radio groups and
// commission bands are bound where designRecordPage creates or places them, so a new field of
// those kinds does not belong here.
void TFormcolabora::bindRecord() {
  db::DataSource& s = session.conexao.ds_colabora;
  const std::pair<forms::DBEdit*, const char*> edits[] = {
      {&dbcod, "COD"},           {&dbnome, "NOME"}, {&dbendereco, "ENDERECO"},    {&dbbairro, "BAIRRO"},
      {&dbcidade, "CIDADE"},     {&dbcep, "CEP"},   {&dbestado, "ESTADO"},        {&dbtelefone, "TELEFONE"},
      {&dbcpf, "CPF"},           {&dbrg, "RG"},     {&dbcontato, "CONTATO"},      {&dbcomissao, "COMISSAO"},
      {&dbcodbarra, "CODBARRA"}, {&dbdata, "DATA"}, {&dbipterminal, "IPTERMINAL"}};
  for (const auto& [edit, field] : edits) bind(*edit, s, field);
  dbobs2.setDataSource(&s);
  dbobs2.setDataField("OBS2");

  // A lookup stores the key of the chosen row in the collaborator's field while the box shows that
  // row's NOME. Picking a role, for example, puts its CODIGO into TIPO, the same pair the staff
  // listing joins on. The manager is himself a collaborator, hence the key COD.
  const struct {
    forms::DBLookupComboBox& box;
    const char* field;
    db::DataSource& list;
    const char* key;
  } lookups[] = {{dbtipo, "TIPO", dtipo, "CODIGO"},
                 {dbgerente, "GERENTE", dlistacolabora, "COD"},
                 {dbempresa, "EMPRESA", dlistaempresa, "CODIGO"}};
  for (const auto& l : lookups) {
    l.box.bind(&s, l.field, &l.list, l.key, "NOME");
  }
}

void TFormcolabora::designOccurrencesPage() {
  tsocorrencias.setCaption("Ocorrências");
  gridocorre.setBounds(4, 4, 560, 250);
  // The grid reads the period list, not the record being edited. That is why btokocoClick
  // refreshes the list after posting.
  gridocorre.setDataSource(&dsocorre);
  gridocorre.setRowSelect(true);
  gridocorre.addColumn("DATA", "Data", 80);
  gridocorre.addColumn("VALOR", "Valor", 80).displayFormat = "#,###,##0.00";
  gridocorre.addColumn("OBS", "Ocorrência", 310);
  gridocorre.addColumn("HORA", "Hora", 60);

  lperiodooco.setCaption("Período");
  lperiodooco.setBounds(572, 8, 60, 14);
  dti.setBounds(572, 24, 92, kEditHeight);
  lateoco.setCaption("Até");
  lateoco.setBounds(668, 28, 22, 14);
  dtf.setBounds(690, 24, 92, kEditHeight);
  btperiodo.setCaption("Período");
  btperiodo.setBounds(572, 50, kButtonWidth, 25);

  // The print button has an empty caption because it shows a glyph, and its hint carries the word
  // instead.
  const std::pair<forms::Button*, const char*> actions[] = {{&btnovooco, "Novo"},
                                                            {&bteditaoco, "Editar"},
                                                            {&btexcluioco, "Excluir"},
                                                            {&btimprimeoco, ""},
                                                            {&btsairoco, "Sair"}};
  int left = 4;
  for (const auto& [button, caption] : actions) {
    button->setCaption(caption);
    button->setBounds(left, 262, kButtonWidth, kButtonHeight);
    left += kButtonWidth + 4;
  }
  btimprimeoco.setHint("Imprimir");
  btimprimeoco.setGlyph("document-print");

  gpregistro.setCaption("Registro");
  gpregistro.setBounds(572, 80, 210, 226);
  // The editor stays out of sight until btnovoocoClick or bteditaocoClick shows it; btokocoClick
  // and btreciboClick hide it again.
  gpregistro.setVisible(false);
  db::DataSource& s = session.conexao.ds_ocorrencia;
  labelled(ldataoco, dbdataoco, 8, 16, 90, "Data");
  labelled(lhoraoco, dbhoraoco, 108, 16, 90, "Hora");
  labelled(lvaloroco, dbvaloroco, 8, 54, 90, "Valor");
  labelled(ldescricao, dbobsoco, 8, 92, 190, "Descrição");
  bind(dbdataoco, s, "DATA");
  bind(dbhoraoco, s, "HORA");
  bind(dbvaloroco, s, "VALOR");
  bind(dbobsoco, s, "OBS");
  // The S and N values are relied on elsewhere: btnovoocoClick writes them as defaults, and
  // btreciboClick prints "Descontar" when LISTAGEM is S and "Creditar" otherwise.
  const std::pair<forms::DBCheckBox*, std::pair<const char*, const char*>> checks[] = {
      {&dbbaixa, {"Quitado", "BAIXA"}}, {&dblistagem, {"Valor a Descontar", "LISTAGEM"}}};
  int top = 134;
  for (const auto& [box, text] : checks) {
    box->setCaption(text.first);
    box->setBounds(8, top, 190, 17);
    box->setDataSource(&s);
    box->setDataField(text.second);
    box->setValueChecked("S");
    box->setValueUnchecked("N");
    top += 22;
  }
  btokoco.setCaption("Ok");
  btokoco.setBounds(8, 186, 80, 26);
  btrecibo.setCaption("Recibo");
  btrecibo.setBounds(110, 186, 80, 26);
}

// Lays out the flags in the order permissionFlags() yields them, so that order decides their place
// on screen. A flag with a menuButton text becomes a mock button with a check box; any other
// becomes a check box, a combo or a one-character edit according to its control kind.
void TFormcolabora::designPermissionPages() {
  tspermissoes.setCaption("Permissões");
  oppermissao.setBounds(0, 0, 784, 360);
  for (std::size_t i = 0; i < tsopcoes.size(); ++i) tsopcoes[i]->setCaption("Opções " + std::to_string(i + 1));
  // Each sub-page fills a column top to bottom, then the next; the menu flags
  // stand in two rows of mock buttons with their check boxes underneath.
  constexpr int kColumnWidth = 384;
  constexpr int kBottom = 320;
  // The position is kept per page, so flags of different pages may come interleaved in the table.
  // A page number must lie from 0 to 4 and also within tsopcoes, since it indexes these arrays and
  // the sheets without a check.
  std::array<int, 5> x{}, y{}, menuIndex{};
  db::DataSource& s = session.conexao.ds_colabora;
  for (const PermissionFlag& f : permissionFlags()) {
    forms::TabSheet& sheet = *tsopcoes[static_cast<std::size_t>(f.page)];
    const std::string col(f.column);
    int& left = x[static_cast<std::size_t>(f.page)];
    int& top = y[static_cast<std::size_t>(f.page)];
    if (!f.menuButton.empty()) {
      int& n = menuIndex[static_cast<std::size_t>(f.page)];
      // Nine to a row: the ninth button starts at 680 and ends at 760, within the 784 of the page.
      // The tenth, n = 9, wraps to bx = 8 and by = 78.
      const int bx = 8 + (n % 9) * 84;
      const int by = 8 + (n / 9) * 70;
      forms::Panel& mock = sheet.add<forms::Panel>("pn" + col);
      mock.setCaption(f.menuButton);
      mock.setBounds(bx, by, 80, 36);
      auto& box = sheet.add<forms::DBCheckBox>("chk" + col);
      box.setCaption(f.caption);
      box.setBounds(bx, by + 40, 80, 17);
      box.setDataSource(&s);
      box.setDataField(col);
      box.setValueChecked("S");
      box.setValueUnchecked("N");
      ++n;
      // Menu flags leave the column position alone. Both layouts start at 8,8, so a page should
      // hold one kind or the other, or the controls would overlap.
      continue;
    }
    const bool box = f.control == FlagControl::Check || f.control == FlagControl::ReadOnlyCheck;
    // A check box gets the height its caption needs at the column's width; a combo or an edit
    // always takes 42.
    const int height = box ? checkHeight(f.caption, kColumnWidth - 8, 18) : 42;
    // Tested before placing, so an entry is not split between columns. Seven combos reach 294, and
    // the eighth would reach 336, past 320, so it opens the next column. Two columns use 768 of
    // the 784 pixels, and a third would start outside the page.
    if (top + height > kBottom) {
      left += kColumnWidth;
      top = 0;
    }
    const int px = 8 + left;
    const int py = 8 + top;
    top += height;
    switch (f.control) {
      case FlagControl::Check:
      case FlagControl::ReadOnlyCheck: {
        auto& check = sheet.add<forms::DBCheckBox>("chk" + col);
        // One pixel less than the height reserved above, which leaves a gap before the next entry.
        placeCheck(check, f.caption, {px, py, kColumnWidth - 8, height - 1}, 17);
        check.setDataSource(&s);
        check.setDataField(col);
        check.setValueChecked("S");
        check.setValueUnchecked("N");
        check.setReadOnly(f.control == FlagControl::ReadOnlyCheck);
        break;
      }
      case FlagControl::Combo: {
        auto& number = sheet.add<forms::Label>("lb" + col);
        number.setCaption(f.number);
        number.setBounds(px, py + 18, 36, 14);
        auto& title = sheet.add<forms::Label>("lt" + col);
        title.setCaption(f.caption);
        title.setBounds(px + 38, py, kColumnWidth - 46, 14);
        auto& box = sheet.add<forms::DBComboBox>("cb" + col);
        box.setStyle(forms::ComboStyle::DropDownList);
        // The column holds the first character of the chosen item, so the items of one flag must
        // begin with different characters to be told apart.
        box.setStoreFirstChar(true);
        for (std::string_view item : f.items) box.items().add(item);
        box.setBounds(px + 38, py + 15, 260, kEditHeight);
        box.setDataSource(&s);
        box.setDataField(col);
        break;
      }
      case FlagControl::Edit: {
        auto& title = sheet.add<forms::Label>("lb" + col);
        title.setCaption(f.caption);
        title.setWordWrap(true);
        title.setBounds(px + 38, py, kColumnWidth - 46, 28);
        auto& edit = sheet.add<forms::DBEdit>("ed" + col);
        edit.setBounds(px, py + 4, 30, kEditHeight);
        // The flag is a single character, so the edit accepts no more than one.
        edit.setMaxLength(1);
        edit.setDataSource(&s);
        edit.setDataField(col);
        break;
      }
    }
  }
}

// The column widths add up to 770, just inside the grid's 776; widening one means narrowing
// another to keep all of them in view.
void TFormcolabora::designClientsPage() {
  tsclientes.setCaption("Clientes");
  gridclientes.setBounds(4, 4, 776, 340);
  gridclientes.setDataSource(&dclientesvda);
  gridclientes.setRowSelect(true);
  const std::tuple<const char*, const char*, int> columns[] = {
      {"CODIGO", "Cod.", 50}, {"NOME", "Nome", 230},         {"CIDADE", "Cidade", 120}, {"FONE", "Fone", 100},
      {"LOGRA", "Log.", 40},  {"ENDERECO", "Endereço", 180}, {"NUMERO", "Num.", 50}};
  for (const auto& [field, title, width] : columns) gridclientes.addColumn(field, title, width);
}

// Rebuilds the name that designPermissionPages gave the control: "cb" for a combo, "ed" for an
// edit and "chk" for the rest. The prefixes must stay equal in both places. Menu flags are created
// as "chk" whatever their control kind, so their table entry has to be a check kind to be found.
// An unknown column gives nullptr, which callers must expect.
forms::Control* TFormcolabora::flagControl(std::string_view column) const {
  const PermissionFlag* f = findPermissionFlag(column);
  if (!f) return nullptr;
  const std::string prefix = f->control == FlagControl::Combo ? "cb" : f->control == FlagControl::Edit ? "ed" : "chk";
  return findControl(prefix + std::string(column));
}

}  // namespace lumenar::core
