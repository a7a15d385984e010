#pragma once
// Bank slips by e-mail: one message per slip to the payer's address, from the
// company's account, with the slip as a PDF attachment ("Anexo") or its line
// and amounts in the text. Nothing in a message points outside it (no image
// addresses). The account's password only reaches the SMTP client.
#include <functional>
#include <string>
#include <vector>

#include "finance/slips/slip_document.h"
#include "platform/forms/listing.h"
#include "platform/mail/smtp_client.h"
#include "platform/report/page_model.h"

namespace lumenar::finance {

struct SlipMailReport {
  int sent = 0;
  std::vector<std::string> notSent;  // payers without an address or whose message failed
  std::vector<std::string> errors;   // each text once
};

// The slips laid out with the fonts' own metrics, as printed and attached.
report::PageModel drawSlipsWithFonts(const slips::SlipAccountSettings& account);

inline constexpr int kSlipMailBatch = 10;

// beforeBatch runs before the 11th, 21st, ... message.
SlipMailReport sendSlips(const slips::SlipAccountSettings& account, const mail::SmtpSettings& base,
                         const std::function<void()>& beforeBatch);

// The message's closing text when some were not sent.
forms::ListedText slipMailOutcome(const SlipMailReport& report);

}  // namespace lumenar::finance
