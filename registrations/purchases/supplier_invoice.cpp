#include "registrations/purchases/supplier_invoice.h"

#include <filesystem>
#include <iterator>
#include <regex>

#include "platform/base/codepage.h"
#include "platform/base/file_read.h"
#include "platform/xml/parser_messages.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_error.h"

namespace lumenar::registrations {
namespace {

const std::string kNs = std::string("xmlns:n=\"") + kNFeNamespace + "\"";

// The simple types of the values read, as the official schemas write them;
// the barcode's differs between the versions ("SEM GTIN" came with 4.00).
struct Type {
  const char* name;
  const char* pattern;
  const char* meaning;
};
const Type kCnpj{"TCnpj", "[0-9]{14}", "um CNPJ de 14 dígitos"};
const Type kCpf{"TCpf", "[0-9]{11}", "um CPF de 11 dígitos"};
const Type kNF{"TNF", "[1-9]{1}[0-9]{0,8}", "um número de 1 a 9 dígitos"};
const Type kQuantity{"TDec_1104v", "0|0\\.[0-9]{1,4}|[1-9]{1}[0-9]{0,10}|[1-9]{1}[0-9]{0,10}(\\.[0-9]{1,4})?",
                     "uma quantidade com até quatro casas decimais após um ponto"};
const Type kUnitPrice{"TDec_1110v", "0|0\\.[0-9]{1,10}|[1-9]{1}[0-9]{0,10}|[1-9]{1}[0-9]{0,10}(\\.[0-9]{1,10})?",
                      "um valor com até dez casas decimais após um ponto"};
const Type kEan400{"cEAN", "SEM GTIN|[0-9]{0}|[0-9]{8}|[0-9]{12,14}", "um GTIN de 8, 12, 13 ou 14 dígitos ou SEM GTIN"};
const Type kEan310{"cEAN", "[0-9]{0}|[0-9]{8}|[0-9]{12,14}", "um GTIN de 8, 12, 13 ou 14 dígitos"};
const Type kNcm{"NCM", "[0-9]{2}|[0-9]{8}", "um NCM de 2 ou 8 dígitos"};
const Type kCest{"CEST", "[0-9]{7}", "um CEST de 7 dígitos"};
const Type kStatus{"TStat", "[0-9]{3}", "um código de situação de 3 dígitos"};

bool matches(const std::string& value, const Type& type) {
  return std::regex_match(value, std::regex(type.pattern));
}

struct Refusal {
  std::string text;
};

class Reader {
 public:
  Reader(const xml::XmlDocument& doc, std::string base, std::string where)
      : doc_(doc), base_(std::move(base)), where_(std::move(where)) {}

  std::optional<std::string> optional(const std::string& path, const char* tag) const {
    const std::vector<std::string> found = doc_.select(base_ + path, kNs, xml::NodeOutput::Text, 2);
    if (found.size() > 1) refuse("a tag <" + std::string(tag) + "> aparece mais de uma vez");
    if (found.empty()) return std::nullopt;
    return found.front();
  }
  std::string required(const std::string& path, const char* tag) const {
    std::optional<std::string> v = optional(path, tag);
    if (!v) refuse("falta a tag <" + std::string(tag) + ">");
    return *v;
  }
  std::string typed(const std::string& path, const char* tag, const Type& type) const {
    const std::string v = required(path, tag);
    check(v, tag, type);
    return v;
  }
  std::optional<std::string> optionalTyped(const std::string& path, const char* tag, const Type& type) const {
    std::optional<std::string> v = optional(path, tag);
    if (v) check(*v, tag, type);
    return v;
  }
  void check(const std::string& v, const char* tag, const Type& type) const {
    if (!matches(v, type)) refuse("o valor \"" + v + "\" da tag <" + tag + "> não é " + type.meaning);
  }
  [[noreturn]] void refuse(const std::string& why) const { throw Refusal{where_ + why}; }

