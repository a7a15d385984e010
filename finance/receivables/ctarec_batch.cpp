// The receivables window's edits of all the listed titles (slips, due dates,
// client blocks, interest, bank and portfolio, commission status, marks) and
// the points programme of the current sale.
#include "core/data/conexao.h"
#include "core/login/formlogin.h"
#include "core/login/login_text.h"
#include "finance/receivables/batch_edits.h"
#include "finance/receivables/collection_mail.h"
#include "finance/receivables/formctarec.h"
#include "finance/receivables/order_operations.h"
#include "finance/state.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/receivable_title.h"
#include "platform/base/capped_list.h"
#include "platform/base/codepage.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/listing.h"

namespace lumenar::finance {
namespace {

using core::login::trimmed;

// How many titles a message names before it counts the rest.
constexpr std::size_t kTitlesNamed = 10;

constexpr const char* kNoCommissionRight =
    "Usuário não tem permissão nessa área. Verifique opção 51 do perfil do usuário";

}  // namespace

bool TFormctarec::mayEdit() {
  if (userFlag("O066") != "N") return true;
  session.app.dialogs().message("Usuário sem permissão para alterar títulos. Verifique a opção 66 do perfil do usuário");
  return false;
}

bool TFormctarec::mayControl() {
  if (userFlag("O036") == "S") return true;
  session.app.dialogs().message("Usuario sem permissao");
  return false;
}

bool TFormctarec::overListed(const std::function<void(const std::vector<std::int64_t>&)>& work) {
  const std::vector<std::int64_t> titles = listedTitles();
  const int row = qrecebe.active() ? qrecebe.recNo() : 0;
  db::Transaction& tr = dm().IB_TVKTAB;
  try {
    db::Savepoint unit(tr);
    work(titles);
    tr.commitRetaining();
    unit.endedByCommit();
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    session.app.dialogs().message("Registro em uso por outro usuário. Nenhum título foi alterado.");
    reopenList(row);
    return false;
  }
  reopenList(row);
  return true;
}

void TFormctarec::pgfiltroChange() {
  switch (pgfiltro.activePageIndex()) {
    case 3: {  // "Vend": the points-programme client of the current sale
      const std::int64_t pedido =
          qrecebe.active() && !qrecebe.isEmpty() ? qrecebe.fieldByName("PEDIDO").asInt64() : 0;
      qitens.close();
      qitens.paramByName("vped").setAsInteger(pedido);
      qitens.open();
      const db::Value client = qitens.isEmpty() ? db::Value{} : qitens.fieldByName("INDICACAO").value();
      const std::int64_t code = db::isNull(client) ? 0 : db::toInt64(client);
      Edit5.setText(code ? std::to_string(code) : std::string());
      Edit6.setText(code ? db::toText(db::selectValue(dm().IB_TVKTAB, "select nome from clientes where codigo=:vcod",
                                                      {{"vcod", code}}))
                         : std::string());
      break;
    }
    case 7:  // "Comissão"
      if (userFlag("O051") == "N") session.app.dialogs().message(kNoCommissionRight);
      break;
    default:
      break;
  }
}

void TFormctarec::BitBtn17Click() {
  if (!session.clients.pickClient) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  core::Session::ClientWindow::Pick pick;
  pick.anyClient = true;
  if (const auto picked = session.clients.pickClient(pick)) {
    Edit5.setText(std::to_string(picked->codigo));
    Edit6.setText(picked->nome);
  }
}

void TFormctarec::btnprogptoClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!qrecebe.active() || qrecebe.isEmpty() || !mayControl()) return;
  const std::string typed = trimmed(Edit5.text());
  if (typed.empty()) {
    dialogs.message("Não foi informado novo cliente para programa de pontos");
    return;
  }
  std::int64_t client = 0;
  try {
    client = db::toInt64(db::Value{typed});
  } catch (const db::ConversionError&) {
    dialogs.message("'" + typed + "' não é um código de cliente válido");
    return;
  }
  db::Transaction& tr = dm().IB_TVKTAB;
  if (db::isNull(db::selectValue(tr, "select codigo from clientes where codigo=:vcod", {{"vcod", client}}))) {
    dialogs.message("Cliente " + typed + " não cadastrado");
    return;
  }
  const std::int64_t pedido = qrecebe.fieldByName("PEDIDO").asInt64();
  if (!isRealSale(pedido)) {
    dialogs.message("Este título não pertence a um pedido de venda");
    return;
  }
  db::Savepoint unit(tr);
  db::execute(tr, "update itenspedido set indicacao=:vindica where pedido=:vped",
              {{"vindica", client}, {"vped", pedido}});
  tr.commitRetaining();
  unit.endedByCommit();
  dialogs.message("Programa de pontos atualizado");
}

