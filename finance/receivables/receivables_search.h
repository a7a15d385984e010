#pragma once
// The receivables search as data: what the filter controls of the receivables
// window hold, and the select they give (pesqcta) or the sum of the same
// titles (somactar). Both come from one condition builder, so the total
// always matches the list. Every typed value travels as a bound parameter;
// the order comes from the fixed list by its index.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "finance/state.h"
#include "platform/base/datetime.h"
#include "platform/db/statement.h"

namespace lumenar::finance {

enum class PeriodDate { Cadastro = 0, Vencimento = 1, Baixa = 2, Boletos = 3 };
enum class Situation { Pendentes = 0, Quitados = 1, Geral = 2 };

struct ReceivablesSearchInput {
  std::string text;      // editpesquisa: client name, title remark, nosso número
  std::string pedido;    // edpedido: order, invoice, slip, duplicata or coupon number
  std::string codcli;    // edcodcli
  std::string registro;  // edregistro: the title's CODIGO
  bool withoutRevenue = false;  // semrec: also conditions that are not revenue
  bool remittance = false;      // opremessa
  std::string remittanceFile;   // edarqremessa
  bool period = false;          // oppercta
  PeriodDate periodDate = PeriodDate::Cadastro;
  Date from{}, to{};
  Situation situation = Situation::Geral;
  int order = 0;  // listaordem's index
  // The CODIGOS filters and the lookups; set only while the lookup shows a name.
  std::optional<std::int64_t> grupocta, contagpo, subctagpo, banco, carteira, marca, vendedor, gerente, condpagto;
  std::string terminalName;  // dbnterminal
  // A user without O050 "S" sees only his login company's titles, whatever
  // the other filters say.
  std::optional<std::int64_t> onlyCompany;
  ReceivablesFilter vfiltro;
};

struct ReceivablesSearch {
  std::string sql;
  db::NamedValues params;
  std::string vordem;
  // A message for the user instead of a search (nothing to search for, a
  // number that is not one).
  std::string error;
};

// The list (qrecebe): every column of the title, client, seller and condition.
ReceivablesSearch buildReceivablesSearch(const ReceivablesSearchInput& in);
// The sum of VALOR over the same titles, as VALORT.
ReceivablesSearch buildReceivablesTotal(const ReceivablesSearchInput& in);

// The order list's captions (13, "Alfabética / Vencimento" first) and the
// ORDER BY each stands for; an index out of range gives the first.
const std::vector<std::string>& receivablesOrderCaptions();
std::string receivablesOrder(int index);
inline constexpr int kOrderCidade = 12;

inline constexpr const char* kNoSearchParameter = "Defina algum parametro para pesquisa";

}  // namespace lumenar::finance
