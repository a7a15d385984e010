// The walk's actions on purchases and stock: a purchase keyed in and entered
// ("Compras", "F2-Novo", supplier, products, invoice, condition, "Total",
// "Entrada"), one filled from the supplier's NF-e file ("Imp.XML"), the
// entered items corrected or deleted ("Itens da compra"), a waiting entry
// activated ("Entrada pendente"), the stock recount and the products' stock
// balance, and the supplier's pending print. A purchase's payables hold no
// money: the walk's book takes nothing from them; the "caixa: pagar" actions
// pay them later. Stock is the invariant's own recount (core::stockDrifts).
#include <cstdlib>
#include <filesystem>
#include <fstream>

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
#include "tests/registrations/purchases/supplier_nfe_text.h"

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

// The header as the buyer fills it: invoice number, dates, condition.
void fillHeader(Clerk& c, registrations::TFrmcompras& p) {
  std::string nf = std::to_string(1 + c.rng.below(99999));
  if (c.rng.chance(10)) nf = c.rng.chance(50) ? "" : "12a";
  retype(p.dbnf, nf);
  const Date day = today();
  // The entry date: today, a day of the last weeks, now and then a day
  // ahead (goods announced), or nothing.
  const int ahead = c.rng.chance(10) ? 1 + c.rng.below(20) : -c.rng.below(20);
  retype(p.dbemissao, toBr(addDays(day, std::min(ahead, 0) - c.rng.below(5))));
  retype(p.dbentrada, c.rng.chance(5) ? std::string() : toBr(addDays(day, ahead)));
  if (c.rng.chance(92)) pickAny(c.rng, p.dbcondpagtocompra);
  c.did("nota \"" + nf + "\", entrada " + p.dbentrada.text() + ", condição " + p.dbcondpagtocompra.text());
}

// "Total" with the instalments worked out (bad counts now and then), then "Entrada".
void totalAndEnter(Clerk& c, registrations::TFrmcompras& p) {
  if (c.rng.chance(85)) {
    if (!p.vecalcula.checked()) p.vecalcula.userClick();
    static const char* const kCounts[] = {"01", "02", "03", "04", "06", "0", "abc", "20"};
    const char* n = kCounts[c.rng.chance(85) ? c.rng.below(5) : 5 + c.rng.below(3)];
    p.veparcela.userSetText(n);
    p.veintervalo.userSetText(c.rng.chance(90) ? "30" : "x");
    c.did(std::string("parcelas \"") + n + "\"");
  }
  p.BitBtn5.userClick();  // "Total"
  if (c.rng.chance(10)) {
    c.did("entrada sem totalizar de novo após mudar um item");
    p.pgitens.userSelectPage(p.tseditar);
    p.pgitens.userSelectPage(p.tsitens);
  }
  c.answer("Cond. Pagto está configurada", c.rng.chance(60));
  const std::size_t before = c.w.dialogs.shown.size();
  p.cance.userClick();  // "Entrada"
  for (const std::string& t : c.w.dialogs.messagesSince(before))
    if (t.rfind("Entrada da NF/Pedido", 0) == 0) c.did(t);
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

void supplierPending(Clerk& c);

// "Compras", "F2-Novo": supplier, products keyed in with their quantities,
// a cost retyped, the invoice, dates and condition, "Total", "Entrada"; now
// and then the buyer then looks at a supplier's pending payables ("Fornecedor",
// "Pendência"), which marks the items of their purchases while it prints.
void enterPurchase(Clerk& c) {
  pickSupplierRow(c);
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
    fillHeader(c, p);
    totalAndEnter(c, p);
  });
  if (c.rng.chance(30)) supplierPending(c);
}

// ---- A supplier's NF-e file ----------------------------------------------------

std::string digitsOf(const std::string& text) {
  std::string d;
  for (char ch : text)
    if (ch >= '0' && ch <= '9') d += ch;
  return d;
}