 private:
  const xml::XmlDocument& doc_;
  std::string base_;
  std::string where_;
};

std::string trimmedText(const std::optional<std::string>& v) {
  if (!v) return {};
  const auto first = v->find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return v->substr(first, v->find_last_not_of(" \t\r\n") - first + 1);
}

// A value of its schema type that the program's decimals (18 digits) cannot hold is refused as well.
Decimal decimalOf(const Reader& r, const std::string& path, const char* tag, const Type& type) {
  const std::string v = r.typed(path, tag, type);
  const std::optional<Decimal> d = Decimal::parse(v);
  if (!d) r.refuse("o valor \"" + v + "\" da tag <" + tag + "> tem mais de 18 dígitos e não cabe no sistema");
  return *d;
}

// The item at position (from 1) of the invoice's <det> elements, read where
// it stands: no copy of the document is made, whatever its size.
InvoiceItem readItem(const xml::XmlDocument& doc, const std::string& root, std::size_t position, bool v400) {
  const std::string base = root + "/n:det[" + std::to_string(position) + "]/";
  const std::vector<std::string> number = doc.select(base + "@nItem", kNs, xml::NodeOutput::Text, 1);
  InvoiceItem item;
  item.nItem = static_cast<int>(position);
  if (!number.empty() && std::regex_match(number.front(), std::regex("[1-9][0-9]{0,2}")))
    item.nItem = std::stoi(number.front());
  const Reader r(doc, base + "n:prod/", "no item " + std::to_string(item.nItem) + ", ");
  item.code = r.required("n:cProd", "cProd");
  const std::size_t length = utf8Length(item.code);
  if (length < 1 || length > 60 || trimmedText(item.code).empty())
    r.refuse("o valor \"" + item.code + "\" da tag <cProd> não é um código de 1 a 60 caracteres");
  const std::string ean = r.typed("n:cEAN", "cEAN", v400 ? kEan400 : kEan310);
  item.barcode = ean == "SEM GTIN" ? std::string() : ean;
  item.quantity = decimalOf(r, "n:qCom", "qCom", kQuantity);
  item.unitPrice = decimalOf(r, "n:vUnCom", "vUnCom", kUnitPrice);
  item.ncm = r.optionalTyped("n:NCM", "NCM", kNcm);
  item.cest = r.optionalTyped("n:CEST", "CEST", kCest);
  return item;
}

SupplierInvoice read(const xml::XmlDocument& doc) {
  if (doc.rootNamespace() != kNFeNamespace) throw Refusal{"o arquivo não é uma NF-e"};
  std::string root;
  for (const char* candidate : {"/n:nfeProc/n:NFe/n:infNFe", "/n:NFe/n:infNFe"})
    if (root.empty() && doc.select("count(" + std::string(candidate) + ")", kNs, xml::NodeOutput::Text) !=
                            std::vector<std::string>{"0"})
      root = candidate;
  if (root.empty()) throw Refusal{"o arquivo não é uma NF-e"};
  SupplierInvoice inv;
  const std::vector<std::string> version = doc.select(root + "/@versao", kNs, xml::NodeOutput::Text, 1);
  inv.version = version.empty() ? std::string() : version.front();
  if (inv.version != "3.10" && inv.version != "4.00")
    throw Refusal{"a versão \"" + inv.version + "\" da NF-e não é aceita (somente 3.10 e 4.00)"};

  const std::vector<std::string> id = doc.select(root + "/@Id", kNs, xml::NodeOutput::Text, 1);
  if (id.empty() || !std::regex_match(id.front(), std::regex("NFe[0-9]{44}")))
    throw Refusal{"o atributo Id da tag <infNFe> não é \"NFe\" seguido da chave de acesso de 44 dígitos"};
  inv.key = id.front().substr(3);

  const Reader r(doc, root + "/", "");
  inv.number = std::stoll(r.typed("n:ide/n:nNF", "nNF", kNF));
  if (r.optional("n:dest/n:CNPJ", "CNPJ"))
    inv.recipientTaxId = r.typed("n:dest/n:CNPJ", "CNPJ", kCnpj);
  else if (r.optional("n:dest/n:CPF", "CPF"))
    inv.recipientTaxId = r.typed("n:dest/n:CPF", "CPF", kCpf);
  if (root.rfind("/n:nfeProc", 0) == 0) {
    const Reader answer(doc, "/n:nfeProc/n:protNFe/n:infProt/", "no protocolo, ");
    inv.status = answer.optionalTyped("n:cStat", "cStat", kStatus);
    inv.statusText = answer.optional("n:xMotivo", "xMotivo");
  }
  const bool byCnpj = r.optional("n:emit/n:CNPJ", "CNPJ").has_value();
  const bool byCpf = r.optional("n:emit/n:CPF", "CPF").has_value();
  if (byCnpj == byCpf) r.refuse("a tag <emit> deve ter um CNPJ ou um CPF");
  InvoiceIssuer& e = inv.issuer;
  e.taxId = byCnpj ? r.typed("n:emit/n:CNPJ", "CNPJ", kCnpj) : r.typed("n:emit/n:CPF", "CPF", kCpf);
  e.name = trimmedText(r.required("n:emit/n:xNome", "xNome"));
  e.street = trimmedText(r.optional("n:emit/n:enderEmit/n:xLgr", "xLgr"));
  e.number = trimmedText(r.optional("n:emit/n:enderEmit/n:nro", "nro"));
  e.district = trimmedText(r.optional("n:emit/n:enderEmit/n:xBairro", "xBairro"));
  e.city = trimmedText(r.optional("n:emit/n:enderEmit/n:xMun", "xMun"));
  e.cep = trimmedText(r.optional("n:emit/n:enderEmit/n:CEP", "CEP"));
  e.phone = trimmedText(r.optional("n:emit/n:enderEmit/n:fone", "fone"));
  e.uf = trimmedText(r.optional("n:emit/n:enderEmit/n:UF", "UF"));

  const std::size_t count = std::stoul(doc.select("count(" + root + "/n:det)", kNs, xml::NodeOutput::Text).front());
  if (count == 0) r.refuse("a NF-e não tem itens (tag <det>)");
  if (count > kMaxNFeItems)
    r.refuse("a NF-e tem " + std::to_string(count) + " itens (tag <det>); o leiaute admite até " +
             std::to_string(kMaxNFeItems));
  for (std::size_t i = 1; i <= count; ++i) inv.items.push_back(readItem(doc, root, i, inv.version == "4.00"));
  return inv;
}

}  // namespace

InvoiceReading readSupplierInvoice(std::string_view text, std::string_view file) {
  InvoiceReading out;
  try {
    const xml::XmlDocument doc = xml::XmlDocument::parse(text);
    out.invoice = read(doc);
  } catch (const xml::XmlError& e) {
    out.error = xml::invalidXmlFileMessage(file, e.what());
  } catch (const Refusal& r) {
    out.error = "NF-e não importada: " + r.text + ". Nada foi gravado.";
  }
  return out;
}

InvoiceReading readSupplierInvoiceFile(const std::string& path) {
  std::string text;
  try {
    text = readBoundedFile(path, kMaxNFeBytes);
  } catch (const FileReadError& e) {
    return {std::nullopt, e.what(), {}};
  }
  InvoiceReading out = readSupplierInvoice(text, path);
  out.text = std::move(text);
  return out;
}

}  // namespace lumenar::registrations
