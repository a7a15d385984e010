#include "invoices/nfe_consulta.h"


#include "core/data/conexao.h"
#include "core/invoice_environment.h"
#include "core/session.h"
#include "core/state.h"
#include "invoices/draft_invoice.h"
#include "invoices/nfe_handback.h"
#include "nfe_services/nfe.h"
#include "platform/base/datetime.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/db/query.h"
#include "platform/forms/dialogs.h"
#include "platform/xml/document_limits.h"

namespace lumenar::invoices {
namespace {

namespace fs = std::filesystem;

// Invoices issued this long ago still get asked about by themselves.
constexpr int kDaysAskedAtStart = 30;

StateAnswer::Sent sentOf(nfe::TqelNFe::EnvioChave e) {
  switch (e) {
    case nfe::TqelNFe::EnvioChave::Recente:
      return StateAnswer::Sent::Lately;
    case nfe::TqelNFe::EnvioChave::Antigo:
      return StateAnswer::Sent::LongAgo;
    case nfe::TqelNFe::EnvioChave::Nunca:
      break;
  }
  return StateAnswer::Sent::Never;
}

// vFCPST of the NF-e's totals in the stored authorised XML; zero without one.
Decimal storedFcpst(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return {};
  const std::string stored = xml::readXmlFile(file);
  const std::size_t totals = stored.find("ICMSTot");
  if (totals == std::string::npos) return {};
  return Decimal::parse(firstElement(std::string_view(stored).substr(totals), "vFCPST")).value_or(Decimal());
}

}  // namespace

void loadCompanySettings(nfe::TqelNFe& nfe, std::int64_t company) {
  const fs::path file = companySettingsFile(company);
  nfe.LoadConfig(file.string());
  nfe.MaxSizeLoteEnvio = 500;
  if (!IniFile(file).ValueExists("NFE", "DiretorioXmlDestinatario"))
    nfe.SetDiretorioXmlDestinatario("XmlDestinatario\\Emp" + std::to_string(company) + "\\");
}

void askPdfPath(nfe::TqelNFe& nfe, forms::Dialogs& dialogs, const fs::path& folder) {
  nfe.DanfeComponente.SalvarComo = [&dialogs, folder](std::string& arquivo) {
    arquivo = dialogs.saveFile("Arquivo PDF (*.pdf)|*.pdf", folder.string(), arquivo, "pdf");
    return !arquivo.empty();
  };
}

StateAnswer answerOf(nfe::TqelNFe& nfe, const std::string& key, std::string reply) {
  StateAnswer a;
  a.reply = std::move(reply);
  a.sent = sentOf(nfe.SituacaoEnvio(key));
  a.fcpst = storedFcpst(fs::path(nfe.DiretorioXmlDestinatario()) / (key + "-nfe.xml"));
  return a;
}

InEnvironment::InEnvironment(nfe::TqelNFe& nfe, std::string_view tpAmb)
    : nfe_(nfe), settings_(static_cast<int>(nfe.Ambiente)) {
  if (tpAmb == core::kProduction) nfe.Ambiente = nfe::TAmbienteKind::akProducao;
  if (tpAmb == core::kHomologation) nfe.Ambiente = nfe::TAmbienteKind::akHomologacao;
}

InEnvironment::~InEnvironment() { nfe_.Ambiente = static_cast<nfe::TAmbienteKind>(settings_); }

StateAnswer consultKey(nfe::TqelNFe& nfe, const std::string& key, std::string_view tpAmb) {
  const InEnvironment in(nfe, tpAmb);
  std::string reply;
  nfe.ConsultarNF(key, reply);
  return answerOf(nfe, key, std::move(reply));
}

StateAnswer consultKey(std::int64_t company, const std::string& key, std::string_view tpAmb) {
  if (!fs::exists(companySettingsFile(company))) {
    StateAnswer a;
    a.failure = "a empresa " + std::to_string(company) + " não tem o arquivo de configurações da NF-e " +
                companySettingsFile(company).string() + ".";
    return a;
  }
  try {
    nfe::TqelNFe nfe;
    loadCompanySettings(nfe, company);
    return consultKey(nfe, key, tpAmb);
  } catch (const std::exception& e) {
    StateAnswer a;
    a.failure = e.what();
    return a;
  }
}

void installPendingConsultation(core::Session& session) {
  session.invoiceWindows.consultarPendentes = [&session](const std::string& mark) {
    db::Transaction& tr = session.conexao.IB_TVKTAB;
    std::vector<std::string> messages;
    for (const PendingNfe& p : pendingNfes(tr, mark, addDays(today(), -kDaysAskedAtStart)))
      messages.push_back(settlePending(tr, p, consultKey(p.empresa, p.chave, p.tpAmb), mark).message);
    return messages;
  };
  session.invoiceWindows.consultarNota = [&session](std::int64_t codigo) -> std::string {
    db::Transaction& tr = session.conexao.IB_TVKTAB;
    const std::optional<PendingNfe> p = pendingNfe(tr, codigo);
    if (!p) return {};
    return settlePending(tr, *p, consultKey(p->empresa, p->chave, p->tpAmb), draftMark(session.state.vterminal))
        .message;
  };
  session.invoiceWindows.situacaoNaSefaz = [&session](std::int64_t codigo) -> core::StateSituation {
    db::Query n(session.conexao.IB_TVKTAB, "situacao");
    n.setSql("select empresa, trim(chave) chave, trim(tpamb) tpamb from notas where codigo=:k");
    n.setParam("k", codigo);
    n.open();
    if (n.isEmpty()) return {{}, "a nota não existe mais"};
    const StateAnswer a = consultKey(n.fieldByName("EMPRESA").asInt64(), n.fieldByName("CHAVE").asString(),
                                     n.fieldByName("TPAMB").asString());
    if (a.reply.empty()) return {{}, a.failure};
    const std::string cStat = firstElement(a.reply, "cStat");
    return {cStat, cStat + " - " + firstElement(a.reply, "xMotivo")};
  };
}

}  // namespace lumenar::invoices
