#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::mail {

struct Address {
  std::string email;  // "cliente@exemplo.com.br"
  std::string name;   // display name, UTF-8, may be empty

  bool operator==(const Address&) const = default;
};

// Reads a list as users type it in an address field: items separated by commas
// or semicolons, each "email", "Name <email>" or "\"Name\" <email>". Blank items
// are skipped, so an empty field gives an empty list. Nothing is validated here:
// a bad address is reported when the message is rendered or sent.
std::vector<Address> parseAddressList(std::string_view text);

// An address the mail layer accepts: local part, "@", domain, at most 254
// characters of printable ASCII without spaces or the characters that delimit
// addresses in a header.
bool isValidEmail(std::string_view email);

// Throws MailError (InvalidMessage) naming the address when it is not valid.
void requireValidEmail(std::string_view email);

}  // namespace lumenar::mail
