#pragma once
// The statement of the "Clientes" listing: every client of the filters with
// the total of its receivables issued in the period (0 without any), every
// filter bound, the ordering one of five fixed clauses.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "reports/adm/requests.h"

namespace lumenar::reports {

struct ClientListInput {
  Date from, to;
  std::optional<std::int64_t> company;     // of the receivables
  std::optional<std::int64_t> seller;      // of the sale, or of the client when sellerOfClient
  bool sellerOfClient = false;
  std::optional<std::int64_t> clientType;  // CLIENTES.TIPO
  std::string city, state;                 // empty: all
  // Blocking statuses listed: "Ativos" (A), "Restrição" (R), "Negativos" (N),
  // "Inativos" (I). Clients of status X are always listed.
  std::array<bool, 4> statuses{};
  std::string ordering = "5-Valor Decrescente";
};

std::vector<std::string> clientListOrders();
// Nothing for an ordering no item holds.
std::optional<AdmQuery> clientListQuery(const ClientListInput& in);

}  // namespace lumenar::reports
