// Reading what a sale is made of, inside the posting's unit.
#include <array>

#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "sales/confirm/item_lines.h"
#include "sales/confirm/posting_parts.h"

namespace lumenar::sales::posting {
namespace {

// A null date stays empty instead of becoming a day: deliveryDate then takes today, and
// writeTitles gives the title no due date.
std::optional<Date> dateOf(const db::Field& f) { return f.isNull() ? std::nullopt : std::optional<Date>(f.asDate()); }
// Keeps a null product apart from code 0, so the line moves no stock and is inserted without a
// product.
std::optional<std::int64_t> codeOf(const db::Field& f) {
  return f.isNull() ? std::nullopt : std::optional<std::int64_t>(f.asInt64());
}

PrintRow rowOf(db::Query& q) {
  PrintRow row;
  for (const auto& f : q.fields()) row.emplace(f->fieldName(), f->value());
  return row;
}

// The lines with their product and its group, as the window lists them.
constexpr const char* kLines =
    "select itensorca.codigo, itensorca.produto, itensorca.qtde, itensorca.unitario, itensorca.desconto, "
    "itensorca.total, itensorca.comissao, itensorca.qt1, itensorca.qt2, itensorca.qts, itensorca.retira, "
    "itensorca.vd, itensorca.ree, itensorca.deposito, itensorca.serie, itensorca.lote, itensorca.obs, "
    "itensorca.empresa, itensorca.dtentrega, itensorca.cc, itensorca.nat, itensorca.apl, itensorca.indicacao, "
    "produtos.custo, produtos.vlcompra, produtos.icmsnf, produtos.ipi, produtos.tributo, produtos.valor1, "
    "produtos.valor2, produtos.valor3, produtos.valor4, produtos.valor5, produtos.valor6, produtos.comissao1, "
    "produtos.comissao2, produtos.comissao3, produtos.comissao4, produtos.comissao5, produtos.comissao6, "
    "grupopro.comissao comgpo from itensorca left join produtos on produtos.codigo=itensorca.produto left join "
    "grupopro on grupopro.codigo=produtos.grupo where itensorca.orcamento=:vorca and itensorca.vd<>'S' order by ";

// The print's lines: suppressed lines left out, grouped by delivery letter.
const std::string kPrintItems = std::string(kItemLinesSelect) +
                                "and itensorca.VD<>'S' ORDER BY itensorca.ree,itensorca.dtentrega,";

}  // namespace

// postOnce calls this before it reads anything else, so two terminals cannot post one quote
// together. The row lock lasts until the transaction ends or the unit's savepoint is undone; when
// another terminal holds it, the conflict is raised as an error, which runWithLockRetry answers by
// running the unit again.
std::optional<Header> lockHeader(db::Transaction& tr, std::int64_t codigo) {
  db::Query q(tr, "orcamentovenda");
  q.setSql("select * from orcamento where codigo=:vcod with lock");
  q.paramByName("vcod").setAsInteger(codigo);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  Header h;
  h.codigo = q["CODIGO"].asInt64();
  h.codcli = q["CODCLI"].asInt64();
  h.vendedor = q["VENDEDOR"].asInt64();
  h.entregador = q["ENTREGADOR"].asInt64();
  h.codpagto = q["CODPAGTO"].asInt64();
  h.empresa = q["EMPRESA"].asInt64();
  h.comissao = q["COMISSAO"].asDecimal();
  h.total = q["TOTAL"].asDecimal();
  h.totalliq = q["TOTALLIQ"].asDecimal();
  h.icms = q["ICMS"].asDecimal();
  h.valorfrete = q["VALORFRETE"].asDecimal();
  h.destacafrete = q["DESTACAFRETE"].asString() == "S";
  h.dtorca = dateOf(q["DTORCA"]);
  h.carga = q["CARGA"].asString();
  h.obs = q["OBS"].asString();
  h.liberado = q["LIBERADO"].asString();
  h.pastaimagem = q["PASTAIMAGEM"].asString();
  // Columns count from 1 and the arrays from 0, so the first instalment sits in vc[0] and vl[0],
  // where writeTitles looks for it.
  for (int n = 1; n <= kInstalmentSlots; ++n) {
    h.vc[n - 1] = dateOf(q[instalmentColumn("VC", n)]);
    h.vl[n - 1] = q[instalmentColumn("VL", n)].asDecimal();
  }
  return h;
}

// Without a configuration row every switch is an empty string, so none of the tests for "S" holds
// and the sale goes on with the request's own date.
Switches readSwitches(db::Transaction& tr) {
  db::Query q(tr, "configuravenda");
  q.setSql("select first 1 o014, o034, o060, o074 from configura");
  q.open();
  if (q.isEmpty()) return {};
  // Filled by position, and all four are strings: the order must follow the fields of Switches.
  return {q["O014"].asString(), q["O034"].asString(), q["O060"].asString(), q["O074"].asString()};
}

std::optional<Condition> readCondition(db::Transaction& tr, std::int64_t codigo) {
  db::Query q(tr, "condicaovenda");
  q.setSql(
      "select codigo, nome, parcelas, movestoque, grupo, conta, subconta, banco, carteira, banco2, carteira2, "
      "banco3, carteira3, banco4, carteira4, banco5, carteira5 from condpagto where codigo=:vcod");
  q.paramByName("vcod").setAsInteger(codigo);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  // grupo, conta and subconta share a type, so their order here must match the struct; banco and
  // carteira start at zero and are filled below.
  Condition c{q["CODIGO"].asInt64(), q["NOME"].asString(), q["PARCELAS"].asInteger(), q["MOVESTOQUE"].asString(),
              q["GRUPO"].asInt64(),  q["CONTA"].asInt64(), q["SUBCONTA"].asInt64()};
  c.banco[0] = q["BANCO"].asInt64();
  c.carteira[0] = q["CARTEIRA"].asInt64();
  // BANCO3 goes to banco[2], which is where cashAccount looks for instalment 3.
  for (int k = 2; k <= 5; ++k) {
    c.banco[k - 1] = q["BANCO" + std::to_string(k)].asInt64();
    c.carteira[k - 1] = q["CARTEIRA" + std::to_string(k)].asInt64();
  }
  return c;
}

// lineCommission compares this with "I"; any other text keeps the price levels out of the
// commission.
std::string readSellerProp(db::Transaction& tr, std::int64_t vendedor) {
  return db::toText(db::selectValue(tr, "select prope from vendedor where cod=:vcod", {{"vcod", vendedor}}));
}

// The columns of kLines, each found once per reading: a sale's lines are
// read field by field, and a look-up by name per field and line cost more
// than reading the values.
struct LineColumns {
  // Binds to the fields of q, so it is built after open and must not outlive the query; q.next()
  // changes the values behind these references, not the references.
  explicit LineColumns(db::Query& q)
      : codigo(q["CODIGO"]), produto(q["PRODUTO"]), qtde(q["QTDE"]), unitario(q["UNITARIO"]),
        desconto(q["DESCONTO"]), total(q["TOTAL"]), comissao(q["COMISSAO"]), qt1(q["QT1"]), qt2(q["QT2"]),
        qts(q["QTS"]), retira(q["RETIRA"]), vd(q["VD"]), ree(q["REE"]), deposito(q["DEPOSITO"]),
        serie(q["SERIE"]), lote(q["LOTE"]), obs(q["OBS"]), empresa(q["EMPRESA"]), dtentrega(q["DTENTREGA"]),
        cc(q["CC"]), nat(q["NAT"]), apl(q["APL"]), indicacao(q["INDICACAO"]), custo(q["CUSTO"]),
        vlcompra(q["VLCOMPRA"]), icmsnf(q["ICMSNF"]), ipi(q["IPI"]), tributo(q["TRIBUTO"]),
        comissaoGrupo(q["COMGPO"]) {
    for (int n = 1; n <= 6; ++n) {
      valor[n - 1] = &q["VALOR" + std::to_string(n)];
      comissaoNivel[n - 1] = &q["COMISSAO" + std::to_string(n)];
    }
  }
  db::Field &codigo, &produto, &qtde, &unitario, &desconto, &total, &comissao, &qt1, &qt2, &qts, &retira, &vd, &ree,
      &deposito, &serie, &lote, &obs, &empresa, &dtentrega, &cc, &nat, &apl, &indicacao, &custo, &vlcompra, &icmsnf,
      &ipi, &tributo, &comissaoGrupo;
  std::array<db::Field*, 6> valor{}, comissaoNivel{};
};

// order is joined straight after "order by ", so it must name at least one sort term valid in this
// select. It also settles which line is a product's last, the one whose price and quantity
// writeLinesAndStock stores as the last sale.
std::vector<Line> readLines(db::Transaction& tr, std::int64_t orcamento, const std::string& order) {
  db::Query q(tr, "itensvenda");
  q.setSql(kLines + order);
  q.paramByName("vorca").setAsInteger(orcamento);
  q.open();
  const LineColumns c(q);
  std::vector<Line> lines;
  for (; !q.eof(); q.next()) {
    Line l;
    l.codigo = c.codigo.asInt64();
    l.produto = codeOf(c.produto);
    l.qtde = c.qtde.asDecimal();
    l.unitario = c.unitario.asDecimal();
    l.desconto = c.desconto.asDecimal();
    l.total = c.total.asDecimal();
    l.comissao = c.comissao.asDecimal();
    l.qt1 = c.qt1.asDecimal();
    l.qt2 = c.qt2.asDecimal();
    l.qts = c.qts.asDecimal();
    l.retira = c.retira.asDecimal();
    l.vd = c.vd.asString();
    l.ree = c.ree.asString();
    l.deposito = c.deposito.asString();
    l.serie = c.serie.asString();
    l.lote = c.lote.asString();
    l.obs = c.obs.asString();
    l.empresa = c.empresa.asInt64();
    l.dtentrega = dateOf(c.dtentrega);
    // Kept as the database gave them, so a null passes unchanged into the sale line.
    l.cc = c.cc.value();
    l.nat = c.nat.value();
    l.apl = c.apl.value();
    l.indicacao = c.indicacao.value();
    l.custo = c.custo.asDecimal();
    l.vlcompra = c.vlcompra.asDecimal();
    l.icmsnf = c.icmsnf.asDecimal();
    l.ipi = c.ipi.asDecimal();
    l.tributo = c.tributo.asString();
    for (std::size_t n = 0; n < 6; ++n) {
      l.valor[n] = c.valor[n]->asDecimal();
      l.comissaoNivel[n] = c.comissaoNivel[n]->asDecimal();
    }
    l.comissaoGrupo = c.comissaoGrupo.asDecimal();
    lines.push_back(std::move(l));
  }
  return lines;
}

// Must use the same fields as readLinesStamp, or stamps of the same lines would differ. The lines
// here come in the order given to readLines and that query sets none, so comparing the two relies
// on linesFingerprint giving the same result for any order.
LinesStamp stampOf(const std::vector<Line>& lines, std::int64_t orcamento, const Decimal& total) {
  std::vector<LineKey> keys;
  keys.reserve(lines.size());
  for (const Line& l : lines) keys.push_back({l.codigo, l.produto.value_or(0), l.vd, l.qtde, l.unitario, l.desconto});
  return {orcamento, total, linesFingerprint(std::move(keys))};
}

}  // namespace lumenar::sales::posting

