#pragma once
// TqelCFeSatPrint: prints, previews, exports and shows the layout of the
// extract of a CF-e coupon (and of a cancelled one). The caller sets Params
// (key=value lines), then XML, then calls one operation; the component fills
// its data (print_dados.h), lays the extract out with the report engine from
// the layout file the parameters name, and sends it to the printer, the
// preview window or a file.
//
// Parameter keys (read without regard to case): QtdeCopias, ExibirDetalhamento
// (a number, zero false, or True/False), LineDelimiter, LogotipoEmitente,
// FormatoExportacao (1 PDF, 2 HTML, 3 text; anything else 1), ModeloImpressao,
// Impressora (empty: the workstation's setting sat_printer), SalvarComo,
// XmlCancelamento (the cancellation, in Base64 or as XML).
//
// The layouts are JSON files of the report engine (platform/report/layout_json.h).
// Besides the fields of the six tables they may use these band handlers:
//   "seCampo:F1;F2"  the band prints only when one of the fields is not empty
//   "seIgual:F=V"    the band prints only when field F holds V
// element handlers "grupos4:F" (a key in groups of four), "dataHora:D;H",
// "meioPagamento", "itemTexto" (itemTextoLinha: on one line), "obsFisco",
// and an image element named "logotipo" receives the issuer's logo.
#include <string>
#include <string_view>

#include "platform/report/page_model.h"
#include "sat/extract/print_dados.h"

namespace lumenar::forms {
class Application;
}

namespace lumenar::sat {

inline constexpr const char* kSatPrinterSetting = "sat_printer";

class TqelCFeSatPrint {
 public:
  TqelCFeSatPrintDados Dados;
  // The window that previews and asks; previews need one.
  forms::Application* Aplicacao = nullptr;

  const std::string& XML() const { return xml_; }
  void SetXML(std::string_view xml);
  const std::string& Params() const { return params_; }
  void SetParams(std::string_view params) { params_ = params; }

  // Each returns 0, or raises its class (EqelCFeSatPrint...Exception) with
  // the failure's message.
  int Imprimir();
  int Visualizar();
  int Exportar();
  // No designer here: previews the extract and says which file holds its layout.
  int Editar();

  // What the last operation used (for the callers' messages and the tests).
  int Copias() const { return copias_; }
  int FormatoExportacao() const { return formato_; }
  const std::string& ArquivoModelo() const { return modelo_; }
  const std::string& Impressora() const { return impressora_; }
  const std::string& SalvarComo() const { return salvarComo_; }

  // The extract laid out with the fonts' own metrics (after CarregarParams and
  // CarregarDadosRelatorio); the data stay loaded.
  report::PageModel Montar();

 private:
  void CarregarParams();
  void CarregarDadosRelatorio();
  void LimparDadosRelatorio();
  template <class E, class F>
  int executar(F&& operacao);

  std::string xml_;
  std::string params_;
  int copias_ = 1;
  int formato_ = 1;
  std::string logotipo_;
  std::string modelo_;
  std::string impressora_;
  std::string salvarComo_;
};

}  // namespace lumenar::sat

namespace lumenar::sat {
// Where a layout named in the settings lies: a relative name ("Templates
// Impressao/retrato.rtm", backslashes as written) in the program folder when the shop keeps a copy
// there, else among the files the program ships; a Windows drive path under
// the data root. Empty when no such file exists.
std::string LocalizarModeloImpressao(std::string_view nome);
}  // namespace lumenar::sat
