// The invalidation of a range of NF-e numbers (inutNFe): built from the
// templates of the manual version, signed with the company's A1, checked
// against the schema, sent to the state's NfeInutilizacao service; an
// invalidation the state homologates (102) is kept beside the recipient XMLs
// as ProcInutNFe (the official schema's name), the request with the
// state's answer.
#include <filesystem>

#include "nfe_model/exceptions.h"
#include "nfe_model/format.h"
#include "nfe_model/velq_utils.h"
#include "nfe_model/xml_readers.h"
#include "nfe_model/xml_utils.h"
#include "nfe_services/issuing_texts.h"
#include "nfe_services/nfe.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/fiscal/tqel_velq_x.h"

namespace lumenar::nfe {
namespace {

// The state's retInutNFe element of a SOAP answer, as it came.
std::string retInutNFe(const std::string& resposta) {
  const std::size_t abre = resposta.find("<retInutNFe");
  const std::size_t fecha = resposta.find("</retInutNFe>");
  if (abre == std::string::npos || fecha == std::string::npos || fecha < abre) return {};
  return resposta.substr(abre, fecha + std::string_view("</retInutNFe>").size() - abre);
}

}  // namespace

void TqelNFe::InutilizarNF(const PedidoInutilizacao& p, std::string& pedido, std::string& retorno) {
  CarregarServidores();
  UpdateIniServidores();
  const auto numero = [](std::string_view n) { return SoDigitos(n) && n.size() <= 9 && std::stoll(std::string(n)) > 0; };
  if (p.ano.size() != 2 || !SoDigitos(p.ano) || p.cnpj.size() != 14 || !SoDigitos(p.cnpj) || !SoDigitos(p.serie) ||
      p.serie.size() > 3 || !numero(p.inicial) || !numero(p.final_) ||
      std::stoll(p.inicial) > std::stoll(p.final_)) {
    throw EqelNFeCheckParams("Inutilização: confira ano, CNPJ, série e números.", PastaExcecoes());
  }
  if (ContarCaracteres(p.justificativa) < 15 || ContarCaracteres(p.justificativa) > 255) {
    throw EqelNFeCheckParams("A justificativa deve ter de 15 a 255 caracteres.", PastaExcecoes());
  }
  CheckCertificate();
  const TNFeData& d = Dados();
  const std::string serie = std::to_string(std::stoi(p.serie));
  const std::string ini = std::to_string(std::stoll(p.inicial)), fin = std::to_string(std::stoll(p.final_));
  const std::string id = "ID" + d.cUF + p.ano + p.cnpj + "55" + utils::PadLeftWithZeros(serie, 3) + utils::PadLeftWithZeros(ini, 9) +
                         utils::PadLeftWithZeros(fin, 9);
  std::string modelo;
  GetTemplate("infinut_inutilizarnf.xml", modelo);
  const std::string infInut = FormatFmt(
      modelo, {id, d.tpAmb, d.cUF, p.ano, "<CNPJ>" + p.cnpj + "</CNPJ>", "55", serie, ini, fin, TextoXml(p.justificativa)});
  GetTemplate("assinar_inutilizacao.xml", modelo);
  const std::string inutNFe = FormatFmt(modelo, {infInut, ""});
  fiscal::TqelVelqX& servidor = GetServidor();
  servidor.Signature.ElementName = "infInut";
  try {
    pedido = LimparAssinatura(servidor.SignXml(inutNFe, id));
  } catch (const EqelException&) {
    throw;
  } catch (const std::exception& e) {
    throw EqelSignatureException(e.what(), PastaExcecoes());
  }
  ValidarXML(pedido, "INUTILIZACAO");
  GravarLog(pedido, "ped-inu", "", id.substr(2));
  try {
    retorno = GetInterface().Inutilizar(pedido);
  } catch (const std::exception& e) {
    throw EqelNFeException("Erro ao inutilizar: " + std::string(e.what()), PastaExcecoes());
  }
  GravarLog(retorno, "inu", "", id.substr(2));
  if (GetValorTag("cStat", retorno) != "102") return;
  const std::string ret = retInutNFe(retorno);
  if (ret.empty()) return;
  GetTemplate("inutxml_dest.xml", modelo);
  GetUtils().SaveFile(FormatFmt(modelo, {pedido, ret}), DiretorioXmlDestinatario() + id.substr(2) + "-procInutNFe.xml");
}

}  // namespace lumenar::nfe
