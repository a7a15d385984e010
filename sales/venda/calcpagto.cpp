// The due dates of the order's instalments, from its payment condition and
// its client, and the lines re-priced with the condition's interest when the
// user has just chosen it.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/record_save.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/state.h"
#include "sales/totals/instalment_split.h"
#include "sales/venda/condition.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {

void TFormvenda::dbnpagtoEnter() {
  sales.vcondescolhida = "n";
  calcpagto();
}

void TFormvenda::dbnpagtoClick() {
  sales.vcondescolhida = "s";
  calcpagto();
}

// A header without a condition, or whose condition is gone, keeps its dates
// and prices.
void TFormvenda::calcpagto() {
  if (headerCode() == 0) return;
  if (const std::optional<Condition> c = headerCondition()) {
    sales.vultimacondicao = c->codigo;
    dueDates(*c);
    if (sales.vcondescolhida == "s" && c->juros != 0 && qitensorca.active() && !qitensorca.isEmpty() &&
        session.app.dialogs().confirm("Recalcular o valor dos itens ?"))
      interestRepricing(*c);
  }
  labeltotal.setText("0");
  core::Tconexao& dm = session.conexao;
  core::postPending(dm.itensorcamento);
  dm.produtos.close();
  dm.produtos.setSql(
      "select * from produtos,itensorca where produtos.codigo=itensorca.produto and itensorca.orcamento=:vporca");
  dm.produtos.paramByName("vporca").setAsInteger(headerCode());
  dm.produtos.open();
  reopenItems();
}

// Base date by CONFIGURA.O054: "2" the order's date (or today, when the user
// just chose the condition and says so), "3" the later of today and the
// delivery date, anything else today. With an entry the first instalment
// falls on the base date; a client with a fixed due day ignores the
// condition's first-payment days. Every date goes through AdjustDueDate;
// slots past the condition's instalments are emptied.
void TFormvenda::dueDates(const Condition& c) {
  db::DataSet& h = header();
  loadClient(h.fieldByName("CODCLI").asInt64());
  db::Query& client = session.conexao.vdacliente;

  const Date now = today();
  const std::string rule = systemSwitch("O054");
  Date base = now;
  if (rule == "2") {
    const db::Field& dtorca = h.fieldByName("DTORCA");
    base = dtorca.isNull() ? now : dtorca.asDate();
    if (sales.vcondescolhida == "s" && base != now &&
        session.app.dialogs().confirm("Contar o vencimento a partir da data atual ?"))
      base = now;
  } else if (rule == "3") {
    const db::Field& entrega = h.fieldByName("ENTREGA");
    if (!entrega.isNull() && now <= entrega.asDate()) base = entrega.asDate();
  }
  editHeader();

  const std::string diames = client.isEmpty() ? std::string() : client.fieldByName("DIAMES").asString();
  const std::string diasem = client.isEmpty() ? std::string() : client.fieldByName("DIASEM").asString();
  const std::string regra = client.isEmpty() ? std::string() : client.fieldByName("VDIAVENCTO").asString();
  int first = c.dias1pagto;
  int m = c.entrada ? 0 : c.dias1pagto - c.intervalo;
  const int k = c.entrada ? 1 : 0;
  if (!diames.empty() && diames != "00") first = m = 0;

  auto adjust = [&](Date d) {
    return session.frmfuncoes ? session.frmfuncoes->AdjustDueDate(c.diasem, diasem, d, diames, c.oppag01, regra) : d;
  };
  h.fieldByName("VC01").setAsDate(adjust(c.entrada ? base : addDays(base, first)));
  for (int n = 2; n <= kInstalmentSlots; ++n) {
    db::Field& vc = h.fieldByName(instalmentColumn("VC", n));
    if (c.parcelas >= n)
      vc.setAsDate(adjust(addDays(base, m + (n - k) * c.intervalo)));
    else
      vc.clear();
  }
}

// Each line takes its table price again: with the interest in it when the
// condition does not show its interest apart (DESTACAJUROS "N"), else as it
// is, the interest then going on the order's total.
void TFormvenda::interestRepricing(const Condition& c) {
  const std::optional<int> table = listedTable();
  if (!table) return;
  const bool inPrices = c.destacajuros == "N";
  if (inPrices) session.app.dialogs().message("Valores serão recalculados, a Cond.Pagto requer juros !!");
  repriceLines(*table, inPrices ? std::optional<double>(c.juros) : std::nullopt, true, false);
}

}  // namespace lumenar::sales