std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string padded(std::int64_t n, std::size_t width) {
  std::string s = std::to_string(n);
  return std::string(width > s.size() ? width - s.size() : 0, '0') + s;
}

// The file a supplier sends for the shop's company: products the shop knows
// by their barcodes (and now and then one it does not), under a key of its
// own; or, now and then, one the program must refuse: cancelled, addressed
// to another company, the key of a file already read, or no XML at all.
struct SupplierFile {
  fs::path path;
  std::string what;
};
SupplierFile supplierFile(Clerk& c, std::int64_t empresa) {
  namespace nfe = registrations::test::supplier_nfe;
  const std::string company = digitsOf(db::toText(
      db::selectValue(c.w.tr(), "select cnpj from empresa where codigo=:e", {{"e", empresa}})));
  std::string issuer = "12345678000195";
  const std::int64_t suppliers = count(c, "select count(*) from fornecedor where cnpj is not null");
  if (suppliers > 0 && c.rng.chance(75))
    issuer = digitsOf(db::toText(db::selectValue(
        c.w.tr(), "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(suppliers))) +
                      " cnpj from fornecedor where cnpj is not null order by codigo")));
  std::vector<nfe::Item> items;
  db::Query q(c.w.tr(), "walkbarras");
  q.setSql("select codbarra1 from produtos where codbarra1 is not null and codbarra1<>'' order by codigo");
  std::vector<std::string> barcodes;
  for (q.open(); !q.eof(); q.next()) barcodes.push_back(q.fieldByName("CODBARRA1").asString());
  for (int n = 1 + c.rng.below(3); n > 0; --n) {
    const std::string ean = barcodes.empty() || c.rng.chance(10) ? "7899999999993" : c.rng.pick(barcodes);
    const std::string qty = std::to_string(1 + c.rng.below(24)) + ".0000";
    const std::string price = std::to_string(1 + c.rng.below(90)) + "." + padded(c.rng.below(100), 2) + "00000000";
    items.push_back({"F" + std::to_string(c.rng.below(1000)), ean, qty, price});
  }
  // A number and key of this step's own, or those of a file the shop already read.
  std::int64_t number = 100000 + c.rng.below(800000);
  std::string what = "NF-e " + std::to_string(number);
  const std::int64_t read = count(c, "select count(*) from orcamento where chavenfe is not null");
  std::string key;
  if (read > 0 && c.rng.chance(10)) {
    key = db::toText(db::selectValue(c.w.tr(), "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(read))) +
                                                    " chavenfe from orcamento where chavenfe is not null"));
    what = "a chave já lida " + key;
  }
  if (key.size() != 44) key = "35" + toIso(today()).substr(2, 2) + toIso(today()).substr(5, 2) + std::string(14 - std::min<std::size_t>(14, issuer.size()), '0') +
                              issuer.substr(0, 14) + "55001" + padded(number, 9) + "1" + padded(c.rng.below(99999999), 8) + "0";
  std::string text = nfe::nfe(items, issuer.size() == 11 ? "<CPF>" + issuer + "</CPF>" : "<CNPJ>" + issuer + "</CNPJ>");
  text = replacedAll(text, nfe::kKey, key);
  text = replacedAll(text, "<nNF>1234</nNF>", "<nNF>" + std::to_string(number) + "</nNF>");
  text = replacedAll(text, "<CNPJ>98765432000110</CNPJ>", "<CNPJ>" + company + "</CNPJ>");
  switch (c.rng.below(14)) {
    case 0:
      text = replacedAll(text, "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>",
                         "<cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo>");
      what += " cancelada";
      break;
    case 1:
      text = replacedAll(text, "<CNPJ>" + company + "</CNPJ>", "<CNPJ>11222333000181</CNPJ>");
      what += " para outra empresa";
      break;
    case 2:
      text = text.substr(0, text.size() / 2);
      what += " cortada ao meio";
      break;
    case 3:
      // The issuer's own system wrote a line break into its name and a tab
      // into its street, as XML character references.
      text = replacedAll(text, "<xNome>Fornecedor Norte Ltda</xNome>", "<xNome>Fornecedor Norte&#13;&#10;Ltda</xNome>");
      text = replacedAll(text, "<xLgr>", "<xLgr>Rua&#9;");
      what += " com quebra de linha no nome";
      break;
    default: break;
  }
  const fs::path folder = dataRoot() / "walk-xml";
  fs::create_directories(folder);
  const fs::path path = folder / (std::to_string(number) + ".xml");
  std::ofstream(path, std::ios::binary) << text;
  return {path, what + " com " + std::to_string(items.size()) + " itens de " + issuer};
}

