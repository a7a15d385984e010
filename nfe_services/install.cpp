#include "nfe_services/install.h"

#include <filesystem>

#include "core/session.h"
#include "nfe_model/converters/source_text.h"
#include "nfe_services/danfe/danfe_componente.h"
#include "nfe_services/nfe.h"
#include "nfe_services/validador.h"
#include "nfe_services/validator_window.h"
#include "platform/forms/application.h"

namespace lumenar::nfe {

namespace {

// The conversion of "Gerar via Tx2": a fresh component per call, so a settings
// file the shop edits between two conversions is read again.
std::string converterTx2(const std::string& arquivo, int layout) {
  TqelNFe nfe;
  const std::string config = nfe.ResolverArquivoConfig("");
  std::error_code ec;
  if (std::filesystem::is_regular_file(config, ec)) nfe.LoadConfig(config);
  // The user picked the file in the open dialog: it is read where it lies, and
  // the component gets its text (a path outside the data root it would refuse).
  std::string xml;
  nfe.ConverterLoteParaXml(conversor::LerArquivoEscolhido(arquivo), layout, xml, false, "pl_009");
  return xml;
}

}  // namespace

void installNfeServices(core::Session& session) {
  session.invoiceWindows.converterTx2 = converterTx2;
  InstalarDanfe(session.app);
  TqelValidadorClientX::DefinirJanelaPadrao([&app = session.app](const std::string& resposta, int largura, int altura) {
    forms::newForm<TFormErrosValidador>(app, resposta, largura, altura)->showModal();
  });
}

}  // namespace lumenar::nfe