void TFormctarec::btncancelabolClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!qrecebe.active() || qrecebe.isEmpty() || !mayControl()) return;
  if (!dialogs.confirm("Deseja realmente cancelar a emissão dos boletos ?")) {
    dialogs.message("Boletos não serão cancelados");
    pesqcta();
    return;
  }
  std::int64_t kept = 0;
  if (!overListed([&](const std::vector<std::int64_t>& titles) { kept = cancelSlips(dm().IB_TVKTAB, titles); }))
    return;
  if (kept > 0)
    dialogs.message(std::to_string(kept) +
                    " títulos já enviados em remessa ou baixados não foram alterados: cancele a remessa antes.");
  pesqcta();
}

// "Sel.Geral" of the search box: the titles and their sales' lines for printing.
void TFormctarec::BitBtn3Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!qrecebe.active() || qrecebe.isEmpty() || tmotivo.visible()) return;
  if (!terminalOrRefuse()) return;
  const int row = qrecebe.recNo();
  if (!dialogs.confirm("Deseja Selecionar/Desmarcar todos os titulos listados ?")) {
    reopenList(row);
    return;
  }
  // Every listed title, another terminal's taken over without a question.
  const std::vector<std::int64_t> titles = listedTitles();
  const std::optional<int> n = terminalForMarks(titles);
  if (!n) {
    reopenList(row);
    return;
  }
  db::Transaction& tr = dm().IB_TVKTAB;
  try {
    db::Savepoint unit(tr);
    toggleTitlesAndPrintLines(tr, titles, *n);
    tr.commitRetaining();
    unit.endedByCommit();
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    dialogs.message("Registro em uso por outro usuário. Nenhum título foi alterado.");
  }
  reopenList(row);
}

// "SelecTudo": the text mark of every listed title.
void TFormctarec::BitBtn32Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!qrecebe.active() || qrecebe.isEmpty()) return;
  TextMarkOutcome done;
  if (!overListed([&](const std::vector<std::int64_t>& titles) {
        done = toggleTextMarks(dm().IB_TVKTAB, titles, session.state.vterminal);
      }))
    return;
  dialogs.message(done.unmarked == 0 ? std::string("Todos os títulos estão selecionados")
                                     : std::to_string(done.marked) + " títulos selecionados e " +
                                           std::to_string(done.unmarked) + " desmarcados");
  pesqcta();
}

// "Pesquisar" of the commission page: the titles of one commission status.
void TFormctarec::BitBtn13Click() {
  state.vfiltro.clear();
  state.vfiltro.commissionLetter = commissionLetter(stat.text());
  pesqcta();
}

// "Definir": the commission status of every listed title and its sale's lines.
void TFormctarec::BitBtn31Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (userFlag("O051") == "N") {
    dialogs.message(kNoCommissionRight);
    return;
  }
  if (!qrecebe.active() || qrecebe.isEmpty()) return;
  const std::string letter = commissionLetter(stad.text());
  if (letter.empty()) return;
  if (overListed([&](const std::vector<std::int64_t>& titles) { setCommissionStatus(dm().IB_TVKTAB, titles, letter); }))
    dialogs.message("Comissão dos títulos relacionados estão " + stad.text());
}