// "Compras", "F2-Novo", "Imp.XML": the supplier's file read into a new
// purchase (an unknown issuer registered on "Sim" and reviewed), then the
// dates and condition, "Total", "Entrada".
void importSupplierInvoice(Clerk& c) {
  whenOpened<registrations::TFormfornece>(c, "TFormfornece", [](registrations::TFormfornece&) {});
  newPurchase(c, [&c](registrations::TFrmcompras& p) {
    const db::Field& company = c.w.session().conexao.orcamento.fieldByName("EMPRESA");
    const std::int64_t empresa =
        company.isNull() || company.asInt64() == 0 ? c.w.session().state.loginCompanyCode : company.asInt64();
    const SupplierFile file = supplierFile(c, empresa);
    c.w.dialogs.chooseFile(file.path.string());
    c.answer("Fornecedor não encontrado", c.rng.chance(80));
    c.answer("Esta compra já tem", true);
    c.did("importa " + file.what);
    const std::size_t before = c.w.dialogs.shown.size();
    p.btimpxml.userClick();
    fs::remove(file.path);
    if (c.w.dialogs.toldSince(before, "não") || p.dbitens.rowCount() == 0) return;
    if (c.rng.chance(15)) return c.did("deixou a compra para depois");
    fillHeader(c, p);
    totalAndEnter(c, p);
  });
}


// ---- The entered items ---------------------------------------------------------

// "Tabelas", "Lançamentos", "Itens da compra": the items listed (all, or
// one purchase's), one of them in hand.
void purchaseItems(Clerk& c, const std::function<void(registrations::TFormitenscpa&, const ListRow&)>& steps) {
  if (count(c, "select count(*) from itenscompra") == 0) return c.decline("nenhum item de compra");
  whenOpened<registrations::TFormitenscpa>(c, registrations::TFormitenscpa::kFormName,
                                           [&](registrations::TFormitenscpa& w) {
    if (w.chper.checked()) w.chper.userClick();
    if (c.rng.chance(40)) {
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
    c.did("item " + std::to_string(row.codigo) + " da compra " + std::to_string(row.number("PEDIDO")) + ": " +
          f.name + " \"" + typed + "\"");
    w.btok.userClick();
    if (w.frameitenscpa.activePage() != &w.tscontroles) {
      // Refused: the buyer gives the edit up.
      w.session.conexao.itenscompra.cancel();
      w.frameitenscpa.setActivePage(&w.tscontroles);
    }
  });
}

// "Excluir" an item, or "Trocar" its product for another.
void deletePurchaseItem(Clerk& c) {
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
    c.answer("Deseja realmente excluir esse item", c.rng.chance(85));
    c.did("excluir o item " + std::to_string(row.codigo) + " da compra " + std::to_string(row.number("PEDIDO")));
    w.btexcluir.userClick();
  });
}

// ---- Waiting entries, the stock recount and balance --------------------------

// "Pagar", "Entrada pendente": a waiting item, or a purchase number typed, "Ativar".
void activatePending(Clerk& c) {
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
      {"compras: importar XML da NF-e", importSupplierInvoice},
      {"itens da compra: editar", editPurchaseItem},
      {"itens da compra: excluir ou trocar", deletePurchaseItem},
      {"pagar: ativar entrada pendente", activatePending},
      {"produtos: acerto de estoque", recountStock},
  };
}

}  // namespace lumenar::app::walk
