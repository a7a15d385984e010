// The NF-e as text on the NF-e window: "GerarXML" writes the desk's NF-e into
// the memo one element per line, built by the same generation as "Gerar via
// DataSets" (so it is whole and true, and nothing goes to disk or to the
// desk); "Ver Erros" checks the memo against the official schemas; "Copiar
// XML" puts the memo on the clipboard and opens the validator page the shop
// configured.
#include "invoices/formdoc.h"
#include "invoices/frmexemplo.h"
#include "invoices/nfe_generation.h"
#include "invoices/state.h"
#include "nfe_model/datasets/nfe_datasets.h"
#include "nfe_services/nfe.h"
#include "nfe_services/validador.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/dialogs.h"

namespace lumenar::invoices {

void TfrmExemplo::BitBtn3Click() {
  if (road == Road::Menu) {
    dialogs().message(kMenuNaoGera);
    return;
  }
  std::optional<NfeSource> source = desk.nfeSource(rdAmbiente.itemIndex() == 0);
  if (!source) {
    dialogs().message("A nota fiscal não foi encontrada: outro usuário a excluiu.");
    return;
  }
  NfeHandOver hand;
  hand.referencedKeys = {state.vchaveref1, state.vchaveref2, state.vchaveref3};
  hand.lineCount = state.vcontaitens;
  hand.difal = state.vpardifal;
  nfe::TqelNFeDataSets dataSets;
  const std::string dictionary = nfe->DiretorioTemplates() + "Conversor/NFeDataSets.xml";
  const NfeGenerated g = gerarNFe(*source, hand, dataSets, dictionary, generationNow());
  for (const std::string& notice : g.notices) dialogs().message(notice);
  if (!g.refusal.empty()) {
    dialogs().message(g.refusal);
    return;
  }
  // Element text never holds "><" (it is escaped): each tag boundary is a line.
  const std::string whole =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + g.lote + "</NFe>";
  std::string text;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    text += whole[i];
    if (whole[i] == '>' && i + 1 < whole.size() && whole[i + 1] == '<') text += "\r\n";
  }
  mmXML.setText(text);
}

void TfrmExemplo::BitBtn1Click() {
  nfe::TqelValidadorClientX validador;
  validador.ModoOperacao = nfe::TModoValidador::moCliente;
  validador.ExibirRegrasValidacao = true;
  validador.CodigoProduto = 1;
  validador.Estagio = nfe::TEstagio::esProducao;
  validador.TipoResposta = nfe::TResposta::trJSON;
  validador.DiretorioTemplates = (programDir() / "nfe" / "Templates" / "auditor").string() + "/";
  validador.DiretorioRegras = (programDir() / "nfe" / "Templates" / "auditor" / "Regras").string() + "/";
  validador.WidthHtml = 700;
  validador.HeigthHtml = 500;
  validador.ExibirResposta(validador.Validar(mmXML.text(), "|"));
}

void TfrmExemplo::Button2Click() {
  forms::setClipboardText(mmXML.text());
  const std::string page = Settings::instance().get("nfe_validator_page");
  if (!page.empty()) dialogs().openDocument(page);
}

void TfrmExemplo::btnConsultarCadastroClick() {
  std::string retorno;
  nfe->ConsultaCadastro(nfe->CNPJ, "CNPJ", retorno, nfe->UF());
  mmXML.setText(retorno);
}

}  // namespace lumenar::invoices
