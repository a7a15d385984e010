#pragma once
// What both imports share: the rows they look up while checking a file, the
// company their documents take, and the client rows they write.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/statement.h"
#include "sales/locacao/fixed_record.h"

namespace lumenar::sales::exchange {

// A text column of an imported record and its positions (1-based, inclusive).
struct TextColumn {
  const char* column;
  int from, to;
};

// The company of imported documents and lines: the logged company's
// EMPRESAPADRAO when not 0, else its code.
std::int64_t documentCompany(db::Transaction& tr, std::int64_t loginCompany);

// The exchange files carry a day's orders of a few devices.
inline constexpr std::uintmax_t kMaxExchangeFileBytes = 16u << 20;

// The whole file in its bytes; nothing when there is none. Throws
// FileReadError for one that is no regular file or is larger than the cap.
std::optional<std::string> readFileBytes(const std::filesystem::path& file);

bool clientExists(db::Transaction& tr, std::int64_t code);
bool sellerExists(db::Transaction& tr, std::int64_t code);
bool conditionExists(db::Transaction& tr, std::int64_t code);
bool productExists(db::Transaction& tr, std::int64_t code);
// A client with receivables, sale lines or documents (open purchases aside).
bool clientHasMovement(db::Transaction& tr, std::int64_t code);

// Where a device order came from, as VENDAEXTERNA.ORIGEM keeps it.
inline constexpr std::string_view kPalmOrders = "Plm";
inline constexpr std::string_view kAppOrders = "App";
// A device order is imported once: the record of the orders taken in stays
// when their quotes are sold, printed over or deleted. An order is known by
// its seller and its identification: two sellers' devices number their
// orders alike. A record older than the seller column matches any seller;
// so does a question that names none.
bool deviceOrderImported(db::Transaction& tr, std::string_view origin, const std::string& ident,
                         std::optional<std::int64_t> seller);
void recordDeviceOrder(db::Transaction& tr, std::string_view origin, std::int64_t seller, const std::string& ident,
                       std::int64_t orcamento, Date day);

// Updates the client's columns that are not blank, or inserts the client with its code and
// `newDefaults` first when there is none. Column names come from this
// program's own tables, never from a file.
void upsertClient(db::Transaction& tr, std::int64_t code, const db::NamedValues& columns, bool updateExisting,
                  const db::NamedValues& newDefaults = {});

// Clients inserted with their own codes: the generator is moved past them,
// so the next client registered in the shop does not take one of them.
void moveClientGeneratorPast(db::Transaction& tr, const std::set<std::int64_t>& codes);

// The codes as texts, for a message's list.
std::vector<std::string> codeTexts(const std::vector<std::int64_t>& codes);

}  // namespace lumenar::sales::exchange
