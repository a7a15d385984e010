#include "registrations/purchases/purchase_entry.h"

#include <vector>

#include "finance/titles/entered_documents.h"
#include "finance/titles/payable_writer.h"
#include "finance/titles/purchase_number.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "sales/totals/instalment_split.h"
#include "sales/totals/lines_stamp.h"

namespace lumenar::registrations {
namespace {

using Outcome = PurchaseEntry::Outcome;

struct Header {
  std::int64_t codcli = 0, vendedor = 0, codpagto = 0, empresa = 0, grupo = 0, conta = 0, subgrupo = 0;
  std::optional<std::int64_t> nf, banco, carteira;
  std::optional<Date> entrada, entrega;
  std::string obs, chavenfe;
  Decimal base, icms, baseicmsst, valoricmsst, pis, cofins, orcaipi;
  std::array<std::optional<Date>, kPurchaseSlots> vc{};
  std::array<Decimal, kPurchaseSlots> vl{};
};

struct Line {
  sales::LineKey key;
  bool own = false;
  bool productFound = false;
  Decimal total, custo, qtembala;
  std::optional<std::int64_t> cc, nat, apl;
  std::int64_t empresa = 0;
  std::string obs;
};

std::optional<Date> dateOf(const db::Field& f) { return f.isNull() ? std::nullopt : std::optional<Date>(f.asDate()); }
std::optional<std::int64_t> codeOf(const db::Field& f) {
  return f.isNull() ? std::nullopt : std::optional<std::int64_t>(f.asInt64());
}
db::Value orNull(const std::optional<std::int64_t>& v) { return v ? db::Value{*v} : db::Value{}; }
db::Value orNull(const std::optional<Date>& v) { return v ? db::Value{*v} : db::Value{}; }

std::optional<Header> lockHeader(db::Transaction& tr, std::int64_t codigo) {
  db::Query q(tr, "compraentrada");
  q.setSql("select * from orcamento where codigo=:vcod with lock");
  q.paramByName("vcod").setAsInteger(codigo);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  Header h;
  h.codcli = q["CODCLI"].asInt64();
  h.vendedor = q["VENDEDOR"].asInt64();
  h.codpagto = q["CODPAGTO"].asInt64();
  h.empresa = q["EMPRESA"].asInt64();
  h.grupo = q["GRUPO"].asInt64();
  h.conta = q["CONTA"].asInt64();
  h.subgrupo = q["SUBGRUPO"].asInt64();
  h.nf = codeOf(q["NF"]);
  h.banco = codeOf(q["BANCO"]);
  h.carteira = codeOf(q["CARTEIRA"]);
  h.entrada = dateOf(q["ENTRADA"]);
  h.entrega = dateOf(q["ENTREGA"]);
  h.obs = q["OBS"].asString();
  h.chavenfe = q["CHAVENFE"].asString();
  h.base = q["BASE"].asDecimal();
  h.icms = q["ICMS"].asDecimal();
  h.baseicmsst = q["BASEICMSST"].asDecimal();
  h.valoricmsst = q["VALORICMSST"].asDecimal();
  h.pis = q["PIS"].asDecimal();
  h.cofins = q["COFINS"].asDecimal();
  h.orcaipi = q["ORCAIPI"].asDecimal();
  for (int n = 1; n <= kPurchaseSlots; ++n) {
    h.vc[n - 1] = dateOf(q[sales::instalmentColumn("VC", n)]);
    h.vl[n - 1] = q[sales::instalmentColumn("VL", n)].asDecimal();
  }
  return h;
}

// The purchase's lines and the 'C' lines marked with the terminal's name, in
// the order of entry, with what the entry needs of their products.
std::vector<Line> readEntryLines(db::Transaction& tr, std::int64_t orcamento, const std::string& terminal) {
  db::Query q(tr, "compraentradaitens");
  q.setSql(
      "select itensorca.codigo, itensorca.orcamento, itensorca.produto, itensorca.qtde, itensorca.unitario, "
      "itensorca.desconto, itensorca.total, itensorca.vd, itensorca.cc, itensorca.nat, itensorca.apl, "
      "itensorca.empresa, itensorca.obs, produtos.codigo codpro, produtos.custo, produtos.qtembala from itensorca "
      "left join produtos on produtos.codigo=itensorca.produto where itensorca.orcamento=:vorca or "
      "(itensorca.obs=:vobs and itensorca.vd='C') order by itensorca.codigo");
  q.paramByName("vorca").setAsInteger(orcamento);
  q.paramByName("vobs").setAsString(terminal);
  q.open();
  std::vector<Line> lines;
  for (; !q.eof(); q.next()) {
    Line l;
    l.own = q["ORCAMENTO"].asInt64() == orcamento;
    l.key = {q["CODIGO"].asInt64(), q["PRODUTO"].asInt64(), q["VD"].asString(),
             q["QTDE"].asDecimal(), q["UNITARIO"].asDecimal(), q["DESCONTO"].asDecimal()};
    l.productFound = !q["CODPRO"].isNull();
    l.total = q["TOTAL"].asDecimal();
    l.custo = q["CUSTO"].asDecimal();
    l.qtembala = q["QTEMBALA"].asDecimal();
    l.cc = codeOf(q["CC"]);
    l.nat = codeOf(q["NAT"]);
    l.apl = codeOf(q["APL"]);
    l.empresa = q["EMPRESA"].asInt64();
    l.obs = q["OBS"].asString();
    lines.push_back(std::move(l));
  }
  return lines;
}

std::uint64_t fingerprintOf(const std::vector<Line>& lines) {
  std::vector<sales::LineKey> keys;
  for (const Line& l : lines) keys.push_back(l.key);
  return sales::linesFingerprint(std::move(keys));
}

bool bought(const Line& l) { return l.key.vd == "C"; }

void writeLine(db::Transaction& tr, const PurchaseEntryRequest& r, const Header& h, const Line& l,
               std::int64_t pedido) {
  if (!l.productFound) throw db::DbError("Produto " + std::to_string(l.key.produto) + " não encontrado");
  const bool inPackages = r.packages && l.qtembala > Decimal{};
  const Decimal units = inPackages ? l.key.qtde * l.qtembala : l.key.qtde;
  const Decimal unitario = inPackages ? l.key.unitario.divide(l.qtembala, 4) : l.key.unitario;
  db::execute(
      tr,
      "insert into itenscompra (pedido, custo, produto, datacompra, dtentrega, nota, comprador, fornecedor, qtde, "
      "orcamento, unitario, desconto, total, cc, nat, apl, empresa, condpagto, vd, ree, obs) values (:vpedido, "
      ":vcusto, :vproduto, :vdatacompra, :vdtentrega, :vnota, :vcomprador, :vfornecedor, :vqtde, :vorcamento, "
      ":vunitario, :vdesconto, :vtotal, :vcc, :vnat, :vapl, :vempresa, :vcondpagto, :vvd, 'R', :vobs)",
      {{"vpedido", pedido},
       {"vcusto", l.custo},
       {"vproduto", l.key.produto},
       {"vdatacompra", orNull(h.entrada)},
       {"vdtentrega", orNull(h.entrega)},
       {"vnota", orNull(h.nf)},
       {"vcomprador", h.vendedor},
       {"vfornecedor", h.codcli},
       {"vqtde", units},
       {"vorcamento", r.orcamento},
       {"vunitario", unitario},
       {"vdesconto", l.key.desconto},
       {"vtotal", l.total},
       {"vcc", orNull(l.cc)},
       {"vnat", orNull(l.nat)},
       {"vapl", orNull(l.apl)},
       {"vempresa", l.empresa != 0 ? l.empresa : h.empresa},
       {"vcondpagto", h.codpagto},
       {"vvd", std::string(r.moveStock ? "C" : "M")},
       {"vobs", l.obs.empty() ? db::Value{} : db::Value{l.obs}}});
  // Relative: another terminal's entry of the same product counts too.
  const std::int64_t updated = db::execute(
      tr,
      "update produtos set estoque=coalesce(estoque, 0) + :vmov, dtcomra=:vcpa, vlcompra=:vlcpa, "
      "qtcomprado=:vqtcpa where codigo=:vcod",
      {{"vmov", r.moveStock ? units : Decimal{}},
       {"vcpa", orNull(h.entrada)},
       {"vlcpa", l.key.unitario},
       {"vqtcpa", l.key.qtde},
       {"vcod", l.key.produto}});
  if (updated != 1) throw db::DbError("Produto " + std::to_string(l.key.produto) + " não encontrado");
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

void writePayables(db::Transaction& tr, const PurchaseEntryRequest& r, const Header& h, std::int64_t pedido) {
  int last = 0;
  for (int k = 1; k <= kPurchaseSlots; ++k)
    if (h.vc[k - 1] && *h.vc[k - 1] > kNoDate) last = k;
  for (int k = 1; k <= last; ++k) {
    if (!h.vc[k - 1] || *h.vc[k - 1] <= kNoDate) continue;
    finance::Payable p;
    p.pedido = pedido;
    p.parcela = twoDigits(k) + "/" + twoDigits(last);
    p.codcli = h.codcli;
    p.nome = r.supplierName;
    p.emissao = h.entrada;
    p.vencto = h.vc[k - 1];
    p.valor = h.vl[k - 1];
    p.nota = h.nf;
    p.grupocta = h.grupo;
    p.ctagrupo = h.conta;
    p.subctagpo = h.subgrupo;
    p.bancocart = h.banco;
    p.cartbanco = h.carteira;
    p.vendedor = h.vendedor;
    p.empresa = h.empresa;
    p.condpagto = h.codpagto;
    p.confirmaentrega = "S";
    p.obs = h.obs;
    if (k == 1) {
      p.icms = h.icms;
      p.base = h.base;
      p.baseicmsst = h.baseicmsst;
      p.valoricmsst = h.valoricmsst;
      p.pis = h.pis;
      p.cofins = h.cofins;
      p.pagaripi = h.orcaipi;
    }
    finance::insertPayable(tr, p);
  }
}

PurchaseEntry nothingEntered(Outcome why) {
  PurchaseEntry e;
  e.outcome = why;
  return e;
}

// One run on the open savepoint; Entered leaves the work to be committed.
PurchaseEntry enterOnce(db::Transaction& tr, const PurchaseEntryRequest& r) {
  const std::optional<Header> header = lockHeader(tr, r.orcamento);
  if (!header) return nothingEntered(Outcome::Gone);
  const std::vector<Line> lines = readEntryLines(tr, r.orcamento, r.terminal);
  bool anyBought = false;
  for (const Line& l : lines) anyBought = anyBought || bought(l);
  if (!anyBought) return nothingEntered(Outcome::Gone);
  if (fingerprintOf(lines) != r.expectedLines) return nothingEntered(Outcome::LinesChanged);

  const std::optional<finance::EnteredDocument> entered =
      header->chavenfe.empty() ? std::nullopt : finance::enteredDocument(tr, header->chavenfe);
  if (entered && entered->orcamento != r.orcamento) {
    PurchaseEntry refused = nothingEntered(Outcome::KeyEntered);
    refused.pedido = entered->pedido;
    return refused;
  }

  if (header->nf && *header->nf != 0 && header->codcli != 0)
    if (const std::optional<std::int64_t> other = supplierDocumentEntry(tr, header->codcli, *header->nf, r.orcamento)) {
      PurchaseEntry refused = nothingEntered(Outcome::DocumentEntered);
      refused.pedido = *other;
      return refused;
    }

  PurchaseEntry entry;
  entry.pedido = finance::newPurchaseNumber(tr);
  if (!header->chavenfe.empty() && !entered)
    finance::recordEnteredDocument(tr, header->chavenfe, finance::kNFeModel, entry.pedido, r.orcamento, today());
  for (const Line& l : lines) {
    if (!bought(l)) continue;  // suppressed: waits for a later delivery
    writeLine(tr, r, *header, l, entry.pedido);
    db::execute(tr, "delete from itensorca where codigo=:vcod", {{"vcod", l.key.codigo}});
  }
  writePayables(tr, r, *header, entry.pedido);
  const db::Value left =
      db::selectValue(tr, "select count(*) from itensorca where orcamento=:vorca", {{"vorca", r.orcamento}});
  if (db::toInt64(left) == 0) {
    db::execute(tr, "delete from orcamento where codigo=:vcod", {{"vcod", r.orcamento}});
    entry.headerRemoved = true;
  }
  return entry;
}

// The digits of a supplier's CNPJ or CPF, however it was stored.
std::string taxIdDigits(const char* alias) {
  const std::string c = std::string(alias) + ".cnpj";
  return "replace(replace(replace(replace(coalesce(" + c + ", ''), '.', ''), '/', ''), '-', ''), ' ', '')";
}

// The lowest purchase number of the items of invoice :vnf of the suppliers
// `suppliers` selects, outside open purchase :vorca.
std::optional<std::int64_t> firstEntry(db::Transaction& tr, const std::string& suppliers, const db::NamedValues& params) {
  const db::Value v = db::selectValue(
      tr,
      "select min(i.pedido) from itenscompra i where i.nota=:vnf and coalesce(i.orcamento, 0)<>:vorca and (" +
          suppliers + ")",
      params);
  return db::isNull(v) ? std::nullopt : std::optional<std::int64_t>(db::toInt64(v));
}

}  // namespace

std::optional<std::int64_t> supplierDocumentEntry(db::Transaction& tr, std::int64_t supplier, std::int64_t nf,
                                                  std::int64_t purchase) {
  // The supplier itself, and any other registered with the same CNPJ or CPF.
  return firstEntry(tr,
                    "i.fornecedor=:vfor or i.fornecedor in (select f.codigo from fornecedor f join fornecedor s on "
                    "s.codigo=:vfor where " + taxIdDigits("s") + "<>'' and " + taxIdDigits("f") + "=" +
                        taxIdDigits("s") + ")",
                    {{"vfor", supplier}, {"vnf", nf}, {"vorca", purchase}});
}

std::optional<std::int64_t> supplierDocumentEntry(db::Transaction& tr, const std::string& taxId, std::int64_t nf,
                                                  std::int64_t purchase) {
  return firstEntry(tr, "i.fornecedor in (select f.codigo from fornecedor f where " + taxIdDigits("f") + "=:vdoc)",
                    {{"vdoc", taxId}, {"vnf", nf}, {"vorca", purchase}});
}

db::RetryPolicy purchaseRetryPolicy() {
  db::RetryPolicy p;
  p.total = std::chrono::milliseconds(2000);
  return p;
}

PurchaseEntry enterPurchase(db::Transaction& tr, const PurchaseEntryRequest& request,
                            const db::RetryPolicy& policy) {
  PurchaseEntry entry;
  const bool ran = db::runWithLockRetry(policy, [&] {
    db::Savepoint unit(tr);
    entry = enterOnce(tr, request);
    if (entry.outcome != Outcome::Entered) return;
    tr.commitRetaining();
    unit.endedByCommit();
  });
  if (!ran) return nothingEntered(Outcome::InUse);
  return entry;
}

std::uint64_t purchaseLinesFingerprint(db::Transaction& tr, std::int64_t orcamento, const std::string& terminal) {
  return fingerprintOf(readEntryLines(tr, orcamento, terminal));
}

}  // namespace lumenar::registrations
