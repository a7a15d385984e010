#include "reports/panels/cancelled_quotes_query.h"

#include <iterator>

namespace lumenar::reports {
namespace cancelled_quotes {

// The reasons group on their code, so two reasons without a code-table row
// stay apart; the log's own key ends every ordering, so equal rows keep one
// order from run to run.
constexpr QuoteGrouping kGroupings[] = {
    {"Nome do Vendedor", "cancelaos.vendedor,cancelaos.datacancela", "CODVENDE", "CODVENDE"},
    {"Data da exclusão", "cancelaos.datacancela,cancelaos.vendedor", "DATACANCELA", "DATACANCELA"},
    {"Data do Orçamento", "cancelaos.dataos,cancelaos.datacancela", "DATAOS", "DATAOS"},
    {"Motivo do cancelamento", "cancelaos.motivo,cancelaos.vendedor,cancelaos.datacancela", "MOTIVO", "NMOTIVO"},
    {"Nome do Cliente", "cancelaos.cliente,cancelaos.datacancela,cancelaos.vendedor", "CODCLIENTE", "CODCLIENTE"},
    {"Nome do usuario", "cancelaos.usuario", "USUARIO", ""},
    {"Ordem de cod. do Orçamento", "cancelaos.numorc", "NUMORC", ""},
};

}  // namespace cancelled_quotes

const QuoteGrouping* quoteGrouping(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(cancelled_quotes::kGroupings))) return nullptr;
  return &cancelled_quotes::kGroupings[index];
}

std::vector<std::string> quoteGroupings() {
  std::vector<std::string> out;
  for (const QuoteGrouping& g : cancelled_quotes::kGroupings) out.emplace_back(g.caption);
  return out;
}

// A reason code without a code-table row shows the code itself.
AdmQuery cancelledQuotesQuery(Date from, Date to, const QuoteGrouping& grouping) {
  AdmQuery out;
  out.sql =
      "select cancelaos.valor,cancelaos.dataos,cancelaos.datacancela,cancelaos.motivo,"
      "coalesce(cancelamotivo.nome,cast(cancelaos.motivo as varchar(20))) nmotivo,cancelaos.numorc,"
      "cancelaos.cliente codcliente,cancelaos.vendedor codvende,cancelaos.usuario,cancelaos.terminal,cancelaos.tipo "
      "from cancelaos left join cancelamotivo on cancelaos.motivo=cancelamotivo.codigo "
      "where cancelaos.datacancela>=:vini and cancelaos.datacancela<=:vfim order by " +
      std::string(grouping.order) + ",cancelaos.codigo";
  out.params = {{"vini", from}, {"vfim", to}};
  return out;
}

}  // namespace lumenar::reports
