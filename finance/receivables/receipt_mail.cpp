#include "finance/receivables/receipt_mail.h"

#include <algorithm>

#include "core/login/login_text.h"
#include "platform/base/number_format.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/mail/mail_error.h"

namespace lumenar::finance {
namespace {

using core::login::trimmed;

void note(ReceiptMailReport& r, const std::string& text) {
  if (std::find(r.messages.begin(), r.messages.end(), text) == r.messages.end()) r.messages.push_back(text);
}

}  // namespace

CompanyMail readCompanyMail(db::Transaction& tr, std::int64_t empresa, MailAccount order) {
  CompanyMail c;
  db::Query q(tr, "ctaempresa");
  q.setSql("select * from empresa where codigo=:vcod");
  q.paramByName("vcod").setAsInteger(empresa);
  q.open();
  if (q.isEmpty()) return c;
  const auto text = [&](const char* column) { return q.fieldByName(column).asString(); };
  c.nome = text("NOME");
  c.fone = text("FONE");
  c.email = trimmed(text("EMAIL"));
  const std::string second = trimmed(text("EMAIL2"));
  const auto take = [&](const std::string& address, const char* password, const char* host) {
    c.hasAccount = true;
    c.user = c.address = address;
    c.password = text(password);
    c.host = trimmed(text(host));
  };
  const bool useSecond = order == MailAccount::SecondFirst ? !second.empty() : c.email.empty() && !second.empty();
  if (useSecond)
    take(second, "SENHA2", "SMTP2");
  else if (!c.email.empty())
    take(c.email, "SENHAEMAIL", "SMTP");
  return c;
}

std::string receiptBody(const std::vector<SettledTitle>& titles, const CompanyMail& company) {
  std::string body;
  for (const SettledTitle& t : titles) {
    if (!body.empty()) body += "\r\n";
    body += "Pedido n. " + std::to_string(t.pedido) + " Boleto n. " + t.nossonumero + " Valor R$ " +
            formatMoney(t.valor) + " foi identificado como quitado";
  }
  return body + "\r\n\r\n" + company.nome + "\r\n" + company.fone + "\r\n" + company.email;
}

std::string receiptRecipient(db::Transaction& tr, std::int64_t client) {
  db::Query q(tr, "clientemail");
  q.setSql("select email, email2, email3 from clientes where codigo=:vcod");
  q.paramByName("vcod").setAsInteger(client);
  q.open();
  if (q.isEmpty()) return {};
  for (const char* column : {"EMAIL3", "EMAIL", "EMAIL2"}) {
    const std::string a = trimmed(q.fieldByName(column).asString());
    if (!a.empty()) return a;
  }
  return {};
}

ReceiptMailReport sendReceipts(db::Transaction& tr, const std::vector<SettledTitle>& settled,
                               const mail::SmtpSettings& base) {
  ReceiptMailReport report;
  std::vector<std::int64_t> clients;
  for (const SettledTitle& t : settled)
    if (std::find(clients.begin(), clients.end(), t.codcli) == clients.end()) clients.push_back(t.codcli);
  for (std::int64_t client : clients) {
    std::vector<SettledTitle> titles;
    for (const SettledTitle& t : settled)
      if (t.codcli == client) titles.push_back(t);
    const CompanyMail company = readCompanyMail(tr, titles.front().empresa);
    if (!company.hasAccount) {
      note(report, kNoCompanyMail);
      continue;
    }
    const std::string to = receiptRecipient(tr, client);
    if (to.empty()) continue;
    mail::Message m;
    m.from = {company.address, company.nome};
    m.to = {{to, {}}};
    if (!company.email.empty()) m.bcc = {{company.email, {}}};
    m.subject = "Comprovante de pagamento";
    m.textBody = receiptBody(titles, company);
    try {
      mail::SmtpClient(company.smtp(base)).send(m);
      ++report.sent;
    } catch (const mail::MailError& e) {
      note(report, e.isConnectionFailure() ? std::string(kCannotConnect) : std::string(e.what()));
    }
  }
  return report;
}

}  // namespace lumenar::finance
