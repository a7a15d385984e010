/*
 * Replaces the titles a terminal marked in contarec with the instalments of a payment condition.
 * checkRenegotiation only reads and judges the marked rows, while renegotiate locks them, reads
 * and judges them again, and then does all its writing under one savepoint. Both go through
 * readMarked, whose row order decides the client compared against, the groups and the sale that
 * takes the others. The old rows must outlive the insertion of the new ones and the logging, since
 * both draw on them, so the deletion comes near the end. The new rows take the terminal's mark
 * last of all.
 */
#include "finance/receivables/renegotiation.h"

#include <map>
#include <set>

#include "core/funcoes/line_stock.h"
#include "finance/titles/cash_entry.h"
#include "finance/titles/commission_rule.h"
#include "finance/titles/receivable_title.h"
#include "finance/titles/renegotiation_rule.h"
#include "finance/titles/title_writer.h"
#include "platform/base/codepage.h"
#include "platform/db/key_list.h"
#include "platform/db/lock_retry.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "finance/receivables/row_values.h"

namespace lumenar::finance {
namespace {

using rows::intOf;
using rows::decOf;
using rows::textOf;


// Strips blanks only, not tabs or line ends. The early return covers empty and all-blank text,
// where substr would otherwise start at npos and throw. For "  ab " first is 2 and the last
// non-blank is 3, so 2 characters are kept.
std::string trimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// A marked title as the run reads it.
struct Marked {
  std::int64_t codigo = 0, pedido = 0, codcli = 0, tabela = 0, orcamento = 0, vendedor = 0, nota = 0, empresa = 0;
  std::int64_t condpagto = 0;
  Decimal comissao, valor, custo, compra, desconto;
  // movestoque is the setting of the title's present condition, taken from the joined condpagto
  // row, so that it can be compared with the new condition's.
  std::string nossonumero, obs, movestoque, quitacomissao;
  std::string tpambnota;  // the environment of its invoice (core/invoice_link.h)
  // Stays empty when the column is null. The log text then carries no date, and a title created
  // per sale inherits the empty value.
  std::optional<Date> emissao;
};

std::vector<Marked> readMarked(db::Transaction& tr, int terminal) {
  db::Query q(tr, "renegocia");
  // The inner join drops a title whose client row does not exist, while the left join keeps one
  // without a condition. Sorting by pedido first puts the titles of a sale side by side, which the
  // grouping in renegotiate depends on, and makes the first row's sale the one that takes the
  // others.
  q.setSql("select contarec.*, condpagto.movestoque movcond from contarec join clientes on "
           "contarec.codcli=clientes.codigo left join condpagto on contarec.condpagto=condpagto.codigo where "
           "contarec.selecionai=:vtermi order by contarec.pedido, clientes.nome, contarec.vencto, contarec.codigo");
  q.paramByName("vtermi").setAsInteger(terminal);
  std::vector<Marked> rows;
  for (q.open(); !q.eof(); q.next()) {
    Marked m;
    m.codigo = intOf(q, "CODIGO");
    m.pedido = intOf(q, "PEDIDO");
    m.codcli = intOf(q, "CODCLI");
    m.tabela = intOf(q, "TABELA");
    m.orcamento = intOf(q, "ORCAMENTO");
    m.vendedor = intOf(q, "VENDEDOR");
    m.nota = intOf(q, "NOTA");
    m.empresa = intOf(q, "EMPRESA");
    m.condpagto = intOf(q, "CONDPAGTO");
    m.comissao = decOf(q, "COMISSAO");
    m.valor = decOf(q, "VALOR");
    m.custo = decOf(q, "CUSTO");
    m.compra = decOf(q, "COMPRA");
    m.desconto = decOf(q, "DESCONTO");
    m.nossonumero = textOf(q, "NOSSONUMERO");
    m.tpambnota = textOf(q, "TPAMBNOTA");
    m.obs = textOf(q, "OBS");
    m.movestoque = textOf(q, "MOVCOND");
    m.quitacomissao = textOf(q, "QUITACOMISSAO");
    const db::Field& emissao = q.fieldByName("EMISSAO");
    if (!emissao.isNull()) m.emissao = emissao.asDate();
    rows.push_back(std::move(m));
  }
  return rows;
}

std::vector<std::int64_t> codesOf(const std::vector<Marked>& rows) {
  std::vector<std::int64_t> codes;
  for (const Marked& m : rows) codes.push_back(m.codigo);
  return codes;
}

// The refusal of a title the renegotiation rule keeps out.
Renegotiation refusalOf(RenegotiationBar bar) {
  switch (bar) {
    case RenegotiationBar::Fiscal: return Renegotiation::Invoiced;
    case RenegotiationBar::Settled: return Renegotiation::Settled;
    case RenegotiationBar::Received: return Renegotiation::Received;
    case RenegotiationBar::Slip: return Renegotiation::Slip;
    case RenegotiationBar::Locked: return Renegotiation::Busy;
    default: return Renegotiation::NothingSelected;  // gone since it was read: nothing of it is left
  }
}

// The first finding of the marked rows, in their order: the rule's, then a
// client other than the first row's.
Renegotiation findings(db::Transaction& tr, const std::vector<Marked>& rows) {
  std::map<std::int64_t, RenegotiationBar> barred;
  // emplace ignores a second entry for the same title, so the first bar the rule lists for it is
  // the one reported.
  for (const TitleBar& b : renegotiationBars(tr, codesOf(rows))) barred.emplace(b.codigo, b.bar);
  // Row order wins over the kind of finding: if row 2 has another client and row 3 is settled, the
  // answer is OtherClient. On a single row the rule's bar comes before the client test. An empty
  // list would give Done, so both callers test for that first.
  for (const Marked& m : rows) {
    if (const auto b = barred.find(m.codigo); b != barred.end()) return refusalOf(b->second);
    if (m.codcli != rows.front().codcli) return Renegotiation::OtherClient;
  }
  return Renegotiation::Done;
}

// What a condition lends to the run: the account and bank codes are copied onto each new title,
// and the remaining fields set the number of instalments, their due dates and the stock letter.
struct Condition {
  std::int64_t codigo = 0, dias1pagto = 0, intervalo = 0;
  std::int64_t grupo = 0, conta = 0, subconta = 0, banco = 0, carteira = 0;
  int parcelas = 0;
  std::string ppv, diasem, oppag01, movestoque;
};

std::optional<Condition> readCondition(db::Transaction& tr, std::int64_t codigo) {
  db::Query q(tr, "condicao");
  q.setSql("select * from condpagto where codigo=:vcod");
  q.paramByName("vcod").setAsInteger(codigo);
  q.open();
  // A condition code without a row gives nullopt, which renegotiate refuses in the same way as a
  // condition without instalments.
  if (q.isEmpty()) return std::nullopt;
  Condition c;
  c.codigo = codigo;
  c.parcelas = static_cast<int>(intOf(q, "PARCELAS"));
  c.dias1pagto = intOf(q, "DIAS1PAGTO");
  c.intervalo = intOf(q, "INTERVALO");
  c.grupo = intOf(q, "GRUPO");
  c.conta = intOf(q, "CONTA");
  c.subconta = intOf(q, "SUBCONTA");
  c.banco = intOf(q, "BANCO");
  c.carteira = intOf(q, "CARTEIRA");
  c.ppv = textOf(q, "PPV");
  c.diasem = textOf(q, "DIASEM");
  c.oppag01 = textOf(q, "OPPAG01");
  c.movestoque = textOf(q, "MOVESTOQUE");
  return c;
}

// The client's side of the due-date rule, handed on as read. A missing client row yields three
// empty texts instead of an error.
struct Client {
  std::string diasem, diames, vdiavencto;
};
Client readClient(db::Transaction& tr, std::int64_t codigo) {
  db::Query q(tr, "achacli");
  q.setSql("select diasem, diames, vdiavencto from clientes where clientes.codigo=:vcod");
  q.paramByName("vcod").setAsInteger(codigo);
  q.open();
  if (q.isEmpty()) return {};
  return {textOf(q, "DIASEM"), textOf(q, "DIAMES"), textOf(q, "VDIAVENCTO")};
}

bool moves(const std::string& movestoque) { return core::conditionMovesStock(movestoque); }

// The stock letter of a sale's lines under the new condition, when the
// switch lets that condition rule and the old one differed; empty otherwise.
std::string newStockLetter(const RenegotiationSwitches& s, const Marked& old, const Condition& c) {
  // The settings are compared by whether they move stock, not letter by letter, so two different
  // texts with the same effect change nothing. From a moving condition to a non-moving one the
  // result is "M", which the callers pass to setSaleStockLetter as false.
  if (!s.conditionRulesStock || moves(old.movestoque) == moves(c.movestoque)) return {};
  return moves(c.movestoque) ? "V" : "M";
}

// Finds the motive by name and type, or creates it with the same two values and returns its new
// code. A row created here belongs to the run's savepoint and goes away if the run is undone.
std::int64_t renegotiationMotive(db::Transaction& tr) {
  const db::NamedValues key{{"vnome", std::string("Renegociação")}, {"vtipo", std::string("Ped")}};
  const db::Value found = db::selectValue(
      tr, "select first 1 codigo from cancelamotivo where cancelamotivo.nome=:vnome and cancelamotivo.tipo=:vtipo",
      key);
  if (!db::isNull(found)) return db::toInt64(found);
  return db::toInt64(
      db::executeReturning(tr, "insert into cancelamotivo (nome, tipo) values (:vnome, :vtipo) returning codigo", key));
}

}  // namespace

std::vector<Decimal> instalmentValues(const Decimal& total, int count) {
  if (count < 1 || count > kMaxInstalments) return {};
  const Decimal t = total.rescaled(2);
  const Decimal r = t.divide(Decimal::fromInt(count), 2);
  std::vector<Decimal> values(static_cast<std::size_t>(count), r);
  // The first value is what remains after count - 1 equal shares, so the sum is exact whichever
  // way the division rounded. 100.00 in 3 gives shares of 33.33 and a first of 33.34; 200.00 in 3
  // gives shares of 66.67 and a first of 66.66.
  values.front() = t - r * Decimal::fromInt(count - 1);
  return values;
}

std::string renegotiationMessage(Renegotiation outcome) {
  switch (outcome) {
    case Renegotiation::Done: return {};
    case Renegotiation::NothingSelected: return "Registros não foram selecionados";
    case Renegotiation::OtherClient: return "Existem clientes diferentes na renegociação";
    case Renegotiation::Invoiced: return "Existem pedidos que já foram emitidos nota fiscal";
    case Renegotiation::Settled: return "Existem pedidos já baixados.";
    case Renegotiation::Received:
      return "Existem títulos já recebidos no caixa, em aberto até a compensação da carteira: não são "
             "renegociados. Nada foi alterado.";
    case Renegotiation::NoInstalments: return "Condição de pagamento sem parcelas";
    // The 25 is typed into the text and does not follow kMaxInstalments by itself.
    case Renegotiation::TooManyInstalments: return "Condição de pagamento com mais de 25 parcelas";
    case Renegotiation::MixedCommission:
      return "Existem títulos com comissão já quitada junto com títulos de comissão pendente: renegocie-os "
             "separadamente. Nada foi alterado.";
    case Renegotiation::SellersCommission:
      return "Existem títulos com comissão já quitada a vendedores diferentes: o título renegociado teria um só "
             "vendedor. Renegocie-os separadamente. Nada foi alterado.";
    case Renegotiation::Slip:
      return "Existem títulos com boleto emitido ou enviado ao banco em remessa: o banco ainda cobraria o boleto "
             "antigo. Cancele o boleto ou peça a baixa ao banco antes de renegociar. Nada foi alterado.";
    case Renegotiation::Busy: return db::kRowInUse;
  }
  return {};
}

// Takes no locks, so Done holds only for the moment of reading, and renegotiate repeats these
// checks under its own. The condition and the commissions are not looked at here; they can still
// cause a refusal in the run.
Renegotiation checkRenegotiation(db::Transaction& tr, int terminal) {
  const std::vector<Marked> rows = readMarked(tr, terminal);
  if (rows.empty()) return Renegotiation::NothingSelected;
  return findings(tr, rows);
}

RenegotiationResult renegotiate(db::Transaction& tr, int terminal, std::int64_t conditionCode,
                                const RenegotiationSwitches& switches, const Actor& who, const DueDateRule& dueDate) {
  RenegotiationResult result;
  db::Savepoint unit(tr);
  // Every refusal leaves through here. Rolling back to the savepoint also removes titles that
  // earlier groups had already inserted. The result carries no titles then, because that list is
  // filled only after the old rows are deleted.
  const auto refuse = [&](Renegotiation r) {
    unit.rollback();
    result.outcome = r;
    return result;
  };
  // The marked titles are locked before they are checked, so the titles
  // deleted at the end are the ones checked: another terminal cannot settle
  // one meanwhile (it meets the lock), and one settled before shows here.
  if (!lockTitles(tr, codesOf(readMarked(tr, terminal))).empty()) return refuse(Renegotiation::Busy);
  // Read again because the first reading only supplied the codes to lock; a row may have changed
  // before its lock was obtained, and the amounts used below must be the locked ones.
  const std::vector<Marked> rows = readMarked(tr, terminal);
  if (rows.empty()) return refuse(Renegotiation::NothingSelected);
  if (const Renegotiation f = findings(tr, rows); f != Renegotiation::Done) return refuse(f);
  const std::optional<Condition> condition = readCondition(tr, conditionCode);
  if (!condition || condition->parcelas < 1) return refuse(Renegotiation::NoInstalments);
  // Together with the test above, this keeps the count within 1 to 25. Outside that range
  // instalmentValues returns an empty list, and the loop below would index past its end.
  if (condition->parcelas > kMaxInstalments) return refuse(Renegotiation::TooManyInstalments);
  const Condition& c = *condition;
  const int n = c.parcelas;
  result.codcli = rows.front().codcli;
  const Client client = readClient(tr, result.codcli);

  std::string note;
  for (const Marked& m : rows) note += trimBlanks(m.obs) + " ";
  // One note is built from all the marked titles and shared by every new title of the run. It is
  // trimmed again after the cut, since the last separator or the cut itself can leave a blank at
  // the end.
  note = trimBlanks(utf8Substr(note, 0, 199));

  // The groups: one per sale, or every marked title under the first sale.
  std::vector<std::vector<const Marked*>> groups;
  for (const Marked& m : rows) {
    // Only the last group is compared, which is enough because the rows come sorted by sale: sales
    // 7, 7, 9 form two groups, or one with singleSale on. The groups point into rows, so that
    // vector must not change while they are in use.
    if (groups.empty() || (!switches.singleSale && groups.back().front()->pedido != m.pedido)) groups.emplace_back();
    groups.back().push_back(&m);
  }

  // A group's new titles carry on whether its commission was paid, and to
  // which seller: the renegotiation rule says when they cannot.
  std::vector<std::string> statuses;
  // All groups are judged before the first title is written. statuses gets one entry per group in
  // the same order, and the insertion loop reads it by the group's index.
  for (const auto& group : groups) {
    std::vector<CommissionOf> commission;
    for (const Marked* m : group) commission.push_back({m->quitacomissao, m->vendedor});
    const MergedCommission merged = mergedCommission(commission, comissao::kPendente);
    if (merged.bar == MergedCommission::Bar::Sellers) return refuse(Renegotiation::SellersCommission);
    if (merged.bar == MergedCommission::Bar::Mixed) return refuse(Renegotiation::MixedCommission);
    statuses.push_back(merged.letter);
  }

  // A separate mark tells the new titles apart from whatever still carries the terminal's number.
  // Terminal 5 parks its titles under 1004.
  const int parked = terminal + 999;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const auto& group = groups[g];
    const Marked& first = *group.front();
    Decimal total = Decimal::fromScaled(0, 2), custo = total, compra = total, desconto = total;
    for (const Marked* m : group) {
      total += m->valor;
      custo += m->custo;
      compra += m->compra;
      desconto += m->desconto;
    }
    // A group adding up to zero has nothing to split. This can strike after other groups were
    // written, and refuse then takes those back as well.
    if (total.isZero()) return refuse(Renegotiation::NothingSelected);
    const std::vector<Decimal> values = instalmentValues(total, n);
    const Decimal count = Decimal::fromInt(n);
    for (int k = 1; k <= n; ++k) {
      // Days are counted from today, not from the old due dates. With dias1pagto 30 and intervalo
      // 30 the third instalment falls 30 + 60 = 90 days ahead; with ppv "S" the first is due today
      // and the third after 60.
      const Date base = addDays(today(), static_cast<int>((c.ppv == "S" ? 0 : c.dias1pagto) + (k - 1) * c.intervalo));
      ReceivableTitle t;
      t.codcli = first.codcli;
      t.pedido = first.pedido;
      t.orcamento = first.orcamento;
      t.tabela = first.tabela;
      // Commission and seller come from the group's first title alone. Groups whose commission was
      // paid to different sellers were already refused above.
      t.comissao = first.comissao;
      t.vendedor = first.vendedor;
      t.empresa = first.empresa;
      t.quitacomissao = statuses[g];
      t.confirmaentrega = switches.deliveryToConfirm ? "N" : "S";
      t.custo = custo.divide(count, 2);
      t.compra = compra.divide(count, 2);
      t.grupocta = c.grupo;
      t.ctagrupo = c.conta;
      t.subctagpo = c.subconta;
      t.bancocart = c.banco;
      t.cartbanco = c.carteira;
      // A single-sale run dates the new titles with the actor's current date; otherwise they keep
      // the issue date of the sale's first marked title, which may be empty.
      t.emissao = switches.singleSale ? std::optional<Date>(who.now.date) : first.emissao;
      t.parcela = instalmentLabel(k, n);
      t.obs = note;
      // Without a due-date rule the plain base date stands. The rule gets the base date along with
      // the weekday and day settings of both condition and client, and its answer is used as it
      // comes.
      t.vencto = dueDate ? dueDate(c.diasem, client.diasem, base, client.diames, c.oppag01, client.vdiavencto) : base;
      t.valor = values[static_cast<std::size_t>(k - 1)];
      // The whole discount of the group sits on the first instalment and the others get zero, so
      // it is neither rounded nor counted twice.
      t.desconto = k == 1 ? desconto : Decimal::fromScaled(0, 2);
      t.tipodesc = "R";
      t.condpagto = c.codigo;
      const std::int64_t codigo = insertTitle(tr, t);
      // The invoice, its environment and the bank number of the group's first title are set on
      // each new row after the insert, together with the parking mark. Empty texts are passed as
      // an empty db::Value, not as an empty string.
      db::execute(tr,
                  "update contarec set nota=:vnota,tpambnota=:vamb,nossonumero=:vnosson,selecionai=:vsel where "
                  "codigo=:vcod",
                  {{"vnota", first.nota},
                   {"vamb", first.tpambnota.empty() ? db::Value{} : db::Value{first.tpambnota}},
                   {"vnosson", first.nossonumero.empty() ? db::Value{} : db::Value{first.nossonumero}},
                   {"vsel", std::int64_t{parked}},
                   {"vcod", codigo}});
    }
    // Per sale, the group's first title stands for the old condition. A single-sale run does this
    // step further down, since its one group can span several sales.
    if (!switches.singleSale) {
      const std::string letter = newStockLetter(switches, first, c);
      if (!letter.empty()) core::setSaleStockLetter(tr, first.pedido, letter == "V");
    }
  }

