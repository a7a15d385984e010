/*
 * Keeps the SATENVIOS rows that hold a sale while its coupon is being issued elsewhere. Reads
 * gather rows into sends by terminal and session, whether the caller starts from titles, a
 * terminal or an order. Recording locks the sale's titles, checks them under that lock and
 * commits, so the hold is already visible to other terminals when the caller goes on. Dropping
 * deletes by the same terminal and session, either inside the caller's unit or committed at once.
 * The sign of the session number tells the two kinds of send apart.
 */
#include "finance/titles/coupon_sends.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "finance/titles/fiscal_hold.h"
#include "finance/titles/trimmed.h"
#include "platform/db/error.h"
#include "platform/db/key_list.h"
#include "platform/db/lock_retry.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::finance {
namespace {

// Orders 0 and 1 gather titles of no sale of their own.
constexpr std::int64_t kFirstSaleOrder = 2;

// Ends in a space because each query appends its where clause; Sends::take reads every column
// named here.
constexpr const char* kSendColumns = "select terminal,sessao,empresa,pedido,contarec,data,hora from satenvios ";

// The orders of the sales (order 2 onwards) and the lone titles among these.
void salesOf(std::span<const OrderTitle> titles, std::vector<std::int64_t>& orders, std::vector<std::int64_t>& lone) {
  for (const OrderTitle& t : titles) {
    std::vector<std::int64_t>& into = t.pedido >= kFirstSaleOrder ? orders : lone;
    const std::int64_t key = t.pedido >= kFirstSaleOrder ? t.pedido : t.codigo;
    // Titles 12 and 15 of order 7 give the single key 7 in orders, while the same titles under
    // order 1 give 12 and 15 in lone.
    if (std::find(into.begin(), into.end(), key) == into.end()) into.push_back(key);
  }
}

// The rows of the statements, one send per terminal and session, in the
// order they were recorded.
class Sends {
 public:
  void take(db::Query& q) {
    const std::string terminal = trimmed(q.fieldByName("TERMINAL").asString());
    const int sessao = static_cast<int>(q.fieldByName("SESSAO").asInt64());
    CouponSend& s = sends_[{terminal, sessao}];
    // A new key starts as a blank send, told by its empty terminal: company, order and time come
    // from the first row read, and later rows add only their titles.
    if (s.terminal.empty()) {
      s.terminal = terminal;
      s.sessao = sessao;
      s.empresa = q.fieldByName("EMPRESA").asInt64();
      s.pedido = q.fieldByName("PEDIDO").asInt64();
      if (!q.fieldByName("DATA").isNull())
        s.since = Timestamp{q.fieldByName("DATA").asDate(),
                            q.fieldByName("HORA").isNull() ? Time{} : q.fieldByName("HORA").asTime()};
    }
    const std::int64_t title = q.fieldByName("CONTAREC").asInt64();
    // The same row can come back from more than one query, so a title already in the send is not
    // added again.
    if (std::find(s.titles.begin(), s.titles.end(), title) == s.titles.end()) s.titles.push_back(title);
  }
  // Moves the sends out, so call it once, after the last take. The map's key orders them by
  // terminal and then session, which puts negative sessions before a terminal's positive ones.
  std::vector<CouponSend> all() {
    std::vector<CouponSend> out;
    for (auto& [key, s] : sends_) {
      std::sort(s.titles.begin(), s.titles.end());
      out.push_back(std::move(s));
    }
    return out;
  }

 private:
  std::map<std::pair<std::string, int>, CouponSend> sends_;
};

std::string sendSaleName(const CouponSend& s) {
  // For a lone title the name uses the lowest code, since all() has sorted the titles.
  return s.pedido >= kFirstSaleOrder ? "O pedido " + std::to_string(s.pedido)
                                : "O título " + std::to_string(s.titles.empty() ? 0 : s.titles.front());
}

}  // namespace

std::vector<CouponSend> couponSendsOf(db::Transaction& tr, std::span<const OrderTitle> titles) {
  std::vector<std::int64_t> orders, lone;
  salesOf(titles, orders, lone);
  Sends sends;
  const auto take = [&](db::Query& q) { sends.take(q); };
  db::selectForKeys(tr, std::string(kSendColumns) + "where pedido in (:keys)", orders, take);
  db::selectForKeys(tr, std::string(kSendColumns) + "where contarec in (:keys)", lone, take);
  return sends.all();
}

std::optional<CouponSend> terminalsCouponSend(db::Transaction& tr, std::string_view terminal,
                                              std::span<const std::int64_t> receivables) {
  Sends sends;
  // The sessao>0 condition leaves out UniSAT requests, whose session is negative.
  db::selectForKeys(
      tr, std::string(kSendColumns) + "where terminal=:t and sessao>0 and contarec in (:keys)", receivables,
      [&](db::Query& q) { sends.take(q); }, {{"t", std::string(terminal)}});
  std::vector<CouponSend> found = sends.all();
  if (found.empty()) return std::nullopt;
  // Every title the send holds, not only those asked about.
  const CouponSend& first = found.front();
  // The first query saw only the titles asked about, so the send found is read again by terminal
  // and session into a fresh collection. If several sends matched, the one with the lowest session
  // is taken.
  Sends whole;
  db::Query q(tr, "couponsend");
  q.setSql(std::string(kSendColumns) + "where terminal=:t and sessao=:s");
  q.setParam("t", first.terminal);
  q.setParam("s", std::int64_t{first.sessao});
  for (q.open(); !q.eof(); q.next()) whole.take(q);
  std::vector<CouponSend> all = whole.all();
  return all.empty() ? std::optional<CouponSend>(first) : std::optional<CouponSend>(all.front());
}

