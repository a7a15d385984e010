// Reading and writing the files of the UniSAT folders.
#include "sat/window/unisat_files.h"

#include "sat/window/coupon_text.h"

#include <cstdio>

#include "platform/base/datetime.h"
#include "platform/base/file_write.h"
#include "platform/base/integer_text.h"
#include "platform/base/paths.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_error.h"
#include "sat/device/arquivos_troca.h"
#include "sat/model/cfe_utils.h"
#include "sat/window/coupon_text.h"

namespace lumenar::sat {
namespace {

// The text of the first node the path names; empty when none.
std::string valor(const xml::XmlDocument& doc, const std::string& caminho) {
  const std::vector<std::string> r = doc.select(caminho, {}, xml::NodeOutput::Text, 1);
  return r.empty() ? std::string() : r.front();
}

// "/*[local-name()='CFe']/*[local-name()='infCFe']/..." for any namespace.
std::string sob(std::string_view raiz, std::initializer_list<std::string_view> nomes) {
  std::string caminho = "/*[local-name()='" + std::string(raiz) + "']/*[local-name()='infCFe']";
  for (std::string_view nome : nomes) {
    if (nome.starts_with("@")) caminho += "/" + std::string(nome);
    else caminho += "/*[local-name()='" + std::string(nome) + "']";
  }
  return caminho;
}

// The 44-digit key of an Id "CFe" + key with a right check digit; empty otherwise.
std::string chaveDoId(const std::string& id) {
  if (id.size() != 47 || !id.starts_with("CFe")) return {};
  const std::string chave = id.substr(3);
  return isDigits(chave) && ChaveCFeValida(chave) ? chave : std::string();
}

std::int64_t numeroDaChave(const std::string& chave) { return readDigits(chave.substr(31, 6)).value_or(0); }

std::optional<xml::XmlDocument> documento(std::string_view texto) {
  try {
    return xml::XmlDocument::parse(texto);
  } catch (const xml::XmlError&) {
    return std::nullopt;
  }
}

std::optional<CupomUniSat> cupomDe(const xml::XmlDocument& doc) {
  CupomUniSat c;
  c.chave = chaveDoId(valor(doc, sob("CFe", {"@Id"})));
  if (c.chave.empty()) return std::nullopt;
  // The number UniSAT filed must be the one the key carries.
  const std::string nCFe = valor(doc, sob("CFe", {"ide", "nCFe"}));
  const std::optional<std::int64_t> numero = isDigits(nCFe) && nCFe.size() == 6 ? readDigits(nCFe) : std::nullopt;
  if (!numero || *numero <= 0 || *numero != numeroDaChave(c.chave)) return std::nullopt;
  c.numero = *numero;
  c.cnpjEmitente = valor(doc, sob("CFe", {"emit", "CNPJ"}));
  c.total = Decimal::parse(valor(doc, sob("CFe", {"total", "vCFe"})));
  // The coupon's additional information opens with "P" and its order, as
  // the window built it.
  c.pedido = pedidoDoInfCpl(valor(doc, sob("CFe", {"infAdic", "infCpl"})));
  return c;
}

std::optional<CancelamentoUniSat> cancelamentoDe(const xml::XmlDocument& doc) {
  // An authorised cancellation has its own sound Id besides the key it cancels.
  if (chaveDoId(valor(doc, sob("CFeCanc", {"@Id"}))).empty()) return std::nullopt;
  CancelamentoUniSat c;
  c.chave = chaveDoId(valor(doc, sob("CFeCanc", {"@chCanc"})));
  if (c.chave.empty()) return std::nullopt;
  c.numero = numeroDaChave(c.chave);
  return c;
}

}  // namespace

std::filesystem::path pastaEnvioUniSat() { return mapPath("c:\\Sat\\envio"); }

std::filesystem::path pastaAutorizadosUniSat() { return mapPath("c:\\Sat\\Enviado\\Autorizados"); }

std::filesystem::path pastaAutorizadosDoMes() {
  const Date hoje = today();
  char mes[16];
  std::snprintf(mes, sizeof mes, "%04d%02u", static_cast<int>(hoje.year()), static_cast<unsigned>(hoje.month()));
  return pastaAutorizadosUniSat() / mes;
}

std::filesystem::path gravarPedidoUniSat(std::string_view nome, std::string_view xml) {
  const std::filesystem::path pasta = pastaEnvioUniSat();
  createFolders(pasta);
  const std::filesystem::path arquivo = pasta / std::string(nome);
  writeFileAtomically(arquivo, std::string(xml) + "\r\n");
  return arquivo;
}

ArquivoUniSat lerArquivoUniSat(std::string_view texto) {
  ArquivoUniSat arquivo;
  const std::optional<xml::XmlDocument> doc = documento(texto);
  if (!doc) return arquivo;
  arquivo.cupom = cupomDe(*doc);
  if (!arquivo.cupom) arquivo.cancelamento = cancelamentoDe(*doc);
  return arquivo;
}

std::optional<CupomACancelar> lerCupomACancelar(std::string_view texto) {
  const std::optional<xml::XmlDocument> doc = documento(texto);
  if (!doc) return std::nullopt;
  CupomACancelar c;
  c.chave = chaveDoId(valor(*doc, sob("CFe", {"@Id"})));
  if (c.chave.empty()) return std::nullopt;
  c.cnpjSoftwareHouse = valor(*doc, sob("CFe", {"ide", "CNPJ"}));
  c.signAC = valor(*doc, sob("CFe", {"ide", "signAC"}));
  c.numeroCaixa = valor(*doc, sob("CFe", {"ide", "numeroCaixa"}));
  c.cnpjConsumidor = valor(*doc, sob("CFe", {"dest", "CNPJ"}));
  c.cpfConsumidor = valor(*doc, sob("CFe", {"dest", "CPF"}));
  return c;
}

std::string pedidoCancelamentoUniSat(const CupomACancelar& c) {
  const auto elemento = [](std::string_view nome, const std::string& texto) {
    return "<" + std::string(nome) + ">" + TextoXmlCFe(texto) + "</" + std::string(nome) + ">\r\n";
  };
  std::string xml = "<?xml version=\"1.0\"?>\r\n<CFeCanc>\r\n<infCFe chCanc=\"CFe" + c.chave + "\">\r\n<ide>\r\n";
  xml += elemento("CNPJ", c.cnpjSoftwareHouse) + elemento("signAC", c.signAC) +
         elemento("numeroCaixa", c.numeroCaixa) + "</ide>\r\n<emit/>\r\n<dest>\r\n";
  if (!c.cnpjConsumidor.empty()) xml += elemento("CNPJ", c.cnpjConsumidor);
  else if (!c.cpfConsumidor.empty()) xml += elemento("CPF", c.cpfConsumidor);
  xml += "</dest>\r\n<total/>\r\n</infCFe>\r\n</CFeCanc>";
  return xml;
}

}  // namespace lumenar::sat