namespace lumenar::sales {

// Fills only orcamento, header and items; pedido and condicao are set by postOnce. It has to run
// before removeConsumedQuote deletes what it reads.
void readOrderForPrint(db::Transaction& tr, std::int64_t orcamento, const std::string& itemOrder, OrderPrint& print) {
  db::Query header(tr, "orcamentoimpressao");
  header.setSql("select * from orcamento where codigo=:vcod");
  header.paramByName("vcod").setAsInteger(orcamento);
  header.open();
  print.orcamento = orcamento;
  print.header = header.isEmpty() ? PrintRow{} : posting::rowOf(header);

  db::Query q(tr, "itensimpressao");
  // itemOrder lands between two commas, so it must not be empty. Lines sort by delivery mode, then
  // delivery date, then itemOrder, with the product name deciding ties.
  q.setSql(posting::kPrintItems + itemOrder + ",produtos.nome");
  q.paramByName("vporca").setAsInteger(orcamento);
  q.open();
  print.items.clear();
  for (; !q.eof(); q.next()) print.items.push_back(posting::rowOf(q));
}

// Reads the lines without their products, leaving suppressed ones out as kLines does, since a line
// counted on one side alone would make the stamps differ. total is taken from the caller, not read
// here.
LinesStamp readLinesStamp(db::Transaction& tr, std::int64_t orcamento, const Decimal& total) {
  db::Query q(tr, "carimbo");
  q.setSql("select codigo, produto, vd, qtde, unitario, desconto from itensorca where orcamento=:vorca and vd<>'S'");
  q.paramByName("vorca").setAsInteger(orcamento);
  q.open();
  db::Field &codigo = q["CODIGO"], &produto = q["PRODUTO"], &vd = q["VD"], &qtde = q["QTDE"],
            &unitario = q["UNITARIO"], &desconto = q["DESCONTO"];
  std::vector<LineKey> keys;
  for (; !q.eof(); q.next())
    keys.push_back({codigo.asInt64(), produto.asInt64(), vd.asString(), qtde.asDecimal(), unitario.asDecimal(),
                    desconto.asDecimal()});
  return {orcamento, total, linesFingerprint(std::move(keys))};
}

}  // namespace lumenar::sales
