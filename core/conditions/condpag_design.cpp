// The payment conditions window's layout: the list page, the record page and
// the settings page.
#include <string>
#include <vector>

#include "core/conditions/condpag.h"
#include "core/data/conexao.h"
#include "core/layout/field_grid.h"
#include "core/layout/flag_columns.h"
#include "core/layout/whole_number_edit.h"
#include "platform/forms/application.h"
#include "platform/forms/db_controls.h"

namespace lumenar::core {
namespace {

// Six cells of 128 make 768, which fits the window width of 800 set in designList.
constexpr int kColumns = 6;
constexpr int kCellWidth = 128;

// Used twice, on the FORMAPAGTO box and on its caption, so both show the same codes.
constexpr const char* kFormaHint =
    "NF-e / SAT - 01-Dinheiro - 02-Cheque - 03-Cartão de Crédito - 04-Cartão de Débito - 05-Crédito Loja - "
    "10-Vale Alimentação - 11-Vale Refeição - 12-Vale Presente - 13-Vale Combustível - 99-Outros";

// The help memo: the payment-form codes of the NF-e and of the SAT, which share 01 to 13.
std::vector<std::string> formaCodes() {
  // The shared codes are inserted twice, once under each heading. A code added here therefore
  // appears for both the NF-e and the SAT; one that belongs to a single list goes into that list's
  // own insert.
  const std::vector<std::string> shared = {"01=Dinheiro",         "02=Cheque",        "03=Cartão de Crédito",
                                           "04=Cartão de Débito", "05=Crédito Loja",  "10=Vale Alimentação",
                                           "11=Vale Refeição",    "12=Vale Presente", "13=Vale Combustível"};
  std::vector<std::string> lines{"NF-e:"};
  lines.insert(lines.end(), shared.begin(), shared.end());
  // "SAT:" ends this group because the second copy of the shared codes must follow directly under
  // that heading.
  lines.insert(lines.end(), {"14=Duplicata Mercantil", "15=Boleto Bancário", "90=Sem Pagamento", "99=Outros", "SAT:"});
  lines.insert(lines.end(), shared.begin(), shared.end());
  lines.insert(lines.end(), {"99=Outros", "DuploClick = Ocultar"});
  return lines;
}

// The switches of the settings page, in the window's order; MOVESTOQUE is
// inverted (ticked stores "N").
constexpr std::pair<const char*, const char*> kSwitches[] = {
    {"DESTACAJUROS", "Destacar juros no pedido de vendas"},
    {"GERACONTABIL", "Gerar lançamentos contábeis"},
    {"OPPAG02", "Destacar IPI na nota fiscal"},
    {"OPPAG05", "Destacar ICMS na NF itens sem IVA"},
    {"OPPAG06", "Destacar ICMS na NF"},
    {"IGVENCTO", "Ignorar venctos da cond. pagto"},
    {"IGITENS", "Ignorar os itens da nota"},
    {"SOVALORICM", "Imprimir só o vl do ICMS na NF"},
    {"RECEITA", "Gerar receitas ou despesas"},
    {"TRANSFERE", "Transferência de valores"},
    {"MOVESTOQUE", "Não movimentar estoque"},
    {"OPPAG04", "Imprimir só vl TOTAL na NF"},
    {"OPPAG03", "Ignorar valores dos itens"},
    {"OPPAG08", "Destacar PIS e COFINS"},
    {"OPPAG07", "Exportar para o palm"},
    {"OPPAG09", "Destacar IPI no pedido de venda"},
    {"OPPAG10", "Não contabilizar para limite de crédito"},
    {"OPPAG11", "Exigir preenchimento de Chave NFe Referenciada"}};

}  // namespace

void TFormcondpag::designList() {
  setCaption("Condições de pagamento");
  setBounds(18, 190, 800, 415);
  framecondpagto.setAlign(forms::Align::Client);
  tscontroles.setCaption("Controles");
  tscondicoes.setCaption("Condições de pagto");
  tsconfiguracao.setCaption("Configuração");

  gridcondpag.setBounds(4, 4, 776, 290);
  gridcondpag.setRowSelect(true);
  gridcondpag.setDataSource(&session.conexao.ds_condpagto);
  // Each entry holds the column, its title and its width. The widths add up to 730, inside the
  // grid's 776.
  const std::tuple<const char*, const char*, int> columns[] = {
      {"CODIGO", "Código", 50},     {"NOME", "Descrição da Cond. Pagamento", 250},
      {"PARCELAS", "Parcelas", 60}, {"INTERVALO", "Intervalo", 60},
      {"JUROS", "Juros", 60},       {"NATUREZA", "Natureza Operação", 160},
      {"PPV", "PPV", 40},           {"BLOQUEADO", "Status", 50}};
  for (const auto& [field, title, width] : columns) gridcondpag.addColumn(field, title, width);

  lpesquisa.setCaption("Descrição");
  lpesquisa.setBounds(4, 300, 200, 14);
  pesquisa.setBounds(4, 316, 260, 21);
  btconsultar.setCaption("Consultar");
  btconsultar.setBounds(268, 314, 80, 25);
  lordem.setCaption("Ordem");
  lordem.setBounds(356, 300, 100, 14);
  ordem.setStyle(forms::ComboStyle::DropDownList);
  // These texts are also the keys of conditionOrder in condpag.cpp, so a change here needs the
  // same change there. No item is chosen here, and btconsultarClick asks for one when the text is
  // empty.
  ordem.items().assign({"Nome", "Natureza", "Codigo"});
  ordem.setBounds(356, 316, 110, 21);
  const std::pair<forms::Button*, const char*> buttons[] = {
      {&btnovo, "Novo"}, {&bteditar, "Editar"}, {&btexcluir, "Excluir"}, {&btsair, "Sair"}};
  // A step of 76 for buttons 72 wide leaves gaps of 4: they start at 476, 552, 628 and 704, and
  // the last ends at 776.
  for (int i = 0; i < 4; ++i) {
    buttons[i].first->setCaption(buttons[i].second);
    buttons[i].first->setBounds(476 + i * 76, 314, 72, 25);
  }
}

void TFormcondpag::designConditionPage() {
  Tconexao& dm = session.conexao;
  db::DataSource& s = dm.ds_condpagto;
  FieldGrid g(tscondicoes, s, kColumns, kCellWidth);
  // Receivables, payables, quotes and clients refer to a condition by this code, so it cannot be
  // typed over here.
  g.edit("Código", "CODIGO").setReadOnly(true);
  g.edit("Descrição da Condição de Pagamento", "NOME", 3);
  // Built by hand because it needs the whole-number check and its message. The name must stay
  // "dbPARCELAS": the constructor attaches parcelasExit through fieldControl, which searches by
  // that prefix.
  auto& parcelas = tscondicoes.add<WholeNumberEdit>("dbPARCELAS", application().dialogs(),
                                                    "Parcelas: informe um número inteiro. O valor não foi alterado.");
  parcelas.setDataSource(&s);
  parcelas.setDataField("PARCELAS");
  g.place("Parcelas", parcelas);
  g.newRow();
  g.check("Com entrada (primeira parcela)", "PPV", 2);
  g.edit("Juros %", "JUROS");
  g.edit("% da Entrada", "ENTRADA");
  g.edit("Valor Mínimo do Pedido", "VALORMAXIMO");
  g.edit("Forma de pagto NFE-SAT", "FORMAPAGTO").setHint(kFormaHint);
  // lastCaption() refers to the cell placed last, so these two lines must stay right after the
  // FORMAPAGTO edit. Another cell in between would take the hint and the click.
  g.lastCaption()->setHint(kFormaHint);
  g.lastCaption()->OnClick = [this] { lformapagtoClick(); };

  gbintercalados.setCaption("Vencimentos com dias intercalados");
  g.place({}, gbintercalados, 3, 46);
  gbfixos.setCaption("Vencimentos com dia fixos");
  // Both groups share one rectangle. The bounds are copied, so this has to come after g.place has
  // positioned gbintercalados.
  gbfixos.setBounds(gbintercalados.left(), gbintercalados.top(), gbintercalados.width(), gbintercalados.height());
  gbfixos.setVisible(false);
  // The last number is the left edge of each trio. From 8, the label starts at 8, the box at 80
  // and "Dias" at 134, ending at 174, so the second trio at 190 does not overlap it.
  const std::tuple<forms::GroupBox*, const char*, const char*, int> days[] = {
      {&gbintercalados, "Intervalo", "INTERVALO", 8}, {&gbintercalados, "1a. Parcela", "DIAS1PAGTO", 190}};
  for (const auto& [group, caption, column, x] : days) {
    auto& label = group->add<forms::Label>("l" + std::string(column));
    label.setCaption(caption);
    label.setBounds(x, 21, 70, 14);
    // The "db" prefix is needed here too: entradaExit finds the DIAS1PAGTO box by name to disable
    // it when there is a down payment.
    auto& edit = group->add<forms::DBEdit>("db" + std::string(column));
    edit.setBounds(x + 72, 18, 50, 21);
    edit.setDataSource(&s);
    edit.setDataField(column);
    auto& unit = group->add<forms::Label>("ld" + std::string(column));
    unit.setCaption("Dias");
    unit.setBounds(x + 126, 21, 40, 14);
  }
  auto& dia = gbfixos.add<forms::DBEdit>("dbDIAFIXO");
  auto& diaLabel = gbfixos.add<forms::Label>("lDIAFIXO");
  diaLabel.setCaption("Dia do vencimento ");
  diaLabel.setBounds(8, 21, 100, 14);
  dia.setBounds(110, 18, 40, 21);
  dia.setDataSource(&s);
  dia.setDataField("DIAFIXO");
  auto& mes = gbfixos.add<forms::DBCheckBox>("dbMESATUAL");
  mes.setCaption("Considerar mês atual");
  mes.setBounds(170, 20, 160, 17);
  mes.setDataSource(&s);
  mes.setDataField("MESATUAL");
  // MESATUAL stores the words "True" and "False", unlike columns such as PPV and MOVESTOQUE, which
  // hold "S" or "N".
  mes.setValueChecked("True");
  mes.setValueUnchecked("False");

  g.check("Fixar dia da semana", "OPPAG01", 2);
  diasem.setStyle(forms::ComboStyle::DropDownList);
  // diasem has no data source. The page-change handler sets its text from DIASEM and diasemClick
  // writes the text back, so these items are the stored values; renaming one would leave existing
  // rows with a day the list does not offer.
  diasem.items().assign({"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"});
  g.place({}, diasem);
  g.newRow();

  g.lookup("Centro de Custo", "GRUPO", dm.ds_grupocta, "CODIGO", "NOME", 2);
  // A click on the caption opens the window that maintains the list, and openLinked then reloads
  // the list behind this lookup. The next two lookups work the same way with their own windows.
  g.lastCaption()->OnClick = [this] { openLinked(session.windows.gpocta, session.conexao.grupocta); };
  g.lookup("Natureza", "CONTA", dm.ds_ctagrupo, "CODIGO", "NOME", 2);
  g.lastCaption()->OnClick = [this] { openLinked(session.windows.ctagpo, session.conexao.ctagrupo); };
  g.lookup("Aplicação", "SUBCONTA", dm.ds_subctagrupo, "CODIGO", "NOME", 2);
  g.lastCaption()->OnClick = [this] { openLinked(session.windows.gposub, session.conexao.subctagrupo); };

  g.place({}, pgportador, 4, 76);
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i + 1);
    // The first portfolio uses the bare names BANCO and CARTEIRA, while the others add their
    // number: i = 1 gives "Portador2" with BANCO2 and CARTEIRA2.
    const std::string suffix = i == 0 ? "" : n;
    forms::TabSheet& page = *portadores[static_cast<std::size_t>(i)];
    page.setCaption("Portador" + n);
    FieldGrid p(page, s, 3, 160, 6, 2);
    p.lookup("Portador", "BANCO" + suffix, dm.ds_banco, "CODIGO", "NOME");
    p.lookup("Carteira", "CARTEIRA" + suffix, dm.ds_carteira, "CODIGO", "NOME");
    // The first portfolio gets no delete button, so excluiportador[0] stays null and code that
    // walks the array must allow for it.
    if (i == 0) continue;
    auto& remove = page.add<forms::Button>("btexcluiportador" + n);
    remove.setCaption("Excluir");
    p.place({}, remove).setWidth(72);
    // i is captured by value, because the handler runs long after the loop has ended.
    remove.OnClick = [this, i] { excluiportadorClick(i); };
    excluiportador[static_cast<std::size_t>(i)] = &remove;
  }

  // lformapagtoClick sets the same position, 64 and 88, again when it shows the memo, so moving it
  // means changing both places.
  memoformas.setBounds(64, 88, 300, 250);
  memoformas.setReadOnly(true);
  memoformas.lines().assign(formaCodes());
  // Hidden until the caption of FORMAPAGTO is clicked; a double click hides it again, as the
  // memo's last line tells the user.
  memoformas.setVisible(false);
  btsalvar1.setCaption("Salvar");
  btsalvar1.setBounds(700, 330, 80, 25);
}