  const std::int64_t motive = renegotiationMotive(tr);
  if (switches.singleSale) {
    const std::int64_t p = rows.front().pedido;
    std::set<std::int64_t> moved;
    for (const Marked& m : rows) {
      // insert reports true only the first time a sale number turns up, so a sale with three
      // marked titles has its lines moved once. The stock letter is set before the move, while the
      // lines can still be addressed by their own sale number.
      if (moved.insert(m.pedido).second && isRealSale(m.pedido)) {
        const std::string letter = newStockLetter(switches, m, c);
        if (!letter.empty()) core::setSaleStockLetter(tr, m.pedido, letter == "V");
        moveRenegotiatedLines(tr, m.pedido, p);
      }
      // Read while the old title still exists; after the delete below there would be no snapshot
      // to dereference. Every title gets its own entry, even when several share a sale.
      const std::optional<TitleSnapshot> snapshot = readTitle(tr, m.codigo);
      CashEntry e = titleLogEntry(*snapshot, who, 0);
      // For sale 120 going into 118 the text starts "Ped Reneg 120-", then the issue date, then
      // "-Ped.Unico 118"; without an issue date the two hyphens meet.
      e.descricao = "Ped Reneg " + std::to_string(m.pedido) + "-" + (m.emissao ? toBr(*m.emissao) : std::string()) +
                    "-Ped.Unico " + std::to_string(p);
      e.obs = who.terminal + " " + who.userName;
      e.motivo = motive;
      insertCashEntry(tr, e);
    }
  }
  std::vector<std::int64_t> checked;
  for (const Marked& m : rows) checked.push_back(m.codigo);
  // Deletes by the codes that were read and checked, not by the terminal's mark, so a title marked
  // in the meantime is not removed unchecked.
  db::executeForKeys(tr, "delete from contarec where codigo in (:keys)", checked);
  {
    db::Query q(tr, "novos");
    // Collected while the parking mark still singles them out; the update that follows puts the
    // terminal's number in its place.
    q.setSql("select codigo from contarec where selecionai=:vsel order by pedido, vencto, codigo");
    q.paramByName("vsel").setAsInteger(parked);
    for (q.open(); !q.eof(); q.next()) result.titles.push_back(intOf(q, "CODIGO"));
  }
  db::execute(tr, "update contarec set selecionai=:vsel where contarec.selecionai=:vsel2",
              {{"vsel", std::int64_t{terminal}}, {"vsel2", std::int64_t{parked}}});
  // Releasing keeps the work inside the caller's transaction, which still has to commit it.
  // outcome was never touched on this path and is still Done.
  unit.release();
  return result;
}

}  // namespace lumenar::finance
