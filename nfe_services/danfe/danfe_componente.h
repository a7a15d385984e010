#pragma once
// TqelNFeDanfeComponente: prints, previews, exports and shows the layout of
// the DANFE of an NF-e XML and, by the same operations, of an authorised CC-e
// or a cancellation event (told by the XML's tpEvento). The caller sets
// Params (key=value lines), then XML, then calls one operation; the component
// fills the print data, hands it over as JSON to the report server with the
// template, printer, copies and duplex the parameters name, and lets it draw.
// The NF-e component's hand-over (print_handover.h) is installed with it by
// InstalarDanfe.
#include <memory>
#include <string>

#include "nfe_model/enums.h"
#include "nfe_services/danfe/danfe_dados.h"
#include "nfe_services/danfe/evento_dados.h"
#include "nfe_services/danfe/servidor_relatorio.h"
#include "nfe_services/print_handover.h"

namespace lumenar::nfe {

class TqelNFeDanfeComponente {
 public:
  TqelNFeDanfeComponente();

  TVersaoManual Versao() const { return versao_; }
  // Replaces Dados by an object of the version's class.
  void SetVersao(TVersaoManual versao);
  TqelNFeDanfeDados& Dados() { return *dados_; }

  // Text starting with "<" is the XML; otherwise a data-root path of a file.
  void SetXML(std::string_view xml);
  const std::string& XML() const { return servidor_.ReportSettings.Xml; }
  void SetParams(std::string_view params) { servidor_.ReportSettings.Params = params; }
  const std::string& Params() const { return servidor_.ReportSettings.Params; }
  std::string DiretorioLogErro;

  TqelReportServer& Servidor() { return servidor_; }

  // 0 on success; any failure: EqelException with its message.
  int Imprimir();
  int Visualizar();
  int Exportar();
  int EditarModelo();

  // The pages as the operations lay them out (after the parameters and the
  // data are loaded); the data stay loaded.
  report::PageModel Montar();

  // What the last operation printed: "NFe", "CCe" or "Canc".
  const std::string& Tipo() const { return tipo_; }

 private:
  void CarregarParams();
  std::string GetArquivoModelo();
  void CarregarDadosRelatorio();
  void LimparDadosRelatorio();
  std::string xmlTexto();
  template <class F>
  int executar(F&& operacao);

  TVersaoManual versao_ = TVersaoManual::vm60;
  std::unique_ptr<TqelNFeDanfeDados> dados_;
  TqelCCeDadosImpressao cce_;
  TqelCancDadosImpressao canc_;
  TqelReportServer servidor_;
  std::string modeloRetrato_, modeloPaisagem_;
  std::string tipo_;
};

// Makes every NF-e component created from now on print through a real print
// component, previews shown over app; called when the program starts.
void InstalarDanfe(forms::Application& app);

}  // namespace lumenar::nfe
