#pragma once
// The forecast and cost-centre listing as data: what the panel's filters
// hold, and the statement they give over receivables or payables with their
// account tree, bank, wallet, condition and seller names. Every code, date
// and the terminal name are bound parameters; the ordering is one of the
// fixed columns of "Ordem de impressão".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/db/statement.h"

namespace lumenar::reports {

enum class DateBasis { Emissao, Vencto, Baixa };
enum class TitleStatus { Pendentes, Quitados, Geral };

struct ForecastInput {
  bool payables = false;    // "Cta Pagar"
  bool costCentre = false;  // the panel in "Centro de Custo" mode
  Date from{}, to{};
  DateBasis basis = DateBasis::Emissao;
  TitleStatus status = TitleStatus::Geral;
  int fatura = 0;          // "Geral", "A faturar", "Faturado NC", "Faturado C", "Faturado N"
  std::string order = "Emissao";  // the text of listaordem
  bool revenueOnly = true;      // op19
  bool withoutCommission = false;  // op15, receivables only
  std::optional<std::int64_t> condpagto, party, vendedor, empresa, grupocta, ctagrupo, subctagpo, banco, carteira,
      setor, rota, codcaixa;
  std::string terminal;  // the terminal name as its lookup shows it; empty: any
  std::optional<Date> settledFrom, settledTo;  // "Quitados em", when filtered
};

struct ForecastQuery {
  std::string sql;
  db::NamedValues params;
};

ForecastQuery buildForecastQuery(const ForecastInput& in);
// The captions of "Ordem de impressão", "Emissao" first.
std::vector<std::string> forecastOrderCaptions();

}  // namespace lumenar::reports