// The page is laid out from top to bottom, and each block starts where the one before it ends:
// fields, switches, then the fiscal code tabs. A new row of fields pushes the rest down and makes
// the tabs shorter.
void TFormcondpag::designSettingsPage() {
  db::DataSource& s = session.conexao.ds_condpagto;
  FieldGrid g(tsconfiguracao, s, kColumns, kCellWidth);
  g.edit("Natureza da Operação", "NATUREZA", 2);
  // The second nature, the tax situation and messages of the CFOP page and
  // the states beside them are kept with the condition for the shop's notes:
  // no invoice reads them, and their hints say so.
  g.edit("Natureza da Operação 2", "NATUREZA2", 2).setHint(kNatureza2Hint);
  g.edit("Estados", "ESTADONOVOCFOP").setHint(kEstadosNatureza2Hint);
  g.edit("Cupom", "CUPOMFISCAL");
  // An ICMS box takes one cell and its states take two, so two pairs fill a row of six and the
  // four pairs need two rows.
  for (int i = 1; i <= 4; ++i) {
    const std::string n = std::to_string(i);
    g.edit("ICMS", "ICMS" + n);
    g.edit("Estados - (Ex: SP-SC-MG etc)", "ESTADO" + n, 2);
  }
  g.newRow();

  // Three columns of switches, seven rows deep: room for a caption of two lines.
  const int top = g.bottom();
  // Seven rows of 14 make 98: with top at 150 the switches end at 248. Three columns give 21 rows
  // for 18 switches, which leaves three spare for captions that wrap.
  const int switchesBottom = top + 7 * 14;
  FlagColumns switches(tsconfiguracao, s, 258, switchesBottom, 8, top);
  for (const auto& [column, caption] : kSwitches) switches.check(column, caption);
  // Must follow the loop that creates the switches. The cast result is used without a test, so
  // MOVESTOQUE has to stay in kSwitches as a check box.
  auto* stock = dynamic_cast<forms::DBCheckBox*>(fieldControl("MOVESTOQUE"));
  // The caption is a negative, so the "S" that a new condition gets shows as an unticked box.
  stock->setValueChecked("N");
  stock->setValueUnchecked("S");

  const int cfopTop = switchesBottom + 4;
  // The lower edge stays at 360 whatever the rows above take: a cfopTop of 252 leaves a height of
  // 108.
  pgcfop.setBounds(4, cfopTop, 560, 360 - cfopTop);
  const std::pair<forms::TabSheet*, const char*> pages[] = {
      {&tscfop, "CFOP Principal"}, {&tsst1, "CFOP x ICMSST"}, {&tsst2, "CFOP x ICMSST"}, {&tscsosn, "CSOSN x PIS"}};
  for (const auto& [page, caption] : pages) page->setCaption(caption);
  FieldGrid cfop(tscfop, s, 4, 136, 6, 2);
  cfop.edit("CFOP Estado", "OPERACAOFISCAL");
  cfop.edit("Fora Estado", "OPERACAOFISCALFORA");
  cfop.edit("St.Tribut.", "ASSCFOP").setHint(kStTributHint);
  cfop.edit("St.Tribut.", "ASSCFOPFORA").setHint(kStTributHint);
  cfop.edit("Msg", "ASSMSGCFOP", 2).setHint(kMsgHint);
  cfop.edit("Estados", "ESTADONOVOTRIB", 2).setHint(kEstadosStHint);
  // The suffix selects the set of columns: "" gives OPERACAOFISCALT and NASSTRIBUTO, "1" gives
  // OPERACAOFISCALT1 and NASSTRIBUTO1. The two tabs have the same caption but edit different
  // columns.
  const std::tuple<forms::TabSheet*, forms::Button*, const char*> st[] = {{&tsst1, &btassociar1, ""},
                                                                          {&tsst2, &btassociar2, "1"}};
  for (const auto& [page, button, n] : st) {
    FieldGrid g2(*page, s, 4, 136, 6, 2);
    g2.edit("CFOP Estado", std::string("OPERACAOFISCALT") + n);
    g2.edit("Fora Est.", std::string("OPERACAOFISCALFORAT") + n);
    g2.newRow();
    // associarClick takes the text of this box by its column name and writes it to all conditions,
    // so the name must match the one passed in the constructor.
    g2.edit("Associar ST", std::string("NASSTRIBUTO") + n, 3).setMaxLength(60);
    button->setCaption("Associar ST");
    g2.place({}, *button);
  }
  FieldGrid csosn(tscsosn, s, 4, 136, 6, 2);
  // These columns follow the naming of the two ICMSST tabs with suffix 2, but hold the CSOSN and
  // the PIS code instead of CFOPs.
  csosn.edit("CSOSN NFe", "OPERACAOFISCALT2");
  csosn.edit("PIS", "OPERACAOFISCALFORAT2");
  auto& csosnCaption = tscsosn.add<forms::Label>("lcsosnpis");
  csosnCaption.setCaption("Definir CSOSN e PIS/COFINS na NFe");
  csosnCaption.setBounds(6, 46, 300, 14);

  auto& status = tsconfiguracao.add<forms::Label>("lBLOQUEADO");
  status.setCaption("Status");
  status.setBounds(580, cfopTop, 120, 14);
  dbBLOQUEADO.setStyle(forms::ComboStyle::DropDownList);
  dbBLOQUEADO.items().assign({"Bloquear", "Liberado", "Verificar", "Exigir nome na retira", "Compras"});
  // Only the first letter is stored, "L" for "Liberado", so the items must begin with different
  // letters; a new item starting with B, L, V, E or C could not be told apart.
  dbBLOQUEADO.setStoreFirstChar(true);
  // The tabs end at 564, so the status starts at 580 beside them and moves with cfopTop as they
  // do.
  dbBLOQUEADO.setBounds(580, cfopTop + 15, 190, 21);
  dbBLOQUEADO.setDataSource(&s);
  dbBLOQUEADO.setDataField("BLOQUEADO");
  btsalvar2.setCaption("Salvar");
  btsalvar2.setBounds(700, 330, 80, 25);
}

}  // namespace lumenar::core
