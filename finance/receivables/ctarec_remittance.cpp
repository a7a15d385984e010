// The bank's side of the page "Boletos": "Remessa" sends this terminal's
// marked titles in the portfolio's remittance layout, "Retorno" settles the
// listed titles a return file reports paid, "Cancelar Remessa" lets titles go
// again, and the remittance-file filter picks the file whose titles the search
// lists.
#include <iterator>

#include "core/data/conexao.h"
#include "core/login/login_text.h"
#include "finance/receivables/formctarec.h"
#include "finance/receivables/remittance.h"
#include "finance/receivables/remittance_movement.h"
#include "finance/receivables/return_settlement.h"
#include "finance/state.h"
#include "finance/titles/desk_receipt.h"
#include "platform/base/file_read.h"
#include "platform/base/paths.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/listing.h"

namespace lumenar::finance {
namespace {

// A return file is a few thousand lines; anything far larger is not one.
constexpr std::uintmax_t kMaxReturnFile = 32u * 1024 * 1024;

std::string withoutFolder(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

using core::login::trimmed;

// The file's bytes, or the reason it cannot be read.
std::optional<std::string> readReturnBytes(const std::string& path, std::string& problem) {
  try {
    return readBoundedFile(path, kMaxReturnFile);
  } catch (const FileReadError& e) {
    problem = e.what();
    return std::nullopt;
  }
}

}  // namespace

void TFormctarec::designRemittance() {
  BitBtn26.setCaption("Retorno");
  BitBtn26.setHint("Baixa os titulos contidos no arquivo retorno");
  BitBtn40.setCaption("...");
  BitBtn40.setHint("Localizar arquivo de backup");
  BitBtn41.setCaption("Cancelar Remessa");
  BitBtn41.setHint("Os títulos listados voltam a ir na próxima remessa");
  BitBtn41.setBounds(128, 74, 130, 22);
  const auto guarded = [this](void (TFormctarec::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  BitBtn26.OnClick = guarded(&TFormctarec::BitBtn26Click);
  BitBtn40.OnClick = guarded(&TFormctarec::BitBtn40Click);
  BitBtn41.OnClick = guarded(&TFormctarec::BitBtn41Click);
  edarqremessa.OnDblClick = [this] { edarqremessaDblClick(); };
}

void TFormctarec::btnremessaClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::optional<int> terminal = terminalOrRefuse();
  if (!terminal) return;
  BtnSelecionadosClick();
  const std::vector<std::int64_t> titles = listedTitles();
  if (titles.empty()) {
    dialogs.message("Não há títulos selecionados para a remessa.");
    return;
  }
  SlipPageOptions page = slipPage();
  // A movement run checks the titles it may go for itself: a write-off goes for one paid at the desk.
  if (const std::string received = receivedAtDeskRefusal(receivedAtDesk(dm().IB_TVKTAB, titles));
      !received.empty() && !movementRun(page)) {
    dialogs.message(received);
    return;
  }
  page.grouping = false;  // the file carries one record per title
  const int row = qrecebe.recNo();
  const RemittanceOutcome r = writeRemittance(dm().IB_TVKTAB, titles, page, Timestamp{today(), timeNow()}, *terminal);
  reopenList(row);
  if (!r.refusal.empty()) {
    dialogs.message(r.refusal);
    return;
  }
  // One box per run: what was written, then what the slips noticed.
  std::string said = r.publishFailure.empty() ? "Arquivo de Remessa gerado\n" : "";
  said += remittanceOutcomeMessage(r);
  forms::showList(dialogs, forms::listedText(said, r.notices));
}

void TFormctarec::BitBtn26Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (userFlag("O067") != "S") {
    dialogs.message("Usuário sem permissão para baixar títulos. Verifique a opção 67 do perfil do usuário");
    return;
  }
  db::Transaction& tr = dm().IB_TVKTAB;
  std::string number, name;
  if (!db::isNull(bcoboleto.keyValue())) {
    db::Query bank(tr, "banco");
    bank.setSql("select codantes, nome from banco where codigo=:c");
    bank.paramByName("c").setAsInteger(db::toInt64(bcoboleto.keyValue()));
    bank.open();
    if (!bank.isEmpty()) {
      number = bank.fieldByName("CODANTES").asString();
      name = bank.fieldByName("NOME").asString();
    }
  }
  if (number.empty() && name.empty()) {
    dialogs.message("Escolha o banco relacionado ao arquivo retorno");
    return;
  }
  const std::optional<std::string> bankNumber = slips::returnBankOf(number, name);
  if (!bankNumber) {
    dialogs.message(slips::returnBankRefusal(trimmed(name).empty() ? number : name));
    return;
  }
  const std::string chosen =
      dialogs.openFile("Arquivos retorno|*.ret;*.RET;*.txt;*.TXT|Todos os arquivos|*.*",
                       mapPath(kRemittanceFolder).string(), "Arquivo retorno");
  if (chosen.empty()) return;
  state.varqretorno = chosen;
  const std::vector<std::int64_t> titles = listedTitles();
  if (titles.empty()) {
    dialogs.message("Escolha o arquivo retorno ou pesquise títulos pendentes");
    return;
  }
  std::string typed = "99/99/9999";
  if (!dialogs.inputQuery("99/99/9999 = usará a data do arquivo", "Dt.Baixa", typed)) return;
  state.vdtbaixaret = trimmed(typed);
  std::optional<Date> date;
  if (state.vdtbaixaret != "99/99/9999") {
    date = parseBr(state.vdtbaixaret);
    if (!date) {
      dialogs.message("Data de baixa inválida: " + state.vdtbaixaret);
      return;
    }
  }
  std::string problem;
  const std::optional<std::string> bytes = readReturnBytes(state.varqretorno, problem);
  if (!bytes) {
    dialogs.message(problem);
    return;
  }
  const int row = qrecebe.recNo();
  const ReturnOutcome r =
      settleFromReturn(tr, titles, *bankNumber, *bytes, state.varqretorno, date, &state.vdifpago);
  reopenList(row);
  dialogs.message(r.refusal.empty() ? returnOutcomeMessage(r) : r.refusal);
}

void TFormctarec::BitBtn40Click() {
  const std::string chosen =
      session.app.dialogs().openFile("Arquivos remessa|*.REM;*.rem|Todos os arquivos|*.*",
                                     mapPath(kRemittanceFolder).string(), "Arquivo remessa");
  if (!chosen.empty()) edarqremessa.setText(withoutFolder(chosen));
}

void TFormctarec::edarqremessaDblClick() { edarqremessa.setText(""); }

void TFormctarec::BitBtn41Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!qrecebe.active() || qrecebe.isEmpty()) return;
  if (!dialogs.confirm("Deseja realmente cancelar a Remessa dos boletos ?")) {
    dialogs.message("Remessa não será cancelada");
    pesqcta();
    return;
  }
  // A file written again and left hidden is told apart by the name its
  // titles carry: it takes its name before they lose it, or they keep it.
  if (const std::string refusal = cancelRemittanceRefusal(dm().IB_TVKTAB, listedTitles()); !refusal.empty()) {
    dialogs.message(refusal);
    return;
  }
  if (!overListed([&](const std::vector<std::int64_t>& titles) {
        db::executeForKeys(dm().IB_TVKTAB, "update contarec set arqrem=null, numrem=null where codigo in (:keys)",
                           titles);
      }))
    return;
  pesqcta();
}

}  // namespace lumenar::finance
