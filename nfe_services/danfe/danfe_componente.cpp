/*
 * Turns an XML and a parameter text into a printed, previewed or exported report, or opens its
 * layout for editing. CarregarParams fills the report settings and finds out whether the XML is an
 * NF-e, a correction letter or a cancellation; CarregarDadosRelatorio then loads the matching data
 * object and hands its records to the report server as JSON. That order matters, because the kind
 * kept in tipo_ steers the second step. The XML and parameters must be set before either runs.
 * InstalarDanfe connects these operations to the callbacks the rest of the program uses.
 */
#include "nfe_services/danfe/danfe_componente.h"

#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "nfe_model/exceptions.h"
#include "nfe_model/xml_readers.h"
#include "nfe_services/danfe/dataset_json.h"
#include "nfe_services/issuing_texts.h"
#include "platform/base/ascii.h"
#include "platform/base/paths.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::nfe {

namespace fs = std::filesystem;

namespace {

// Stands only until CarregarParams assigns the FraseContingencia parameter over it.
constexpr const char* kFraseContingencia = "DANFE em Contingência - impresso em decorrência de problemas técnicos";

// Accepts true and false in either case, or a whole number where nonzero means true. The end
// position must reach the end of the text, so 12x is refused. Callers skip empty values, which
// would throw here.
bool booleano(const std::string& valor) {
  const std::string v = Trim(valor);
  if (equalsNoCase(v, "true")) return true;
  if (equalsNoCase(v, "false")) return false;
  try {
    std::size_t fim = 0;
    const long long n = std::stoll(v, &fim);
    if (fim == v.size()) return n != 0;
  } catch (const std::exception&) {
  }
  throw EqelNFeCheckParams("'" + v + "' is not a valid boolean value");
}

// Text without a number and a number out of range both surface as EqelNFeCheckParams, so callers
// meet one error type.
int inteiro(const std::string& valor) {
  try {
    return std::stoi(Trim(valor));
  } catch (const std::exception&) {
    throw EqelNFeCheckParams("'" + valor + "' is not a valid integer value");
  }
}

// A template path as settings write it: a drive path maps under the data
// root; any other path is taken with its backslashes as folder separators.
std::string caminhoArquivo(const std::string& valor) {
  // A colon as second character marks a drive path, as in C:\modelos.
  if (valor.size() > 1 && valor[1] == ':') return mapPath(valor).string();
  try {
    return programFile(valor).string();
  } catch (const std::invalid_argument&) {
    return valor;  // a name that climbs out of the program folder names no layout
  }
}

// The error_code overload reports failure as false instead of throwing. An empty path or a folder
// also counts as not found.
bool existe(const std::string& caminho) {
  std::error_code ec;
  return !caminho.empty() && fs::is_regular_file(caminho, ec);
}

}  // namespace

// Gives dados_ an object from the start, since CarregarParams dereferences it even when no
// VersaoManual is given.
TqelNFeDanfeComponente::TqelNFeDanfeComponente() { SetVersao(TVersaoManual::vm60); }

// Replaces the data object, so options and rows held by the old one are gone. References to
// *dados_ must be taken after this call, and options set again.
void TqelNFeDanfeComponente::SetVersao(TVersaoManual versao) {
  versao_ = versao;
  dados_.reset();
  dados_ = TqelNFeDanfeDados::Criar(versao);
  dados_->FraseContingencia = kFraseContingencia;
  dados_->FraseHomologacao = "SEM VALOR FISCAL";
}

// Text already in UTF-8 is kept as it came; other text is normalised first. The value is resolved
// later by xmlTexto, which also accepts a file.
void TqelNFeDanfeComponente::SetXML(std::string_view xml) {
  fiscal::TqelVelqUtils u;
  servidor_.ReportSettings.Xml = u.IsUtf8(xml) ? std::string(xml) : u.NormalizeXml(xml);
}

std::string TqelNFeDanfeComponente::xmlTexto() { return TextoOuArquivoXml(XML(), DiretorioLogErro); }

