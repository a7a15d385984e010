// The cash ledger at the cash desk: direct entries ("Novo"), the entry page
// "Laç.do Caixa" with its condition choice and protections, deletion, and
// lancacaixa, the entry a settlement writes for its title. Every entry is
// written by the one CAIXA writer (finance/titles/cash_entry.h).
#include <array>
#include <string_view>

#include "core/company/login_company.h"
#include "core/data/conexao.h"
#include "core/state.h"
#include "finance/cash/cash_state.h"
#include "finance/cash/formcaixa.h"
#include "finance/cash/lancacaixa.h"
#include "finance/titles/cash_entry.h"
#include "finance/titles/ledger_guard.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/error_text.h"

namespace lumenar::finance {
namespace {

constexpr int kEntryPage = 3;

// Descriptions of entries that record a cancelled, deleted or reversed
// document: such an entry keeps its description. Compared as written.
// A reversal is known by its description (cash_giveback.h): editing it would
// let the money it gave back be given back again.
constexpr std::array<std::string_view, 8> kProtected = {
    "Ped Canc", "Ped Exc", "Item exc", "Cpa Exc", "Ped Esto", "Prod Exc", "Baixa efetuada cancelada",
    "Baixa Cta pagar cancelada"};
// The delete rule knows one more spelling, which stays editable.
constexpr std::string_view kKeptOnDelete = "Item Exc";

bool containsAny(std::string_view text, bool forDelete) {
  for (std::string_view m : kProtected)
    if (text.find(m) != std::string_view::npos) return true;
  return forDelete && text.find(kKeptOnDelete) != std::string_view::npos;
}

bool editing(const db::Query& q) {
  return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

}  // namespace

void TFormcaixa::postPending(db::Query& q) {
  if (auto* d = dynamic_cast<db::DataSet*>(&q); d && editing(*d)) d->post();
}

bool TFormcaixa::postLedger() {
  db::DataSet& caixa = session.conexao.caixa;
  if (!editing(caixa)) return true;
  // A title's entry keeps its amounts: they come back as stored, and the
  // cashier sees them before anything is posted.
  if (const std::string refused = titleEntryPostRefusal(session.conexao.IB_TVKTAB, caixa); !refused.empty()) {
    dialogs().message(refused);
    PageCaixa.setActivePageIndex(kEntryPage);
    protectDescription();
    return false;
  }
  const bool unclassified = caixa.fieldByName("PAGTO").asInt64() == 0 || caixa.fieldByName("BANCO").asInt64() == 0 ||
                            caixa.fieldByName("CARTEIRA").asInt64() == 0;
  if (caixa.fieldByName("MOTIVO").asInt64() == kDirectEntry && unclassified &&
      !dialogs().confirm("Este lançamento não tem condição de pagamento, portador ou carteira e não aparecerá no "
                         "fechamento do caixa. Deseja gravá-lo assim mesmo ?")) {
    PageCaixa.setActivePageIndex(kEntryPage);
    protectDescription();
    return false;
  }
  // An amount or date typed as something else stays on the entry page with
  // its message: the cashier corrects it. Leaving it half-written in its box
  // would refuse every later showing of the desk.
  try {
    caixa.post();
  } catch (const db::ConversionError& e) {
    dialogs().message(forms::describeError(e).text);
    PageCaixa.setActivePageIndex(kEntryPage);
    protectDescription();
    return false;
  } catch (const EntryRefused& e) {
    dialogs().message(e.what());
    PageCaixa.setActivePageIndex(kEntryPage);
    protectDescription();
    return false;
  }
  session.conexao.IB_TVKTAB.commitRetaining();
  return true;
}

void TFormcaixa::protectDescription() {
  db::DataSet& caixa = session.conexao.caixa;
  const bool hasEntry = caixa.active() && !caixa.isEmpty();
  dbdesccx.setReadOnly(hasEntry && containsAny(caixa.fieldByName("DESCRICAO").asString(), false));
}

void TFormcaixa::showEntryPage() {
  PageCaixa.setActivePageIndex(kEntryPage);
  protectDescription();
}

void TFormcaixa::BitBtn26Click() {
  if (!postLedger() || !canSignEntries()) return;
  core::Tconexao& d = session.conexao;
  CashEntry e;
  e.cadastro = e.vencimento = e.baixa = today();
  if (core::gotoLoginCompany(d, session.state)) e.empresa = d.empresa.fieldByName("CODIGO").asInt64();
  e.motivo = kDirectEntry;
  e.pedinterno = session.state.vterminal;
  const std::int64_t code = insertCashEntry(d.IB_TVKTAB, e);
  d.IB_TVKTAB.commitRetaining();
  db::DataSet& caixa = d.caixa;
  if (caixa.active()) caixa.refresh();
  if (!caixa.active() || !caixa.locate("CODIGO", db::Value{code})) {
    caixa.close();
    caixa.setSql(
        "select caixa.* from Caixa where (caixa.codigo=:vped or caixa.npedido=:vped) order by "
        "descricao,cadastro");
    caixa.setParam("vped", code);
    caixa.open();
  }
  caixa.edit();
  showEntryPage();
  dbdesccx.setFocus();
}

void TFormcaixa::BitBtn29Click() {
  if (!listHasRow(session.conexao.caixa)) return;
  showEntryPage();
  dbdesccx.setFocus();
}

void TFormcaixa::BitBtn30Click() {
  if (!listHasRow(session.conexao.caixa)) return;
  showEntryPage();
}

void TFormcaixa::DBLookupComboBox4Click() {
  core::Tconexao& d = session.conexao;
  db::DataSet& caixa = d.caixa;
  if (!caixa.active() || caixa.isEmpty() || !d.Condpagto.active() || d.Condpagto.isEmpty()) return;
  if (!editing(caixa)) caixa.edit();
  const std::pair<const char*, const char*> copies[] = {
      {"GRUPO", "GRUPO"}, {"CONTA", "CONTA"}, {"SUBCONTA", "SUBCONTA"}, {"BANCO", "BANCO"}, {"CARTEIRA", "CARTEIRA"}};
  for (const auto& [to, from] : copies) caixa.fieldByName(to).setValue(d.Condpagto.fieldByName(from).value());
}

void TFormcaixa::btnexccxClick() {
  if (userFlag("O002") != "S") return;
  db::DataSet& caixa = session.conexao.caixa;
  const char* question = "Deseja realmente excluir esse item ?";
  if (!dialogs().confirm(question)) return;
  if (!caixa.active() || caixa.isEmpty()) {
    dialogs().message("Todos os registros foram excluidos");
    return;
  }
  if (editing(caixa)) caixa.cancel();
  if (const std::string refused =
          titleEntryRefusal(session.conexao.IB_TVKTAB, caixa.fieldByName("CODIGO").asInt64());
      !refused.empty()) {
    dialogs().message(refused);
    return;
  }
  const bool direct = caixa.fieldByName("MOTIVO").asInt64() == kDirectEntry;
  if (!direct) {
    dialogs().message("Não é um lançamento direto no caixa. Favor cancelar a baixa");
    if (!dialogs().confirm(question)) return;
    if (containsAny(caixa.fieldByName("DESCRICAO").asString(), true)) {
      dialogs().message("Esse lançamento não pode ser excluído");
      return;
    }
  }
  caixa.remove();
  session.conexao.IB_TVKTAB.commitRetaining();
  protectDescription();
}

std::optional<std::int64_t> TFormcaixa::lancacaixa(std::string_view mode) {
  const bool payment = mode == "deb";
  db::Query& list = payment ? qpagar : qreceber;
  if (!listHasRow(list) || !canSignEntries()) return std::nullopt;
  core::Tconexao& d = session.conexao;
  EntryContext context{.valor = cash.vvalorlanc,
                       .today = today(),
                       .baixa = cash.dtabx,
                       .terminal = session.state.vterminal,
                       .expenseDescription = false};
  if (payment)
    context.expenseDescription = db::toText(db::selectValue(d.IB_TVKTAB, "select first 1 o015 from configura")) == "S";
  // Not committed: the entry belongs to the settlement's unit of work.
  return insertCashEntry(d.IB_TVKTAB, payment ? paymentEntry(list, context) : receiptEntry(list, context));
}

}  // namespace lumenar::finance
