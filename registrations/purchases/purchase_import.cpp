#include "registrations/purchases/purchase_import.h"

#include <algorithm>
#include <map>

#include "finance/titles/entered_documents.h"
#include "registrations/purchases/purchase_entry.h"
#include "platform/base/codepage.h"
#include "platform/db/query.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement.h"
#include "platform/db/value.h"

namespace lumenar::registrations {
namespace {

std::string maskedDocument(const std::string& s) {
  if (s.size() == 14)
    return s.substr(0, 2) + "." + s.substr(2, 3) + "." + s.substr(5, 3) + "/" + s.substr(8, 4) + "-" + s.substr(12, 2);
  if (s.size() == 11) return s.substr(0, 3) + "." + s.substr(3, 3) + "." + s.substr(6, 3) + "-" + s.substr(9, 2);
  return s;
}

struct Product {
  std::int64_t codigo = 0;
  Decimal qtembala;
  std::string ncm, cest;
};

// Lowest code first; an empty barcode is left out, so it matches no product
// whose barcodes are blank. The barcode is compared whole (a 14-digit GTIN
// never matches the 13 first digits stored in CODBARRA1). OBS3 holds keys
// "<supplier>-<code>/" separated by blanks or slashes: a key must start
// there, so supplier 7's key is not found inside supplier 17's.
std::optional<Product> findProduct(db::Transaction& tr, std::int64_t supplier, const InvoiceItem& item) {
  const std::string key = "/" + std::to_string(supplier) + "-" + item.code + "/";
  constexpr std::size_t kKeyChars = 80;
  std::string sql =
      "select first 1 codigo, qtembala, classificacaofiscal, cest from produtos where ('/' || "
      "replace(produtos.obs3, ' ', '/'))" +
      db::likeClause("vkey", kKeyChars);
  db::NamedValues params{{"vkey", db::likeParameter(key, true, kKeyChars, false)}};
  if (!item.barcode.empty()) {
    sql += " or produtos.codbarra1=cast(:vbar as varchar(20)) or produtos.codbarra4=cast(:vbar as varchar(20))";
    params.emplace_back("vbar", item.barcode);
  }
  db::Query q(tr, "achapro");
  q.setSql(sql + " order by codigo");
  for (const auto& [name, value] : params) q.setParam(name, value);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  Product p;
  p.codigo = q.fieldByName("CODIGO").asInt64();
  const db::Field& pack = q.fieldByName("QTEMBALA");
  p.qtembala = pack.isNull() ? Decimal() : db::toDecimal(pack.value(), 3);
  p.ncm = q.fieldByName("CLASSIFICACAOFISCAL").asString();
  p.cest = q.fieldByName("CEST").asString();
  return p;
}

struct Sum {
  std::int64_t produto = 0;
  Decimal pack;
  Decimal quantity, total;
  int firstItem = 0;
  std::string firstCode;
};

void noteChange(ImportPlan& plan, const Product& p, const char* column, const std::string& before,
                const std::optional<std::string>& after, std::map<std::pair<std::int64_t, std::string>, bool>& seen) {
  // A chapter alone (two digits) says less than the product's own NCM.
  if (!after || after->empty() || *after == before) return;
  if (std::string_view(column) == "CLASSIFICACAOFISCAL" && after->size() == 2) return;
  if (seen[{p.codigo, column}]) {
    for (ImportPlan::Change& c : plan.changes)
      if (c.produto == p.codigo && std::string_view(c.column) == column) c.after = *after;
    return;
  }
  seen[{p.codigo, column}] = true;
  plan.changes.push_back({p.codigo, column, before, *after});
}

}  // namespace

std::optional<std::int64_t> supplierByDocument(db::Transaction& tr, const std::string& digits) {
  const db::Value v = db::selectValue(
      tr,
      "select min(codigo) from fornecedor where replace(replace(replace(replace(cnpj, '.', ''), '/', ''), '-', ''), "
      "' ', '')=:vdigitos",
      {{"vdigitos", digits}});
  return db::isNull(v) ? std::nullopt : std::optional<std::int64_t>(db::toInt64(v));
}

std::int64_t registerIssuer(db::Transaction& tr, const InvoiceIssuer& e) {
  return db::toInt64(db::executeReturning(
      tr,
      "insert into fornecedor (nome, endereco, bairro, cidade, estado, cep, fone, cnpj, logra, numero, cadastro) "
      "values (:nome, :endereco, :bairro, :cidade, :estado, :cep, :fone, :cnpj, :logra, :numero, :cadastro) "
      "returning codigo",
      {{"nome", db::storedLine(e.name, 50)},
       {"endereco", db::storedLine(e.street, 50)},
       {"bairro", db::storedLine(e.district, 30)},
       {"cidade", db::storedLine(e.city, 30)},
       {"estado", db::storedLine(e.uf, 2)},
       {"cep", db::storedLine(e.cep, 10)},
       {"fone", db::storedLine(e.phone, 50)},
       {"cnpj", maskedDocument(e.taxId)},
       {"logra", db::storedLine(e.street, 3)},
       {"numero", db::storedLine(e.number, 5)},
       {"cadastro", today()}}));
}

std::string importItemLine(int nItem, const std::string& code) {
  std::string n = std::to_string(nItem);
  if (n.size() < 5) n.insert(0, 5 - n.size(), ' ');
  return "Item.:" + n + " Cod.Item XML.:" + code;
}

namespace {

constexpr int kQuantityPlaces = 3;  // ITENSORCA.QTDE
constexpr int kMoneyPlaces = 2;

std::string zeroQuantity(int nItem, const std::string& code, const std::string& what) {
  return "NF-e não importada: " + what + " do item " + std::to_string(nItem) + " (código " + code +
         ") fica zero com as três casas decimais da quantidade. Nada foi gravado.";
}

ImportPlanning planItems(db::Transaction& tr, std::int64_t supplier, const SupplierInvoice& invoice, bool inPackages) {
  ImportPlan plan;
  std::vector<Sum> sums;
  std::map<std::pair<std::int64_t, std::string>, bool> seen;
  for (const InvoiceItem& item : invoice.items) {
    plan.itemLines.push_back(importItemLine(item.nItem, item.code));
    if (item.quantity.rescaled(kQuantityPlaces, Decimal::Rounding::HalfUp).isZero())
      return {std::nullopt, zeroQuantity(item.nItem, item.code, "a quantidade " + item.quantity.toString())};
    const std::optional<Product> p = findProduct(tr, supplier, item);
    if (!p) {
      plan.misses.push_back(plan.itemLines.back());
      continue;
    }
    noteChange(plan, *p, "CLASSIFICACAOFISCAL", p->ncm, item.ncm, seen);
    noteChange(plan, *p, "CEST", p->cest, item.cest, seen);
    auto it = std::find_if(sums.begin(), sums.end(), [&](const Sum& s) { return s.produto == p->codigo; });
    if (it == sums.end()) {
      sums.push_back({p->codigo, p->qtembala, {}, {}, item.nItem, item.code});
      it = sums.end() - 1;
    }
    it->quantity = it->quantity + item.quantity;
    it->total =
        it->total + item.quantity.mulDiv(item.unitPrice, Decimal::fromInt(1), kMoneyPlaces, Decimal::Rounding::HalfUp);
  }
  for (const Sum& s : sums) {
    ImportPlan::Line line;
    line.produto = s.produto;
    const Decimal units = !inPackages && s.pack > Decimal::fromInt(1) ? s.quantity * s.pack : s.quantity;
    line.qtde = units.rescaled(kQuantityPlaces, Decimal::Rounding::HalfUp);
    if (line.qtde.isZero()) return {std::nullopt, zeroQuantity(s.firstItem, s.firstCode, "a soma das quantidades")};
    line.total = s.total;
    line.unitario = s.total.divide(line.qtde, 4, Decimal::Rounding::HalfUp);
    plan.lines.push_back(line);
  }
  return {std::move(plan), {}};
}

}  // namespace

ImportPlanning planImport(db::Transaction& tr, std::int64_t supplier, const SupplierInvoice& invoice, bool inPackages) {
  try {
    return planItems(tr, supplier, invoice, inPackages);
  } catch (const std::overflow_error&) {
    // Quantities and prices of their schema types whose product or sum no column can hold.
    return {std::nullopt, "NF-e não importada: as quantidades e os valores dos itens (qCom × vUnCom) dão totais "
                          "grandes demais para o sistema. Nada foi gravado."};
  }
}

std::string invoiceRefusal(db::Transaction& tr, const SupplierInvoice& invoice, std::int64_t empresa,
                           std::int64_t purchase) {
  const std::string refused = "NF-e não importada: ", nothing = ". Nada foi gravado.";
  if (invoice.status && *invoice.status != "100" && *invoice.status != "150")
    return refused + "a NF-e não está autorizada (situação " + *invoice.status +
           (invoice.statusText ? " - " + *invoice.statusText : std::string()) + ")" + nothing;
  db::Query company(tr, "empresadestino");
  company.setSql("select codigo, nome, cnpj from empresa where codigo=:vcod");
  company.setParam("vcod", empresa);
  company.open();
  const std::string companyName = company.isEmpty()
                                      ? std::to_string(empresa)
                                      : std::to_string(empresa) + " (" + company.fieldByName("NOME").asString() + ")";
  std::string companyDigits;
  if (!company.isEmpty())
    for (char c : company.fieldByName("CNPJ").asString())
      if (c >= '0' && c <= '9') companyDigits += c;
  company.close();
  if (companyDigits.empty())
    return refused + "a empresa " + companyName + " não tem CNPJ cadastrado para conferir o destinatário da NF-e" +
           nothing;
  if (invoice.recipientTaxId != companyDigits)
    return refused + "a NF-e é destinada a " +
           (invoice.recipientTaxId.empty() ? std::string("nenhum CNPJ") : maskedDocument(invoice.recipientTaxId)) +
           ", não à empresa " + companyName + ", CNPJ " + maskedDocument(companyDigits) + nothing;
  if (const std::optional<finance::EnteredDocument> entered = finance::enteredDocument(tr, invoice.key))
    return refused + "a NF-e de chave " + invoice.key + " já foi lançada (" + finance::entryName(*entered) + ")" +
           nothing;
  // The same document entered by another road (its paper NF keyed in).
  if (const std::optional<std::int64_t> entered = supplierDocumentEntry(tr, invoice.issuer.taxId, invoice.number, purchase))
    return refused + "a nota fiscal " + std::to_string(invoice.number) + " do fornecedor " +
           maskedDocument(invoice.issuer.taxId) + " já foi lançada (" + finance::entryName({*entered, {}}) + ")" + nothing;
  const db::Value other = db::selectValue(
      tr, "select first 1 codigo from orcamento where chavenfe=:vchave and codigo<>:vcod order by codigo",
      {{"vchave", invoice.key}, {"vcod", purchase}});
  if (!db::isNull(other))
    return refused + "a NF-e de chave " + invoice.key + " já está na compra " + std::to_string(db::toInt64(other)) +
           nothing;
  return {};
}

std::string addressedCompanyRefusal(db::Transaction& tr, std::int64_t purchase, const std::string& terminal,
                                    std::int64_t empresa, const std::string& key, const std::string& recipient) {
  db::Query q(tr, "empresasdacompra");
  q.setSql(
      "select e.codigo, e.nome, e.cnpj from empresa e where e.codigo=:vemp or e.codigo in (select coalesce(nullif("
      "i.empresa, 0), :vemp) from itensorca i where (i.orcamento=:vorca or i.obs=:vobs) and i.vd='C') order by "
      "e.codigo");
  q.setParam("vemp", empresa);
  q.setParam("vorca", purchase);
  q.setParam("vobs", terminal);
  for (q.open(); !q.eof(); q.next()) {
    std::string digits;
    for (char c : q.fieldByName("CNPJ").asString())
      if (c >= '0' && c <= '9') digits += c;
    if (digits == recipient) continue;
    return "Entrada não feita: a NF-e de chave " + key + " é destinada a " + maskedDocument(recipient) +
           ", não à empresa " + std::to_string(q.fieldByName("CODIGO").asInt64()) + " (" +
           q.fieldByName("NOME").asString() + "), CNPJ " +
           (digits.empty() ? std::string("não cadastrado") : maskedDocument(digits)) +
           ". Reveja a empresa da compra e a dos itens.";
  }
  return {};
}

void writeImport(db::Transaction& tr, const ImportTarget& target, const ImportPlan& plan) {
  for (const ImportPlan::Change& c : plan.changes)
    db::execute(tr, std::string("update produtos set ") + c.column + "=:v where codigo=:c",
                {{"v", c.after}, {"c", c.produto}});
  const db::Value entrega = target.entrega ? db::Value{*target.entrega} : db::Value{};
  for (const ImportPlan::Line& l : plan.lines) {
    const db::Value existing = db::selectValue(
        tr, "select min(codigo) from itensorca where orcamento=:o and produto=:p", {{"o", target.purchase}, {"p", l.produto}});
    const db::NamedValues values{{"q", l.qtde},           {"u", l.unitario},        {"t", l.total},
                                 {"d", entrega},          {"e", target.empresa}, {"o", target.purchase},
                                 {"p", l.produto}};
    if (db::isNull(existing)) {
      db::execute(tr,
                  "insert into itensorca (orcamento, produto, qtde, unitario, total, ree, vd, dtentrega, empresa) "
                  "values (:o, :p, :q, :u, :t, 'R', 'C', :d, :e)",
                  values);
    } else {
      db::NamedValues update = values;
      update.emplace_back("c", db::toInt64(existing));
      db::execute(tr,
                  "update itensorca set qtde=:q, unitario=:u, total=:t, ree='R', vd='C', dtentrega=:d, empresa=:e "
                  "where codigo=:c and orcamento=:o and produto=:p",
                  update);
    }
  }
}

std::string missesFileBytes(const ImportPlan& plan) {
  std::string text;
  for (const std::string& line : plan.misses) text += line + "\r\n";
  text += "\r\n";
  return utf8ToWin1252(text);
}

std::string importReport(const ImportPlan& plan) {
  std::string text;
  for (const std::string& line : plan.itemLines) text += line + "\n";
  for (const ImportPlan::Change& c : plan.changes)
    text += std::string(std::string_view(c.column) == "CEST" ? "CEST" : "NCM") + " do produto " +
            std::to_string(c.produto) + ": " + (c.before.empty() ? "(vazio)" : c.before) + " -> " + c.after + "\n";
  return text;
}

}  // namespace lumenar::registrations
