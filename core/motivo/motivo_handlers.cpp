// The editor's life: activation on the caller's type, search, new and deleted
// rows, the page change that saves and starts editing, and the per-field rules.
#include <charconv>
#include <string>

#include "core/data/conexao.h"
#include "core/motivo/motivo.h"
#include "core/state.h"
#include "core/window_place.h"
#include "platform/base/decimal.h"
#include "platform/db/error.h"
#include "platform/db/search_open.h"
#include "platform/db/sql_text.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/text_input.h"

namespace lumenar::core {

namespace {

// The positions the tax computation and the NF-e read a state's numbers at.
constexpr const char* kEstadoHint =
    "IBGE (posição 1), ICMS interestadual (4), ICMS interno (10), partilha do destino (16), FCP (20) e FCP-ST (26). "
    "Exemplo: 35 12,00 18,00 100 02,00 02,00";
constexpr std::size_t kTerminalNameLength = 20;  // the login reads the terminal's number from its name

const db::OrderBy kOrders{{"Ordem Alfabética", "nome"}, {"Ordem de Código", "codigo"}};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

bool isInteger(std::string_view text) {
  std::string_view t = trimmed(text);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  int v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return !t.empty() && ec == std::errc() && end == t.data() + t.size();
}

}  // namespace

void TFormmotivo::filtratipo(std::string_view tipo) {
  list().close();
  list().setSql("select * from cancelamotivo where tipo=:vptipo");
  list().paramByName("vptipo").setAsString(tipo);
  list().open();
}

void TFormmotivo::FormShow() { prepared_ = false; }

// Runs once per show: coming back from a window this one opened (the products
// picker) must not reload the list under the row being edited.
void TFormmotivo::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  const std::string& tipo = session.state.vtipomotivo;
  PageControl1.setActivePage(&Geral);
  placeBesideMenu(*this);

  list().close();
  list().setSql("select * from cancelamotivo where tipo=:vfiltra order by nome");
  list().paramByName("vfiltra").setAsString(tipo);
  list().open();
  dm().grupocta.open();
  dm().ctagrupo.open();
  dm().subctagrupo.open();

  lobs.setHint(tipo == "Est" ? kEstadoHint : "");
  showTypeGroups();
}

void TFormmotivo::showTypeGroups() {
  const std::string& tipo = session.state.vtipomotivo;
  lsat.setVisible(tipo == "Ter");
  dbsat.setVisible(tipo == "Ter");
  dimensoes.setVisible(tipo == "Emb");
  impostos.setVisible(tipo == "Vip");
  codibge.setVisible(tipo == "Cid");
}

// A posted row is committed at once, not only when the window closes: a new
// terminal is in the login's list, and on every other workstation, as soon
// as its name is saved.
void TFormmotivo::savePending() {
  if (list().state() != db::DataSetState::Edit && list().state() != db::DataSetState::Insert) return;
  list().post();
  dm().IB_TVKTAB.commitRetaining();
}

void TFormmotivo::FormClose(forms::CloseAction&) {
  try {
    savePending();
  } catch (const db::DbError& e) {
    session.app.dialogs().showException(e);
    list().cancel();
  }
  dm().IB_TVKTAB.commitRetaining();
  aplica.setEnabled(false);
  lsat.setVisible(false);
  dbsat.setVisible(false);
}

void TFormmotivo::sairClick() {
  savePending();
  dm().IB_TVKTAB.commitRetaining();
  close();
}

void TFormmotivo::consultarClick() {
  constexpr std::size_t kLongestColumn = 500;  // CANCELAMOTIVO.OBS; NOME holds 50
  db::openReplacing(list(),
                    "select * from cancelamotivo where (cancelamotivo.nome" + db::likeClause("vtexto", kLongestColumn) +
                        " or upper(cancelamotivo.obs)" + db::likeClause("vmaiusc", kLongestColumn) +
                        ") and tipo=:vptipo " + kOrders.clause(ordem.text()),
                    {{"vtexto", db::likeParameter(pesquisa.text(), true, kLongestColumn, false)},
                     {"vmaiusc", db::likeParameter(pesquisa.text(), true, kLongestColumn)},
                     {"vptipo", session.state.vtipomotivo}});
}

// The row is written at once, so it has its key while the user fills it in.
void TFormmotivo::novoClick() {
  list().insert();
  list().fieldByName("TIPO").setAsString(session.state.vtipomotivo);
  list().post();
  list().edit();
  PageControl1.setActivePage(&Registro);
  dbmotivo.setFocus();
}

void TFormmotivo::excluirClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (list().isEmpty()) {
    dialogs.message("Todos os registros estão excluidos !!");
    return;
  }
  if (!dialogs.confirm("Deseja realmente excluir esse item ?")) return;
  list().remove();
}

void TFormmotivo::PageControl1Change() {
  savePending();
  if (PageControl1.activePage() == &Registro && !list().isEmpty()) list().edit();
  showTypeGroups();
  if (session.state.vtipomotivo == "Cid" && !list().isEmpty() && !isInteger(list().fieldByName("OBS").asString()))
    session.app.dialogs().message("Valor do IBGE inválido");
}

void TFormmotivo::dbmotivoExit() {
  if (session.state.vtipomotivo != "Ter" || list().isEmpty()) return;
  db::Field& nome = list().fieldByName("NOME");
  const std::u32string chars = forms::decodeUtf8(nome.asString());
  if (chars.size() <= kTerminalNameLength) return;
  session.app.dialogs().message("Nome do terminal não pode exceder 20 caracteres");
  std::string cut;
  for (char32_t c : chars.substr(0, kTerminalNameLength)) cut += forms::encodeUtf8(c);
  list().edit();
  nome.setAsString(trimmed(cut));
}

// Centimetres to cubic metres.
void TFormmotivo::btotalClick() {
  if (list().isEmpty()) return;
  list().edit();
  const std::int64_t cm3 =
      list().fieldByName("APL").asInt64() * list().fieldByName("CC").asInt64() * list().fieldByName("NAT").asInt64();
  list().fieldByName("QTDEM3").setAsDecimal(Decimal::fromInt(cm3).divide(Decimal::fromInt(1000000), 3));
}

void TFormmotivo::lcodoficialClick() {
  if (!windowAvailable(session, static_cast<bool>(session.products.pickProduct))) return;
  const auto product = session.products.pickProduct({});
  if (!product || list().isEmpty()) return;
  list().edit();
  list().fieldByName("CODOFICIAL").setAsString(std::to_string(product->codigo));
}

void TFormmotivo::codibgeClick() { session.app.dialogs().openDocument(kIbgeCityCodesPage); }

}  // namespace lumenar::core
