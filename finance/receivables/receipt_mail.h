#pragma once
// The payment receipt e-mail after a settlement: one message to each client
// settled, from the account of the titles' company, listing every title of
// that client just settled. The company's mail password is read only to
// hand it to the SMTP client; it is never logged, shown or put in a message.
#include <cstdint>
#include <string>
#include <vector>

#include "finance/receivables/title_operations.h"
#include "platform/mail/message.h"
#include "platform/mail/smtp_client.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// The company's name, phone, e-mail and the account its mail goes from:
// receipts take EMAIL2 (SENHA2, SMTP2) when filled, else EMAIL (SENHAEMAIL,
// SMTP); collection notices take EMAIL first, then EMAIL2. No account when
// both are empty.
struct CompanyMail {
  std::string nome, fone, email;
  bool hasAccount = false;
  std::string host, user, password, address;
  // The base settings (port, security, timeouts) with this account's server and login.
  mail::SmtpSettings smtp(mail::SmtpSettings base) const {
    base.host = host;
    base.userName = user;
    base.password = password;
    return base;
  }
};
enum class MailAccount { SecondFirst, FirstFirst };
CompanyMail readCompanyMail(db::Transaction& tr, std::int64_t empresa,
                            MailAccount order = MailAccount::SecondFirst);

// The receipt's body: one "Pedido n. ... foi identificado como quitado" line
// per title, a blank line, the company's name, phone and e-mail (CRLF breaks).
std::string receiptBody(const std::vector<SettledTitle>& titles, const CompanyMail& company);

// The client's address for receipts: EMAIL3, else EMAIL, else EMAIL2; empty
// when none.
std::string receiptRecipient(db::Transaction& tr, std::int64_t client);

inline constexpr const char* kNoCompanyMail = "Não tem email cadastrado na empresa";
inline constexpr const char* kCannotConnect = "Nao conecta";

// What the sending met, for the window to show after the run: each text once,
// in the order met.
struct ReceiptMailReport {
  int sent = 0;
  std::vector<std::string> messages;
};
// Sends the receipts of the settled titles, grouped by client in their order.
// base gives the port, TLS mode and time-outs; host and account come from the
// titles' company. A client without an address is skipped.
ReceiptMailReport sendReceipts(db::Transaction& tr, const std::vector<SettledTitle>& settled,
                               const mail::SmtpSettings& base);

}  // namespace lumenar::finance
