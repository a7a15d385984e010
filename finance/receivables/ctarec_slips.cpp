// The page "Boletos" of the receivables window: the slips of the listed
// titles printed or e-mailed.
#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "core/login/formlogin.h"
#include "finance/receivables/formctarec.h"
#include "finance/receivables/slip_mail.h"
#include "finance/slips/slip_receipt.h"
#include "finance/slips/slip_report.h"
#include "finance/state.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/listing.h"
#include "platform/report/preview/preview.h"
#include "platform/report/render/render.h"

namespace lumenar::finance {

// Lays out the slip page and turns the listed titles into bank slips. The print and e-mail buttons
// take the same path: issueListedSlips copies the controls through slipPage, gathers the codes
// from qrecebe, has the slips issued and returns an account only when it holds documents. The
// callers stop on an empty result, because the user has had the messages by then. Grouping runs
// the search again first, so the codes must be gathered after it.
void TFormctarec::designSlipPage() {
  const auto check = [](forms::CheckBox& c, const char* caption, int x, int y, int w) {
    c.setCaption(caption);
    c.setBounds(x, y, w, 17);
    c.setChecked(true);
  };
  // The left column: what the slips print and with which bank; the right
  // column: the remittance file filter, then one button per action.
  check(anexabol, "Anexo", 4, 2, 60);
  check(vrecibo, "Recibo", 66, 2, 64);
  combolayout.setBounds(4, 21, 182, 21);
  combolayout.setStyle(forms::ComboStyle::DropDownList);
  // slipPage passes on only the selected index, so the items must keep the order of layoutNames().
  for (const std::string& name : slips::layoutNames()) combolayout.items().add(name);
  combolayout.setItemIndex(0);
  opimpbol.setBounds(4, 45, 182, 21);
  opimpbol.setStyle(forms::ComboStyle::DropDownList);
  // Position matters here: slipPage reads index 1, the second item, as grouping.
  opimpbol.items().add("Um boleto por documento");
  opimpbol.items().add("Agrupar vencimentos iguais");
  opimpbol.setItemIndex(0);
  core::design::labelled(lbcoboleto, bcoboleto, 4, 68, 90, "Banco");
  core::design::labelled(lcartboleto, cartboleto, 98, 68, 88, "Carteira");
  forms::CheckBox* obs[] = {&chobs1, &chobs2, &chobs3, &chobs4, &chobs5};
  // Three boxes go on the first row at x 4, 58 and 112. The other two go below at x 4 and 58,
  // which leaves x 112 free for opcarteira.
  for (int i = 0; i < 5; ++i)
    check(*obs[i], ("Obs" + std::to_string(i + 1)).c_str(), 4 + 54 * (i % 3), i < 3 ? 106 : 125, 52);
  opcarteira.setCaption("Carteira");
  opcarteira.setBounds(112, 125, 74, 17);
  opccarteira.setBounds(112, 144, 74, 21);
  opremessa.setBounds(186, 2, 88, 17);
  edarqremessa.setBounds(190, 21, 58, 21);
  BitBtn40.setBounds(250, 21, 20, 21);
  forms::Control* buttons[] = {&BitBtn27, &BitBtn15, &BitBtn24, &btnremessa, &BitBtn26};
  for (int i = 0; i < 5; ++i) buttons[i]->setBounds(190, 46 + 24 * i, 80, 22);
  // The box is never shown on this page but still carries the receipt HTML, which slipPage reads
  // back from it as text.
  confcod.setVisible(false);
  confcod.setText(slips::defaultReceiptHtml());
  BitBtn15.setCaption("Boleto");
  BitBtn15.setHint("Gera Boleto dos titulos listados");
  BitBtn24.setCaption("E-mail");
  BitBtn24.setHint("Geral Boleto dos titulos listados e envia por email");
  btnremessa.setCaption("Remessa");
  btnremessa.setHint("Gera arquivo remessa dos títulos listados");
  // Each click runs inside application().guarded, so the handlers can let their exceptions out.
  const auto guarded = [this](void (TFormctarec::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  BitBtn15.OnClick = guarded(&TFormctarec::BitBtn15Click);
  BitBtn24.OnClick = guarded(&TFormctarec::BitBtn24Click);
  btnremessa.OnClick = guarded(&TFormctarec::btnremessaClick);
  designRemittance();
}

SlipPageOptions TFormctarec::slipPage() {
  SlipPageOptions page;
  page.anexa = anexabol.checked();
  page.recibo = vrecibo.checked();
  page.layoutIndex = combolayout.itemIndex();
  page.margin = cbomargem.text();
  page.confcod = confcod.text();
  page.grouping = opimpbol.itemIndex() == 1;
  const forms::CheckBox* obs[] = {&chobs1, &chobs2, &chobs3, &chobs4, &chobs5};
  for (std::size_t i = 0; i < 5; ++i) page.obs[i] = obs[i]->checked();
  page.carteira = opcarteira.checked();
  page.carteiraText = opccarteira.text();
  return page;
}

std::optional<slips::SlipAccountSettings> TFormctarec::issueListedSlips(SlipRun run) {
  forms::Dialogs& dialogs = session.app.dialogs();
  const SlipPageOptions page = slipPage();
  if (page.grouping) {
    // Titles of one client and due date next to each other.
    listaordem.setItemIndex(0);
    // The new order must be in the list before the loop below collects the codes. A search that
    // does not go through ends the run before a slip is issued.
    if (!pesqcta()) return std::nullopt;
  }
  std::vector<std::int64_t> titles;
  if (qrecebe.active())
    for (qrecebe.first(); !qrecebe.eof(); qrecebe.next()) titles.push_back(qrecebe.fieldByName("CODIGO").asInt64());
  SlipIssue issue = issueSlips(dm().IB_TVKTAB, titles, run, page, today());
  // A refusal ends the run. Notices and left-out titles are only reported, and the remaining slips
  // go on.
  if (!issue.refusal.empty()) {
    dialogs.message(issue.refusal);
    return std::nullopt;
  }
  for (const std::string& n : issue.notices) dialogs.message(n);
  if (!issue.leftOut.empty()) forms::showList(dialogs, forms::listedText("Títulos sem boleto:", issue.leftOut));
  reopenList(qrecebe.active() ? qrecebe.recNo() : 0);
  // An account without documents counts as no account, so the callers need no check of their own.
  if (!issue.account || issue.account->documents.empty()) return std::nullopt;
  return std::move(issue.account);
}

void TFormctarec::BitBtn15Click() {
  const std::optional<slips::SlipAccountSettings> slips = issueListedSlips(SlipRun::Print);
  if (!slips) return;
  report::preview::preview(session.app, drawSlipsWithFonts(*slips), true,
                           "Boletos");
}

void TFormctarec::BitBtn24Click() {
  const std::optional<int> n = terminalOrRefuse();
  if (!n) return;
  // The flag is raised only after the terminal check has passed, and goes back to "n" before the
  // early return below.
  state.vemailboleto = "s";
  // Runs before the issue, which takes the titles from the list as this call leaves it.
  BtnSelecionadosClick();
  const std::optional<slips::SlipAccountSettings> slips = issueListedSlips(SlipRun::Email);
  state.vemailboleto = "n";
  if (!slips) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  // Without a login window there are no SMTP settings to copy, and default ones go to sendSlips.
  const mail::SmtpSettings base = session.Formlogin ? session.Formlogin->IdSMTP.settings() : mail::SmtpSettings{};
  const SlipMailReport report = sendSlips(*slips, base, [&dialogs] { dialogs.message("Enviar próximo lote ?"); });
  // Errors come one message at a time, and the outcome list follows even when there were some.
  for (const std::string& e : report.errors) dialogs.message(e);
  forms::showList(dialogs, slipMailOutcome(report));
}

}  // namespace lumenar::finance