// "Banco": bank and portfolio of every listed title; the choice stays for the
// documents desk's slips.
void TFormctarec::BitBtn27Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!dialogs.confirm("Deseja realmente definir o banco e carteira para todos os títulos listados?")) return;
  if (!qrecebe.active() || qrecebe.isEmpty()) {
    dialogs.message("Não há documentos selecionados");
    return;
  }
  if (db::isNull(bcoboleto.keyValue()) || db::isNull(cartboleto.keyValue())) {
    dialogs.message("Escolha o banco e a carteira");
    return;
  }
  const std::int64_t bank = db::toInt64(bcoboleto.keyValue());
  const std::int64_t portfolio = db::toInt64(cartboleto.keyValue());
  if (!overListed([&](const std::vector<std::int64_t>& titles) {
        setBankAndPortfolio(dm().IB_TVKTAB, titles, bank, portfolio);
      }))
    return;
  state.slipBank = bank;
  state.slipPortfolio = portfolio;
  pesqcta();
}

// "Vencto": a new due date for the open listed titles.
void TFormctarec::BitBtn42Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!qrecebe.active() || qrecebe.isEmpty()) return;
  std::string typed = toBr(addDays(today(), 1));
  if (!dialogs.inputQuery("Vencto", "Novo Vencimento", typed)) return;
  Date due;
  try {
    due = db::toDate(db::Value{trimmed(typed)});
  } catch (const db::ConversionError&) {
    dialogs.message("Data inválida");
    return;
  }
  if (!dialogs.confirm("Deseja realmente alterar o vencto para " + toBr(due) + " de todos os pedidos listados ?"))
    return;
  overListed([&](const std::vector<std::int64_t>& titles) { moveDueDates(dm().IB_TVKTAB, titles, due); });
}

void TFormctarec::clientBlock(const char* question, const char* code) {
  if (!qrecebe.active() || qrecebe.isEmpty()) return;
  if (!session.app.dialogs().confirm(question)) return;
  overListed([&](const std::vector<std::int64_t>& titles) { setClientsBlock(dm().IB_TVKTAB, titles, code); });
}

void TFormctarec::BitBtn44Click() { clientBlock("Confirma restrição a todos esses clientes listados ?", "R"); }
void TFormctarec::BitBtn45Click() { clientBlock("Confirma bloqueio a todos esses clientes listados ?", "N"); }

// "Atualizar": interest and, once, the fine of the portfolio on the open
// listed titles that are due. It raises the amounts of every listed title,
// so it takes the right to change titles (O066), as the edit page does.
void TFormctarec::BitBtn46Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!qrecebe.active() || qrecebe.isEmpty() || !mayEdit()) return;
  InterestCharge charged;
  if (!overListed([&](const std::vector<std::int64_t>& titles) {
        charged = chargeInterestAndFine(dm().IB_TVKTAB, titles, today());
      }))
    return;
  std::string said = "Valores atualizados";
  if (charged.noRoom > 0)
    said += ". " + std::to_string(charged.noRoom) + " título(s) sem espaço nas observações não foram atualizados.";
  if (!charged.received.empty())
    said += "\n" + receivedAtDeskText(charged.received,
                                      " e fica em aberto até a compensação da carteira: não é atualizado.",
                                      " e ficam em aberto até a compensação da carteira: não são atualizados.");
  const auto name = [&](const std::vector<std::int64_t>& titles, const char* one, const char* several) {
    if (titles.empty()) return;
    CappedList named(kTitlesNamed);
    for (std::int64_t t : titles) named.add(std::to_string(t));
    said += (titles.size() == 1 ? "\nO título " : "\nOs títulos ") + named.joined() + (titles.size() == 1 ? one : several);
  };
  name(charged.documented, " é de venda com documento fiscal, que diz o seu valor: não é atualizado.",
       " são de vendas com documento fiscal, que diz o seu valor: não são atualizados.");
  name(charged.paidCommission, " tem a comissão paga ao vendedor sobre o seu valor: não é atualizado.",
       " têm a comissão paga ao vendedor sobre o seu valor: não são atualizados.");
  dialogs.message(said);
}

