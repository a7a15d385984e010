#include "platform/mail/mail_error.h"

#include <utility>

namespace lumenar::mail {

MailError::MailError(std::string message, Kind kind, int smtpCode, bool timedOut)
    : std::runtime_error(std::move(message)), kind_(kind), smtpCode_(smtpCode), timedOut_(timedOut) {}

}  // namespace lumenar::mail
