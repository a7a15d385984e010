#include "tests/nfe_model/pl009/signed_nfe.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/fiscal/fiscal_error.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/fiscal/tqel_velq_x.h"
#include "tests/support/test_pki.h"

namespace lumenar::nfe::test {

std::string assinarNFe(const std::string& infNFe) {
  const std::size_t inicio = infNFe.find("Id=\"");
  const std::string id = inicio == std::string::npos ? "" : infNFe.substr(inicio + 4, 47);
  fiscal::TqelVelqX assinador;
  assinador.Signature.CertificateFile = fiscal::testing::testPki().a1Pfx.string();
  assinador.Signature.CertificatePassword = fiscal::testing::kA1Password;
  assinador.Signature.ElementName = "infNFe";
  return assinador.SignXml("<NFe xmlns=\"" + std::string(kNFeNamespace) + "\">" + infNFe + "</NFe>", id);
}

std::string errosEsquema(const std::string& nfe) {
  return errosEsquemaEm(nfe, std::string(SCHEMA_FOLDER) + "/nfe_v4.00.xsd");
}

std::string errosEsquemaEm(const std::string& nfe, const std::string& esquema) {
  fiscal::TqelVelqUtils utils;
  try {
    utils.ValidateSchemaFile(nfe, kNFeNamespace, esquema);
  } catch (const fiscal::FiscalError&) {
    return utils.ValidationErrors();
  }
  return {};
}

std::string validarInfNFe(const std::string& infNFe) { return errosEsquema(assinarNFe(infNFe)); }

std::string pacoteDaVersao(TVersaoEsquema versao) {
  using enum TVersaoEsquema;
  if (versao <= pl_005f) return "PL_005f";
  if (versao <= pl_006j) return "PL_006j";
  if (versao <= pl_006v) return "PL_006s";
  if (versao <= pl_008f) return "PL_008f";
  if (versao <= pl_008i2) return "PL_008i2";
  return "PL_009_V4";
}

std::string esquemaDaVersao(TVersaoEsquema versao) {
  using enum TVersaoEsquema;
  if (versao == pl_009) return std::string(SCHEMA_FOLDER) + "/nfe_v4.00.xsd";
  const char* raiz = versao <= pl_005f ? "nfe_v1.10.xsd" : versao <= pl_006v ? "nfe_v2.00.xsd" : "nfe_v3.10.xsd";
  return std::string(SHARED_SCHEMAS) + "/" + pacoteDaVersao(versao) + "/" + raiz;
}

std::string validarInfNFe(const std::string& infNFe, TVersaoEsquema versao) {
  const std::string esquema = esquemaDaVersao(versao);
  if (!std::filesystem::is_regular_file(esquema)) {
    return "official schema package missing: " + std::filesystem::path(esquema).parent_path().string();
  }
  return errosEsquemaEm(assinarNFe(infNFe), esquema);
}

bool assinaturaConfere(const std::string& nfe) { return assinaturaConfereEm(nfe, "infNFe"); }

bool assinaturaConfereEm(const std::string& xml, const std::string& elemento) {
  const std::filesystem::path arquivo = fiscal::testing::scratchFolder("nfe-assinada") / "nfe.xml";
  std::ofstream(arquivo, std::ios::binary) << xml;
  const std::string comando = "xmlsec1 --verify --id-attr:Id " + std::string(kNFeNamespace) + ":" + elemento +
                              " --trusted-pem " + fiscal::testing::testPki().caPem.string() + " " +
                              arquivo.string() + " >/dev/null 2>&1";
  return std::system(comando.c_str()) == 0;
}

bool xmllintAceita(const std::string& xml, const std::string& esquema) {
  const std::filesystem::path arquivo = fiscal::testing::scratchFolder("nfe-xmllint") / "documento.xml";
  std::ofstream(arquivo, std::ios::binary) << xml;
  const std::string comando = "xmllint --noout --schema '" + esquema + "' '" + arquivo.string() + "' >/dev/null 2>&1";
  return std::system(comando.c_str()) == 0;
}

}  // namespace lumenar::nfe::test
