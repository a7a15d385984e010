/*
 * Keeps the life of a received cheque: search, marking, deposit, bounce, payment after the bounce
 * and deletion, together with the sale titles it settles. Cheques and titles are tied in two ways,
 * by the sale number, which carries marks from a cheque to its titles, and by rows in
 * chequetitulo, which record the cheques behind a settled title and later stop such a cheque from
 * being deleted. Deposit and payment share one date column, so comparing it with the bounce date
 * tells them apart. The functions work in the caller's transaction and do not commit, so the
 * caller decides what stands together.
 */
#include "finance/cheques/cheque_operations.h"

#include <array>
#include <cstdio>

#include "core/login/login_text.h"
#include "finance/titles/receivable_title.h"
#include "finance/titles/title_settlement.h"
#include "platform/base/capped_list.h"
#include "platform/base/codepage.h"
#include "platform/db/dataset.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/sql_text.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance {
namespace {

using core::login::trimmed;

// Deposit and bounce dates of a cheque in memory are tested here and not just for null, so a
// stored date that counts as empty is treated like no date.
bool isDate(const db::Value& v) { return !isEmptyDate(v); }
// A cheque that bounced, in SQL over chequerec.
const std::string kBounced = standingDateSql("devolucao");

// How many titles a refusal names before it counts the rest.
constexpr std::size_t kTitlesNamed = 10;

// A copy of the row as it was read. Later updates do not change it, and recordBounce relies on
// that to know which terminal held the mark.
struct Cheque {
  std::string seleciona, cheque, nome;
  std::int64_t pedido = 0;
  Decimal valor;
  db::Value baixa, devolucao;
};
// Gives nothing when the code does not exist. A null sale number becomes 0 and a null value 0.00,
// while the two dates stay raw for isDate to judge.
std::optional<Cheque> readCheque(db::Transaction& tr, std::int64_t codigo) {
  db::Query q(tr, "cheque");
  q.setSql("select * from chequerec where codigo=:vcod");
  q.paramByName("vcod").setAsInteger(codigo);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  Cheque c;
  c.seleciona = q.fieldByName("SELECIONA").asString();
  c.cheque = q.fieldByName("CHEQUE").asString();
  c.nome = q.fieldByName("NOME").asString();
  c.pedido = q.fieldByName("PEDIDO").isNull() ? 0 : q.fieldByName("PEDIDO").asInt64();
  c.valor = q.fieldByName("VALOR").isNull() ? Decimal::fromScaled(0, 2) : q.fieldByName("VALOR").asDecimal();
  c.baixa = q.fieldByName("BAIXA").value();
  c.devolucao = q.fieldByName("DEVOLUCAO").value();
  return c;
}

// Two digits for each part, so 9:05:07 is stored as 09:05:07.
std::string timeText(const Time& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

// The occurrence of a cheque against its sale's seller: nothing when the sale
// has no title.
OccurrenceResult writeOccurrence(db::Transaction& tr, const Cheque& c, const std::string& listagem,
                                 const std::string& obs, const Timestamp& now) {
  // Orders 0 and 1 hold titles without a sale of their own: a cheque of no
  // sale (or of those) names no seller to charge.
  if (c.pedido <= 1) return {Occurrence::NoTitle, 0};
  // The sale's title with the lowest code supplies the seller and the commission rate for the
  // whole cheque.
  db::Query q(tr, "pedidos");
  q.setSql("select first 1 vendedor, comissao from contarec where pedido=:vped order by codigo");
  q.paramByName("vped").setAsInteger(c.pedido);
  q.open();
  if (q.isEmpty()) return {Occurrence::NoTitle, 0};
  const std::int64_t seller = q.fieldByName("VENDEDOR").isNull() ? 0 : q.fieldByName("VENDEDOR").asInt64();
  const Decimal comissao =
      q.fieldByName("COMISSAO").isNull() ? Decimal::fromScaled(0, 2) : q.fieldByName("COMISSAO").asDecimal();
  q.close();
  // The amount is the commission on the cheque: at 5.00 percent a cheque of 300.00 is entered as
  // 15.00. The new entry's code comes back from the same statement and is returned to the caller.
  const db::Value entry = db::executeReturning(
      tr,
      "insert into ocorrencias (baixa, colaborador, data, hora, listagem, obs, tipo, valor) values ('N', :vcol, "
      ":vdata, :vhora, :vlist, :vobs, 'Oco', :vval) returning codigo",
      {{"vcol", seller},
       {"vdata", now.date},
       {"vhora", timeText(now.time)},
       {"vlist", listagem},
       {"vobs", obs.substr(0, 200)},
       {"vval", comissao.mulDiv(c.valor, Decimal::fromInt(100), 2)}});
  return {Occurrence::Done, db::toInt64(entry)};
}

// The cheques that stand behind a title of this sale settled on "F8-Baixar":
// those of the sale the terminal marks; when it marks none (its "F5-Baixar"
// took the marks), those of the sale already settled: deposited and never
// bounced, or paid after the bounce ("Pagto").
std::vector<std::int64_t> settlingCheques(db::Transaction& tr, std::int64_t pedido, const std::string& terminal) {
  std::vector<std::int64_t> out;
  // Sale numbers 0 and 1 are shared by unrelated titles, so no cheque may be matched through them.
  if (pedido <= 1) return out;
  const std::string marked = std::string("seleciona=:vtermi and not ") + kBounced;
  // A cheque deposited on the 5th and bounced on the 10th does not count. Once paid on the 12th
  // its date is no longer before the bounce, and it counts again.
  const std::string settled =
      standingDateSql("baixa") + " and (not " + kBounced + " or baixa >= devolucao)";
  // The marked cheques are tried first, and the settled ones are looked at only when that search
  // finds none; the two groups are never mixed.
  for (const std::string& which : {marked, settled}) {
    db::Query q(tr, "chequesdopedido");
    q.setSql("select codigo from chequerec where pedido=:vped and " + which + " order by codigo");
    q.setParam("vped", pedido);
    // Only the first condition contains this parameter, so it is bound only for that one.
    if (which == marked) q.setParam("vtermi", terminal);
    for (q.open(); !q.eof(); q.next()) out.push_back(q.fieldByName("CODIGO").asInt64());
    if (!out.empty()) break;
  }
  return out;
}

}  // namespace

// Leaves a new record open in the dataset with its starting values; posting it is up to the
// caller. Without a prefill only date, seller and company are set.
void startCheque(db::DataSet& cheque, Date today, std::int64_t user, std::int64_t empresa,
                 const std::optional<ChequePrefill>& prefill) {
  cheque.append();
  cheque.fieldByName("CADASTRO").setAsDate(today);
  // A prefill whose seller is 0 falls back to the user who is entering the cheque.
  cheque.fieldByName("VENDEDOR").setAsInteger(prefill && prefill->vendedor ? prefill->vendedor : user);
  cheque.fieldByName("EMPRESA").setAsInteger(empresa);
  if (!prefill) return;
  // The name is cut to 50 characters, counted as UTF-8 so that an accented letter is not split.
  cheque.fieldByName("NOME").setAsString(utf8Substr(prefill->nome, 0, 50));
  cheque.fieldByName("VALOR").setAsDecimal(prefill->valor.rescaled(2));
  if (prefill->pedido) cheque.fieldByName("PEDIDO").setAsInteger(prefill->pedido);
}

// Returns the captions of the fields still to be filled, parted by commas, and an empty text when
// the cheque is complete. With no number and a value of zero it gives "Número cheque, Valor". Text
// made only of spaces counts as missing.
std::string missingChequeFields(db::DataSet& cheque) {
  const auto blank = [&](const char* column) { return trimmed(cheque.fieldByName(column).asString()).empty(); };
  const db::Field& valor = cheque.fieldByName("VALOR");
  std::string missing;
  const auto add = [&](bool lacks, const char* caption) {
    if (lacks) missing += (missing.empty() ? "" : ", ") + std::string(caption);
  };
  add(blank("CHEQUE"), "Número cheque");
  // The null test comes first so that an empty value is not read as a number; zero and negative
  // values are refused as well.
  add(valor.isNull() || valor.asDecimal() <= Decimal(), "Valor");
  add(blank("BANCO"), "Banco");
  add(cheque.fieldByName("VENCIMENTO").isNull(), "Vencimento");
  return missing;
}

// Builds the statement and its parameters without running it. Column names cannot be parameters,
// so they come from the fixed lists below, and an index outside a list falls back to its first
// entry; what the user typed travels as parameters.
ChequeSearch buildChequeSearch(const ChequeSearchInput& in) {
  static constexpr std::array<const char*, 3> kDates = {"cadastro", "vencimento", "baixa"};
  static constexpr std::array<const char*, 10> kOrders = {
      "nome", "cheque", "banco", "cadastro desc", "vencimento desc", "baixa", "origem", "destino", "valor", "codigo"};
  const char* column = kDates.at(static_cast<std::size_t>(in.dateColumn >= 0 && in.dateColumn < 3 ? in.dateColumn : 0));
  ChequeSearch s;
  s.sql = std::string("select * from chequerec where chequerec.") + column + ">=:vini and chequerec." + column +
          "<=:vfim";
  s.params = {{"vini", in.ini}, {"vfim", in.fim}};
  if (in.returnedOnly) s.sql += " and devolucao is not null";
  // Situation 0 keeps cheques without a deposit date and 1 those with one; any other number adds
  // no condition.
  if (in.situation == 0) s.sql += " and baixa is null";
  if (in.situation == 1) s.sql += " and baixa is not null";
  if (!in.text.empty()) {
    const std::string prefix = db::likeParameter(in.text, false, 50);
    s.sql += " and (upper(nome)" + db::likeClause("vtexto", 50) + " or upper(origem)" + db::likeClause("vtexto", 50) +
             " or upper(destino)" + db::likeClause("vtexto", 50) + " or upper(cheque)" + db::likeClause("vfim2", 50) +
             ")";
    s.params.emplace_back("vtexto", db::likeParameter(in.text, true, 50));
    // The cheque number is searched by its ending: the wildcard closing the prefix pattern is
    // dropped and one is put in front, so "123%" becomes "%123" and finds 000123.
    s.params.emplace_back("vfim2", "%" + prefix.substr(0, prefix.size() - 1));
  }
  // An absent seller or company means no restriction, which is different from searching for code
  // 0.
  if (in.vendedor) {
    s.sql += " and vendedor=:vvend";
    s.params.emplace_back("vvend", *in.vendedor);
  }
  if (in.empresa) {
    s.sql += " and empresa=:vemp";
    s.params.emplace_back("vemp", *in.empresa);
  }
  const std::size_t order = in.order >= 0 && in.order < 10 ? static_cast<std::size_t>(in.order) : 0;
  s.sql += std::string(" order by ") + kOrders.at(order);
  return s;
}

// Marks the cheque for this terminal, or unmarks it if the mark is already its own. A mark held by
// another terminal is replaced, not refused. A bounced cheque cannot be marked.
ChequeMark toggleChequeMark(db::Transaction& tr, std::int64_t codigo, const std::string& terminal) {
  const std::optional<Cheque> c = readCheque(tr, codigo);
  if (!c) return ChequeMark::Missing;
  if (isDate(c->devolucao)) return ChequeMark::Returned;
  const bool mine = c->seleciona == terminal;
  const db::Value mark = mine ? db::Value{std::string()} : db::Value{terminal};
  db::execute(tr, "update chequerec set seleciona=:vsel where codigo=:vcod", {{"vsel", mark}, {"vcod", codigo}});
  // The titles of the sale follow the cheque's mark. Sales 0 and 1 are left out, since the update
  // would otherwise reach unrelated titles.
  if (c->pedido > 1)
    db::execute(tr, "update contarec set seleciona=:vsel where contarec.pedido=:vped",
                {{"vsel", mark}, {"vped", c->pedido}});
  return mine ? ChequeMark::Unmarked : ChequeMark::Marked;
}

// Deposits the cheques this terminal marked and clears their marks. Bounced ones are not touched
// and are returned by number for the caller to report. The marks on the sales' titles stay, and
// settleChequeTitle clears them later.
MarkedChequesSettled settleMarkedCheques(db::Transaction& tr, const std::string& terminal, const std::string& destino,
                                         Date when) {
  // The marks as they stand now, held until the unit ends: a bounce another
  // workstation records meanwhile waits for this settlement, or shows here.
  std::vector<std::int64_t> marked;
  MarkedChequesSettled out;
  db::Query q(tr, "marcados");
  // Firebird keeps rows read with lock reserved until the transaction ends, so the bounce flag
  // computed here still holds when the update below runs.
  q.setSql("select codigo, cheque, iif(" + std::string(kBounced) + ", 1, 0) devolvido from chequerec where "
           "seleciona=:vtermi order by codigo with lock");
  q.setParam("vtermi", terminal);
  for (q.open(); !q.eof(); q.next()) {
    if (q.fieldByName("DEVOLVIDO").asInt64() == 1)
      out.bounced.push_back(trimmed(q.fieldByName("CHEQUE").asString()));
    else
      marked.push_back(q.fieldByName("CODIGO").asInt64());
  }
  q.close();
  // A blank destination becomes null through nullif, and coalesce then keeps the one already on
  // the cheque; a filled one replaces it.
  out.settled = static_cast<int>(db::executeForKeys(
      tr,
      "update chequerec set destino=coalesce(nullif(cast(:vdest as varchar(50)), ''), destino),baixa=:vbai,"
      "seleciona=:vsel where codigo in (:keys)",
      marked,
      {{"vdest", utf8Substr(trimmed(destino), 0, 50)}, {"vbai", when}, {"vsel", std::string()}}));
  return out;
}

// Takes back only the deposit date; destination and title links stay as they are. It returns false
// when the cheque is missing or has no deposit to undo.
bool reverseCheque(db::Transaction& tr, std::int64_t codigo) {
  const std::optional<Cheque> c = readCheque(tr, codigo);
  if (!c || !isDate(c->baixa)) return false;
  db::execute(tr, "update chequerec set baixa=null where chequerec.codigo=:vcod", {{"vcod", codigo}});
  return true;
}

// Settles one title on the strength of its sale's cheques and links them to it. Each failing check
// returns before anything is written.
TitleSettlement settleChequeTitle(db::Transaction& tr, std::int64_t title, const std::string& terminal, Date when) {
  // A title without a sale reads as 0 here, so a null result can only mean that the title does not
  // exist.
  const db::Value sale = db::selectValue(tr, "select coalesce(pedido, 0) from contarec where codigo=:vcod", {{"vcod", title}});
  if (db::isNull(sale)) return TitleSettlement::Missing;
  if (isDate(db::selectValue(tr, "select baixa from contarec where codigo=:vcod", {{"vcod", title}})))
    return TitleSettlement::Settled;
  const std::vector<std::int64_t> cheques = settlingCheques(tr, db::toInt64(sale), terminal);
  if (cheques.empty()) return TitleSettlement::NoCheque;
  const std::int64_t titles[] = {title};
  // The settlement has the last word: if it settles nothing, the title is reported as already
  // settled and no link is written.
  if (settleTitles(tr, TitleSide::Receivable, titles, SettlingRoad::Compensation, SettleStamp{when}).settled.empty())
    return TitleSettlement::Settled;
  // These links are what deleteCheque reads to refuse removing a cheque that a settled title
  // depends on.
  for (std::int64_t cheque : cheques)
    db::execute(tr, "insert into chequetitulo (cheque, titulo) values (:c, :t)", {{"c", cheque}, {"t", title}});
  // Clears every title mark this terminal holds, not just the one on the title settled.
  db::execute(tr, "update contarec set seleciona=:vsel where seleciona=:vsel2",
              {{"vsel", std::string()}, {"vsel2", terminal}});
  return TitleSettlement::Done;
}

// Returns the refusal to show, or an empty text when the cheque was deleted or did not exist. A
// cheque is kept as long as a title linked to it is still settled.
std::string deleteCheque(db::Transaction& tr, std::int64_t cheque) {
  const std::optional<Cheque> c = readCheque(tr, cheque);
  if (!c) return {};
  CappedList settled(kTitlesNamed);
  db::Query q(tr, "titulosdocheque");
  q.setSql("select contarec.codigo from chequetitulo l join contarec on contarec.codigo=l.titulo where l.cheque=:c "
           "and not " + std::string(kOpenTitle) + " order by contarec.codigo");
  q.setParam("c", cheque);
  for (q.open(); !q.eof(); q.next()) settled.add(std::to_string(q.fieldByName("CODIGO").asInt64()));
  q.close();
  if (settled.count() > 0) {
    const bool one = settled.count() == 1;
    return "O cheque " + trimmed(c->cheque) + (one ? " baixou o título " : " baixou os títulos ") + settled.joined() +
           ": faça o \"Estorno\" " + (one ? "do título" : "dos títulos") +
           " na página Pedidos antes de excluir o cheque. Nada foi excluído.";
  }
  // Links still found here belong to titles that are open again. They go before the cheque, so no
  // link is left pointing to a deleted one.
  db::execute(tr, "delete from chequetitulo where cheque=:c", {{"c", cheque}});
  db::execute(tr, "delete from chequerec where codigo=:vcod", {{"vcod", cheque}});
  return {};
}

// Passes on the refusal given by undoSettlement, for a list holding just this title.
std::string reverseChequeTitle(db::Transaction& tr, std::int64_t title) {
  const std::int64_t titles[] = {title};
  return undoSettlement(tr, TitleSide::Receivable, titles).refusal;
}

// Records the bounce first and charges the seller afterwards, so a result of NoTitle still means
// that the bounce was written. The deposit date is kept, because recordBouncePayment compares it
// with the bounce.
OccurrenceResult recordBounce(db::Transaction& tr, std::int64_t codigo, Date returned, const Timestamp& now) {
  const std::optional<Cheque> c = readCheque(tr, codigo);
  if (!c) return {};
  if (isDate(c->devolucao)) return {Occurrence::AlreadyReturned, 0};
  // A bounced cheque is deposited no more: its mark, and the marks its sale's
  // titles took from it, go with the bounce, whichever terminal held them.
  db::execute(tr, "update chequerec set devolucao=:vdev, seleciona=null where codigo=:vcod",
              {{"vdev", returned}, {"vcod", codigo}});
  // The mark comes from the copy read before the update above, which has already emptied it in the
  // table. Only titles carrying that same mark are released.
  if (c->pedido > 1 && !c->seleciona.empty())
    db::execute(tr, "update contarec set seleciona=null where pedido=:vped and seleciona=:vsel",
                {{"vped", c->pedido}, {"vsel", c->seleciona}});
  return writeOccurrence(tr, *c, "S",
                         "Cheque devolvido " + c->cheque + " de " + c->nome + " Pedido " + std::to_string(c->pedido),
                         now);
}

// Writes the payment over the old deposit date. The occurrence amount is worked out as for the
// bounce; the letter N and the text tell the two entries apart.
OccurrenceResult recordBouncePayment(db::Transaction& tr, std::int64_t codigo, Date paid, const Timestamp& now) {
  const std::optional<Cheque> c = readCheque(tr, codigo);
  if (!c) return {};
  if (!isDate(c->devolucao)) return {Occurrence::NotReturned, 0};
  const Date returned = db::toDate(c->devolucao);
  // A date on or after the bounce is a payment already made; an earlier one is only the first
  // deposit.
  if (isDate(c->baixa) && db::toDate(c->baixa) >= returned) return {Occurrence::AlreadyPaid, 0};
  // A payment on the day of the bounce is accepted, an earlier one refused: once stored, it would
  // look like the first deposit and the cheque would still count as unpaid.
  if (paid < returned) return {Occurrence::BeforeReturn, 0};
  db::execute(tr, "update chequerec set baixa=:vbai where codigo=:vcod", {{"vbai", paid}, {"vcod", codigo}});
  return writeOccurrence(tr, *c, "N",
                         "Cheque Recebido " + c->cheque + " de " + c->nome + " Pedido " + std::to_string(c->pedido),
                         now);
}

}  // namespace lumenar::finance
