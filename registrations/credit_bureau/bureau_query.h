#pragma once
// One credit-bureau query over a verified TLS line: connect to the company's
// bureau server, send the request, acknowledge each "more follows" line with
// an empty one, read until the last line. The connection is closed on every
// path; failures come back as BureauError with the user's message.
#include <functional>
#include <string>
#include <string_view>

#include "platform/net/tls_line_client.h"
#include "registrations/credit_bureau/bureau_record.h"

namespace lumenar::registrations {

inline constexpr std::size_t kMaxReplyLines = 100;

// host: SPCSERVIDOR; portText: SPCPORTA. onLine sees each reply line as it
// arrives (a line already shown stays shown when a later one fails).
void runBureauQuery(const std::string& host, std::string_view portText, const std::string& request,
                    const net::TlsLineSettings& settings, const std::function<void(const ReplyLine&)>& onLine);

}  // namespace lumenar::registrations
