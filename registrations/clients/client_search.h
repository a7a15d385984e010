#pragma once
// The client search as data: what the search controls of the clients window
// hold, and the select they give. Every typed value travels as a bound
// parameter; the order box's text picks one of the fixed orders.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/db/statement.h"

namespace lumenar::registrations {

struct ClientSearchInput {
  std::string text;       // name, address, trade name, CPF/CNPJ, phone or RG
  std::string code;       // a client code: when given, nothing else counts
  bool anywhere = false;  // the text may stand anywhere, not only at the start
  std::string city;       // contained in CIDADE
  std::optional<std::int64_t> seller;
  std::string order;       // a caption of the order box, or "clientes.nome"
  std::string collection;  // its first letter is TIPOCOBRA
  std::string block;       // its first letter is BLOQUEIO
  std::optional<std::int64_t> clientType;
  bool mailing = false;  // only clients marked for the mailing
  std::optional<std::int64_t> sector;
  std::string state;
  bool monthTicked = false;
  std::string month;  // birthday month, 1 to 12
  bool dayTicked = false;
  std::string day;  // birthday day, 1 to 31
  bool withoutSector = false;
  bool period = false;  // registration date between from and to
  Date from;
  Date to;
  std::string table;  // price table "1".."6"; "Todas" or empty for any
};

struct ClientSearch {
  std::string sql;
  db::NamedValues params;
  std::string error;  // a message for the user instead of a search
};

ClientSearch buildClientSearch(const ClientSearchInput& in);

// The longest search text and city the search boxes take, in characters.
inline constexpr int kMaxSearchText = 100;

// The order box's captions, first the default.
const char* const* clientOrderCaptions();
inline constexpr int kClientOrderCount = 10;

// A whole number typed by the user (blanks around it allowed); nothing for
// any other text.
std::optional<std::int64_t> wholeNumber(std::string_view text);

}  // namespace lumenar::registrations
