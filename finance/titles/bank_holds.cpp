/*
 * Guards titles already carried by a remittance against changes of bank, portfolio or nosso
 * número. There are two separate paths. For a batch move, heldElsewhere picks the titles that
 * would move and portfolioMoveRefusal words the refusal from that list. For a single title being
 * edited, heldTitleEditRefusal compares the open record with the stored row and puts the stored
 * values back. Both give their refusal as text, empty when nothing stands in the way, and it is
 * the caller that must stop.
 */
#include "finance/titles/bank_holds.h"

#include <map>

#include "finance/titles/trimmed.h"
#include "platform/base/capped_list.h"
#include "platform/db/dataset.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

// How many titles a refusal names before it counts the rest.
constexpr std::size_t kNamed = 10;

// Pairs the remittance's portfolio, inside title, with the bank on the title itself, because
// heldElsewhere checks both.
struct Held {
  HeldTitle title;
  std::int64_t bank = 0;  // the title's now
};

// The titles a remittance carries, with the portfolio that remittance was of.
std::map<std::int64_t, Held> heldTitles(db::Transaction& tr, std::span<const std::int64_t> titles) {
  std::map<std::int64_t, Held> out;
  // The left joins keep a title whose remittance has no record; its own cartbanco then stands in
  // for the portfolio. A title without numrem matches every record of its file and may come back
  // in several rows.
  db::selectForKeys(
      tr,
      "select t.codigo, t.arqrem, t.bancocart, coalesce(r.carteira, t.cartbanco) carteira, c.nome from contarec t "
      "left join remessaarq r on r.arquivo=t.arqrem and (t.numrem is null or r.remessa=t.numrem) "
      "left join carteira c on c.codigo=coalesce(r.carteira, t.cartbanco) "
      "where t.codigo in (:keys) and coalesce(t.arqrem, '')<>''",
      titles, [&](db::Query& q) {
        const std::int64_t codigo = q.fieldByName("CODIGO").asInt64();
        // A null code reads as 0, so it differs from any nonzero portfolio or bank asked for.
        const auto number = [&](const char* column) {
          return q.fieldByName(column).isNull() ? std::int64_t{0} : q.fieldByName(column).asInt64();
        };
        // The first row of a title wins; try_emplace ignores later ones.
        out.try_emplace(codigo, Held{{codigo, trimmed(q.fieldByName("ARQREM").asString()), number("CARTEIRA"),
                                      trimmed(q.fieldByName("NOME").asString())},
                                     number("BANCOCART")});
      });
  return out;
}

}  // namespace

std::vector<HeldTitle> heldElsewhere(db::Transaction& tr, std::span<const std::int64_t> titles,
                                     std::int64_t portfolio, std::int64_t bank) {
  const std::map<std::int64_t, Held> held = heldTitles(tr, titles);
  std::vector<HeldTitle> out;
  // Walks the caller's list rather than the map, which is sorted by code, to keep the given order.
  // A title held in portfolio 3 at bank 1 is listed when asked for portfolio 3 at bank 2, since
  // one difference is enough.
  for (std::int64_t t : titles)
    if (const auto h = held.find(t);
        h != held.end() && (h->second.title.portfolio != portfolio || h->second.bank != bank))
      out.push_back(h->second.title);
  return out;
}

std::string portfolioMoveRefusal(const std::vector<HeldTitle>& held) {
  if (held.empty()) return {};
  CappedList named(kNamed);
  for (const HeldTitle& h : held)
    named.add(std::to_string(h.title) + " (remessa " + h.file + ", carteira " +
              (h.portfolioName.empty() ? std::to_string(h.portfolio) : h.portfolioName) + ")");
  // Singular or plural follows the full count of held titles, not the number named.
  const bool one = held.size() == 1;
  return (one ? "O título " + named.joined() + " está registrado no banco por essa remessa: o banco só o acha "
              : "Os títulos " + named.joined() + " estão registrados no banco por essas remessas: o banco só os acha ") +
         "nessa carteira e com esse nosso número. Peça a baixa ao banco (\"Carteira\": pedido de baixa) ou, se o "
         "arquivo não foi enviado, use \"Cancelar Remessa\". Nada foi alterado.";
}

std::string heldTitleEditRefusal(db::Transaction& tr, db::DataSet& title) {
  // A record being inserted passes, as does one without a code: neither has a stored row to
  // compare with.
  if (title.state() != db::DataSetState::Edit) return {};
  db::Field* code = title.findField("CODIGO");
  if (!code || code->isNull()) return {};
  db::Query q(tr, "storedhold");
  // Reads the row as the database holds it, because the data set already carries the typed values.
  // No row means no remittance mark, and the edit may go on.
  q.setSql("select arqrem, bancocart, cartbanco, nossonumero from contarec where codigo=:c and coalesce(arqrem, '')<>''");
  q.setParam("c", code->asInt64());
  q.open();
  if (q.isEmpty()) return {};
  const std::string file = trimmed(q.fieldByName("ARQREM").asString());
  bool changed = false;
  for (const char* column : {"BANCOCART", "CARTBANCO", "NOSSONUMERO"}) {
    db::Field* f = title.findField(column);
    const db::Field& stored = q.fieldByName(column);
    // A column the data set does not carry cannot have been typed on, so it is skipped.
    if (!f) continue;
    // The initial N singles out NOSSONUMERO, compared as trimmed text; the other two compare as
    // numbers. Null equals an empty text or 0, so clearing a field that held 0 is no change.
    const bool differs = column[0] == 'N' ? trimmed(f->isNull() ? std::string() : f->asString()) !=
                                                trimmed(stored.isNull() ? std::string() : stored.asString())
                                          : (f->isNull() ? 0 : f->asInt64()) != (stored.isNull() ? 0 : stored.asInt64());
    if (!differs) continue;
    // The loop goes on after a difference, so all changed columns are restored before the refusal
    // is returned.
    f->setValue(stored.value());
    changed = true;
  }
  if (!changed) return {};
  return "O título " + std::to_string(code->asInt64()) + " foi na remessa " + file +
         ": o banco o tem registrado com esse banco, carteira e nosso número, e só o acha por eles. Peça a baixa ao "
         "banco (\"Carteira\": pedido de baixa) ou, se o arquivo não foi enviado, use \"Cancelar Remessa\". Nada foi "
         "gravado.";
}

}  // namespace lumenar::finance
