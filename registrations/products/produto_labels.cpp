// Shelf labels and product listings of the list page. The label counts live
// in PRODUTOS.ETIQUETA (1..9998 labels to print; 9999 marks a product whose
// prices changed and that waits for a count); the copies to print are this
// terminal's GRAFICO rows, one per label, replaced whole by each run, so
// terminals printing at once never see each other's rows.
#include <filesystem>

#include "core/data/conexao.h"
#include "core/labels/shelf_labels.h"
#include "core/layout/whole_number_edit.h"
#include "core/login/login_text.h"
#include "core/state.h"
#include "platform/base/datetime.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/products/formproduto.h"
#include "reports/stock/requests.h"
#include "registrations/state.h"

namespace lumenar::registrations {
namespace {

constexpr int kModels = 18;
// One label copy per row: this terminal's GRAFICO rows joined with their
// products; brand and control are outer-joined, so a product whose control
// has no registration row still prints.
constexpr const char* kLabelRows =
    "select produtos.*,grafico.vl3,marca.nome nmar,controle.nome ntamanho from grafico join produtos on "
    "grafico.vl3=produtos.codigo left join marca on produtos.marca=marca.codigo left join controle on "
    "produtos.controle=controle.codigo where grafico.usuario=:vtermi order by produtos.codbarra1,produtos.nome";
constexpr const char* kLabelled =
    "select produtos.*,marca.nome nmarca from produtos left join marca on produtos.marca=marca.codigo where "
    "produtos.etiqueta>=1 and produtos.etiqueta<9999 order by produtos.nome";

bool asksPrice(int model) {
  for (const int m : {1, 2, 3, 4, 10, 11, 12, 14, 15})
    if (m == model) return true;
  return false;
}

// A whole number from first to last typed in an input box; nothing on Cancel
// or, after badText is shown, on anything else.
std::optional<int> askNumber(forms::Dialogs& dialogs, const char* caption, const char* prompt, std::string typed,
                             int first, int last, const std::string& badText) {
  if (!dialogs.inputQuery(caption, prompt, typed)) return std::nullopt;
  const std::optional<std::int64_t> n = core::wholeNumber(core::login::trimmed(typed));
  if (!n || *n < first || *n > last) {
    dialogs.message(badText);
    return std::nullopt;
  }
  return static_cast<int>(*n);
}

const std::string kBadTable = "Tabela de preço inválida: digite um número de 1 a 6.";

}  // namespace

void TFormproduto::BitBtn10Click() {
  if (bulkUnit([&] {
        db::execute(dm().IB_TVKTAB,
                    "update produtos set etiqueta=0 where etiqueta>0 and etiqueta is not null and etiqueta<9999");
      }))
    session.app.dialogs().message("Nova seleção preparada");
}

// The model and its questions come first: a wrong answer writes nothing.
void TFormproduto::BitBtn14Click() {
  auto& dialogs = session.app.dialogs();
  std::string typed = "1";
  if (!dialogs.inputQuery("Modelo de etiqueta", "Modelo 1 ao 18", typed)) return;
  const std::optional<std::int64_t> model = core::wholeNumber(core::login::trimmed(typed));
  if (!model || *model < 1 || *model > kModels) {
    dialogs.message("Modelo não defindo");
    return;
  }
  reports::ProductLabelsRequest print;
  print.model = static_cast<int>(*model);
  const std::string terminal = session.state.vterminal;
  print.rows = {kLabelRows, {{"vtermi", terminal}}};
  bool withPrice = false;
  if (asksPrice(print.model)) {
    withPrice = dialogs.confirm("Imprimir preço ?");
    print.priceSwitch = withPrice ? "s" : "n";
    if (withPrice && print.model != 2) {
      const std::optional<int> v =
          askNumber(dialogs, "Informe a tabela de Preço Vista", "Tabela Vista", "1", 1, 6, kBadTable);
      if (!v) return;
      print.cashTable = *v;
    }
    if (withPrice && print.model == 3) {
      const std::optional<int> p = askNumber(dialogs, "Informe a tabela de Preço Prazo ",
                                             "Tabela Prazo (0 pra omitir tabela)", "2", 0, 6,
                                             "Tabela de preço inválida: digite um número de 0 a 6.");
      if (!p) return;
      print.termTable = *p;
    }
  }
  state.products.vetqpreco = withPrice ? "s" : "n";
  if (print.model == 17) {
    print.lotText = "001 - " + toBr(today());
    if (!dialogs.inputQuery("Informe: Lote/Fabricação", "Lote/Fabricação", print.lotText)) return;
  }

  db::Transaction& tr = dm().IB_TVKTAB;
  const bool written = bulkUnit([&] {
    db::execute(tr, "delete from grafico where usuario=:vtermi", {{"vtermi", terminal}});
    db::Query counts(tr, "etiquetas");
    counts.setSql("select codigo, etiqueta from produtos where etiqueta>=1 and etiqueta<9999");
    counts.open();
    for (; !counts.eof(); counts.next()) {
      const std::int64_t code = counts.fieldByName("CODIGO").asInt64();
      const std::int64_t n = counts.fieldByName("ETIQUETA").asInt64();
      for (std::int64_t i = 0; i < n; ++i)
        db::execute(tr, "insert into grafico (usuario, vl3) values (:vtermi, :vcod)",
                    {{"vtermi", terminal}, {"vcod", code}});
    }
  });
  if (!written) return;

  if (print.model == core::kPriceLabelLayout || print.model == 5) {
    db::Query labelled(tr, "qetiqueta");
    labelled.setSql(kLabelled);
    labelled.open();
    const std::string tradeName = db::toText(db::selectValue(
        tr, "select coalesce(empfantasia, nome) from empresa where codigo=:c", {{"c", companyCode()}}));
    const int level = print.model == 5 ? 1 : withPrice ? print.cashTable : 0;
    core::PrintShelfLabels(print.model, level, labelled, tradeName, today(),
                           [&](const std::string& text) { dialogs.message(text); });
    return;
  }
  if (print.model == 3) {
    const std::string logo = "c:\\txt1\\logo" + std::to_string(companyCode()) + ".jpg";
    if (std::filesystem::exists(mapPath(logo))) print.logoFile = mapPath(logo).string();
  }
  if (!session.reports.etiquetas) {
    dialogs.message(core::kWindowNotAvailable);
    return;
  }
  session.reports.etiquetas(print);
}

void TFormproduto::BitBtn8Click() {
  auto& dialogs = session.app.dialogs();
  // The listings print the list as it stands: its statement and bound values.
  reports::StockQuery listed{qproduto.sql().text(), {}};
  for (db::Param& p : qproduto.params()) listed.params.emplace_back(p.name(), p.value());
  if (dialogs.confirm("Totalizar o estoque ?")) {
    reports::RelestoquetotRequest print;
    print.rows = listed;
    const std::optional<int> table = askNumber(dialogs, "Tabela base", "Tabela", "1", 1, 6, kBadTable);
    if (!table) return;
    print.priceTable = std::to_string(*table);
    state.products.vtabelabase = std::to_string(*table);
    print.title = " Total de produtos " + dbgrupo.text() + " " + dbsubgrupo.text() + " " + dbcontrole.text();
    if (!session.reports.relestoquetot) {
      dialogs.message(core::kWindowNotAvailable);
      return;
    }
    session.reports.relestoquetot(print);
    return;
  }
  reports::RelestoqueRequest print;
  print.rows = listed;
  print.showValues = dialogs.confirm("Imprimir valores ?");
  print.byNcm = vcf.checked();
  if (!session.reports.relestoque) {
    dialogs.message(core::kWindowNotAvailable);
    return;
  }
  session.reports.relestoque(print);
}

}  // namespace lumenar::registrations
