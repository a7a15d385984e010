/*
 * Lists the production lines of a period and packs them into printed labels, marking the lines
 * each run has handled. Both runs first check the input, the report window and the label size, and
 * only then start a unit on the session's shared transaction. Inside the unit the lines are read,
 * written and previewed, and the commit depends on the preview giving true. The label sizes go
 * through shownPaper_: showStoredPaper fills it when the panel opens, and paper() compares the
 * edits with it to tell whether the user changed a size.
 */
#include "reports/panels/production.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/design_parts.h"
#include "core/state.h"
#include "platform/base/codepage.h"
#include "platform/base/integer_text.h"
#include "platform/base/number_format.h"
#include "platform/db/error.h"
#include "platform/db/lock_retry.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/value.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"
#include "reports/panels/production_packing.h"
#include "reports/panels/region_sales.h"
#include "reports/panels/stock_filters.h"
#include "reports/scratch.h"
#include "reports/state.h"

namespace lumenar::reports {

namespace d = core::design;

namespace production {

constexpr double kSmallestLabelMm = 10;         // beyond the label's margins
constexpr double kLargestLabelMm = 10000;       // the report engine's reach
constexpr std::size_t kCodesPerStatement = 100;

// A whole number above 0 typed in an edit; nothing for anything else.
std::optional<std::int64_t> positiveWhole(const std::string& typed) {
  // The volume, the products per label and the order number all pass through here, so a typed 0 is
  // refused like text that is no number.
  const std::optional<std::int64_t> n = readTypedDigits(typed);
  return n && *n > 0 ? n : std::nullopt;
}

// Runs `assignment` ("baixa=:vbx") on the lines of the codes, a bounded list
// of keys at a time.
void updateLines(db::Transaction& tr, const std::string& assignment, const db::NamedValues& values,
                 const std::vector<std::int64_t>& codes) {
  // 250 codes run as three statements of 100, 100 and 50. With no codes the loop does not run, so
  // an empty "in ()" is never sent.
  for (std::size_t at = 0; at < codes.size(); at += kCodesPerStatement) {
    const std::size_t end = std::min(codes.size(), at + kCodesPerStatement);
    std::string sql = "update itenspedido set " + assignment + " where codigo in (";
    // Each statement starts from a fresh copy of the values and counts its names from vc0 again,
    // so codes of the batch before do not pile up. The caller's values must not use the names vc0
    // to vc99.
    db::NamedValues params = values;
    for (std::size_t i = at; i < end; ++i) {
      const std::string name = "vc" + std::to_string(i - at);
      sql += (i == at ? ":" : ",:") + name;
      params.emplace_back(name, codes[i]);
    }
    db::execute(tr, sql + ")", params);
  }
}

// One run's unit on the shared transaction: `work` writes and previews, and
// the unit is committed when it gives true; a layout that could not be shown
// (false), a lock conflict or any database failure undoes all of it, the
// failures telling the user.
void runUnit(core::Session& s, const std::function<bool(db::Transaction&)>& work) {
  db::Transaction& tr = s.conexao.IB_TVKTAB;
  // The transaction is shared with the rest of the session, so the savepoint limits an undo to
  // what this run wrote.
  db::Savepoint unit(tr);
  try {
    if (!work(tr)) {
      unit.rollback();
      return;
    }
    // The commit stands inside the try, so a failure of the commit itself is undone and reported
    // like one in work.
    tr.commitRetaining();
  } catch (const db::DbError& e) {
    // The undo comes before the message, so the run's changes are not left pending while the
    // dialog waits for the user.
    unit.rollback();
    s.app.dialogs().message(db::unitFailureText(e));
    return;
  }
  // A commit ends the savepoint in the database, so the guard object has to be told that nothing
  // is left for it to close.
  unit.endedByCommit();
}

// A line as a label row needs it.
struct LabelLine {
  std::int64_t codigo = 0, produto = 0, codcli = 0, nota = 0, vendedor = 0;
  std::string obs, nomeVendedor, transportadora;
  PackLine pack;
};

// The values are set after the text, which declares their names, and before the open that uses
// them.
void openStatement(db::Query& q, const StockQuery& statement) {
  q.setSql(statement.sql);
  for (const auto& [name, value] : statement.params) q.setParam(name, value);
  q.open();
}

// The whole result is kept in memory because the run goes over the lines several times: to pack
// them, to write the label rows and to mark the codes.
std::vector<LabelLine> readLabelLines(db::Transaction& tr, const StockQuery& statement) {
  db::Query q(tr, "qprodetq");
  openStatement(q, statement);
  std::vector<LabelLine> out;
  for (; !q.eof(); q.next()) {
    auto text = [&q](const char* f) { return q.fieldByName(f).asString(); };
    auto whole = [&q](const char* f) { return q.fieldByName(f).asInt64(); };
    auto number = [&q](const char* f) { return db::toDecimal(q.fieldByName(f).value(), 3); };
    LabelLine l;
    l.codigo = whole("CODIGO");
    l.produto = whole("PRODUTO");
    l.codcli = whole("CODCLI");
    l.nota = whole("NOTA");
    l.vendedor = whole("VENDEDOR");
    l.obs = text("OBS");
    l.nomeVendedor = text("NOME2");
    l.transportadora = text("NTRANSP");
    l.pack = {whole("PEDIDO"), text("VD"), number("QTDE"), number("QTEMBALAVDA")};
    out.push_back(std::move(l));
  }
  return out;
}

// Takes the same statement as the printed list, so the codes marked later come from the list's own
// conditions.
std::vector<std::int64_t> lineCodes(db::Transaction& tr, const StockQuery& statement) {
  db::Query q(tr, "qproducao");
  openStatement(q, statement);
  std::vector<std::int64_t> out;
  for (; !q.eof(); q.next()) out.push_back(q.fieldByName("CODIGO").asInt64());
  return out;
}

// GRAFICO's text columns hold 50 characters.
std::string cell(std::string_view text) { return utf8Substr(text, 0, 50); }

// VL2 carries the label number and VALOR1 the units of this part, which can be less than the
// line's quantity when it is split. A line without a nota leaves CAMPO03 empty instead of printing
// 0. CAMPO06 joins code and name, as in "12-NOME", and the cut to the column's length counts the
// code too.
db::NamedValues labelRow(const LabelLine& l, const PackedPart& part) {
  return {{"VL2", std::int64_t{part.label}},
          {"VL3", l.produto},
          {"VL4", l.codcli},
          {"VALOR1", Decimal::fromInt(part.units)},
          {"CAMPO01", cell(l.obs)},
          {"CAMPO03", l.nota > 0 ? std::to_string(l.nota) : std::string()},
          {"CAMPO04", l.pack.kind},
          {"CAMPO05", std::to_string(l.pack.order)},
          {"CAMPO06", cell(std::to_string(l.vendedor) + "-" + l.nomeVendedor)},
          {"CAMPO07", cell(l.transportadora)}};
}

// A size edit's text: empty for none.
std::string sizeText(const db::Value& v) {
  // Null and zero both show as an empty edit. typedSize reads the empty edit back as 0 and paper()
  // stores that as null, so "no size" survives the round trip.
  return db::isNull(v) || db::toDecimal(v, 2).isZero() ? std::string() : plainNumber(db::toDecimal(v, 2));
}

// A typed size: 0 for none; nothing when it is not a size a label can take.
std::optional<double> typedSize(const std::string& typed) {
  // Only a blank edit means no size: a typed 0 goes on to the range test and is refused there.
  if (typed.find_first_not_of(' ') == std::string::npos) return 0.0;
  const std::optional<Decimal> v = Decimal::parse(typed);
  // sizeText shows sizes with two decimals, so a finer value such as 50.125 is refused instead of
  // being changed without notice.
  if (!v || v->scale() > 2) return std::nullopt;
  const double mm = db::toDouble(db::Value{*v});
  if (mm < kSmallestLabelMm || mm > kLargestLabelMm) return std::nullopt;
  return mm;
}

}  // namespace production

// The controls are laid out before the handlers are attached. The handlers capture this, so the
// panel must stay in place while the window can call them.
ProductionPanel::ProductionPanel(TFormrelatorios& window) : w(window), box(window.panel(kPageProducao)) {
  design();
  w.addOpener("Validadedeprodutos1Click", [this] { Validadedeprodutos1Click(); });
  BitBtn56.OnClick = [this] { BitBtn56Click(); };
  BitBtn62.OnClick = [this] { BitBtn62Click(); };
  BitBtn57.OnClick = [this] { BitBtn57Click(); };
}

// The volume, the products per label and the model get their starting values once, here, so they
// keep the user's last entry between openings. The dates, the seller, the footer option, the
// progress bar and the label sizes are set again by the opener.
void ProductionPanel::design() {
  core::Tconexao& dm = w.session.conexao;
  lperiodo.setCaption("Período");
  lperiodo.setBounds(8, 16, 100, 14);
  dtprodi.setBounds(8, 30, 90, 21);
  dtprodf.setBounds(102, 30, 90, 21);
  d::labelled(lcolabora, DBLookupComboBox28, 200, 16, 220, "Colaborador/Representante");
  d::lookup(DBLookupComboBox28, nullptr, "", dm.ds_colabora, "COD", "NOME");
  radioColumn(gpimpressos, "", 8, 56, 184, {{&oppro1, "Todos do período"}, {&oppro2, "Somente os não impressos"}});
  oppro2.setChecked(true);
  d::labelled(lvolume, nvol, 200, 56, 140, "Volume para embalagem");
  nvol.setText("200");
  d::labelled(lqtitens, totqtitens, 346, 56, 166, "Qtde de Produtos por etiqueta");
  totqtitens.setText("2");
  d::labelled(lpedido, edpedido, 200, 94, 140, "Pedido");
  radioColumn(gpmodelo, "", 8, 118, 184, {{&opmod1, "Modelo 1"}, {&opmod2, "Modelo 2"}});
  opmod1.setChecked(true);
  opmod3.setCaption("Imprimir itens");
  opmod3.setBounds(200, 136, 150, 17);
  opmod3.setChecked(true);
  ilrodape.setCaption("Imprime linha do rodapé");
  ilrodape.setBounds(200, 156, 180, 17);
  gptamanho.setCaption("Etiqueta (mm): largura e altura");
  gptamanho.setBounds(520, 16, 248, 80);
  lmodelo1.setCaption("Modelo 1");
  lmodelo1.setBounds(8, 24, 70, 14);
  DBEdit1.setBounds(78, 20, 78, 21);
  DBEdit2.setBounds(162, 20, 78, 21);
  lmodelo2.setCaption("Modelo 2");
  lmodelo2.setBounds(8, 50, 70, 14);
  DBEdit3.setBounds(78, 46, 78, 21);
  DBEdit4.setBounds(162, 46, 78, 21);
  prog1.setBounds(8, 226, 752, 16);
  prog1.setStep(1);
  d::button(BitBtn56, "Produção", 8, 250);
  d::button(BitBtn62, "Etiquetas", 92, 250);
  d::button(BitBtn57, "Sair", 176, 250);
}

void ProductionPanel::Validadedeprodutos1Click() {
  w.session.conexao.colabora.reopen();
  w.showPanel(kPageProducao);
  dtprodi.setDate(reportDay(w.state));
  dtprodf.setDate(reportDay(w.state));
  DBLookupComboBox28.setKeyValue(db::Value{});
  ilrodape.setChecked(false);
  prog1.setPosition(0);
  // Sizes are read at each opening, so a change saved from another terminal shows up and an edit
  // left unsaved is dropped.
  showStoredPaper();
}

void ProductionPanel::BitBtn57Click() {
  w.hidePanel(kPageRegiao);
  w.hidePanel(kPageProducao);
}

// The order width 1, height 1, width 2, height 2 is shared by the edits, the columns, shownPaper_
// and the arrays in paper(), so all must change together. If the table has no row, the four edits
// stay empty.
void ProductionPanel::showStoredPaper() {
  db::Query q(w.session.conexao.IB_TVKTAB, "configura");
  q.setSql("select first 1 larg_etq_prod, alt_etq_prod, larg_etq_prod2, alt_etq_prod2 from configura");
  q.open();
  forms::Edit* edits[] = {&DBEdit1, &DBEdit2, &DBEdit3, &DBEdit4};
  const char* columns[] = {"LARG_ETQ_PROD", "ALT_ETQ_PROD", "LARG_ETQ_PROD2", "ALT_ETQ_PROD2"};
  for (int i = 0; i < 4; ++i) {
    shownPaper_[i] = q.isEmpty() ? std::string() : production::sizeText(q.fieldByName(columns[i]).value());
    edits[i]->setText(shownPaper_[i]);
  }
}

// Gives the sizes for a run and saves them first if they were edited. The save is a unit of its
// own, finished before runUnit starts, so new sizes stay stored even when the run is undone
// afterwards. Nothing comes back when a size is refused or the save fails, and the message has
// then already been shown.
std::optional<LabelPaper> ProductionPanel::paper() {
  core::Session& s = w.session;
  const std::string typed[] = {DBEdit1.text(), DBEdit2.text(), DBEdit3.text(), DBEdit4.text()};
  // The texts are compared as a set, so changing one edit makes all four count as typed.
  const bool edited = !std::equal(std::begin(typed), std::end(typed), std::begin(shownPaper_));
  const std::string* source = edited ? typed : shownPaper_;
  double mm[4] = {};
  for (int i = 0; i < 4; ++i) {
    const std::optional<double> v = production::typedSize(source[i]);
    // With a stored height of 5 mm and untouched edits, the height stays 0 and the run goes on.
    // Once any edit is changed, the same 5 is refused with the message below.
    if (!v && source == shownPaper_) continue;  // a stored size the engine cannot take: the model's own
    if (!v) {
      s.app.dialogs().message("Tamanho de etiqueta inválido: informe a largura e a altura em milímetros, de 10 a 10000");
      return std::nullopt;
    }
    mm[i] = *v;
  }
  // The pointer tells which case this is: sizes that came from the table are not written back.
  if (source == typed) {
    const std::string failure = db::runCommittedUnit(s.conexao.IB_TVKTAB, [&] {
      db::NamedValues values;
      const char* names[] = {"vl1", "va1", "vl2", "va2"};
      // A size of 0 is stored as null. The parse can be dereferenced because typedSize has already
      // parsed the same text.
      for (int i = 0; i < 4; ++i)
        values.emplace_back(names[i], mm[i] > 0 ? db::Value{*Decimal::parse(typed[i])} : db::Value{});
      db::execute(s.conexao.IB_TVKTAB,
                  "update configura set larg_etq_prod=:vl1, alt_etq_prod=:va1, larg_etq_prod2=:vl2, alt_etq_prod2=:va2",
                  values);
    });
    if (!failure.empty()) {
      s.app.dialogs().message(failure);
      return std::nullopt;
    }
    // The saved texts become the new base for comparison, so the next run does not save them
    // again. This happens only after the save succeeded; after a failure the edits still count as
    // changed.
    for (int i = 0; i < 4; ++i) shownPaper_[i] = typed[i];
  }
  return LabelPaper{mm[0], mm[1], mm[2], mm[3]};
}

// Gathers what both runs have in common. The order number is left unset here, because only the
// label run reads it. The choice of model 2 also sets quantityFirst, so it affects the query as
// well as the label.
ProductionFilter ProductionPanel::filter() {
  ProductionFilter f;
  f.from = dtprodi.date();
  f.to = dtprodf.date();
  f.seller = chosenKey(DBLookupComboBox28);
  // A key below 1 counts as no seller, so the filter holds either a real key or nothing.
  if (f.seller && *f.seller < 1) f.seller.reset();
  f.all = oppro1.checked();
  f.quantityFirst = opmod2.checked();
  return f;
}

// "Produção": the lines of the period are listed and, once the list was
// shown, marked as listed with the day of the run.
void ProductionPanel::BitBtn56Click() {
  core::Session& s = w.session;
  ProductionFilter f = filter();
  if (!periodAccepted(w, f.from, f.to)) return;
  // Checked before paper(), which may save sizes, so an unavailable report leaves the database as
  // it was.
  if (!core::windowAvailable(s, static_cast<bool>(s.reports.relprodu))) return;
  // The list request takes no size; the call is made for its check and its saving, so a refused
  // size stops this run too.
  if (!paper()) return;
  RelproduRequest request;
  request.rows = productionListQuery(f);
  request.title = "Itens de produção " + toBr(f.from) + " a " + toBr(f.to);
  production::runUnit(s, [&](db::Transaction& tr) {
    const std::vector<std::int64_t> codes = production::lineCodes(tr, request.rows);
    // The listed lines are held before the list shows, so another
    // terminal's lock stops the run before the workshop sees a list that
    // would not be marked.
    production::updateLines(tr, "baixa=baixa", {}, codes);
    // Giving false makes runUnit roll back, which leaves baixa as it was before the run.
    if (!s.reports.relprodu(request)) return false;
    // Marks the codes read at the start of the unit, not the result of a new query, so a line that
    // enters the period meanwhile is not marked.
    production::updateLines(tr, "baixa=:vbx", {{"vbx", reportDay(w.state)}}, codes);
    return true;
  });
}

// "Etiquetas": the lines are packed into the terminal's label rows, marked as
// labelled and the labels previewed.
void ProductionPanel::BitBtn62Click() {
  core::Session& s = w.session;
  ProductionFilter f = filter();
  if (!periodAccepted(w, f.from, f.to)) return;
  const std::optional<std::int64_t> volume = production::positiveWhole(nvol.text());
  if (!volume) {
    s.app.dialogs().message("Informe um volume para embalagem maior que zero");
    return;
  }
  const std::optional<std::int64_t> perLabel = production::positiveWhole(totqtitens.text());
  if (!perLabel) {
    s.app.dialogs().message("Informe a quantidade de produtos por etiqueta maior que zero");
    return;
  }
  // A blank edit means no order filter. Anything else must be a number above 0: ignoring a typing
  // error would label the whole period instead of one order.
  if (edpedido.text().find_first_not_of(' ') != std::string::npos) {
    f.order = production::positiveWhole(edpedido.text());
    if (!f.order) {
      s.app.dialogs().message("Informe um número de pedido maior que zero");
      return;
    }
  }
  if (!core::windowAvailable(s, static_cast<bool>(s.reports.etiquetasProducao))) return;
  const std::optional<LabelPaper> sizes = paper();
  if (!sizes) return;
  // The label rows are written and cleared under this terminal's number, and request.rows is built
  // for the same number, so terminals working at once keep their rows apart.
  const ScratchOwner owner{s.state.vterminal, std::nullopt};
  ProductionLabelsRequest request;
  // This only prepares the statement; the rows it selects are written inside the unit below,
  // before the preview is called.
  request.rows = productionLabelRowsQuery(owner.terminal);
  request.model = opmod2.checked() ? 2 : 1;
  // Each model has its own pair of sizes. A 0 here means that no usable size is stored for the
  // model.
  request.paperWidthMm = request.model == 2 ? sizes->width2 : sizes->width1;
  request.paperHeightMm = request.model == 2 ? sizes->height2 : sizes->height1;
  request.printItems = opmod3.checked();
  request.borderLines = ilrodape.checked();
  production::runUnit(s, [&](db::Transaction& tr) {
    const std::vector<production::LabelLine> lines =
        production::readLabelLines(tr, productionLabelLinesQuery(f));
    prog1.setRange(0, static_cast<int>(lines.size()));
    prog1.setPosition(0);
    std::vector<PackLine> pack;
    // pack keeps the order of lines, because part.line from packLabels is used below as an index
    // into lines.
    for (const production::LabelLine& l : lines) pack.push_back(l.pack);
    // Rows of the terminal's last run go first, or they would be printed again among the new
    // labels.
    clearScratch(tr, owner);
    std::size_t shown = 0;
    for (const PackedPart& part : packLabels(pack, *volume, *perLabel)) {
      addScratchRow(tr, owner, production::labelRow(lines[part.line], part));
      if (part.line >= shown) prog1.setPosition(static_cast<int>(shown = part.line + 1));
    }
    // Taken from the lines and not from the packed parts, so a line split over several labels is
    // listed once.
    std::vector<std::int64_t> codes;
    for (const production::LabelLine& l : lines) codes.push_back(l.codigo);
    production::updateLines(tr, "status=:vbx", {{"vbx", std::int64_t{1}}}, codes);
    // The preview comes last, when rows and marks are written but not yet committed; if it gives
    // false, runUnit undoes both and the lines stay unmarked for another try.
    return s.reports.etiquetasProducao(request);
  });
}

}  // namespace lumenar::reports
