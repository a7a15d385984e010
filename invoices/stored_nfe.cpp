#include "invoices/stored_nfe.h"

#include "invoices/nfe_handback.h"
#include "platform/base/number_format.h"
#include "platform/xml/document_limits.h"

namespace lumenar::invoices {
namespace {

namespace fs = std::filesystem;

// The text of the first element `name` after the first `group` element.
std::string inGroup(const std::string& xml, std::string_view group, std::string_view name) {
  const std::size_t at = xml.find("<" + std::string(group));
  return at == std::string::npos ? std::string() : firstElement(std::string_view(xml).substr(at), name);
}

}  // namespace

std::int64_t keyNumber(std::string_view key) { return key.size() == 44 ? std::stoll(std::string(key.substr(25, 9))) : 0; }

std::string keySeries(std::string_view key) {
  return key.size() == 44 ? std::to_string(std::stoi(std::string(key.substr(22, 3)))) : std::string();
}

std::optional<StoredNfe> storedNfe(const fs::path& folder, std::string_view key) {
  if (!validAccessKey(key)) return std::nullopt;
  for (const char* suffix : {"-nfe.xml", "-den.xml"}) {
    const fs::path file = folder / (std::string(key) + suffix);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) continue;
    std::string xml;
    try {
      xml = xml::readXmlFile(file);
    } catch (const std::exception&) {
      continue;
    }
    // The file must be the NF-e of its name with the state's protocol of it.
    if (keyOfStoredXml(xml) != key) continue;
    const KeyAnswer a = answerForKey(xml, key, false);
    if (a.fate != KeyFate::Authorised && a.fate != KeyFate::Denied) continue;
    StoredNfe out;
    out.chave = std::string(key);
    out.protocolo = a.protocolo;
    out.situacao = situationText(a);
    out.denegada = a.fate == KeyFate::Denied;
    out.destinatario = inGroup(xml, "dest", "xNome");
    out.valor = Decimal::parse(inGroup(xml, "ICMSTot", "vNF")).value_or(Decimal());
    out.tpAmb = inGroup(xml, "ide", "tpAmb");
    const std::string dhEmi = inGroup(xml, "ide", "dhEmi");
    if (dhEmi.size() >= 10 && dhEmi[4] == '-' && dhEmi[7] == '-')
      out.emissao = dhEmi.substr(8, 2) + "/" + dhEmi.substr(5, 2) + "/" + dhEmi.substr(0, 4);
    return out;
  }
  return std::nullopt;
}

std::string describeStoredNfe(const StoredNfe& n) {
  std::string text = "NF-e " + std::to_string(keyNumber(n.chave)) + " (chave " + n.chave;
  if (!n.destinatario.empty()) text += ", destinatário " + n.destinatario;
  text += ", valor R$ " + formatMoney(n.valor);
  if (!n.emissao.empty()) text += ", emitida em " + n.emissao;
  text += n.denegada ? ", denegada, protocolo " : ", protocolo ";
  return text + n.protocolo + ")";
}

}  // namespace lumenar::invoices
