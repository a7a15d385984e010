// The walk's actions on purchases and stock: a purchase keyed in from the
// supplier's paper NF and entered ("Compras", "F2-Novo", supplier, products,
// invoice, condition, "Total", "Entrada"), one filled from the supplier's
// NF-e file ("Imp.XML", now and then two files or the company changed), the
// entered items corrected or deleted ("Itens da compra"), a waiting entry
// activated ("Entrada pendente"), the stock recount and the products' stock
// balance, and the supplier's pending print. A purchase's payables hold no
// money: the walk's book takes nothing from them; the "caixa: pagar" actions
// pay them later. The suppliers' book keeps the documents they sent and the
// entries the screens announced; the shelf takes what each entry brought in.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "core/tables/tabela.h"
#include "finance/payables/formctapag.h"
#include "platform/base/paths.h"
#include "platform/db/statement.h"
#include "registrations/products/formproduto.h"
#include "registrations/purchases/formitenscpa.h"
#include "registrations/purchases/frmcompras.h"
#include "registrations/suppliers/fornece.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/reconta/frmreconta.h"
#include "tests/app/shop_walk_screens.h"
#include "tests/app/shop_walk_suppliers.h"

namespace lumenar::app::walk {
namespace {

namespace fs = std::filesystem;

// A product code as the buyer types it: a product's, now and then its
// barcode, or something no product has.
struct Keyed {
  std::string code, name;
};
Keyed productKeyed(Clerk& c) {
  const std::int64_t products = count(c, "select count(*) from produtos");
  db::Query q(c.w.tr(), "walkproduto");
  q.setSql("select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(products))) +
           " codigo, nome, codbarra1 from produtos order by codigo");
  q.open();
  Keyed k{q.fieldByName("CODIGO").asString(), q.fieldByName("NOME").asString()};
  switch (c.rng.below(10)) {
    case 0:
      if (!q.fieldByName("CODBARRA1").asString().empty()) k.code = q.fieldByName("CODBARRA1").asString();
      break;
    case 1: k = {c.rng.chance(50) ? "99999" : "abc", ""}; break;
    default: break;
  }
  return k;
}

// The supplier window opened as picker: the list searched, a row double-clicked.
void pickSupplierRow(Clerk& c) {
  whenOpened<registrations::TFormfornece>(c, "TFormfornece", [&c](registrations::TFormfornece& f) {
    f.btconsultar.userClick();
    const int rows = f.DBGrid3.rowCount();
    if (rows == 0) return;
    f.DBGrid3.userDblClickRow(c.rng.below(rows));
  });
}

// The dates and the condition, the invoice number as the screen holds it;
// a careful buyer (`careful`) gets them right.
void fillDates(Clerk& c, registrations::TFrmcompras& p, bool careful = false) {
  const Date day = today();
  // The entry date: today, a day of the last weeks, now and then a day
  // ahead (goods announced), or nothing.
  const int ahead = !careful && c.rng.chance(10) ? 1 + c.rng.below(20) : -c.rng.below(20);
  retype(p.dbemissao, toBr(addDays(day, std::min(ahead, 0) - c.rng.below(5))));
  retype(p.dbentrada, !careful && c.rng.chance(5) ? std::string() : toBr(addDays(day, ahead)));
  if (careful || c.rng.chance(92)) pickAny(c.rng, p.dbcondpagtocompra);
  c.did("nota \"" + p.dbnf.text() + "\", entrada " + p.dbentrada.text() + ", condição " + p.dbcondpagtocompra.text());
}

// The header as the buyer fills it: invoice number (the paper's, `nf`, or
// one of his own), dates, condition.
void fillHeader(Clerk& c, registrations::TFrmcompras& p, std::string nf) {
  if (nf.empty()) nf = std::to_string(1 + c.rng.below(99999));
  if (c.rng.chance(10)) nf = c.rng.chance(50) ? "" : "12a";
  retype(p.dbnf, nf);
  fillDates(c, p);
}

// What "Entrada" entered, as its message said: the entry's number and
// whether the stock moved (a condition that moves none asks first).
struct Entered {
  std::int64_t lancamento = 0;
  bool movesStock = true;
};

// "Total" with the instalments worked out (bad counts now and then), then "Entrada".
std::optional<Entered> totalAndEnter(Clerk& c, registrations::TFrmcompras& p, bool careful = false) {
  // A careful buyer now and then enters a purchase paid on delivery: its
  // whole value in the first instalment, with no due date (no payable).
  const bool onDelivery = careful && c.rng.chance(15);
  if (onDelivery) {
    if (p.vecalcula.checked()) p.vecalcula.userClick();
  } else if (careful || c.rng.chance(85)) {
    if (!p.vecalcula.checked()) p.vecalcula.userClick();
    static const char* const kCounts[] = {"01", "02", "03", "04", "06", "0", "abc", "20"};
    const char* n = kCounts[careful || c.rng.chance(85) ? c.rng.below(5) : 5 + c.rng.below(3)];
    p.veparcela.userSetText(n);
    p.veintervalo.userSetText(careful || c.rng.chance(90) ? "30" : "x");
    c.did(std::string("parcelas \"") + n + "\"");
  }
  p.BitBtn5.userClick();  // "Total"
  if (onDelivery) {
    const db::Field& net = c.w.session().conexao.orcamento.fieldByName("TOTALLIQ");
    p.pgvencto.userSelectPage(p.tsvencto1);
    retype(*p.vencimentos[0], "");
    retype(*p.valores[0], net.isNull() ? std::string() : net.asDecimal().rescaled(2).formatBr(2, false));
    p.pgvencto.userSelectPage(p.tsvencto2);  // leaving the box takes the value
    c.did("pago na entrega: " + p.valores[0]->text() + " sem vencimento");
  }
  if (!careful && c.rng.chance(10)) {
    c.did("entrada sem totalizar de novo após mudar um item");
    p.pgitens.userSelectPage(p.tseditar);
    p.pgitens.userSelectPage(p.tsitens);
  }
  constexpr const char* kNoStock = "Cond. Pagto está configurada";
  c.answer(kNoStock, careful || c.rng.chance(60));
  const std::size_t before = c.w.dialogs.shown.size();
  p.cance.userClick();  // "Entrada"
  std::optional<Entered> entered;
  for (std::size_t i = before; i < c.w.dialogs.shown.size(); ++i) {
    const std::string& t = c.w.dialogs.shown[i].text;
    if (t.rfind(kNoStock, 0) == 0) entered = Entered{0, false};
    if (t.rfind("Entrada da NF/Pedido", 0) != 0) continue;
    c.did(t);
    if (!entered) entered = Entered{};
    entered->lancamento = std::stoll(t.substr(t.rfind(' ') + 1));
  }
  if (entered && entered->lancamento == 0) entered.reset();
  // Now and then the buyer leaves by "Sair", which keeps the entered purchase.
  if (c.rng.chance(40)) {
    c.did("Sair");
    p.btsair.userClick();
  }
  return entered;
}

// The bought lines as the purchase's list shows them: product -> quantity keyed.
std::map<std::int64_t, Decimal> listedLines(registrations::TFrmcompras& p) {
  std::map<std::int64_t, Decimal> lines;
  for (const ListRow& r : rowsOf(p.qitensorca, {"PRODUTO", "QTDE", "VD"}))
    if (r.text("VD") == "C" && r.number("PRODUTO") != 0)
      lines[r.number("PRODUTO")] += db::isNull(r.values.at("QTDE")) ? Decimal() : db::toDecimal(r.values.at("QTDE"), 3);
  return lines;
}

// The units the entry takes into stock for lines keyed in the purchase's
// units: packages of QTEMBALA under switch O047.
std::map<std::int64_t, Decimal> enteredUnits(Clerk& c, const std::map<std::int64_t, Decimal>& keyed) {
  if (db::toText(db::selectValue(c.w.tr(), "select first 1 coalesce(o047, 'N') from configura")) != "S") return keyed;
  std::map<std::int64_t, Decimal> units;
  for (const auto& [produto, qtde] : keyed) {
    const db::Value pack = db::selectValue(c.w.tr(), "select qtembala from produtos where codigo=:c", {{"c", produto}});
    const Decimal p = db::isNull(pack) ? Decimal() : db::toDecimal(pack, 3);
    units[produto] = p > Decimal() ? qtde * p : qtde;
  }
  return units;
}

// The shelf takes what the entry brought in.
void shelveEntry(Clerk& c, const Entered& e, const std::map<std::int64_t, Decimal>& units, const std::string& what) {
  if (!e.movesStock) return;
  for (const auto& [produto, qtde] : units)
    c.book().shelfBook.move(produto, qtde, "entrada " + std::to_string(e.lancamento) + " de " + what);
}

// The quantity typed for a product keyed into a purchase: its line, new in
// the step, on the purchase being typed or, entered, among the purchases' items.
void purchaseQuantityTyped(Clerk& c, const Keyed& k, const Typed& q) {
  const std::int64_t product = std::atoll(k.code.c_str());
  if (product <= 0 || std::to_string(product) != k.code) return;  // a bar code or no product: no line of its code
  const std::int64_t line = count(c, "select coalesce(max(codigo), 0) from itensorca");
  const std::int64_t item = count(c, "select coalesce(max(codigo), 0) from itenscompra");
  const db::NamedValues typing = {{"l", line}, {"p", product}}, entered = {{"l", item}, {"p", product}};
  // The same product keyed again in the step adds to its line: a text that
  // is no number is left aside, the numbers read back as typed.
  if (!Decimal::parse(q.text)) return;
  c.typedInto("Qtde do produto " + k.code, q, [=](db::Transaction& tr) {
    if (auto v = storedBy("select first 1 qtde from itensorca where codigo > :l and produto=:p order by codigo", typing)(tr))
      return v;
    return storedBy("select first 1 qtde from itenscompra where codigo > :l and produto=:p order by codigo", entered)(tr);
  });
}

// A line of the purchase opened on "Editar item" and its unit cost retyped;
// now and then a line double-clicked away instead ("Deseja realmente excluir").
void retypeCost(Clerk& c, registrations::TFrmcompras& p) {
  const int rows = p.dbitens.rowCount();
  if (rows == 0) return;
  const int row = c.rng.below(rows);
  if (c.rng.chance(20)) {
    c.answer("Deseja realmente excluir esse item", true);
    p.dbitens.userDblClickRow(row);
    c.did("excluiu uma linha da compra");
    return;
  }
  p.dbitens.userSelectRow(row);
  if (!p.pgitens.userSelectPage(p.tseditar)) return;
  const Decimal sound = Decimal::fromScaled(100 + c.rng.below(9900), 2);
  const Typed cost = typeAmount(c.rng, sound);
  c.typedInto("Unitário (itensorca.UNITARIO)", cost,
              storedBy("select unitario from itensorca where codigo=:l",
                       {{"l", c.w.session().conexao.itensorcamento.fieldByName("CODIGO").asInt64()}}),
              // A cost of nothing is a bonus item's; "Total" and "Entrada" later in the step
              // may price the line again, so a text that is no number is left to them.
              "zero,quatro casas,letras,vazio");
  retype(p.tunitario, cost.text);
  p.tqtde.userClick();  // leaving the cost works the line's total out
  c.did(std::string("custo ") + cost.kind + " \"" + cost.text + "\"");
  p.pgitens.userSelectPage(p.tsitens);
}

void newPurchase(Clerk& c, const std::function<void(registrations::TFrmcompras&)>& steps) {
  whenOpened<registrations::TFrmcompras>(c, "TFrmcompras", steps);
  fromMenu<sales::TFrmpendentes>(c, &core::Tmenu1::bt2, "TFrmpendentes",
                                 [](sales::TFrmpendentes& hub) { hub.userKeyDown(forms::VK_F2); });
}

std::int64_t headerNumber(Clerk& c, const char* column) {
  const db::Field& f = c.w.session().conexao.orcamento.fieldByName(column);
  return f.isNull() ? 0 : f.asInt64();
}

// The company the purchase is for, as its header shows it.
std::int64_t purchaseCompany(Clerk& c) {
  const std::int64_t empresa = headerNumber(c, "EMPRESA");
  return empresa == 0 ? c.w.session().state.loginCompanyCode : empresa;
}

void supplierPending(Clerk& c);

// The paper NF the buyer keys in: the supplier's new one for the lines
// keyed; now and then one of its papers keyed before (entered or not).
std::optional<std::size_t> paperFor(Clerk& c, registrations::TFrmcompras& p) {
  const Issuer supplier = registeredSupplier(c, headerNumber(c, "CODCLI"));
  const std::string to = companyTaxId(c, purchaseCompany(c));
  if (supplier.taxId.empty() || to.empty()) return std::nullopt;
  std::vector<std::size_t> before;
  const std::vector<test::SupplierDocument>& sent = c.book().supplierBook.sent;
  for (std::size_t i = 0; i < sent.size(); ++i)
    if (sent[i].kind == test::SupplierDocument::Kind::PaperNF && sent[i].issuer == supplier.taxId) before.push_back(i);
  if (!before.empty() && c.rng.chance(8)) {
    c.did("a nota em papel de novo");
    return c.rng.pick(before);
  }
  return paperNf(c, supplier, to, listedLines(p));
}

// "Compras", "F2-Novo": supplier, products keyed in with their quantities,
// a cost retyped, the supplier's paper NF, dates and condition, "Total",
// "Entrada"; now and then the buyer then looks at a supplier's pending
// payables ("Fornecedor", "Pendência"), which marks the items of their
// purchases while it prints. The shelf takes the lines the list showed.
void enterPurchase(Clerk& c) {
  pickSupplierRow(c);
  c.book().shelfBook.follow();
  newPurchase(c, [&c](registrations::TFrmcompras& p) {
    if (c.rng.chance(92)) p.btfornecedores.userClick();
    c.answer("Produto já escolhido", c.rng.chance(70));
    std::string lines;
    for (int n = 1 + c.rng.below(3); n > 0; --n) {
      const Keyed k = productKeyed(c);
      const Typed q = typeQuantity(c.rng, Decimal::fromInt(1 + c.rng.below(30)), 3, 20);
      purchaseQuantityTyped(c, k, q);
      if (!k.name.empty()) c.type(k.name, q.text);
      c.type("Qtde", q.text);
      if (p.pgitens.activePage() != &p.tsitens) p.pgitens.userSelectPage(p.tsitens);
      if (!p.pesqpro.setFocus()) break;
      p.pesqpro.setText(k.code);
      p.userKeyDown(forms::VK_RETURN);
      lines += " " + k.code + " x " + q.kind + " \"" + q.text + "\"";
    }
    c.did("compra de" + (p.nomefor.text().empty() ? std::string(" (sem fornecedor)") : " " + p.nomefor.text()) +
          ":" + lines);
    if (c.rng.chance(40)) retypeCost(c, p);
    const std::optional<std::size_t> paper = paperFor(c, p);
    if (paper) c.did("nota em papel " + sentName(c, *paper));
    fillHeader(c, p, paper ? std::to_string(c.book().supplierBook.sent[*paper].number) : std::string());
    const std::map<std::int64_t, Decimal> keyed = listedLines(p);
    const bool paperKeyed = paper && std::to_string(c.book().supplierBook.sent[*paper].number) == p.dbnf.text();
    const std::optional<Entered> entered = totalAndEnter(c, p);
    if (!entered) return;
    shelveEntry(c, *entered, enteredUnits(c, keyed), "compra digitada");
    if (paperKeyed) c.book().supplierBook.sent[*paper].entries.push_back(entered->lancamento);
  });
  if (c.rng.chance(30)) supplierPending(c);
}

// ---- A supplier's NF-e file ----------------------------------------------------

// A new NF-e for the purchase's company; now and then one addressed to the
// shop's other company or to someone else.
std::size_t freshDocument(Clerk& c, std::int64_t empresa) {
  std::string to = companyTaxId(c, empresa);
  if (c.rng.chance(7)) {
    const std::string other = otherCompanyTaxId(c, empresa);
    if (!other.empty()) to = other;
  } else if (c.rng.chance(3)) {
    to = "11222333000181";
  }
  return newNfe(c, someIssuer(c, 25), to);
}

// The documents of the suppliers' book that `keep` takes.
std::vector<std::size_t> sentDocuments(Clerk& c, const std::function<bool(const test::SupplierDocument&)>& keep) {
  std::vector<std::size_t> out;
  const std::vector<test::SupplierDocument>& sent = c.book().supplierBook.sent;
  for (std::size_t i = 0; i < sent.size(); ++i)
    if (keep(sent[i])) out.push_back(i);
  return out;
}

// "Imp.XML" of the document's file: the purchase holds it when its invoice
// number shows the document's.
bool readFile(Clerk& c, registrations::TFrmcompras& p, std::size_t doc) {
  const std::filesystem::path file = nfeFile(c, doc);
  c.w.dialogs.chooseFile(file.string());
  c.did("importa " + sentName(c, doc));
  p.btimpxml.userClick();
  std::filesystem::remove(file);
  return p.dbnf.text() == std::to_string(c.book().supplierBook.sent.at(doc).number);
}

// What the buyer does with the supplier's files, each a road of its own.
enum class XmlRoad {
  Fresh,      // a new NF-e (now and then one the program must refuse)
  OfPaper,    // the XML of a paper NF keyed in before
  Again,      // a file read before, into a new purchase
  TwoFiles,   // a second file into the same purchase
  Company,    // the purchase's company changed after the file was read
};

// "Compras", "F2-Novo", "Imp.XML": the supplier's file read into a new
// purchase (an unknown issuer registered on "Sim" and reviewed), then, by
// the road, a second file or another company; then the dates and condition,
// "Total", "Entrada". The book takes the entry of the document the
// purchase holds, the shelf the goods that document carried.
void readInvoice(Clerk& c, XmlRoad road) {
  std::vector<std::size_t> before;
  if (road == XmlRoad::OfPaper)
    before = sentDocuments(c, [](const test::SupplierDocument& d) {
      return d.kind == test::SupplierDocument::Kind::PaperNF && !d.issuer.empty() && d.sentXml.empty();
    });
  if (road == XmlRoad::Again)
    before = sentDocuments(c, [](const test::SupplierDocument& d) {
      return d.kind != test::SupplierDocument::Kind::CTe && !d.sentXml.empty();
    });
  if ((road == XmlRoad::OfPaper || road == XmlRoad::Again) && before.empty())
    return c.decline("nenhuma nota enviada antes");
  whenOpened<registrations::TFormfornece>(c, "TFormfornece", [](registrations::TFormfornece&) {});
  c.book().shelfBook.follow();
  const bool careful = road != XmlRoad::Fresh;
  newPurchase(c, [&](registrations::TFrmcompras& p) {
    c.answer("Fornecedor não encontrado", careful || c.rng.chance(80));
    c.answer("Esta compra já tem", true);
    std::optional<std::size_t> held;
    // Entered documents are sent again more often than the others, those
    // whose entry the buyer corrected by hand most.
    std::vector<std::size_t> entries, corrected;
    for (std::size_t i : before) {
      const test::SupplierDocument& d = c.book().supplierBook.sent[i];
      if (d.entries.empty()) continue;
      entries.push_back(i);
      if (d.correctedByHand) corrected.push_back(i);
    }
    const std::size_t doc = before.empty()                               ? freshDocument(c, purchaseCompany(c))
                            : !corrected.empty() && c.rng.chance(60)     ? c.rng.pick(corrected)
                            : !entries.empty() && c.rng.chance(75)       ? c.rng.pick(entries)
                                                                          : c.rng.pick(before);
    if (readFile(c, p, doc)) held = doc;
    if (held && road == XmlRoad::TwoFiles) {
      // Another file of the same supplier, or of another.
      const test::SupplierDocument& first = c.book().supplierBook.sent[*held];
      const Issuer same{first.supplier, first.issuer};
      const Issuer from = c.rng.chance(50) ? same : someIssuer(c, 25);
      const std::size_t second = newNfe(c, from, companyTaxId(c, purchaseCompany(c)));
      c.did("segundo arquivo na mesma compra");
      if (readFile(c, p, second)) held = second;
    }
    if (!held || p.dbitens.rowCount() == 0) return;
    if (!careful && c.rng.chance(15)) return c.did("deixou a compra para depois");
    if (road == XmlRoad::Company && pickAny(c.rng, p.lempresa)) {
      c.did("empresa da compra trocada para " + p.lempresa.text());
      p.dbnf.userClick();  // leaving the box gives the lines its company
    }
    fillDates(c, p, careful);
    if (p.dbnf.text() != std::to_string(c.book().supplierBook.sent[*held].number)) return;
    const std::optional<Entered> entered = totalAndEnter(c, p, careful);
    if (!entered) return;
    test::SupplierDocument& d = c.book().supplierBook.sent[*held];
    d.entries.push_back(entered->lancamento);
    d.enteredFromXml = true;
    shelveEntry(c, *entered, d.goods, d.name());
  });
}

// ---- The entered items ---------------------------------------------------------

// The purchase items as the items window lists them, each with what it
// holds on the shelf: a bought item ('C') dated up to today.
struct BoughtItem {
  std::int64_t pedido = 0, produto = 0, empresa = 0, nota = 0, fornecedor = 0;
  Decimal qtde;
  std::string vd;
  std::optional<Date> data;
  Decimal onShelf() const { return vd == "C" && data && *data <= today() ? qtde : Decimal(); }
  bool operator==(const BoughtItem&) const = default;
};
std::map<std::int64_t, BoughtItem> boughtItems(Clerk& c) {
  std::map<std::int64_t, BoughtItem> items;
  db::Query q(c.w.tr(), "walkitenscompra");
  q.setSql("select codigo, pedido, produto, qtde, vd, datacompra, empresa, nota, fornecedor from itenscompra");
  for (q.open(); !q.eof(); q.next()) {
    BoughtItem& i = items[q.fieldByName("CODIGO").asInt64()];
    i.pedido = q.fieldByName("PEDIDO").isNull() ? 0 : q.fieldByName("PEDIDO").asInt64();
    i.produto = q.fieldByName("PRODUTO").isNull() ? 0 : q.fieldByName("PRODUTO").asInt64();
    i.qtde = q.fieldByName("QTDE").isNull() ? Decimal() : q.fieldByName("QTDE").asDecimal();
    i.vd = q.fieldByName("VD").asString();
    for (auto [column, to] : {std::pair{"EMPRESA", &i.empresa}, {"NOTA", &i.nota}, {"FORNECEDOR", &i.fornecedor}})
      *to = q.fieldByName(column).isNull() ? 0 : q.fieldByName(column).asInt64();
    if (!q.fieldByName("DATACOMPRA").isNull()) i.data = q.fieldByName("DATACOMPRA").asDate();
  }
  return items;
}

// The items the buyer changed by hand since `before`: the shelf follows
// what they hold, and the documents entered under their purchases are his
// now (their goods and companies no longer the supplier's).
void itemsChangedByHand(Clerk& c, const std::map<std::int64_t, BoughtItem>& before) {
  const std::map<std::int64_t, BoughtItem> after = boughtItems(c);
  std::set<std::int64_t> pedidos;
  const auto change = [&](std::int64_t code, const BoughtItem* was, const BoughtItem* now) {
    if (was && now && *was == *now) return;
    const std::string why = "item de compra " + std::to_string(code) + " mudado à mão";
    if (was) {
      pedidos.insert(was->pedido);
      if (!was->onShelf().isZero()) c.book().shelfBook.move(was->produto, -was->onShelf(), why);
    }
    if (now) {
      pedidos.insert(now->pedido);
      if (!now->onShelf().isZero()) c.book().shelfBook.move(now->produto, now->onShelf(), why);
    }
  };
  for (const auto& [code, was] : before) {
    const auto now = after.find(code);
    change(code, &was, now == after.end() ? nullptr : &now->second);
  }
  for (const auto& [code, now] : after)
    if (!before.contains(code)) change(code, nullptr, &now);
  for (test::SupplierDocument& d : c.book().supplierBook.sent)
    for (std::int64_t e : d.entries)
      if (pedidos.contains(e)) d.correctedByHand = true;
}

// "Tabelas", "Lançamentos", "Itens da compra": the items listed (all, or
// one purchase's), one of them in hand.
// The entries the suppliers' documents made that hold no payable (bought on
// delivery, or their payables deleted since): their items are all that
// keeps the document entered.
std::vector<std::int64_t> documentEntriesWithoutPayables(Clerk& c) {
  std::vector<std::int64_t> out;
  for (const test::SupplierDocument& d : c.book().supplierBook.sent)
    for (std::int64_t e : d.entries)
      if (d.kind != test::SupplierDocument::Kind::CTe &&
          count(c, "select count(*) from contapag where pedido=:p", {{"p", e}}) == 0 &&
          count(c, "select count(*) from itenscompra where pedido=:p", {{"p", e}}) > 0)
        out.push_back(e);
  return out;
}

void purchaseItems(Clerk& c, const std::function<void(registrations::TFormitenscpa&, const ListRow&)>& steps,
                   int documentPercent = 0) {
  if (count(c, "select count(*) from itenscompra") == 0) return c.decline("nenhum item de compra");
  const std::vector<std::int64_t> bare = documentEntriesWithoutPayables(c);
  whenOpened<registrations::TFormitenscpa>(c, registrations::TFormitenscpa::kFormName,
                                           [&](registrations::TFormitenscpa& w) {
    if (w.chper.checked()) w.chper.userClick();
    if (!bare.empty() && c.rng.chance(documentPercent)) {
      // The purchase of a document entered without payables.
      retype(w.edpedido, std::to_string(c.rng.pick(bare)));
    } else if (c.rng.chance(40)) {
      const std::int64_t pedido = count(c, "select first 1 skip " + std::to_string(c.rng.below(5)) +
                                               " pedido from itenscompra group by pedido order by pedido desc");
      retype(w.edpedido, pedido == 0 ? std::string() : std::to_string(pedido));
    } else if (c.rng.chance(5)) {
      retype(w.edpedido, "12a");
    }
    w.btconsultar.userClick();  // "Consultar"
    const std::vector<ListRow> rows = rowsOf(w.itens, {"PEDIDO", "PRODUTO", "QTDE", "VD"});
    if (rows.empty()) return c.decline("a pesquisa não listou itens");
    const ListRow& row = c.rng.pick(rows);
    w.itens.locate("CODIGO", db::Value{row.codigo});
    w.dbitens.userSelectRow(w.itens.recNo() - 1);
    steps(w, row);
  });
  fromMenu<core::TFormtabela>(c, &core::Tmenu1::bt3, "TFormtabela", [&](core::TFormtabela& h) {
    if (forms::MenuItem* entry = h.entry("menuitenscpa")) entry->userClick();
  });
}

// A purchase number as the buyer types it: one the shop has, one it has not, letters.
std::string purchaseNumber(Clerk& c) {
  if (c.rng.chance(15)) return c.rng.chance(50) ? "99999" : "abc";
  return std::to_string(count(c, "select first 1 skip " + std::to_string(c.rng.below(4)) +
                                     " pedido from itenscompra group by pedido order by pedido desc"));
}

// "Novo": an item typed in whole (purchase, product, quantity), "OK".
void newPurchaseItem(Clerk& c, registrations::TFormitenscpa& w) {
  w.btnovo.userClick();
  const std::string pedido = purchaseNumber(c);
  const Keyed k = productKeyed(c);
  const Typed q = typeQuantity(c.rng, Decimal::fromInt(1 + c.rng.below(20)), 3);
  c.typedInto("Qtde (itenscompra.QTDE)", q,
              storedBy("select first 1 qtde from itenscompra where codigo > :m order by codigo",
                       {{"m", count(c, "select coalesce(max(codigo), 0) from itenscompra")}}));
  retype(*w.editors[6], pedido);
  retype(*w.editors[1], k.code);
  retype(*w.editors[2], q.text);
  c.did("novo item na compra \"" + pedido + "\": produto \"" + k.code + "\", qtde " + q.kind + " \"" + q.text + "\"");
  w.btok.userClick();
  if (w.frameitenscpa.activePage() != &w.tscontroles) {
    w.session.conexao.itenscompra.cancel();
    w.frameitenscpa.setActivePage(&w.tscontroles);
  }
}

// "Editar", a field of the item retyped (bad input included), "OK"; now and
// then "Novo" instead.
void editPurchaseItem(Clerk& c) {
  c.book().shelfBook.follow();
  const std::map<std::int64_t, BoughtItem> before = boughtItems(c);
  purchaseItems(c, [&c](registrations::TFormitenscpa& w, const ListRow& row) {
    if (c.rng.chance(15)) return newPurchaseItem(c, w);
    w.bteditar.userClick();
    struct Field {
      int editor;
      const char* name;
    };
    static const Field kFields[] = {{1, "Cód.Produto"}, {2, "Qtde"},     {3, "Unitario"}, {5, "Total"},
                                    {6, "Pedido"},      {7, "Emissão"},  {11, "Tipo Compra"}, {12, "Entrega"},
                                    {13, "Estoque empresa"}, {8, "Nota Fiscal"}};
    const Field& f = kFields[c.rng.below(static_cast<int>(std::size(kFields)))];
    forms::Control& box = *w.editors[static_cast<std::size_t>(f.editor)];
    std::string typed;
    switch (f.editor) {
      case 1: {
        const Keyed k = productKeyed(c);
        typed = k.code;
        break;
      }
      case 2:
      case 3:
      case 5: {
        const bool qtde = f.editor == 2;
        const Typed t = qtde ? typeQuantity(c.rng, Decimal::fromInt(1 + c.rng.below(40)), 3)
                             : typeAmount(c.rng, Decimal::fromScaled(100 + c.rng.below(20000), 2));
        const std::string column = qtde ? "qtde" : f.editor == 3 ? "unitario" : "total";
        c.typedInto(std::string(f.name) + " (itenscompra." + column + ")", t,
                    storedBy("select " + column + " from itenscompra where codigo=:c", {{"c", row.codigo}}),
                    qtde ? "" : "zero,quatro casas");  // a bonus item costs nothing
        typed = t.text;
        break;
      }
      case 6: typed = purchaseNumber(c); break;
      case 7:
      case 12: {
        const int days = c.rng.chance(15) ? 1 + c.rng.below(30) : -c.rng.below(60);
        typed = c.rng.chance(5) ? "31/02/2026" : toBr(addDays(today(), days));
        break;
      }
      case 11: {
        static const char* const kKinds[] = {"C", "M", "P", "c", "X", ""};
        typed = kKinds[c.rng.below(6)];
        break;
      }
      case 13: {
        auto* company = dynamic_cast<forms::DBLookupComboBox*>(&box);
        if (company) pickAny(c.rng, *company);
        typed = box.text();
        break;
      }
      default: typed = std::to_string(c.rng.below(99999)); break;
    }
    if (f.editor != 13) retype(box, typed);
    // "Sair" stores the item in hand as "OK" does, and closes the window.
    const bool leaving = c.rng.chance(25);
    c.did("item " + std::to_string(row.codigo) + " da compra " + std::to_string(row.number("PEDIDO")) + ": " +
          f.name + " \"" + typed + "\"" + (leaving ? ", Sair" : ""));
    if (leaving)
      w.btsair.userClick();
    else
      w.btok.userClick();
    if (leaving ? w.visible() : w.frameitenscpa.activePage() != &w.tscontroles) {
      // Refused: the buyer gives the edit up.
      w.session.conexao.itenscompra.cancel();
      w.frameitenscpa.setActivePage(&w.tscontroles);
    }
  });
  itemsChangedByHand(c, before);
}

// "Excluir" an item, or "Trocar" its product for another.
void deletePurchaseItem(Clerk& c) {
  c.book().shelfBook.follow();
  const std::map<std::int64_t, BoughtItem> before = boughtItems(c);
  purchaseItems(c, [&c](registrations::TFormitenscpa& w, const ListRow& row) {
    if (c.rng.chance(30)) {
      const Keyed k = productKeyed(c);
      c.type("Código", k.code);
      c.answer("Realmente deseja trocar", c.rng.chance(80));
      c.answer("Alterar todos os itens", c.rng.chance(30));
      c.did("trocar o produto do item " + std::to_string(row.codigo) + " por \"" + k.code + "\"");
      w.bttrocar.userClick();
      return;
    }
    // The items of a purchase a document entered without payables: now and
    // then the buyer deletes them all, one after another.
    const std::vector<std::int64_t> bare = documentEntriesWithoutPayables(c);
    if (std::find(bare.begin(), bare.end(), row.number("PEDIDO")) != bare.end() && c.rng.chance(60)) {
      c.answer("Deseja realmente excluir esse item", true);
      c.did("excluir todos os itens da compra " + std::to_string(row.number("PEDIDO")));
      for (const ListRow& item : rowsOf(w.itens, {"PEDIDO"}))
        if (item.number("PEDIDO") == row.number("PEDIDO") && w.itens.locate("CODIGO", db::Value{item.codigo})) {
          w.dbitens.userSelectRow(w.itens.recNo() - 1);
          w.btexcluir.userClick();
        }
      return;
    }
    c.answer("Deseja realmente excluir esse item", c.rng.chance(85));
    c.did("excluir o item " + std::to_string(row.codigo) + " da compra " + std::to_string(row.number("PEDIDO")));
    w.btexcluir.userClick();
  }, 50);
  itemsChangedByHand(c, before);
}

// ---- Waiting entries, the stock recount and balance --------------------------

// "Pagar", "Entrada pendente": a waiting item, or a purchase number typed, "Ativar".
void activatePending(Clerk& c) {
  c.book().shelfBook.follow();
  const std::map<std::int64_t, BoughtItem> before = boughtItems(c);
  fromMenu<finance::TFormctapag>(c, &core::Tmenu1::btp4, "TFormctapag", [&c](finance::TFormctapag& p) {
    p.framepagar.userSelectPage(p.tspendente);
    const std::vector<ListRow> rows = rowsOf(p.qpendente, {"PEDIDO"});
    if (rows.empty() && c.rng.chance(70)) return c.decline("nenhuma entrada pendente");
    std::string typed;
    if (rows.empty() || c.rng.chance(40)) {
      typed = c.rng.chance(70) && !rows.empty() ? std::to_string(c.rng.pick(rows).number("PEDIDO")) : purchaseNumber(c);
    } else {
      const ListRow& r = c.rng.pick(rows);
      p.qpendente.locate("CODIGO", db::Value{r.codigo});
      p.dbpendente.userSelectRow(p.qpendente.recNo() - 1);
      typed.clear();
      c.did("item pendente " + std::to_string(r.codigo));
    }
    retype(p.nped, typed);
    p.vdtent.setDate(addDays(today(), c.rng.chance(20) ? 1 + c.rng.below(10) : -c.rng.below(10)));
    c.did("ativar \"" + typed + "\" em " + toBr(p.vdtent.date()));
    p.btnativar.userClick();
  });
  itemsChangedByHand(c, before);
}

// "Produtos": the list searched and a product in hand.
void onProduct(Clerk& c, const std::function<void(registrations::TFormproduto&, std::int64_t)>& steps) {
  const Keyed k = productKeyed(c);
  fromMenu<registrations::TFormproduto>(c, &core::Tmenu1::btp7, "TFormproduto", [&](registrations::TFormproduto& p) {
    // A few letters of a product's name, or its code.
    if (!k.name.empty() && c.rng.chance(60))
      retype(p.editpesquisa, k.name.substr(0, 3));
    else
      retype(p.edpesqcod, k.code);
    p.btnpesquisar.userClick();  // "Consultar"
    const int rows = p.dbgrid1.rowCount();
    if (rows == 0) return c.decline("nenhum produto listado");
    p.dbgrid1.userSelectRow(c.rng.below(rows));
    steps(p, p.qproduto.fieldByName("CODIGO").asInt64());
  });
}

// "Produtos", "Acerto": the counted quantity (bad input included), by
// current or delivery balance, one company or all, the minimum; leaving "Qtd.Mínima".
void recountStock(Clerk& c) {
  whenOpened<sales::TFrmreconta>(c, "TFrmreconta", [&c](sales::TFrmreconta& r) {
    if (c.rng.chance(30)) r.acentrega.userClick();
    if (c.rng.chance(30)) r.cheumaemp.userClick();
    if (c.rng.chance(50) || r.nempresa.text().empty()) pickAny(c.rng, r.nempresa);
    const Decimal shown = Decimal::parse(r.edestoqueat.text()).value_or(Decimal());
    const Decimal counted = shown + Decimal::fromInt(c.rng.below(21) - 10);
    Typed q = typeQuantity(c.rng, counted < Decimal() ? Decimal() : counted, 3, 25);
    if (c.rng.chance(8)) q = {"0", Decimal(), "zerar"};
    c.answer("Deseja zerar o estoque", c.rng.chance(50));
    const db::NamedValues product = {{"p", std::atoll(r.Edit4.text().c_str())}};
    // Counted over every company by the sale date, the stock is what was counted.
    if (!r.acentrega.checked() && !r.cheumaemp.checked())
      c.typedInto("Recontagem (produtos.ESTOQUE)", q, storedBy("select estoque from produtos where codigo=:p", product),
                  "zero");
    retype(r.Edit5, q.text);
    if (c.rng.chance(20)) {
      const Typed minimum = typeQuantity(c.rng, Decimal::fromInt(c.rng.below(10)), 3);
      c.typedInto("Qtd.Mínima (produtos.QTMINIMA)", minimum,
                  storedBy("select qtminima from produtos where codigo=:p", product), "zero");
      retype(r.Edit1, minimum.text);
    }
    c.did(std::string("recontagem ") + q.kind + " \"" + q.text + "\" (saldo " + r.edestoqueat.text() + ", " +
          (r.acentrega.checked() ? "entrega" : "atual") + (r.cheumaemp.checked() ? ", só a empresa " : ", empresa ") +
          r.nempresa.text() + ")");
    r.Edit1.userClick();
    r.Edit4.userClick();  // leaving "Qtd.Mínima" adjusts
  });
  onProduct(c, [&c](registrations::TFormproduto& p, std::int64_t code) {
    c.did("produto " + std::to_string(code));
    if (c.rng.chance(40)) {
      c.did("Estoque");
      p.BitBtn9.userClick();  // "Estoque": the stock recounted from its movements first
    }
    if (c.rng.chance(30)) {
      // The product's pages: leaving the list stores the record in hand.
      c.did("página Fiscais e de volta");
      p.frameproduto.userSelectPage(registrations::TFormproduto::kFiscais);
      p.frameproduto.userSelectPage(registrations::TFormproduto::kControle);
    }
    p.BitBtn4.userClick();  // "Acerto"
  });
}

// "Fornecedor", a supplier, "Pendência": its open payables and their items printed.
void supplierPending(Clerk& c) {
  fromMenu<registrations::TFormfornece>(c, &core::Tmenu1::btp9, "TFormfornece", [&c](registrations::TFormfornece& f) {
    f.btconsultar.userClick();
    const int rows = f.DBGrid3.rowCount();
    if (rows == 0) return;
    f.DBGrid3.userSelectRow(c.rng.below(rows));
    c.did("pendências de " + f.achafor.fieldByName("NOME").asString());
    f.btpendencia.userClick();
  });
}

}  // namespace

std::vector<ActionImpl> purchaseActions() {
  return {
      {"compras: entrada de uma compra", enterPurchase},
      {"compras: importar XML da NF-e", [](Clerk& c) { readInvoice(c, XmlRoad::Fresh); }},
      {"compras: importar o XML de uma nota digitada", [](Clerk& c) { readInvoice(c, XmlRoad::OfPaper); }},
      {"compras: importar de novo um XML", [](Clerk& c) { readInvoice(c, XmlRoad::Again); }},
      {"compras: dois XML na mesma compra", [](Clerk& c) { readInvoice(c, XmlRoad::TwoFiles); }},
      {"compras: importar XML e mudar a empresa", [](Clerk& c) { readInvoice(c, XmlRoad::Company); }},
      {"itens da compra: editar", editPurchaseItem},
      {"itens da compra: excluir ou trocar", deletePurchaseItem},
      {"pagar: ativar entrada pendente", activatePending},
      {"produtos: acerto de estoque", recountStock},
  };
}

}  // namespace lumenar::app::walk
