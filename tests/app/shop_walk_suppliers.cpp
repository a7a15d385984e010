// The walk's suppliers and carriers (shop_walk_suppliers.h).
#include "tests/app/shop_walk_suppliers.h"

#include <fstream>

#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/db/statement.h"
#include "tests/app/shop_walk_screens.h"
#include "tests/finance/payables/cte_text.h"
#include "tests/registrations/purchases/supplier_nfe_text.h"

namespace lumenar::app::walk {
namespace {

namespace fs = std::filesystem;
using test::SupplierDocument;

// Keeps the ASCII digits and drops everything else, so "11.222.333/0001-81" becomes
// "11222333000181" and a text with no digits becomes empty.
std::string onlyDigits(const std::string& text) {
  std::string d;
  for (char ch : text)
    if (ch >= '0' && ch <= '9') d += ch;
  return d;
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, since an empty string is found at each position. A
// `from` that does not occur leaves the text as it was, with no sign to the caller.
std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Pads but never cuts: zeros(7, 2) is "07" and zeros(123, 2) is "123". The width is compared first
// because the subtraction is unsigned and would wrap round.
std::string zeros(std::int64_t n, std::size_t width) {
  std::string s = std::to_string(n);
  return std::string(width > s.size() ? width - s.size() : 0, '0') + s;
}

// A key of the layout: state, year and month, issuer, model, series, number,
// emission kind, the issuer's code and a check digit.
std::string accessKey(Clerk& c, const std::string& issuer, const char* model, std::int64_t number) {
  // The parts add up to 44 digits as long as the model has two and the number at most nine. An ISO
  // date of 2026-03-09 gives "2603" after the state; an issuer of 11 digits (a CPF) gets three
  // zeros in front to fill its 14 places.
  const std::string iso = toIso(today());
  return "35" + iso.substr(2, 2) + iso.substr(5, 2) + std::string(14 - std::min<std::size_t>(14, issuer.size()), '0') +
         issuer.substr(0, 14) + model + "001" + zeros(number, 9) + "1" + zeros(c.rng.below(99999999), 8) +
         std::to_string(c.rng.below(10));
}

test::SupplierBook& suppliers(Clerk& c) { return c.book().supplierBook; }

// The shop's products a supplier can name by a barcode no other product
// holds, in code order.
struct Barcoded {
  std::int64_t produto;
  std::string barcode;
};
std::vector<Barcoded> barcodedProducts(Clerk& c) {
  std::vector<Barcoded> out;
  db::Query q(c.w.tr(), "walkbarras");
  // The barcode must differ from both barcode columns of the other products, so that a document
  // naming it points to one product. The fixed order keeps a seeded pick repeatable.
  q.setSql(
      "select p.codigo, p.codbarra1 from produtos p where coalesce(p.codbarra1, '') <> '' and char_length(p.codbarra1) "
      "in (8, 12, 13, 14) and not exists (select 1 from produtos o where o.codigo <> p.codigo and (o.codbarra1="
      "p.codbarra1 or o.codbarra4=p.codbarra1)) order by p.codigo");
  for (q.open(); !q.eof(); q.next())
    out.push_back({q.fieldByName("CODIGO").asInt64(), q.fieldByName("CODBARRA1").asString()});
  return out;
}

std::string barcodeOf(Clerk& c, std::int64_t produto) {
  // Runs the whole query again on each call. The result is empty for a product whose barcode is
  // missing, of another length or shared with another product.
  for (const Barcoded& b : barcodedProducts(c))
    if (b.produto == produto) return b.barcode;
  return {};
}

// How the document's sender writes its names: plain, with a line break
// written as character references, or with an ampersand.
std::string senderName(Clerk& c) {
  // Six draws in eight give the plain name. The text goes into the XML as it stands, so the
  // special characters are already written as references here.
  switch (c.rng.below(8)) {
    case 0: return "Fornecedor Norte&#13;&#10;Comércio Ltda";
    case 1: return "Norte &amp; Filhos Comércio Ltda";
    default: return "Fornecedor Norte Comércio Ltda";
  }
}

// The state's answer a document carries: mostly authorised.
void stateAnswer(Clerk& c, SupplierDocument& d, int refusedPercent) {
  // When the chance fails the document keeps the status it came with. With 10 percent refused,
  // about 6.5 in 100 documents end as "101" and 3.5 as "110". Call it before the text is made,
  // which copies the status.
  if (!c.rng.chance(refusedPercent)) return;
  d.status = c.rng.chance(65) ? "101" : "110";
}

fs::path folder() {
  const fs::path f = dataRoot() / "walk-xml";
  fs::create_directories(f);
  return f;
}

fs::path written(const std::string& name, const std::string& bytes) {
  const fs::path path = folder() / name;
  // Binary mode keeps the bytes as given, line ends and single-byte letters included. The
  // temporary stream closes at the end of this statement, so the file is complete when its path is
  // returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// The NF-e's text: the items, the issuer, the recipient, the number, key and
// state's answer of the document.
std::string nfeText(Clerk& c, const SupplierDocument& d, const std::vector<registrations::test::supplier_nfe::Item>& items) {
  namespace nfe = registrations::test::supplier_nfe;
  // The text comes from a template whose exact fragments are then replaced, so a change to the
  // template's wording would silently leave its own values in. Key, number, recipient and status
  // must be set in `d` beforehand. The name and the encoding are drawn anew on each call, which is
  // why callers keep the result in `sentXml` instead of making it twice.
  std::string text = nfe::nfe(items, d.issuer.size() == 11 ? "<CPF>" + d.issuer + "</CPF>" : "<CNPJ>" + d.issuer + "</CNPJ>");
  text = replacedAll(text, nfe::kKey, d.key);
  text = replacedAll(text, "<nNF>1234</nNF>", "<nNF>" + std::to_string(d.number) + "</nNF>");
  text = replacedAll(text, "<serie>1</serie>", "<serie>" + std::to_string(d.series) + "</serie>");
  text = replacedAll(text, "<CNPJ>98765432000110</CNPJ>", "<CNPJ>" + d.recipient + "</CNPJ>");
  text = replacedAll(text, "<xNome>Fornecedor Norte Ltda</xNome>", "<xNome>" + senderName(c) + "</xNome>");
  if (d.status == "101")
    text = replacedAll(text, "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>",
                       "<cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo>");
  else if (d.status == "110")
    text = replacedAll(text, "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>",
                       "<cStat>110</cStat><xMotivo>Uso Denegado</xMotivo>");
  // Some senders write their files in ISO-8859-1, which the schema allows.
  if (c.rng.chance(20))
    text = utf8ToWin1252(replacedAll(text, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""));
  // The text may now be single-byte, with its declaration changed to match: a reader decodes by
  // the declaration, and "é" is one byte there but two in UTF-8. From here on it is to be handled
  // as bytes.
  return text;
}

std::string price(Clerk& c) {
  // Never zero: the whole part runs from 1 to 90, the cents from 00 to 99, and eight zeros bring
  // it to ten decimals, as in "7.0500000000".
  return std::to_string(1 + c.rng.below(90)) + "." + zeros(c.rng.below(100), 2) + "00000000";
}

}  // namespace

std::string companyTaxId(Clerk& c, std::int64_t empresa) {
  return onlyDigits(db::toText(db::selectValue(c.w.tr(), "select cnpj from empresa where codigo=:e", {{"e", empresa}})));
}

std::string otherCompanyTaxId(Clerk& c, std::int64_t empresa) {
  // `count` fetches a code here, not a number of rows; 0 means no other company has a CNPJ, and
  // the caller then gets an empty string.
  const std::int64_t other = count(c, "select first 1 codigo from empresa where codigo<>:e and coalesce(cnpj, '') <> '' "
                                      "order by codigo", {{"e", empresa}});
  return other == 0 ? std::string() : companyTaxId(c, other);
}

Issuer registeredSupplier(Clerk& c, std::int64_t code) {
  return {code, onlyDigits(db::toText(
                    db::selectValue(c.w.tr(), "select cnpj from fornecedor where codigo=:c", {{"c", code}})))};
}

Issuer someIssuer(Clerk& c, int unknownPercent) {
  // This count and the select below must keep the same condition: with 12 suppliers the skip runs
  // from 0 to 11, and a narrower select could run out of rows.
  const std::int64_t suppliers = count(c, "select count(*) from fornecedor where coalesce(cnpj, '') <> ''");
  if (suppliers == 0 || c.rng.chance(unknownPercent)) {
    // A supplier the shop never registered: a CNPJ of its own.
    static const char* const kNew[] = {"12345678000195", "45723174000110", "07526557000100", "33000167000101"};
    // Code 0 marks an issuer without a supplier record, and is carried into the document's
    // `supplier`.
    return {0, kNew[c.rng.below(4)]};
  }
  return registeredSupplier(c, count(c, "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(suppliers))) +
                                            " codigo from fornecedor where coalesce(cnpj, '') <> '' order by codigo"));
}

std::map<std::int64_t, Decimal> unitsOf(Clerk& c, const std::map<std::int64_t, Decimal>& quantities) {
  std::map<std::int64_t, Decimal> units;
  for (const auto& [produto, qtde] : quantities) {
    const db::Value pack = db::selectValue(c.w.tr(), "select qtembala from produtos where codigo=:c", {{"c", produto}});
    const Decimal p = db::isNull(pack) ? Decimal() : db::toDecimal(pack, 3);
    // Only a pack of more than one multiplies: 3 packs of 12 become 36 units, while a null, zero
    // or one in `qtembala` leaves 3 as 3.
    units[produto] += p > Decimal::fromInt(1) ? qtde * p : qtde;
  }
  return units;
}

std::size_t newNfe(Clerk& c, const Issuer& from, const std::string& to) {
  namespace nfe = registrations::test::supplier_nfe;
  SupplierDocument d;
  d.kind = SupplierDocument::Kind::NFe;
  d.issuer = from.taxId;
  d.supplier = from.code;
  d.recipient = to;
  // The order matters from here on: the key is built from the number, and the text copies number,
  // key and status, so it is made last.
  d.number = suppliers(c).nextNumber;
  d.key = accessKey(c, d.issuer, "55", d.number);
  stateAnswer(c, d, 10);
  const std::vector<Barcoded> known = barcodedProducts(c);
  std::vector<nfe::Item> items;
  std::map<std::int64_t, Decimal> quantities;
  for (int n = 1 + c.rng.below(3); n > 0; --n) {
    const int qty = 1 + c.rng.below(24);
    const std::string code = "W" + std::to_string(c.rng.below(1000));
    if (known.empty() || c.rng.chance(10)) {
      // This item's quantity stays out of `quantities`, so the document's goods do not count it.
      items.push_back({code, "7899999999993", std::to_string(qty) + ".0000", price(c)});
      continue;
    }
    // Now and then the same product on two items, which the purchase sums.
    const Barcoded& b = !quantities.empty() && c.rng.chance(15) ? *std::find_if(known.begin(), known.end(), [&](const Barcoded& k) {
      // The search always succeeds, because the products in `quantities` were taken from `known`.
      return k.produto == quantities.begin()->first;
    }) : c.rng.pick(known);
    items.push_back({code, b.barcode, std::to_string(qty) + ".0000", price(c)});
    // Two items of one product, of 5 and 8, leave 13 here, while the XML keeps them as two items.
    quantities[b.produto] += Decimal::fromInt(qty);
  }
  // The items state quantities as invoiced; the goods are held in units, after the pack size is
  // applied.
  d.goods = unitsOf(c, quantities);
  d.goodsKnown = true;
  d.sentXml = nfeText(c, d, items);
  suppliers(c).add(std::move(d));
  // The index of the document just added, which `nfeFile` and `sentName` take.
  return suppliers(c).sent.size() - 1;
}

std::size_t paperNf(Clerk& c, const Issuer& from, const std::string& to, const std::map<std::int64_t, Decimal>& goods) {
  // Neither key nor text is set; `nfeFile` makes both if the XML is asked for later. The goods are
  // taken as given, without the pack conversion `newNfe` applies.
  SupplierDocument d;
  d.kind = SupplierDocument::Kind::PaperNF;
  d.issuer = from.taxId;
  d.supplier = from.code;
  d.recipient = to;
  d.number = suppliers(c).nextNumber;
  d.goods = goods;
  suppliers(c).add(std::move(d));
  return suppliers(c).sent.size() - 1;
}

fs::path nfeFile(Clerk& c, std::size_t doc) {
  namespace nfe = registrations::test::supplier_nfe;
  // A changeable reference, because the first call for a paper NF stores the key and text in the
  // book. Later calls write those same bytes again. An index out of range throws.
  SupplierDocument& d = suppliers(c).sent.at(doc);
  if (d.sentXml.empty()) {
    // The XML of a paper NF, sent after the paper: the goods keyed in, by
    // the barcodes the supplier knows them by.
    d.key = accessKey(c, d.issuer, "55", d.number);
    std::vector<nfe::Item> items;
    for (const auto& [produto, qtde] : d.goods) {
      const std::string barcode = barcodeOf(c, produto);
      // A product without a usable barcode is sent as "SEM GTIN", the layout's wording for goods
      // that have none. A quantity of 36 is written "36.0000".
      items.push_back({"W" + std::to_string(produto), barcode.empty() ? "SEM GTIN" : barcode,
                       qtde.rescaled(4).toString(), price(c)});
    }
    // An NF-e needs at least one item, so a paper NF without goods gets a stand-alone one.
    if (items.empty()) items.push_back({"W0", "7899999999993", "1.0000", price(c)});
    d.sentXml = nfeText(c, d, items);
  }
  return written("nfe-" + std::to_string(d.number) + ".xml", d.sentXml);
}

std::size_t newCte(Clerk& c, const std::string& taker) {
  SupplierDocument d;
  d.kind = SupplierDocument::Kind::CTe;
  const Issuer carrier = someIssuer(c, 40);
  d.issuer = carrier.taxId;
  d.supplier = carrier.code;
  d.number = suppliers(c).nextNumber;
  d.key = accessKey(c, d.issuer, "57", d.number);
  stateAnswer(c, d, 30);
  // Drawn in cents, from 10.00 to 3009.99: 12345 becomes 123.45.
  d.freight = Decimal::fromScaled(1000 + c.rng.below(300000), 2);
  finance::test::cte_text::Cte text;
  text.key = d.key;
  text.number = std::to_string(d.number);
  text.issued = toIso(addDays(today(), -c.rng.below(10))) + "T09:30:00-03:00";
  text.emitterCnpj = d.issuer;
  text.emitterName = c.rng.chance(20) ? "Expresso Serra&#13;&#10;Azul Ltda" : "Expresso Serra Azul Ltda";
  text.total = d.freight.toString();
  // Who takes the service: mostly the shop as the goods' recipient; now and
  // then as their sender, or another party altogether.
  d.recipient = taker;
  if (c.rng.chance(15)) {
    // `recipient` holds whoever takes the service, not who receives the goods. Taker "4" is the
    // layout's other party, which needs its own CNPJ in the text.
    d.recipient = c.rng.chance(50) ? "11222333000181" : "44555666000177";
    text.taker = "4";
    text.takerCnpj = d.recipient;
  } else if (c.rng.chance(30)) {
    // Tried only when the first chance failed, so about 25 in 100 documents have the shop as
    // sender and 60 as recipient.
    text.taker = "0";
    text.sender.cnpj = taker;
  } else {
    text.recipient.cnpj = taker;
  }
  // The text's own status must follow the document's, since `sentName` reports the one and the XML
  // carries the other.
  if (d.status == "101") {
    text.status = "101";
    text.reason = "Cancelamento de CT-e homologado";
  } else if (d.status == "110") {
    text.status = "110";
    text.reason = "Uso Denegado";
  }
  d.sentXml = finance::test::cte_text::cteProc(text);
  suppliers(c).add(std::move(d));
  return suppliers(c).sent.size() - 1;
}

fs::path cteFile(Clerk& c, std::size_t doc) {
  // Nothing is built here, unlike in `nfeFile`: `newCte` stored the text when it made the
  // document.
  const SupplierDocument& d = suppliers(c).sent.at(doc);
  return written("cte-" + std::to_string(d.number) + ".xml", d.sentXml);
}

std::string sentName(Clerk& c, std::size_t doc) {
  const SupplierDocument& d = suppliers(c).sent.at(doc);
  std::string name = d.name();
  // The suffixes can both apply, giving a name that ends in " (101 na SEFAZ) já lançada".
  if (d.status != "100") name += " (" + d.status + " na SEFAZ)";
  if (!d.entries.empty()) name += " já lançada";
  return name;
}

}  // namespace lumenar::app::walk
