#pragma once
// "Email" of the receivables window: one collection notice per open listed
// title, from the account of the title's company (EMAIL, else EMAIL2), to the
// client's EMAIL3, else EMAIL, else EMAIL2, with copy and blind copy to the
// company's EMAIL. Clients without any address are listed in the error list
// "c:\txt1\erros1.txt". A refused connection stops the run: the titles not
// sent are named. The account's password goes only to the SMTP client.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "finance/receivables/receipt_mail.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::finance {

struct CollectionNotice {
  std::int64_t pedido = 0;
  Date vencto{};
  Decimal valor;
};
// The body: overdue (due today or earlier) or renegotiated (due later).
std::string collectionBody(const CollectionNotice& title, const CompanyMail& company, Date today);

struct CollectionMailReport {
  int sent = 0;
  std::vector<std::string> errorLines;  // "Cliente sem email 0000123 <NOME>"
  std::vector<std::string> messages;    // each once, in the order met
  bool stopped = false;                 // the connection was refused
  std::vector<std::int64_t> notSent;    // the open titles with an address left unsent when it stopped
};
// Sends the notices of the open titles among those given, in their order.
CollectionMailReport sendCollectionMails(db::Transaction& tr, std::span<const std::int64_t> titles,
                                         const mail::SmtpSettings& base, Date today);

}  // namespace lumenar::finance
