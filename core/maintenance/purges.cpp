#include "core/maintenance/purges.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/funcoes/funcoes.h"
#include "core/funcoes/stock_balance_preview.h"
#include "platform/base/decimal.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "finance/titles/empty_date.h"

namespace lumenar::core::maintenance {
namespace {

constexpr int kKeptSequenceRows = 30;

// Per product and company (null stays null: the all-company count sees it),
// what the lines up to the cut-off add to the stock count.
using Effects = std::map<std::pair<std::int64_t, std::optional<std::int64_t>>, Decimal>;

void addEffects(db::Transaction& tr, Effects& effects, std::string_view sql, Date cut) {
  db::Query q(tr, "efeitos");
  q.setSql(sql);
  q.paramByName("vdta").setValue(cut);
  for (q.open(); !q.eof(); q.next()) {
    const db::Field& company = q.fieldByName("EMPRESA");
    effects[{q.fieldByName("PRODUTO").asInt64(), company.isNull() ? std::nullopt : std::optional(company.asInt64())}] +=
        q.fieldByName("QT").asDecimal();
  }
}

// A line dated up to the cut-off goes unless its sale still has a
// receivable (open, or issued after the cut-off) or its purchase a payable
// or an entered supplier document: a sale is never left with titles (and
// the fiscal document they carry) but without its lines, and an entered
// document keeps the purchase that makes it count as entered. A sale's
// transfer lines (PEDIDO 1, the sale in ORCAMENTO) stay while the sale does.
constexpr const char* kSaleLineGoes =
    "ip.datavenda<=:vdta and not (coalesce(ip.pedido, 0)>1 and exists (select 1 from contarec c where "
    "c.pedido=ip.pedido)) and not (ip.pedido=1 and coalesce(ip.orcamento, 0)>1 and (exists (select 1 from contarec c "
    "where c.pedido=ip.orcamento) or exists (select 1 from itenspedido s where s.pedido=ip.orcamento and "
    "(s.datavenda is null or s.datavenda>:vdta))))";
constexpr const char* kPurchaseLineGoes =
    "ic.datacompra<=:vdta and not (coalesce(ic.pedido, 0)>1 and (exists (select 1 from contapag c where "
    "c.pedido=ic.pedido) or exists (select 1 from docentrada d where d.pedido=ic.pedido)))";

// Deletes the sale and purchase lines that go (above) and writes, for each
// product and company whose deleted lines moved its stock, one balancing
// line of that company dated at the cut-off. The stock count sums the same
// terms, so any count up to the cut-off or later is unchanged. Runs after
// the settled titles went, so a sale leaves whole.
void purgeLinesKeepingStock(db::Transaction& tr, Date cut, std::int64_t condition) {
  Effects effects;
  addEffects(tr, effects,
             "select ip.produto, ip.empresa, sum(" + std::string(saleLineStockEffect()) +
                 ") qt from itenspedido ip where " + kSaleLineGoes +
                 " and ip.produto is not null group by ip.produto, ip.empresa",
             cut);
  addEffects(tr, effects,
             "select ic.produto, ic.empresa, sum(" + std::string(purchaseLineStockEffect()) +
                 ") qt from itenscompra ic where " + kPurchaseLineGoes +
                 " and ic.produto is not null group by ic.produto, ic.empresa",
             cut);
  db::execute(tr, std::string("delete from itenspedido ip where ") + kSaleLineGoes, {{"vdta", cut}});
  db::execute(tr, std::string("delete from itenscompra ic where ") + kPurchaseLineGoes, {{"vdta", cut}});
  for (const auto& [key, effect] : effects) {
    if (effect.raw() == 0) continue;
    const bool adds = effect > Decimal();
    db::execute(tr,
                "insert into itenspedido (codigo, datavenda, dtentrega, vendedor, entregador, vd, qtde, codcli, "
                "produto, pedido, ree, empresa, codpagto) values (gen_id(gen_itenspedido_id, 1), :vdta, :vdta, 1, 1, "
                ":vvd, :vqtde, 1, :vpro, 1, 'R', :vemp, :vcond)",
                {{"vdta", cut},
                 {"vvd", std::string(adds ? "D" : "V")},
                 {"vqtde", adds ? effect : -effect},
                 {"vpro", key.first},
                 {"vemp", key.second ? db::Value(*key.second) : db::Value()},
                 {"vcond", condition}});
  }
}

// Every product's all-company count stored as its stock.
void storeStock(Session& session, db::Transaction& tr) {
  if (!session.frmfuncoes) return;
  std::vector<std::int64_t> products;
  db::Query q(tr, "produtos");
  q.setSql("select codigo from produtos");
  for (q.open(); !q.eof(); q.next()) products.push_back(q.fieldByName("CODIGO").asInt64());
  session.frmfuncoes->RecalcProductsStock(0, 0, products, today());
}

std::string stockPromise(Date cut) {
  return "O estoque de cada produto, em cada empresa e no total, contado até " + toBr(cut) +
         " ou depois com todos os itens (não só os com nota), continua o mesmo.";
}

// Settled titles issued up to the cut-off, a sale's or purchase's all
// together: while one of its titles stays (open, or issued later), every
// title of it stays, so a sale never loses part of what its fiscal document
// says. A payable a bank movement names (the cheque or transfer that paid
// it), or of an entered supplier document, stays too: the movement and the
// record keep saying what they paid and entered. The cash entries that paid
// the titles stay in the books.
void deleteSettledTitles(db::Transaction& tr, Date cut) {
  const db::NamedValues at{{"vemi", cut}};
  const auto goes = [](const char* alias) {
    const std::string a = alias;
    return "(" + a + ".emissao is not null and " + a + ".emissao<=:vemi and " + finance::standingDateSql(a + ".baixa") +
           ")";
  };
  const auto whole = [&](const char* table) {
    return std::string(" and not (coalesce(t.pedido, 0)>1 and exists (select 1 from ") + table +
           " o where o.pedido=t.pedido and not " + goes("o") + "))";
  };
  // Nor does a sale lose its titles while a line of it stays (sold after
  // the cut-off, though a title was issued before), nor an NF-e part of the
  // titles that carry its key (titles of no sale among them). A title that
  // stays keeps its sale's and its key's, and those keep theirs in turn.
  struct Receivable {
    std::int64_t codigo = 0, pedido = 0;
    std::string chave;
  };
  std::vector<Receivable> titles;
  std::set<std::int64_t> going, salesWithLinesStaying;
  db::Query q(tr, "titulosdapurga");
  q.setSql("select t.codigo, coalesce(t.pedido, 0) pedido, trim(coalesce(t.chavenfe, '')) chave, iif(" + goes("t") +
           ", 1, 0) vai from contarec t");
  for (const auto& [name, value] : at) q.setParam(name, value);
  for (q.open(); !q.eof(); q.next()) {
    titles.push_back(
        {q.fieldByName("CODIGO").asInt64(), q.fieldByName("PEDIDO").asInt64(), q.fieldByName("CHAVE").asString()});
    if (q.fieldByName("VAI").asInt64() != 0) going.insert(titles.back().codigo);
  }
  q.close();
  q.setSql("select distinct pedido from itenspedido where pedido>1 and (datavenda is null or datavenda>:vemi)");
  q.setParam("vemi", cut);
  for (q.open(); !q.eof(); q.next()) salesWithLinesStaying.insert(q.fieldByName("PEDIDO").asInt64());
  q.close();
  for (bool changed = true; changed;) {
    changed = false;
    std::set<std::int64_t> salesStaying = salesWithLinesStaying;
    std::set<std::string> keysStaying;
    for (const Receivable& t : titles) {
      if (going.contains(t.codigo)) continue;
      if (t.pedido > 1) salesStaying.insert(t.pedido);
      if (t.chave.size() == 44) keysStaying.insert(t.chave);
    }
    for (const Receivable& t : titles)
      if (going.contains(t.codigo) && ((t.pedido > 1 && salesStaying.contains(t.pedido)) ||
                                       (t.chave.size() == 44 && keysStaying.contains(t.chave)))) {
        going.erase(t.codigo);
        changed = true;
      }
  }
  const std::vector<std::int64_t> gone(going.begin(), going.end());
  db::executeForKeys(tr, "delete from contarec where codigo in (:keys)", gone);
  db::execute(tr,
              "delete from contapag t where " + goes("t") + whole("contapag") +
                  " and not exists (select 1 from bancario b where b.pedido=t.codigo) and not (coalesce(t.pedido, 0)>1 "
                  "and exists (select 1 from docentrada d where d.pedido=t.pedido))",
              at);
}

// Keeps the newest sale or purchase numbers: codes up to the highest less 30 go.
void trimSequence(db::Transaction& tr, const std::string& table) {
  const db::Value highest = db::selectValue(tr, "select max(codigo) from " + table);
  if (db::isNull(highest)) return;
  db::execute(tr, "delete from " + table + " where codigo<=:vcod",
              {{"vcod", db::toInt64(highest) - kKeptSequenceRows}});
}

std::optional<int> askDays(Session& session) {
  std::string typed = "30";
  if (!dialogs(session).inputQuery("Anterior a quantos dias ?", "Dias", typed)) return std::nullopt;
  const std::optional<Decimal> days = Decimal::parse(typed);
  if (!days || days->scale() != 0 || days->raw() < 0 || days->raw() > 100000) {
    dialogs(session).message("'" + typed + "' não é um número de dias válido");
    return std::nullopt;
  }
  return static_cast<int>(days->raw());
}

}  // namespace

// Documents of kind O, V or D: closed ("C") ones dated up to the cut-off,
// item-less ("R") ones and D ones without seller or client dated before it.
// Nameless registrations go only when nothing names them; of the invoices
// only drafts and unnumbered rows dated before the cut-off.
void purgeUnfinishedQuotes(Session& session, Progress& progress) {
  if (dialogs(session).askYesNo("Deseja realmente excluir os orçamentos cotação ?", "Atenção") !=
      forms::DialogResult::Yes)
    return;
  const std::optional<int> days = askDays(session);
  if (!days) return;
  const Date cut = addDays(today(), -*days);
  const bool ran = runUtility(session, progress, [&](db::Transaction& tr) {
    const db::NamedValues at{{"vdt", cut}};
    db::execute(tr,
                "delete from orcamento o where o.vo in ('O','V','D') and ((o.rcp='C' and o.dtorca<=:vdt) or "
                "(o.rcp='R' and o.dtorca<:vdt and not exists (select 1 from itensorca i where "
                "i.orcamento=o.codigo)) or (o.vo='D' and (o.vendedor=0 or o.codcli=0) and o.dtorca<:vdt))",
                at);
    db::execute(tr,
                "delete from produtos p where (p.nome is null or p.nome=:vnom or p.nome like :vcopia) and not exists "
                "(select 1 from itenspedido i where i.produto=p.codigo) and not exists (select 1 from itenscompra i "
                "where i.produto=p.codigo) and not exists (select 1 from itensorca i where i.produto=p.codigo) and "
                "not exists (select 1 from vinculo v where v.principal=p.codigo or v.secundario=p.codigo)",
                {{"vnom", std::string()}, {"vcopia", std::string("Cópia")}});
    db::execute(tr,
                "delete from clientes c where (c.nome is null or c.nome=:vnom) and c.cadastro<:vdt and not exists "
                "(select 1 from contarec r where r.codcli=c.codigo) and not exists (select 1 from itenspedido i "
                "where i.codcli=c.codigo) and not exists (select 1 from orcamento o where o.codcli=c.codigo)",
                {{"vnom", std::string()}, {"vdt", cut}});
    db::execute(tr,
                "delete from notas where (cancelada='X' or nota is null or nota=0) and emissao<:vdt and "
                "coalesce(cancelada, '')<>'S'",
                at);
    db::execute(tr, "delete from itensorca i where not exists (select 1 from orcamento o where o.codigo=i.orcamento)");
    trimSequence(tr, "seqvenda");
    trimSequence(tr, "seqcompra");
    progress.start(static_cast<int>(db::toInt64(db::selectValue(tr, "select count(*) from orcamento"))));
    return true;
  });
  if (ran) dialogs(session).message("Orçamentos excluídos");
}

void organizeTables(Session& session, Progress& progress) {
  for (const char* question : {"Deseja organizar arquivos ?", "Já fez o backup ?"})
    if (dialogs(session).askYesNo(question, "Atenção") != forms::DialogResult::Yes) {
      dialogs(session).message("Tabelas não serão organizadas");
      return;
    }
  const std::optional<Date> cut = askDate(session, "Reorganizar até:", "Data");
  if (!cut) return;
  const bool ran = runUtility(session, progress, [&](db::Transaction& tr) {
    progress.start(3);
    deleteSettledTitles(tr, *cut);
    progress.at(1);
    purgeLinesKeepingStock(tr, *cut, 1);
    progress.at(2);
    storeStock(session, tr);
    return true;
  });
  if (ran) dialogs(session).message("Tabelas organizadas até " + toBr(*cut) + ". " + stockPromise(*cut));
}

void purgeSalesHistory(Session& session, Progress& progress) {
  const int year = static_cast<int>(today().year());
  const std::optional<Date> movement =
      askDate(session, "Excluir movimento até o dia", "Data", "31/12/" + std::to_string(year - 2));
  if (!movement) return;
  const std::optional<Date> documents =
      askDate(session, "Excluir orçamentos até o dia", "Data", "31/12/" + std::to_string(year - 1));
  if (!documents) return;
  if (dialogs(session).askYesNo("Foi feito Backup ?", "Atenção") != forms::DialogResult::Yes) return;
  const bool ran = runUtility(session, progress, [&](db::Transaction& tr) {
    progress.start(8);
    progress.at(4);
    deleteSettledTitles(tr, *movement);
    progress.at(6);
    const db::Value condition =
        db::selectValue(tr, "select first 1 codigo from condpagto where upper(nome)=upper(:vnome) order by codigo",
                        {{"vnome", std::string("Acerto de estoque")}});
    purgeLinesKeepingStock(tr, *movement, db::isNull(condition) ? 0 : db::toInt64(condition));
    progress.at(7);
    db::execute(tr,
                "delete from itensorca i where exists (select 1 from orcamento o where o.codigo=i.orcamento and "
                "o.dtorca<=:vemi)",
                {{"vemi", *documents}});
    db::execute(tr, "delete from orcamento where orcamento.dtorca<=:vemi", {{"vemi", *documents}});
    db::execute(tr, "delete from grafico");
    storeStock(session, tr);
    progress.at(8);
    return true;
  });
  if (ran) dialogs(session).message("Movimento excluido. " + stockPromise(*movement));
}

}  // namespace lumenar::core::maintenance