// A user with O036 changes the number of the whole sale: its lines and
// every title follow the title being edited.
void TFormctarec::dbpedidoExit() {
  forms::Dialogs& dialogs = session.app.dialogs();
  db::DataSet& t = dm().contarec;
  if (!t.active() || t.isEmpty() || !qrecebe.active() || qrecebe.isEmpty()) return;
  const std::int64_t old = qrecebe.fieldByName("PEDIDO").asInt64();
  const db::Field& field = t.fieldByName("PEDIDO");
  const std::int64_t typed = field.isNull() ? 0 : field.asInt64();
  if (typed == old) return;
  db::Transaction& tr = dm().IB_TVKTAB;
  // A sale's fiscal document names it and its titles: no title of it leaves
  // for another number, and none joins it, whoever types one.
  for (const std::int64_t sale : {old, typed}) {
    if (!isRealSale(sale)) continue;
    if (const std::string held = documentedSaleRefusal(tr, sale); !held.empty()) {
      dialogs.message(held);
      if (t.state() == db::DataSetState::Browse) t.edit();
      t.fieldByName("PEDIDO").setAsInteger(old);
      return;
    }
  }
  if (!isRealSale(old) || userFlag("O036") != "S" || typed <= 1) return;
  if (!dialogs.confirm("Deseja realmente alterar o número do pedido ?")) return;
  bool done = false;
  // The sale's rows take the number first (the title's own post would make
  // the number look taken), then the title's edits are stored.
  if (!inUnit([&] { done = renumberSale(tr, old, typed); })) return;
  if (!done) {
    dialogs.message("O pedido " + std::to_string(typed) + " já existe: escolha outro número.");
    if (t.state() == db::DataSetState::Browse) t.edit();
    t.fieldByName("PEDIDO").setAsInteger(old);
  }
  saveTitle();
}

void TFormctarec::BitBtn18Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (userFlag("O036") != "S") return;
  db::Database& backup = dm().bkdb;
  if (!backup.connected()) {
    try {
      backup.open();
    } catch (const db::DbError&) {
      dialogs.message("O segundo banco de dados não está disponível: " + backup.databaseName());
      return;
    }
  }
  db::Transaction& tr = dm().IB_TVKTAB;
  CodesCopy done;
  {
    db::Savepoint unit(tr);
    done = copyPisCofinsCodes(tr, dm().bktr);
    tr.commitRetaining();
    unit.endedByCommit();
  }
  dialogs.message("Situações de PIS e COFINS copiadas em " + std::to_string(done.copied) + " produto(s)." +
                  (done.missing ? " " + std::to_string(done.missing) +
                                      " produto(s) sem cadastro no segundo banco ficaram como estavam."
                                : std::string()));
}

// "Email": one collection notice per open listed title; the clients without
// an address go to the error list.
void TFormctarec::BitBtn43Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!qrecebe.active() || qrecebe.isEmpty()) return;
  const mail::SmtpSettings base = session.Formlogin ? session.Formlogin->IdSMTP.settings() : mail::SmtpSettings{};
  const CollectionMailReport report = sendCollectionMails(dm().IB_TVKTAB, listedTitles(), base, today());
  std::string errors;
  for (const std::string& line : report.errorLines) errors += line + "\r\n";
  // The mails went out whatever becomes of the list: a list not written is said after them.
  const std::string listFailure = writeListFile(mapPath("c:\\txt1\\erros1.txt"), utf8ToWin1252(errors));
  for (const std::string& m : report.messages) dialogs.message(m);
  if (!listFailure.empty()) dialogs.message(listFailure);
  if (report.stopped) {
    std::vector<std::string> codes;
    for (std::int64_t t : report.notSent) codes.push_back(std::to_string(t));
    forms::showList(
        dialogs, forms::listedText("Envio interrompido. Títulos não enviados: ", codes, {}, forms::ListStyle::Inline));
    return;
  }
  dialogs.message("Email enviado");
}

}  // namespace lumenar::finance