// Order 1200 gives session -1200; the order number has to fit an int.
int uniSatSession(std::int64_t pedido) { return static_cast<int>(-pedido); }

bool isUniSatRequest(const CouponSend& send) { return send.sessao < 0; }

std::optional<CouponSend> uniSatRequestOf(db::Transaction& tr, std::int64_t pedido) {
  Sends sends;
  db::Query q(tr, "unisatrequest");
  q.setSql(std::string(kSendColumns) + "where pedido=:p and sessao=:s");
  q.setParam("p", pedido);
  q.setParam("s", std::int64_t{uniSatSession(pedido)});
  for (q.open(); !q.eof(); q.next()) sends.take(q);
  std::vector<CouponSend> found = sends.all();
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::string couponSendMessage(const CouponSend& s) {
  if (isUniSatRequest(s))
    return sendSaleName(s) + " foi entregue ao UniSAT pelo terminal " + s.terminal +
           " e o cupom que ele autorizar ainda não foi gravado: nesse terminal, grave-o com \"1-1 - Imprimir "
           "UniSAT\" (ou, enquanto o UniSAT não o tomou da pasta, retire-o gerando de novo o cupom do pedido) antes "
           "de emitir outro documento fiscal desta venda, selecioná-la ou excluí-la.";
  return sendSaleName(s) + " foi enviado ao S@T do terminal " + s.terminal + " (sessão " + std::to_string(s.sessao) +
         ") e a resposta do SAT ainda não foi gravada: nesse terminal, gere o cupom do pedido (\"2 - Gerar Cupom "
         "S@T\") e envie-o (\"4 - Enviar Dados Venda\"), que consulta essa sessão no SAT e grava o que ele fez, antes "
         "de emitir outro documento fiscal desta venda, selecioná-la ou excluí-la.";
}

void lockSales(db::Transaction& tr, std::span<const OrderTitle> titles) {
  std::vector<std::int64_t> orders, lone;
  salesOf(titles, orders, lone);
  // Setting the code to itself changes no value but makes the database lock the row until the unit
  // ends. Going by order also locks titles of the sale that the caller did not pass.
  db::executeForKeys(tr, "update contarec set codigo=codigo where pedido in (:keys)", orders);
  db::executeForKeys(tr, "update contarec set codigo=codigo where codigo in (:keys)", lone);
}

std::string holdSaleForCoupon(db::Transaction& tr, const CouponSend& send, std::span<const std::int64_t> lines) {
  db::Savepoint unit(tr);
  try {
    const std::vector<OrderTitle> titles = titlesOf(tr, send.titles);
    lockSales(tr, titles);
    // Undoes the unit before handing the reason back, so a refusal leaves nothing recorded.
    const auto refuse = [&](std::string why) {
      unit.rollback();
      return why;
    };
    // Fewer titles read than the send names means one is gone, and recording the rest would hold
    // only part of the coupon.
    if (titles.size() != send.titles.size())
      return refuse("um título do cupom não existe mais: gere o cupom de novo");
    const std::string sale = "Pedido " + std::to_string(send.pedido);
    // These checks come after the lock; made earlier, another terminal could write a coupon
    // between the check and the insert. A null coupon number counts as none.
    if (db::countForKeys(tr, "select count(*) from contarec where codigo in (:keys) and coalesce(cupom,0)<>0",
                         send.titles) > 0 ||
        db::countForKeys(tr, "select count(*) from itenspedido where codigo in (:keys) and coalesce(cupom,0)<>0",
                         lines) > 0)
      return refuse(sale + " já foi feito cupom");
    if (std::string held = fiscalHoldRefusal(tr, send.terminal, titles, FiscalDocument::Coupon); !held.empty())
      return refuse(std::move(held));
    // Each row takes the order of its own title; send.pedido serves only the refusal text above.
    for (const OrderTitle& t : titles)
      db::execute(tr,
                  "insert into satenvios (terminal,sessao,empresa,pedido,contarec,data,hora) values "
                  "(:t,:s,:e,:p,:c,current_date,current_time)",
                  {{"t", send.terminal},
                   {"s", std::int64_t{send.sessao}},
                   {"e", send.empresa},
                   {"p", t.pedido},
                   {"c", t.codigo}});
    // Commits the whole transaction, including anything the caller had pending. The savepoint does
    // not outlive the commit, so it is told right after.
    tr.commitRetaining();
    unit.endedByCommit();
  } catch (const db::DbError& e) {
    // A lock conflict from lockSales lands here too and becomes text for the caller; exceptions
    // other than DbError pass through.
    unit.rollback();
    return db::unitFailureText(e);
  }
  return {};
}

void dropCouponSend(db::Transaction& tr, std::string_view terminal, int sessao) {
  db::execute(tr, "delete from satenvios where terminal=:t and sessao=:s",
              {{"t", std::string(terminal)}, {"s", std::int64_t{sessao}}});
}

// Unlike holdSaleForCoupon, a database error here reaches the caller as an exception. The commit
// also takes in whatever the caller had pending, so use dropCouponSend when the deletion must
// stand or fall with other writes.
void releaseCouponSend(db::Transaction& tr, std::string_view terminal, int sessao) {
  db::Savepoint unit(tr);
  dropCouponSend(tr, terminal, sessao);
  tr.commitRetaining();
  unit.endedByCommit();
}

}  // namespace lumenar::finance
