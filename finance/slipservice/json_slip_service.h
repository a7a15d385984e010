#pragma once
// The slip service's binding of this program: one JSON request over HTTPS per
// operation, under the base address of the chosen environment, as
// PROTOCOL.md beside this file describes. TLS is always verified (platform/net),
// only https addresses are taken, and every call has a time-out.
//
// The software house's CNPJ, its token and the assignor's CNPJ travel as
// request headers; the token is kept here and nowhere else, and is never part
// of a progress line or an error.
#include <chrono>
#include <memory>
#include <string>

#include "finance/slipservice/slip_service.h"

namespace lumenar::finance::slipservice {

// The two workstation settings that hold the environments' base addresses,
// and the one that bounds each call (seconds, 60 when empty).
inline constexpr const char* kProductionSetting = "boleto_servico_producao";
inline constexpr const char* kHomologationSetting = "boleto_servico_homologacao";
inline constexpr const char* kTimeoutSetting = "boleto_servico_tempo";

// Header names of the three identities.
inline constexpr const char* kHeaderSoftwareHouse = "X-SoftwareHouse-CNPJ";
inline constexpr const char* kHeaderToken = "X-SoftwareHouse-Token";
inline constexpr const char* kHeaderCedente = "X-Cedente-CNPJ";

// Largest PDF or remittance text taken from an answer.
inline constexpr std::size_t kMaxDocument = 20u * 1024 * 1024;

struct ServiceEndpoint {
  std::string baseUrl;  // "https://host/path", no trailing "/"
  std::string cedenteCnpj;
  std::chrono::milliseconds timeout{60000};
};

std::unique_ptr<SlipService> makeJsonSlipService(ServiceEndpoint endpoint);

}  // namespace lumenar::finance::slipservice
