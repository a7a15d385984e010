// Writing a sale's receivable titles and, at the counter, their cash entries.
#include "finance/titles/cash_entry.h"
#include "finance/titles/receivable_title.h"
#include "finance/titles/title_writer.h"
#include "platform/base/codepage.h"
#include "platform/db/statement.h"
#include "sales/confirm/posting_parts.h"
#include "sales/totals/order_money.h"

namespace lumenar::sales::posting {
namespace {

constexpr std::size_t kObs = 200;     // CONTAREC.OBS
constexpr std::size_t kObsImp = 100;  // CONTAREC.OBSIMP

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Instalments 2 to 5 go to the condition's own pair for them when it names
// a portfolio; every other one to its first pair.
std::pair<std::int64_t, std::int64_t> cashAccount(const Condition& c, int instalment) {
  const int pair = instalment >= 2 && instalment <= 5 && c.carteira[instalment - 1] > 0 ? instalment - 1 : 0;
  return {c.banco[pair], c.carteira[pair]};
}

bool settlesAtOnce(db::Transaction& tr, std::int64_t carteira) {
  return db::toText(db::selectValue(tr, "select baixar from carteira where codigo=:c", {{"c", carteira}})) == "S";
}

}  // namespace

void writeTitles(db::Transaction& tr, const PostingRequest& request, const Header& header, const Switches& switches,
                 const Condition& condition, const Totals& totals, std::int64_t pedido) {
  const int n = condition.parcelas;
  if (n <= 0) return;
  const Decimal count = Decimal::fromInt(n);
  finance::ReceivableTitle t;
  t.codcli = header.codcli;
  t.pedido = pedido;
  t.orcamento = header.codigo;
  t.emissao = request.saleDate;
  t.tabela = request.tabela;
  t.comissao = header.comissao;
  t.quitacomissao = finance::newCommissionStatus(switches.o074);
  t.confirmaentrega = switches.o034 == "S" ? "N" : "S";
  t.pedinterno = request.terminal;
  t.compra = totals.purchase.divide(count, kMoneyPlaces);
  t.custo = totals.cost.divide(count, kMoneyPlaces);
  t.pastaimagem = header.pastaimagem;
  t.grupocta = condition.grupo;
  t.ctagrupo = condition.conta;
  t.subctagpo = condition.subconta;
  t.vendedor = header.vendedor;
  t.entrega = header.entregador;
  t.carga = header.carga;
  t.obs = utf8Substr(trimmed(header.obs), 0, kObs);
  t.obsimp = utf8Substr(header.liberado + " Imp " + toBr(request.today) + " " + toIso(request.time) + " " +
                            request.terminal + " " + request.userName,
                        0, kObsImp);
  t.empresa = header.empresa;
  t.condpagto = header.codpagto;

  for (int i = 1; i <= n; ++i) {
    const std::optional<Date>& due = header.vc[i - 1];
    t.parcela = finance::instalmentLabel(i, n);
    t.vencto = due;
    t.valor = header.vl[i - 1];
    // The first instalment carries the order's discount (a negative amount)
    // and the freight shown apart.
    if (i == 1) {
      t.desconto = header.totalliq - header.total - header.icms - (header.destacafrete ? header.valorfrete : Decimal());
      t.vlfrete = header.destacafrete ? header.valorfrete : Decimal();
    } else {
      t.desconto = Decimal();
      t.vlfrete = Decimal();
    }
    bool settleNow = i == 1 && switches.o014 == "S" && due && *due == request.saleDate;
    const std::pair<std::int64_t, std::int64_t> account = cashAccount(condition, i);
    // Money that changes hands at the counter, taken or handed back (a
    // return's instalment is negative), is in the cash entry written below:
    // the title is stamped as the cash desk stamps what it receives (bank,
    // portfolio, who received it) and settled when that portfolio settles at
    // once, so the cash desk never counts the same money again.
    if (request.counter) {
      std::tie(t.bancocart, t.cartbanco) = account;
      settleNow = settleNow || settlesAtOnce(tr, account.second);
    } else {
      t.bancocart = condition.banco[0];
      t.cartbanco = condition.carteira[0];
    }
    t.baixa = settleNow ? std::optional<Date>(request.saleDate) : std::nullopt;
    t.codcaixa = settleNow || request.counter ? request.userCode : 0;
    const std::int64_t title = finance::insertTitle(tr, t);

    if (!request.counter) continue;
    finance::CashEntry e;
    e.credito = header.vl[i - 1];
    e.descricao = request.counterClient;
    e.cadastro = e.baixa = request.saleDate;
    e.vencimento = due;
    e.grupo = condition.grupo;
    e.conta = condition.conta;
    e.subconta = condition.subconta;
    std::tie(e.banco, e.carteira) = account;
    e.pagto = condition.codigo;
    e.empresa = header.empresa;
    e.registro = title;
    e.pedinterno = request.terminal;
    finance::insertCashEntry(tr, e);
  }
}

}  // namespace lumenar::sales::posting
