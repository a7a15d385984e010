/*
 * Finds what the database holds of each document a supplier sent and judges it against the book.
 * The checks all start from holding(), which collects purchase items and payables by issuer and
 * number or by key, and Holding::entries() folds the deliveries of one open purchase together.
 * Authorised documents are checked for being entered once, with the right goods, company and key;
 * the others for not being entered at all. The checks leave the book unchanged.
 */
#include "tests/support/books/supplier_book.h"

#include <set>

#include "tests/support/books/book_rows.h"
#include "tests/support/shop_invariants.h"

namespace lumenar::test {
namespace {

using books::codeOf;
using books::digitsSql;
using books::eachRow;

std::string docUnits(const Decimal& d) { return d.rescaled(3).formatBr(3); }

// The rows that hold a document: purchase items of its issuer and number
// (or of the entry its key was recorded under), and payables of its entries
// (a CT-e's: those of the entry its key names, or of its carrier and number).
struct Holding {
  struct Item {
    std::int64_t codigo, pedido, orcamento, produto;
    Decimal qtde;
    std::string companyTaxId;
  };
  struct Payable {
    std::int64_t codigo, pedido;
    std::string companyTaxId;
  };
  std::vector<Item> items;
  std::vector<Payable> payables;

  // Each entry counted once: its purchase number, with the later deliveries
  // of the same open purchase (which enter under numbers of their own) as
  // one entry; each named by its lowest purchase number.
  std::set<std::int64_t> entries() const {
    // Two purchase numbers belong to one entry when items of both name the same ORCAMENTO: pedidos
    // 10 and 12 under orcamento 5 both end at 10, so the set holds one entry.
    std::map<std::int64_t, std::int64_t> entryOf;  // pedido -> the entry's lowest pedido
    std::map<std::int64_t, std::int64_t> byPurchase;  // orcamento -> the entry's lowest pedido
    for (const Item& i : items) entryOf.emplace(i.pedido, i.pedido);
    for (const Payable& p : payables) entryOf.emplace(p.pedido, p.pedido);
    // One pass is not enough when links chain. With items (12, 5), (12, 7) and (10, 7) as (pedido,
    // orcamento), the 10 reaches orcamento 7 in the first pass, pedido 12 in the second and
    // orcamento 5 in the third; the fourth changes nothing. Values only go down, so the loop ends.
    for (bool changed = true; changed;) {
      changed = false;
      for (const Item& i : items) {
        // Items with orcamento 0 are linked to no purchase, otherwise unrelated entries would
        // merge into one.
        if (i.orcamento == 0) continue;
        auto [at, fresh] = byPurchase.emplace(i.orcamento, entryOf[i.pedido]);
        const std::int64_t lowest = std::min(at->second, entryOf[i.pedido]);
        if (at->second != lowest || entryOf[i.pedido] != lowest) changed = true;
        at->second = entryOf[i.pedido] = lowest;
      }
    }
    std::set<std::int64_t> out;
    for (const auto& [pedido, entry] : entryOf) out.insert(entry);
    return out;
  }
  // Unlike entries(), keeps each purchase number apart. Payables are looked up by these and
  // messages list them, so a message can name more numbers than it counts.
  std::set<std::int64_t> pedidos() const {
    std::set<std::int64_t> out;
    for (const Item& i : items) out.insert(i.pedido);
    for (const Payable& p : payables) out.insert(p.pedido);
    return out;
  }
};

const std::string kCompanyDigits = digitsSql("e.cnpj");

Holding holding(db::Transaction& tr, const SupplierDocument& d) {
  Holding h;
  db::NamedValues params{{"vdoc", d.issuer}, {"vnum", d.number}};
  // The entry the document's key was recorded under, when it has a key.
  std::string byKey = " or 1=0";
  if (!d.key.empty()) {
    params.emplace_back("vchave", d.key);
    byKey = " or (%s.pedido in (select pedido from docentrada where chave=:vchave))";
  }
  const auto keyed = [&](const char* alias) {
    std::string s = byKey;
    if (const std::size_t at = s.find("%s"); at != std::string::npos) s.replace(at, 2, alias);
    return s;
  };
  if (d.kind != SupplierDocument::Kind::CTe) {
    eachRow(tr,
            "select i.codigo, i.pedido, i.orcamento, i.produto, i.qtde, " + kCompanyDigits +
                " empresa from itenscompra i left join empresa e on e.codigo=i.empresa where (i.nota=:vnum and "
                "exists (select 1 from fornecedor f where f.codigo=i.fornecedor and " + digitsSql("f.cnpj") +
                "=:vdoc))" + keyed("i") + " order by i.codigo",
            params, [&](db::Query& q) {
              h.items.push_back({codeOf(q, "CODIGO"), codeOf(q, "PEDIDO"), codeOf(q, "ORCAMENTO"),
                                 codeOf(q, "PRODUTO"),
                                 q.fieldByName("QTDE").isNull() ? Decimal() : q.fieldByName("QTDE").asDecimal(),
                                 q.fieldByName("EMPRESA").asString()});
            });
    // The payables of those entries.
    for (std::int64_t pedido : h.pedidos())
      eachRow(tr,
              "select p.codigo, p.pedido, " + kCompanyDigits +
                  " empresa from contapag p left join empresa e on e.codigo=p.empresa where p.pedido=:vped and "
                  "p.orcamento is not null order by p.codigo",
              {{"vped", pedido}}, [&](db::Query& q) {
                // pedidos() returned its own set before the loop, so adding payables here does not
                // disturb the iteration. The items had to be read first, as they supply the
                // purchase numbers.
                h.payables.push_back({codeOf(q, "CODIGO"), codeOf(q, "PEDIDO"), q.fieldByName("EMPRESA").asString()});
              });
    return h;
  }
  // For a CT-e only payables are read. By carrier and number, those with an ORCAMENTO are left
  // out; the key condition stands apart and takes the payables of its entry whatever their
  // ORCAMENTO.
  eachRow(tr,
          "select p.codigo, p.pedido, " + kCompanyDigits +
              " empresa from contapag p left join empresa e on e.codigo=p.empresa where (p.nota=:vnum and "
              "p.orcamento is null and exists (select 1 from fornecedor f where f.codigo=p.codcli and " +
              digitsSql("f.cnpj") + "=:vdoc))" + keyed("p") + " order by p.codigo",
          params, [&](db::Query& q) {
            h.payables.push_back({codeOf(q, "CODIGO"), codeOf(q, "PEDIDO"), q.fieldByName("EMPRESA").asString()});
          });
  return h;
}

std::string entriesText(const Holding& h) {
  std::string text;
  for (std::int64_t p : h.pedidos()) text += (text.empty() ? "" : ", ") + std::string("Lançamento ") + std::to_string(p);
  return text;
}

void enteredOnce(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  for (const SupplierDocument& d : book.supplierBook.sent) {
    if (!d.authorised()) continue;
    const Holding h = holding(tr, d);
    // One entry or none passes: a document that was sent but not entered is no mismatch. A
    // correction by hand does not exempt a document here, unlike in the checks of goods, company
    // and key.
    const std::set<std::int64_t> entries = h.entries();
    if (entries.size() < 2) continue;
    out.push_back(d.name() + " is entered " + std::to_string(entries.size()) + " times (" + entriesText(h) + ")");
  }
}

void refusedDocumentsStayOut(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  for (const SupplierDocument& d : book.supplierBook.sent) {
    if (d.authorised()) continue;
    const Holding h = holding(tr, d);
    if (h.items.empty() && h.payables.empty()) continue;
    out.push_back(d.name() + ", which the state answered " + d.status + ", is entered (" + entriesText(h) + ")");
  }
}

void goodsAsCarried(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  for (const SupplierDocument& d : book.supplierBook.sent) {
    if (!d.authorised() || !d.goodsKnown || d.correctedByHand) continue;
    const Holding h = holding(tr, d);
    // There is nothing to compare until the document has purchase items, which also passes over a
    // CT-e, as holding() reads none for it.
    if (h.items.empty()) continue;
    std::map<std::int64_t, Decimal> entered;
    for (const Holding::Item& i : h.items) entered[i.produto] += i.qtde;
    // Products of both sides are visited, so a missing one and an extra one both show: with 10 of
    // product 7 carried, and 8 of it plus 2 of product 9 entered, the message names 7 (8 against
    // 10) and 9 (2 against 0).
    std::set<std::int64_t> products;
    for (const auto& [p, _] : entered) products.insert(p);
    for (const auto& [p, _] : d.goods) products.insert(p);
    std::string wrong;
    for (std::int64_t p : products) {
      const Decimal has = entered.contains(p) ? entered.at(p) : Decimal();
      const Decimal carried = d.goods.contains(p) ? d.goods.at(p) : Decimal();
      if (has.rescaled(3) != carried.rescaled(3))
        wrong += (wrong.empty() ? "" : ", ") + std::string("product ") + std::to_string(p) + " " + docUnits(has) +
                 " where it carried " + docUnits(carried);
    }
    if (!wrong.empty()) out.push_back(d.name() + " is entered (" + entriesText(h) + ") with " + wrong);
  }
}

void addressedCompany(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  for (const SupplierDocument& d : book.supplierBook.sent) {
    if (!d.authorised() || d.correctedByHand || d.recipient.empty()) continue;
    const Holding h = holding(tr, d);
    std::string wrong;
    // The recipient is not empty here, so an item with an empty company CNPJ differs from it and
    // is reported as "(none)".
    for (const Holding::Item& i : h.items)
      if (i.companyTaxId != d.recipient)
        wrong += (wrong.empty() ? "" : ", ") + std::string("purchase item ") + std::to_string(i.codigo) +
                 " of the company of CNPJ " + (i.companyTaxId.empty() ? "(none)" : i.companyTaxId);
    for (const Holding::Payable& p : h.payables)
      if (p.companyTaxId != d.recipient)
        wrong += (wrong.empty() ? "" : ", ") + std::string("payable ") + std::to_string(p.codigo) +
                 " of the company of CNPJ " + (p.companyTaxId.empty() ? "(none)" : p.companyTaxId);
    if (!wrong.empty()) out.push_back(d.name() + ", addressed to " + d.recipient + ", is entered as " + wrong);
  }
}

void keyRecorded(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  for (const SupplierDocument& d : book.supplierBook.sent) {
    if (!d.authorised() || !d.enteredFromXml || d.key.empty() || d.correctedByHand) continue;
    const Holding h = holding(tr, d);
    if (h.items.empty() && h.payables.empty()) continue;
    bool recorded = false;
    // holding() also finds entries by issuer and number, which is how an entry with no DOCENTRADA
    // row gets this far. A row counts only if its pedido is among those found: a key recorded
    // under 12 does not cover items standing under 10 alone.
    eachRow(tr, "select pedido from docentrada where chave=:vchave", {{"vchave", d.key}}, [&](db::Query& q) {
      recorded = recorded || h.pedidos().contains(codeOf(q, "PEDIDO"));
    });
    if (!recorded)
      out.push_back(d.name() + " stands entered (" + entriesText(h) + ") with no record of its key " + d.key +
                    " naming that entry");
  }
}

}  // namespace

std::string SupplierDocument::name() const {
  // A paper NF is called NF-e as soon as a key is known for it.
  const char* what = kind == Kind::CTe ? "CT-e " : kind == Kind::PaperNF && key.empty() ? "NF " : "NF-e ";
  return what + std::to_string(series) + "/" + std::to_string(number) + " de " + issuer;
}

// The first match in the order of adding wins. A paper NF and an NF-e share a family, so the XML
// of a document first typed in can find it. The pointer goes into sent and dangles once add()
// makes the vector reallocate.
SupplierDocument* SupplierBook::find(const std::string& issuer, std::int64_t number, bool cte) {
  for (SupplierDocument& d : sent)
    if (d.issuer == issuer && d.number == number && (d.kind == SupplierDocument::Kind::CTe) == cte) return &d;
  return nullptr;
}

SupplierDocument& SupplierBook::add(SupplierDocument d) {
  // Keeps nextNumber above each number added: 100001 moves it to 100002, while 500 leaves it
  // alone. The returned reference lasts only until a later add() reallocates the vector.
  if (d.number >= nextNumber) nextNumber = d.number + 1;
  sent.push_back(std::move(d));
  return sent.back();
}

std::vector<InvariantCheck> supplierBookChecks() {
  return {
      {{"a supplier's document is entered once",
        "each document a supplier sent (an NF-e, a paper NF, a CT-e) is held by the purchase items and payables of at "
        "most one entry, found by its key and by its issuer and number, whichever road entered it",
        "ITENSCOMPRA.NOTA, FORNECEDOR, ORCAMENTO, PEDIDO; CONTAPAG.NOTA, CODCLI, PEDIDO, ORCAMENTO; "
        "DOCENTRADA.CHAVE, PEDIDO; FORNECEDOR.CNPJ"},
       enteredOnce},
      {{"a cancelled or denied document is not entered",
        "a document the state answered as cancelled or denied holds no purchase item and no payable",
        "ITENSCOMPRA.NOTA, FORNECEDOR; CONTAPAG.NOTA, CODCLI, PEDIDO; DOCENTRADA.CHAVE, PEDIDO; FORNECEDOR.CNPJ"},
       refusedDocumentsStayOut},
      {{"an NF-e enters the goods it carried",
        "the purchase items of an NF-e's entry hold, product by product, the units its XML carried, nothing else",
        "ITENSCOMPRA.PRODUTO, QTDE, NOTA, FORNECEDOR, PEDIDO; DOCENTRADA.CHAVE, PEDIDO"},
       goodsAsCarried},
      {{"a document enters the company it was addressed to",
        "the purchase items and payables of a document's entry belong to the company whose CNPJ the document was "
        "addressed to (a CT-e: its taker)",
        "ITENSCOMPRA.EMPRESA; CONTAPAG.EMPRESA; EMPRESA.CNPJ"},
       addressedCompany},
      {{"an NF-e's key is recorded while its entry stands",
        "an NF-e entered from its XML has its key in DOCENTRADA, naming its entry, while its items or payables stand",
        "DOCENTRADA.CHAVE, PEDIDO; ITENSCOMPRA.PEDIDO, NOTA, FORNECEDOR; CONTAPAG.PEDIDO"},
       keyRecorded},
  };
}

}  // namespace lumenar::test
