/*
 * Turns a service order's instalments into receivable titles and marks the order finalized, in one
 * unit of work. The order row is locked and checked, its plan is compared with its total, and only
 * then are a sale number taken, the titles inserted and the flag set. A failed check throws
 * Refused out of the unit; the caller gets its text as the refusal, with sale number 0. A failure
 * returned by the unit itself is reported in the same form.
 */
#include "sales/os/service_finalize.h"

#include "core/data/conexao.h"
#include "core/session.h"
#include "finance/titles/sale_number.h"
#include "finance/titles/title_writer.h"
#include "platform/db/error.h"
#include "platform/db/lock_retry.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::sales {
namespace {

// A refusal found inside the unit: it undoes the unit and names the message.
struct Refused {
  std::string message;
};

// Null becomes 0, so the client test below refuses a missing client and a zero code alike.
std::int64_t codeOr0(db::Query& q, const char* column) {
  return q.fieldByName(column).isNull() ? 0 : q.fieldByName(column).asInt64();
}

}  // namespace

FinalizedOrder finalizeServiceOrder(core::Session& s, std::int64_t codigo, std::int64_t empresa) {
  db::Transaction& tr = s.conexao.IB_TVKTAB;
  FinalizedOrder done;
  const Date firstValid = makeDate(2000, 1, 1);
  try {
    const std::string failure = db::runCommittedUnit(tr, [&] {
      // The result lives outside the unit, so it is cleared on entry; a repeated run must not keep
      // values of an earlier one.
      done = FinalizedOrder{};
      db::Query os(tr, "os_trava");
      // The lock is held until the transaction ends, so two stations cannot both find the order
      // open and post its titles twice.
      os.setSql("select * from assistencia where codigo=:vcod with lock");
      os.paramByName("vcod").setAsInteger(codigo);
      os.open();
      if (os.isEmpty()) throw Refused{"OS " + std::to_string(codigo) + " não encontrada"};
      const db::Field& d01 = os.fieldByName("D01");
      // A date up to and including 1 January 2000 counts as not filled in.
      if (d01.isNull() || d01.asDate() <= firstValid) throw Refused{"Defina o vencimento"};
      db::Query cond(tr, "os_condicao");
      cond.setSql("select * from condpagto where codigo=:vcod");
      cond.paramByName("vcod").setAsInteger(codeOr0(os, "PAGTO"));
      cond.open();
      if (os.fieldByName("PAGTO").isNull() || cond.isEmpty()) throw Refused{"Defina a Cond. Pagto"};
      if (os.fieldByName("FINALIZADO").asString() == "S") throw Refused{"OS Já finalizada"};
      if (codeOr0(os, "CODCLI") <= 0) throw Refused{"Defina o cliente"};

      struct Instalment {
        Date due;
        Decimal value;
      };
      std::vector<Instalment> instalments;
      for (int n = 1; n <= 3; ++n) {
        const db::Field& due = os.fieldByName("D0" + std::to_string(n));
        // The first date was checked above; a later one that is empty is skipped. With D01 and D03
        // filled, two titles result, numbered "01" and "02".
        if (n > 1 && (due.isNull() || due.asDate() <= firstValid)) continue;
        const Decimal value = os.fieldByName("V0" + std::to_string(n)).asDecimal();
        if (value <= Decimal())
          throw Refused{"A parcela " + std::to_string(n) + " da OS está sem valor: informe um valor maior que zero."};
        instalments.push_back({due.asDate(), value});
      }
      // The titles are the order's total: a plan left from before the
      // values changed is refused, never posted short or over.
      Decimal planned;
      for (const Instalment& i : instalments) planned += i.value;
      Decimal total;
      for (const char* column : {"VALORMO", "VALORPECA"})
        if (!os.fieldByName(column).isNull()) total += os.fieldByName(column).asDecimal();
      // Labour and parts are what the client is charged for: a negative one
      // would post titles that hide a discount nobody granted.
      for (const auto& [column, what] : {std::pair{"VALORMO", "da mão de obra"}, std::pair{"VALORPECA", "das peças"}})
        if (!os.fieldByName(column).isNull() && os.fieldByName(column).asDecimal() < Decimal())
          throw Refused{std::string("O valor ") + what + " da OS é negativo: informe um valor de zero ou mais."};
      // Compared at two decimals: 33.33 + 33.33 + 33.34 matches a total of 100.00, while three
      // times 33.33 gives 99.99 and is refused.
      if (planned.rescaled(2) != total.rescaled(2))
        throw Refused{"As parcelas da OS somam " + planned.formatBr(2) + " e o total é " + total.formatBr(2) +
                      ": escolha de novo a Cond. Pagto."};
      const db::Value product = db::selectValue(tr, "select nome from produtos where codigo=:vcod",
                                                {{"vcod", codeOr0(os, "PRODUTO")}});
      const std::string productName = std::holds_alternative<std::string>(product) ? std::get<std::string>(product) : "";

      // Taken after the checks, so a refused order does not ask for a number. All titles of the
      // order share it.
      done.pedido = finance::newSaleNumber(tr);
      const Date day = today();
      int n = 0;
      for (const Instalment& i : instalments) {
        finance::ReceivableTitle t;
        t.grupocta = codeOr0(cond, "GRUPO");
        t.ctagrupo = codeOr0(cond, "CONTA");
        t.subctagpo = codeOr0(cond, "SUBCONTA");
        t.bancocart = codeOr0(cond, "BANCO");
        t.cartbanco = codeOr0(cond, "CARTEIRA");
        t.vendedor = codeOr0(os, "TECNICO");
        t.emissao = day;
        t.vencto = i.due;
        t.valor = i.value;
        // The cut at 200 shortens only the end, so the "OS <code> Prod " start that imprimirClick
        // searches for is kept.
        t.obs = ("OS " + std::to_string(codigo) + " Prod " + productName).substr(0, 200);
        t.condpagto = codeOr0(cond, "CODIGO");
        t.empresa = empresa;
        t.codcli = codeOr0(os, "CODCLI");
        t.parcela = "0" + std::to_string(++n);
        t.confirmaentrega = "S";
        t.quitacomissao = "Q";
        t.pedido = done.pedido;
        finance::insertTitle(tr, t);
      }
      // Set in the same unit as the titles, so neither is committed without the other.
      db::execute(tr, "update assistencia set finalizado='S' where codigo=:vcod", {{"vcod", codigo}});
    });
    if (!failure.empty()) done = FinalizedOrder{failure, 0};
  } catch (const Refused& r) {
    // Replaces the whole result, so a refusal never carries a sale number.
    done = FinalizedOrder{r.message, 0};
  }
  return done;
}

}  // namespace lumenar::sales
