/*
 * Reads the XML of a CT-e into a CteDocument, or gives a message saying why it can't. readCteFile
 * loads the bytes and readCte parses them; read then checks namespace, shape, version and key
 * before it takes the fields through a Reader, which tests them against the schema's patterns.
 * Inside, a refusal travels as a thrown Refusal, and readCte is where it becomes text, so no
 * half-filled document gets out. Nothing here touches the database: whether the document suits the
 * company is decided elsewhere.
 */
#include "finance/payables/cte_reader.h"

#include <filesystem>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <vector>

#include "platform/base/file_read.h"
#include "platform/xml/parser_messages.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_error.h"

namespace lumenar::finance {
namespace {

// Binds the prefix "c" used in the paths. In XPath a name without a prefix matches only elements
// outside any namespace, so leaving out a "c:" finds nothing, even though the tag is in the file.
const std::string kNs = std::string("xmlns:c=\"") + kCteNamespace + "\"";

// The patterns of the simple types, as the official schema writes them.
const std::pair<const char*, const char*> kPatterns[] = {
    {"TCnpj", "[0-9]{14}"},
    {"TCpf", "[0-9]{11}"},
    {"TNF", "[1-9]{1}[0-9]{0,8}"},
    {"TDateTimeUTC",
     "(((20(([02468][048])|([13579][26]))-02-29))|(20[0-9][0-9])-((((0[1-9])|(1[0-2]))-((0[1-9])|(1\\d)|(2[0-8])))|(("
     "((0[13578])|(1[02]))-31)|(((0[1,3-9])|(1[0-2]))-(29|30)))))T(20|21|22|23|[0-1]\\d):[0-5]\\d:[0-5]\\d([\\-,\\+]("
     "0[0-9]|10|11):00|([\\+](12):00))"},
    {"TDec_1302", "0|0\\.[0-9]{2}|[1-9]{1}[0-9]{0,12}(\\.[0-9]{2})?"},
};

// The expressions are compiled once, on the first call, and the returned reference stays valid
// because the vector is static. A type missing from kPatterns is a programming error: it throws
// logic_error, which readCte does not catch.
const std::regex& pattern(std::string_view type) {
  static const std::vector<std::pair<std::string, std::regex>> compiled = [] {
    std::vector<std::pair<std::string, std::regex>> c;
    for (const auto& [name, text] : kPatterns) c.emplace_back(name, std::regex(text));
    return c;
  }();
  for (const auto& [name, re] : compiled)
    if (name == type) return re;
  throw std::logic_error("unknown CT-e type " + std::string(type));
}

// Thrown to abandon the reading from any depth. The text is a fragment without capital or full
// stop, because readCte sets it between "CT-e não importado: " and ". Nada foi gravado.".
struct Refusal {
  std::string text;
};

// Reads values below one base path, which has to end in a slash since the paths are simply joined
// to it. It keeps a reference to the document, so it must not outlive it.
class Reader {
 public:
  Reader(const xml::XmlDocument& doc, std::string base) : doc_(doc), base_(std::move(base)) {}

  // The values at the path; a path that appears more than once is refused.
  std::optional<std::string> optional(const std::string& path, const char* tag) const {
    // Two results are enough to tell a repeated tag from a single one, so no more are asked for.
    const std::vector<std::string> found = doc_.select(base_ + path, kNs, xml::NodeOutput::Text, 2);
    if (found.size() > 1) throw Refusal{"a tag <" + std::string(tag) + "> aparece mais de uma vez"};
    if (found.empty()) return std::nullopt;
    return found.front();
  }
  std::string required(const std::string& path, const char* tag) const {
    std::optional<std::string> v = optional(path, tag);
    if (!v) throw Refusal{"falta a tag <" + std::string(tag) + ">"};
    return *v;
  }
  std::string typed(const std::string& path, const char* tag, const char* type, const char* meaning) const {
    const std::string v = required(path, tag);
    // The whole value has to match, so a stray blank is refused: "123 " is not a TNF. Later code
    // relies on this when it cuts and converts typed values without testing them.
    if (!std::regex_match(v, pattern(type)))
      throw Refusal{"o valor \"" + v + "\" da tag <" + tag + "> não é " + meaning};
    return v;
  }

