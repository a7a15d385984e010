#pragma once
// The settings snapshot the NF-e component refreshes before every service call
// and hands to its web-service interface object.
#include <cstdint>
#include <string>

#include "nfe_model/enums.h"
#include "platform/base/ini_file.h"

namespace lumenar::nfe {

struct TNFeData {
  std::string ArquivoServidoresHom;
  std::string ArquivoServidoresProd;
  // The servers file of the current Ambiente, owned by the component; null when
  // that file does not exist.
  const IniFile* ServidoresIni = nullptr;
  std::uint8_t Ambiente = 1;  // 0 production, 1 homologation
  std::string DiretorioLog;
  bool ValidarEsquemaAntesEnvio = false;
  bool IgnoreInvalidCertificates = false;
  int TimeOut = 0;
  std::string DiretorioEsquemas;
  std::string DiretorioTemplates;  // the resolved folder of the manual version
  std::string NomeCertificado;
  TVersaoManual VersaoManual = TVersaoManual::vm60;
  std::string tpAmb = "2";
  std::string cUF;
  std::string UF;
  std::string CNPJ;
  TModoOperacao ModoOperacao = TModoOperacao::moNormal;
};

}  // namespace lumenar::nfe
