#include "invoices/issuer_check.h"

#include <exception>

#include "core/login/login_text.h"
#include "core/routines/text_routines.h"
#include "nfe_services/nfe.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/xml/certificate.h"

namespace lumenar::invoices {

using core::login::trimmed;

std::optional<std::string> issuerContradiction(db::Transaction& tr, std::int64_t company, const nfe::TqelNFe& nfe,
                                               std::string_view key) {
  db::Query q(tr, "emitente");
  q.setSql("select nome, cnpj, estado from empresa where codigo=:e");
  q.setParam("e", company);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  const std::string who = "empresa " + std::to_string(company) + " - " + trimmed(q.fieldByName("NOME").asString());
  const std::string cnpj =
      key.size() == 44 ? std::string(key.substr(6, 14)) : core::DigitsOnly(q.fieldByName("CNPJ").asString());
  const std::string state = trimmed(q.fieldByName("ESTADO").asString());
  q.close();
  std::string differences;
  const auto differs = [&](const char* what, const std::string& settings, const std::string& issuer) {
    if (issuer.empty() || settings == issuer) return;
    differences += std::string(differences.empty() ? "" : "; ") + what + " " + settings + " em vez de " + issuer;
  };
  differs("CNPJ", core::DigitsOnly(nfe.CNPJ), cnpj);
  differs("UF", nfe.UF(), state);
  if (!differences.empty())
    return "As configurações da NF-e da " + who + " não são as do emitente: " + differences +
           ". A SEFAZ recusaria o envio. Corrija em NFe, página Emissão, Configurar INI (ou o cadastro da empresa). "
           "Nada foi enviado.";
  if (nfe.CaminhoCertificado.empty() || cnpj.size() != 14) return std::nullopt;
  std::shared_ptr<const xml::A1Certificate> certificate;
  try {
    certificate = xml::A1Certificate::open(nfe.CaminhoCertificado, nfe.SenhaCertificado);
  } catch (const std::exception&) {
    return std::nullopt;  // the signature itself tells why it cannot sign
  }
  const std::string holder = certificate->cnpj();
  if (holder.size() != 14 || holder.substr(0, 8) == cnpj.substr(0, 8)) return std::nullopt;
  return "O certificado " + certificate->name() + " das configurações da NF-e da " + who + " é do CNPJ " + holder +
         ", de outra empresa que o emitente (CNPJ " + cnpj +
         "): a SEFAZ recusaria o envio. Escolha o certificado desta empresa em NFe, página Emissão, Configurar INI. "
         "Nada foi enviado.";
}

}  // namespace lumenar::invoices