void TqelNFeDanfeComponente::CarregarParams() {
  fiscal::TqelVelqUtils u;
  const std::string& params = Params();
  auto p = [&](std::string_view chave) { return u.ParamValue(params, chave); };
  TqelReportSettings& s = servidor_.ReportSettings;
  // Comes first because it swaps the object that d refers to below.
  if (const std::string v = p("VersaoManual"); !v.empty()) SetVersao(StrToVersaoManual(v));
  TqelNFeDanfeDados& d = *dados_;
  modeloRetrato_ = p("ModeloRetrato");
  modeloPaisagem_ = p("ModeloPaisagem");
  s.Logo = p("LogotipoEmitente");
  d.FraseContingencia = p("FraseContingencia");
  d.FraseHomologacao = p("FraseHomologacao");
  d.ProtocoloDPEC = p("ProtocoloDPEC");
  d.DataHoraDPEC = p("DataHoraDPEC");
  d.ProtocoloEPEC = p("ProtocoloEPEC");
  d.DataHoraEPEC = p("DataHoraEPEC");
  d.LineDelimiter = p("LineDelimiter");
  cce_.LineDelimiter = canc_.LineDelimiter = d.LineDelimiter;
  d.ImprimirTarjaCancelada = Trim(p("ImprimirTarjaCancelada")) == "1";
  // Each option pairs its parameter name with the member it sets. A blank parameter leaves the
  // member's current value, while the texts assigned above are overwritten even by a blank.
  const std::pair<const char*, bool TqelNFeDanfeDados::*> opcoes[] = {
      {"ImprimirVolume", &TqelNFeDanfeDados::ImprimirVolume},
      {"ImprimirDuplicata", &TqelNFeDanfeDados::ImprimirDuplicata},
      {"ImprimirUnidadeTributada", &TqelNFeDanfeDados::ImprimirUnidadeTributada},
      {"MensagemPartilhaAutomatica", &TqelNFeDanfeDados::MensagemPartilhaAutomatica},
      {"MensagemFCP", &TqelNFeDanfeDados::MensagemFCP}};
  for (const auto& [chave, membro] : opcoes)
    if (const std::string v = p(chave); !v.empty()) d.*membro = booleano(v);
  if (const std::string v = p("QtdeCopias"); !v.empty()) s.Copies = inteiro(v);
  if (const std::string v = p("InfCplMaxCol"); !v.empty()) d.InfCplMaxCol = inteiro(v);
  if (const std::string v = p("InfCplMaxRow"); !v.empty()) d.InfCplMaxRow = inteiro(v);
  if (const std::string v = p("ValidarRegrasNegocio"); !v.empty()) d.ValidarRegrasNegocio = booleano(v);
  // Only 1 and 2 are recognised; other values leave the current export format.
  if (Trim(p("FormatoExportacao")) == "2") s.ExportFormat = 2;
  else if (Trim(p("FormatoExportacao")) == "1") s.ExportFormat = 1;
  const std::string fv = Trim(p("ImprimirFrenteVerso"));
  s.Duplex = equalsNoCase(fv, "VERTICAL") ? 1 : equalsNoCase(fv, "HORIZONTAL") ? 2 : 0;

  // Needs both template names read above, and sets tipo_ as a side effect for
  // CarregarDadosRelatorio.
  const std::string modelo = GetArquivoModelo();
  s.Template = modelo.empty() ? std::string() : caminhoArquivo(modelo);
  s.Printer = p("Impressora");
  if (const std::string v = p("SalvarComo"); !v.empty()) s.ExportFile = v;
  // A logo that cannot be read prints no logo (the picture checks refuse it).
  if (!s.Logo.empty()) {
    try {
      if (!existe(mapPath(s.Logo).string())) s.Logo.clear();
    } catch (const std::invalid_argument&) {
      s.Logo.clear();
    }
  }
  if (const std::string v = p("ImprimirObsCont"); !v.empty()) d.ImprimirObsCont = booleano(v);
  if (const std::string v = p("ImprimirLocalRetiradaEntrega"); !v.empty()) d.ImprimirLocalRetiradaEntrega = booleano(v);
  // Checked for every operation before data is loaded. The message shows the name as configured,
  // not the mapped path.
  if (!existe(s.Template)) throw EqelNFeReportException("Arquivo \"" + modelo + "\" não encontrado.", DiretorioLogErro);
}

std::string TqelNFeDanfeComponente::GetArquivoModelo() {
  const std::string xml = xmlTexto();
  std::string tpEvento;
  try {
    tpEvento = GetValorTag("tpEvento", xml);
  } catch (const std::exception&) {
    throw EqelNFeReportException("Foi encontrado um erro ao verificar se o XML é uma CCe", DiretorioLogErro);
  }
  // Event type 110110 is the correction letter and 110111 the cancellation; an XML without
  // tpEvento is treated as an NF-e.
  tipo_ = tpEvento == "110110" ? "CCe" : tpEvento == "110111" ? "Canc" : "NFe";
  if (tipo_ == "CCe") return fiscal::TqelVelqUtils().ParamValue(Params(), "ArquivoRtm");
  // Print type 2 means landscape; a missing tpImp falls to portrait. Cancellations choose here as
  // well, as only the letter has its own template parameter.
  return GetValorTag("tpImp", xml) == "2" ? modeloPaisagem_ : modeloRetrato_;
}