 private:
  const xml::XmlDocument& doc_;
  std::string base_;
};

std::string trimmedText(std::optional<std::string> v) {
  if (!v) return {};
  std::string s = *v;
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The party a path names, by its CNPJ or CPF.
std::string partyTaxId(const Reader& r, const std::string& party, const char* tag) {
  // optional only finds out which tag is there; typed then checks its digits. If a party carries
  // both numbers, the CNPJ is taken.
  if (r.optional(party + "/c:CNPJ", "CNPJ")) return r.typed(party + "/c:CNPJ", "CNPJ", "TCnpj", "um CNPJ de 14 dígitos");
  if (r.optional(party + "/c:CPF", "CPF")) return r.typed(party + "/c:CPF", "CPF", "TCpf", "um CPF de 11 dígitos");
  throw Refusal{"o tomador do serviço é a tag <" + std::string(tag) + ">, que não tem CNPJ nem CPF"};
}

// Finds who pays for the service. toma3 points to a party described elsewhere in the document,
// while toma4 holds the taker's own number. With neither, takerTaxId stays empty, and cteRefusal
// turns that into a refusal.
void readTaker(const Reader& r, CteDocument& d) {
  static const std::pair<const char*, const char*> kParties[] = {
      {"rem", "remetente"}, {"exped", "expedidor"}, {"receb", "recebedor"}, {"dest", "destinatário"}};
  if (const std::optional<std::string> code = r.optional("c:ide/c:toma3/c:toma", "toma")) {
    // The code becomes an index into the four parties, so it must be a single digit from 0 to 3.
    // For example "3" takes the last pair: role "destinatário", number read under c:dest.
    if (code->size() != 1 || (*code)[0] < '0' || (*code)[0] > '3')
      throw Refusal{"o valor \"" + *code + "\" da tag <toma> de <toma3> não é 0, 1, 2 ou 3"};
    const auto& [tag, role] = kParties[(*code)[0] - '0'];
    d.takerRole = role;
    d.takerTaxId = partyTaxId(r, std::string("c:") + tag, tag);
  } else if (r.optional("c:ide/c:toma4/c:toma", "toma")) {
    d.takerRole = "outros";
    d.takerTaxId = partyTaxId(r, "c:ide/c:toma4", "toma4");
  }
}

CteDocument read(const xml::XmlDocument& doc) {
  if (doc.rootNamespace() != kCteNamespace) throw Refusal{"o arquivo não é um CT-e"};
  std::string root;
  // Two shapes are accepted: the CT-e wrapped in cteProc together with its protocol, and the bare
  // CTe. The path chosen here is the base of every field and later tells whether there is a status
  // to read.
  if (!doc.select("/c:cteProc/c:CTe/c:infCte", kNs, xml::NodeOutput::Xml, 1).empty())
    root = "/c:cteProc/c:CTe/c:infCte";
  else if (!doc.select("/c:CTe/c:infCte", kNs, xml::NodeOutput::Xml, 1).empty())
    root = "/c:CTe/c:infCte";
  else
    throw Refusal{"o arquivo não é um CT-e"};
  CteDocument d;
  const std::vector<std::string> version = doc.select(root + "/@versao", kNs, xml::NodeOutput::Text, 1);
  d.version = version.empty() ? std::string() : version.front();
  // A missing version attribute gives an empty text and is refused here as well.
  if (d.version != "3.00" && d.version != "4.00")
    throw Refusal{"a versão \"" + d.version + "\" do CT-e não é aceita (somente 3.00 e 4.00)"};

  const std::vector<std::string> id = doc.select(root + "/@Id", kNs, xml::NodeOutput::Text, 1);
  // Matching "CTe" and exactly 44 digits is what lets the next step drop three characters and keep
  // a full key.
  if (id.empty() || !std::regex_match(id.front(), std::regex("CTe[0-9]{44}")))
    throw Refusal{"o atributo Id da tag <infCte> não é \"CTe\" seguido da chave de acesso de 44 dígitos"};
  d.key = id.front().substr(3);

  const Reader r(doc, root + "/");
  const std::string issued = r.typed("c:ide/c:dhEmi", "dhEmi", "TDateTimeUTC", "uma data e hora válida");
  // The pattern fixes the positions: in "2024-03-15T22:30:00-03:00" they give 2024, 03 and 15.
  // Time and offset are dropped without conversion, so the date is the one written by the issuer.
  d.issued = makeDate(std::stoi(issued.substr(0, 4)), static_cast<unsigned>(std::stoi(issued.substr(5, 2))),
                      static_cast<unsigned>(std::stoi(issued.substr(8, 2))));
  // At most nine digits pass the pattern, so the conversion cannot overflow.
  d.number = std::stoll(r.typed("c:ide/c:nCT", "nCT", "TNF", "um número de 1 a 9 dígitos"));
  const bool byCnpj = r.optional("c:emit/c:CNPJ", "CNPJ").has_value();
  const bool byCpf = r.optional("c:emit/c:CPF", "CPF").has_value();
  // Equal flags mean both numbers or neither, and both cases are refused, since the supplier is
  // looked up by a single number.
  if (byCnpj == byCpf) throw Refusal{"a tag <emit> deve ter um CNPJ ou um CPF"};
  d.taxId = byCnpj ? r.typed("c:emit/c:CNPJ", "CNPJ", "TCnpj", "um CNPJ de 14 dígitos")
                   : r.typed("c:emit/c:CPF", "CPF", "TCpf", "um CPF de 11 dígitos");
  // Of the issuer's descriptive fields only the name must be present; the others come out as empty
  // text when their tag is absent or blank.
  d.ie = trimmedText(r.optional("c:emit/c:IE", "IE"));
  d.name = trimmedText(r.required("c:emit/c:xNome", "xNome"));
  d.street = trimmedText(r.optional("c:emit/c:enderEmit/c:xLgr", "xLgr"));
  d.streetNumber = trimmedText(r.optional("c:emit/c:enderEmit/c:nro", "nro"));
  d.district = trimmedText(r.optional("c:emit/c:enderEmit/c:xBairro", "xBairro"));
  d.city = trimmedText(r.optional("c:emit/c:enderEmit/c:xMun", "xMun"));
  d.cep = trimmedText(r.optional("c:emit/c:enderEmit/c:CEP", "CEP"));
  d.phone = trimmedText(r.optional("c:emit/c:enderEmit/c:fone", "fone"));
  d.uf = trimmedText(r.optional("c:emit/c:enderEmit/c:UF", "UF"));
  const std::string total =
      r.typed("c:vPrest/c:vTPrest", "vTPrest", "TDec_1302", "um valor com até duas casas decimais após um ponto");
  // Dereferenced without a test because the pattern has already vouched for the text: "1234" and
  // "1234.56" get here, while "1234.5" and "1234,56" were refused.
  d.total = *Decimal::parse(total);
  readTaker(r, d);
  // Only the wrapped shape has a protocol. For a bare CTe the status stays empty, which cteRefusal
  // lets through, unlike a status that is present and not accepted.
  if (root.rfind("/c:cteProc", 0) == 0) {
    const Reader answer(doc, "/c:cteProc/c:protCTe/c:infProt/");
    d.status = answer.optional("c:cStat", "cStat");
    // A present status must have three digits, while its absence is no error here.
    if (d.status && !std::regex_match(*d.status, std::regex("[0-9]{3}")))
      throw Refusal{"o valor \"" + *d.status + "\" da tag <cStat> não é um código de situação de 3 dígitos"};
    d.statusText = answer.optional("c:xMotivo", "xMotivo");
  }
  return d;
}

}  // namespace

// Gives the pattern's text for a type, or an empty text for an unknown one, where pattern would
// throw.
std::string ctePattern(std::string_view type) {
  for (const auto& [name, text] : kPatterns)
    if (name == type) return text;
  return {};
}

CteReading readCte(std::string_view text, std::string_view file) {
  CteReading out;
  try {
    const xml::XmlDocument doc = xml::XmlDocument::parse(text);
    // Assigned only when read returns, so a result holds either a document or an error, not both.
    // Malformed XML and a refused CT-e get different messages; other exceptions pass on to the
    // caller.
    out.document = read(doc);
  } catch (const xml::XmlError& e) {
    out.error = xml::invalidXmlFileMessage(file, e.what());
  } catch (const Refusal& r) {
    out.error = "CT-e não importado: " + r.text + ". Nada foi gravado.";
  }
  return out;
}

// Adds the size limit kMaxCteBytes and turns a file that cannot be read into an error result, so
// callers handle it like any other refusal.
CteReading readCteFile(const std::string& path) {
  try {
    return readCte(readBoundedFile(path, kMaxCteBytes), path);
  } catch (const FileReadError& e) {
    return {std::nullopt, e.what()};
  }
}

std::string maskedTaxId(std::string_view d) {
  const std::string s(d);
  // The length decides the mask: "12345678000195" gives "12.345.678/0001-95" and "12345678909"
  // gives "123.456.789-09". Any other length comes back unchanged, so the input should be bare
  // digits.
  if (s.size() == 14)
    return s.substr(0, 2) + "." + s.substr(2, 3) + "." + s.substr(5, 3) + "/" + s.substr(8, 4) + "-" + s.substr(12, 2);
  if (s.size() == 11) return s.substr(0, 3) + "." + s.substr(3, 3) + "." + s.substr(6, 3) + "-" + s.substr(9, 2);
  return s;
}

}  // namespace lumenar::finance
