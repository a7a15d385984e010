#pragma once
// TqelNFe: the NF-e component the NF-e window creates. On top of TqelCustomNFe
// it holds the recipient-XML and downloads folders, the batch size limit and the
// schema package check; the NF-e operations (sign, send, query, events, DANFE)
// stand on the services its base offers.
#include "nfe_services/custom_nfe.h"

namespace lumenar::nfe {

using TOnXmlDestinatarioEvent = std::function<void(const std::string& arquivo)>;

class TqelNFe : public TqelCustomNFe {
 public:
  TqelNFe();

  // Expanded, ending in "/", created when missing ("XmlDestinatario\" by default).
  std::string DiretorioXmlDestinatario();
  void SetDiretorioXmlDestinatario(std::string_view pasta);
  // Expanded and created; the program folder's "Downloads/" when empty.
  std::string DiretorioDownloads();
  void SetDiretorioDownloads(std::string_view pasta);
  // Largest batch, in units of 1000 characters.
  int MaxSizeLoteEnvio = 500;
  TOnXmlDestinatarioEvent OnXmlDestinatario;
  TOnXmlDestinatarioEvent OnXmlCanDestinatario;
  TOnXmlDestinatarioEvent OnDownloadNFe;

  void SetVersaoManual(TVersaoManual versao) override;
  void LoadConfig(std::string_view arquivo) override;
  void SaveConfig(std::string_view arquivo) override;
  void LoadConfigContent(IniFile* ini) override;
  void SaveConfigContent(IniFile* ini) override;
  void CarregarConfiguracoes() override;
  void SalvarConfiguracoes() override;
  void CheckConfig() override;

  // 1-based position of a schema package (any case) in the list of the manual
  // version; one outside it: EqelNFeVersaoEsquemaException. 2.0.2a checks none (0).
  virtual int ValidarVersaoEsquema(std::string_view pacote);
  // Every "º" of the NF-e text becomes "o", then the text fills "assinar_nota.xml".
  virtual void GetTemplateAssinatura(std::string& texto);

 private:
  void secaoPadrao() {
    if (SectionINI.empty()) SectionINI = "NFE";
  }

  std::string diretorioXmlDestinatario_ = "XmlDestinatario\\";
  std::string diretorioDownloads_;
};

}  // namespace lumenar::nfe
