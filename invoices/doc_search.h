#pragma once
// The documents desk's receivables search (pesqdoc) as data: what its filter
// controls hold, and the select they give. Typed values travel as bound
// parameters, letters and codes too; the order and the date column come from
// fixed lists by index, so nothing typed reaches the statement's text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/db/statement.h"

namespace lumenar::invoices {

enum class DocPeriod { Emissao, Vencimento, Baixa };
enum class DocSituation { Pendentes, Quitados, Geral };

struct DocSearchInput {
  std::string edpedido;      // order, slip, our-number or NF-e number
  bool byOrder = true;       // radio "Pedido" (else "NFe")
  bool byInvoice = false;    // radio "NFe"
  bool period = false;       // defper
  DocPeriod periodDate = DocPeriod::Emissao;
  Date from{}, to{}, today{};
  DocSituation situation = DocSituation::Geral;
  std::string cobra;         // first letter of dbCobra ("G" or empty: any)
  std::string bloqueio;      // first letter of dbBloq ("G" or empty: any)
  std::optional<std::int64_t> banco, carteira;  // only when opcob10 is ticked and the lookup shows one
  std::string editcod;       // client code
  std::string editpesquisa;  // client name, anywhere in it
  bool onlySelected = false; // vfiltroselecao
  int terminal = 0;          // this terminal's number, for onlySelected
  int order = 0;             // listaordem's index
};

struct DocSearch {
  // Empty sql with an empty error: the typed order field has no digits and
  // the list stays as it is.
  std::string sql;
  db::NamedValues params;
  std::string vordemdoc;
  std::string error;  // a message instead of a search; nothing runs
};

DocSearch buildDocSearch(const DocSearchInput& in);

// The order list's captions and the ORDER BY each stands for; an index out of
// range gives the alphabetical order.
const std::vector<std::string>& docOrderCaptions();
std::string docOrder(int index);

// The message of a text that is not a whole number.
std::string notAnInteger(const std::string& typed);
// A whole number typed in a field (blanks around it allowed); nothing for
// anything else.
std::optional<std::int64_t> typedInteger(const std::string& typed);

}  // namespace lumenar::invoices
