/*
 * Goes through the account's documents in order, builds a message for each and hands it to the
 * SMTP client, noting a failure against the payer and going on with the next slip. The text part
 * takes its number and payment line from the compensation code, and the attached PDF is drawn from
 * a copy of the account. The closing text is made from the tally the loop returns.
 */
#include "finance/receivables/slip_mail.h"

#include <algorithm>

#include "finance/slips/compensation.h"
#include "finance/slips/slip_report.h"
#include "platform/base/number_format.h"
#include "platform/mail/mail_error.h"
#include "platform/mail/message.h"
#include "platform/report/render/render.h"

namespace lumenar::finance {
namespace {

std::string slipText(const slips::SlipAccountSettings& a, const slips::SlipDocument& d) {
  const slips::SlipCode code = slips::compensationCode(a.account, d.nossoNumero, d.dataVencimento, d.valorDocumento);
  return "Documento " + d.numeroDocumento + "\r\nVencimento " + toBr(d.dataVencimento) + "\r\nValor R$ " +
         formatMoney(d.valorDocumento) + "\r\nNosso número " + code.nossoNumeroShown + "\r\nLinha digitável " +
         code.line;
}

}  // namespace

report::PageModel drawSlipsWithFonts(const slips::SlipAccountSettings& account) {
  report::RunOptions o;
  o.metrics = &report::render::fontMetrics();
  return slips::drawSlips(account, o);
}

SlipMailReport sendSlips(const slips::SlipAccountSettings& account, const mail::SmtpSettings& base,
                         const std::function<void()>& beforeBatch) {
  SlipMailReport report;
  const slips::EmailDefaults& e = account.defaults.email;
  // Server, user and password come from the account's own e-mail defaults; whatever else base
  // holds is kept.
  mail::SmtpSettings s = base;
  s.host = e.server;
  s.userName = e.user;
  s.password = e.password;
  int count = 0;
  for (const slips::SlipDocument& d : account.documents) {
    const std::string to = d.emails.empty() ? std::string() : d.emails.front().address;
    if (to.empty()) {
      report.notSent.push_back(d.nomeSacado);
      continue;
    }
    // count holds messages attempted, so a payer without an address does not advance it and a
    // failed message does. With batches of 10 the call comes when count is 10 or 20; the test for
    // zero keeps it from running before the first message.
    if (count > 0 && count % kSlipMailBatch == 0 && beforeBatch) beforeBatch();
    ++count;
    mail::Message m;
    m.from = {e.fromAddress, e.fromName};
    m.to = {{to, d.nomeSacado}};
    if (e.copyToSender && !e.fromAddress.empty()) m.bcc = {{e.fromAddress, {}}};
    m.subject = e.subject;
    m.textBody = e.message + "\r\n\r\n" + slipText(account, d);
    if (e.attach) {
      // The copy's documents are cut to this one slip, so a payer's PDF is drawn without the other
      // payers' slips.
      slips::SlipAccountSettings one = account;
      one.documents = {d};
      m.attachments.push_back(mail::Attachment::fromBytes(
          "boleto-" + d.numeroDocumento + ".pdf", report::render::pdfBytes(drawSlipsWithFonts(one), "Boleto"),
          "application/pdf"));
    }
    try {
      mail::SmtpClient(s).send(m);
      ++report.sent;
    } catch (const mail::MailError& err) {
      report.notSent.push_back(d.nomeSacado);
      const std::string text = err.what();
      if (std::find(report.errors.begin(), report.errors.end(), text) == report.errors.end())
        report.errors.push_back(text);
    }
  }
  return report;
}

forms::ListedText slipMailOutcome(const SlipMailReport& r) {
  if (r.notSent.empty()) return {"Boletos Enviados por email", {}};
  return forms::listedText(std::to_string(r.sent) + " boleto(s) enviado(s) por email; não foram enviados:", r.notSent);
}

}  // namespace lumenar::finance