void TqelNFeDanfeComponente::CarregarDadosRelatorio() {
  std::vector<RecordSet*> lista;
  const std::string xml = xmlTexto();
  if (tipo_ == "CCe") {
    if (Trim(xml).empty()) throw EqelCCeReportException("XML para impressão da CCe está vazio.", DiretorioLogErro);
    cce_.Xml = xml;
    // The NF-e the letter corrects, named by the events component when its
    // file is at hand; one that cannot be read prints without it.
    cce_.XmlNFe.clear();
    if (const std::string nfe = fiscal::TqelVelqUtils().ParamValue(Params(), "ArquivoNFe"); !Trim(nfe).empty()) {
      try {
        cce_.XmlNFe = TextoOuArquivoXml(nfe, DiretorioLogErro);
      } catch (const std::exception&) {
        cce_.XmlNFe.clear();
      }
    }
    cce_.CarregarDados();
    lista.push_back(&cce_.Dados);
    servidor_.ReportSettings.Title = "Carta de Correção";
  } else if (tipo_ == "Canc") {
    if (Trim(xml).empty())
      throw EqelNFeReportNotFoundException("XML para impressão da Canc está vazio.", DiretorioLogErro);
    canc_.Xml = xml;
    canc_.CarregarDados();
    lista.push_back(&canc_.Dados);
    servidor_.ReportSettings.Title = "Cancelamento de NF-e";
  } else {
    if (Trim(xml).empty()) throw EqelNFeReportException("XML para impressão da Danfe está vazio.", DiretorioLogErro);
    // Assigned on every load because CarregarDados rewrites the Xml it is given. The log folder is
    // passed here too, as SetVersao may have made a new object.
    dados_->Xml = xml;
    dados_->DiretorioLogErro = DiretorioLogErro;
    dados_->CarregarDados();
    lista = dados_->ListaDataSources();
    servidor_.ReportSettings.Title = "DANFE";
  }
  // The list holds pointers into the data objects, so the JSON must be made before
  // LimparDadosRelatorio empties them.
  servidor_.ReportSettings.JsonData = DataSetListToJson(lista);
}

void TqelNFeDanfeComponente::LimparDadosRelatorio() {
  dados_->LimparDados();
  cce_.LimparDados();
  canc_.LimparDados();
}

// Common frame of the four operations: load, run, clear. Any standard exception leaves as
// EqelException with its message but not its type. A failure skips the clearing; the next DANFE
// load starts with its own LimparDados.
template <class F>
int TqelNFeDanfeComponente::executar(F&& operacao) {
  try {
    CarregarParams();
    CarregarDadosRelatorio();
    operacao();
    LimparDadosRelatorio();
  } catch (const std::exception& e) {
    throw EqelException(e.what(), DiretorioLogErro);
  }
  return 0;
}

// Unlike executar, it lets exceptions pass with their own type and leaves the records loaded.
report::PageModel TqelNFeDanfeComponente::Montar() {
  CarregarParams();
  CarregarDadosRelatorio();
  return servidor_.Montar();
}

int TqelNFeDanfeComponente::Imprimir() {
  return executar([this] { servidor_.PrintReport(); });
}
int TqelNFeDanfeComponente::Visualizar() {
  return executar([this] { servidor_.PreviewReport(); });
}
int TqelNFeDanfeComponente::Exportar() {
  return executar([this] { servidor_.ExportReport(); });
}
// Editing also runs the full load, so it needs a valid XML and an existing template.
int TqelNFeDanfeComponente::EditarModelo() {
  return executar([this] { servidor_.DesignReport(); });
}

// Each delivery object gets its own component, shared by its four callbacks and alive as long as
// one of them is. app is held by reference and must outlive them.
void InstalarDanfe(forms::Application& app) {
  DefinirDanfePadrao([&app](TqelNFeDanfe& entrega) {
    auto componente = std::make_shared<TqelNFeDanfeComponente>();
    componente->Servidor().Aplicacao = &app;
    auto operacao = [componente](int (TqelNFeDanfeComponente::*op)()) {
      // Parameters and XML are renewed on every call, before the operation reads them. The
      // returned 0 is dropped, since failures arrive as exceptions.
      return [componente, op](const std::string& xml, const std::string& params) {
        componente->SetParams(params);
        componente->SetXML(xml);
        ((*componente).*op)();
      };
    };
    entrega.Imprimir = operacao(&TqelNFeDanfeComponente::Imprimir);
    entrega.Visualizar = operacao(&TqelNFeDanfeComponente::Visualizar);
    entrega.Exportar = operacao(&TqelNFeDanfeComponente::Exportar);
    entrega.EditarModelo = operacao(&TqelNFeDanfeComponente::EditarModelo);
  });
}

}  // namespace lumenar::nfe
