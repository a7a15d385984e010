#pragma once
// The payables search (pesqpag) as data: what the filter controls of the
// payables window hold, and the select they give over payable, supplier and
// condition. Every typed value travels as a bound parameter; the order is one
// of ten fixed clauses chosen by its caption; the "selected" view is a flag.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/db/statement.h"

namespace lumenar::finance {

enum class PayablePeriod { Cadastro, Vencimento, Baixa };
enum class PayableSituation { Pendentes, Quitados, Geral };

struct PayablesSearchInput {
  std::string text;    // editpesquisa: supplier name, description, notes
  std::string number;  // pedpesq: purchase, invoice, cheque, slip or duplicata number
  bool period = false;  // dtaper
  PayablePeriod periodDate = PayablePeriod::Cadastro;
  Date from{}, to{};
  PayableSituation situation = PayableSituation::Geral;
  bool pendingEntry = false;  // pendente: only purchases whose stock entry is pending
  std::string order;          // listaordem's text
  // The filter lookups; set only while the lookup shows a name.
  std::optional<std::int64_t> condpagto, empresa, grupocta, ctagrupo, subctagpo, bancocart, cartbanco, vendedor;
  // The "Selecionados" view (vfiltropag): this terminal's marks, every
  // other filter ignored.
  std::optional<std::string> markedBy;
};

struct PayablesSearch {
  std::string sql;
  db::NamedValues params;
  // A message for the user instead of a search (a number that is not one).
  std::string error;
};

PayablesSearch buildPayablesSearch(const PayablesSearchInput& in);

// The captions of the order box, "Nome" first.
std::vector<std::string> payablesOrderCaptions();

// The list's statement for one payable, one purchase or a CT-e's duplicates,
// ordered as the window's own reloads are.
inline constexpr const char* kPayablesSelect =
    "select * from contapag,fornecedor,condpagto where contapag.condpagto=condpagto.codigo and "
    "contapag.codcli=fornecedor.codigo ";
inline constexpr const char* kPayablesOrder = " order by fornecedor.nome,contapag.vencto,contapag.codigo";

}  // namespace lumenar::finance
