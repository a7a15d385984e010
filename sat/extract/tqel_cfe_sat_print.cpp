/*
 * Prints, previews or exports the CF-e extract from text parameters and the sale's XML. Each
 * operation goes through executar, which calls Montar: the parameters are read, the tables loaded,
 * the layout opened, its handlers registered and the report run into a page model. The operation
 * itself only decides where that model goes: a printer, the screen or a file. A std::exception
 * raised on the way reaches the caller as that operation's own exception type, and success returns
 * 0.
 */
#include "sat/extract/tqel_cfe_sat_print.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "platform/base/ascii.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/report/export.h"
#include "platform/report/field_rules.h"
#include "platform/report/layout_json.h"
#include "platform/report/picture_file.h"
#include "platform/report/preview/preview.h"
#include "platform/report/render/render.h"
#include "platform/report/report.h"
#include "sat/model/cfe_utils.h"
#include "sat/model/exceptions.h"

namespace lumenar::sat {
namespace fs = std::filesystem;

namespace {

std::string param(const std::string& params, std::string_view chave) {
  return GetVelqUtils().ParamValue(params, chave);
}

// Takes true or false in either case, or a number, where only zero is false: "-1" gives true.
// Empty text is an error, so CarregarParams tests for it before calling.
bool booleano(std::string_view valor) {
  const std::string v(AparadoCFe(valor));
  if (equalsNoCase(v, "true")) return true;
  if (equalsNoCase(v, "false")) return false;
  try {
    return std::stoll(v) != 0;
  } catch (const std::exception&) {
    throw EqelCFeSatException("\"" + v + "\" não é um valor lógico válido.");
  }
}

// The error_code form answers false on a failure instead of throwing, and a folder does not count
// as a layout.
bool existe(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// The cancellation as the front hands it (Base64) or as XML.
std::string xmlCancelamento(std::string_view valor) {
  const std::string_view v = AparadoCFe(valor);
  // XML starts with '<', a character Base64 does not use, so the first character settles the form.
  // Empty text passes through and means no cancellation.
  if (v.empty() || v.front() == '<') return std::string(v);
  return GetVelqUtils().NormalizeXml(GetVelqUtils().DecodeBase64(v));
}

const std::string* campo(const report::PrintEvent& ev, const report::MemoryTable& dados, std::string_view nome,
                         std::string& guarda) {
  // The band's own data comes first, then the current row of Dados, so an item band can also use a
  // field of the coupon. An unknown name gives empty text; the returned pointer is guarda itself
  // and never null.
  const db::Value* v = ev.data ? ev.data->find(nome) : nullptr;
  if (!v) v = dados.find(nome);
  guarda = v ? db::toText(*v) : std::string();
  return &guarda;
}

std::string meioPagamento(std::string_view codigo) {
  static const std::map<std::string, std::string, std::less<>> kMeios = {
      {"01", "Dinheiro"},        {"02", "Cheque"},           {"03", "Cartão de Crédito"},
      {"04", "Cartão de Débito"}, {"05", "Crédito Loja"},     {"10", "Vale Alimentação"},
      {"11", "Vale Refeição"},   {"12", "Vale Presente"},    {"13", "Vale Combustível"},
      {"15", "Boleto Bancário"}, {"16", "Depósito Bancário"}, {"17", "Pagamento Instantâneo (PIX)"},
      {"99", "Outros"}};
  const auto it = kMeios.find(codigo);
  // A code outside the table prints as it stands.
  return it == kMeios.end() ? std::string(codigo) : it->second;
}

// "20260310" "143005" -> "10/03/2026 - 14:30:05"; other texts as they stand.
std::string dataHora(const std::string& data, const std::string& hora) {
  // Only the length is tested, and date and time are judged apart, so an eight-character date is
  // still rearranged beside a time of another length.
  std::string out = data.size() == 8 ? data.substr(6, 2) + "/" + data.substr(4, 2) + "/" + data.substr(0, 4) : data;
  if (!hora.empty()) out += " - " + (hora.size() == 6 ? hora.substr(0, 2) + ":" + hora.substr(2, 2) + ":" + hora.substr(4, 2) : hora);
  return out;
}

// The handlers a layout may name (see the header): bands shown on a
// condition, each given back its designed height when it prints again, and
// texts composed from several fields.
void registrarManipuladores(report::Report& r, const TqelCFeSatPrintDados& dados) {
  // The handlers keep this pointer and run later, inside r.run, so dados must outlive that run.
  const report::MemoryTable* tabela = &dados.Dados;
  auto valor = [tabela](const report::PrintEvent& ev, const std::string& nome) {
    std::string v;
    campo(ev, *tabela, nome, v);
    return v;
  };
  // Several bands may share one condition: each gets back its own height.
  auto alturas = std::make_shared<std::map<const report::Band*, double>>();
  // Taken before a handler can set a height to 0, or a hidden band could not get its own back. The
  // map goes by address, so the layout must not gain or move bands after this.
  r.layout().forEachBand([&](report::Band& b) { (*alturas)[&b] = b.height; });
  auto altura = [alturas](const report::Band& b) { return alturas->at(&b); };
  // Goes first, so the tests for an existing handler below leave alone the names it has taken.
  report::installFieldRules(r, valor);
  r.layout().forEachBand([&](report::Band& b) {
    const std::string nome = b.beforePrint;
    if (nome.starts_with("seIgual:") && !r.handler(nome)) {
      const std::string regra = nome.substr(8);
      // "seIgual:tpAmb=2" gives the field tpAmb and the value 2; the split is at the first '='.
      const auto sinal = regra.find('=');
      // Captures by copy, because the handler is called after this function has returned.
      r.setHandler(nome, [=](report::PrintEvent& ev) {
        // Compares formatted text, so a rule must write an amount as the table holds it, such as
        // 0,00. A height of 0 hides the band.
        ev.band.height = valor(ev, regra.substr(0, sinal)) == regra.substr(sinal + 1) ? altura(ev.band) : 0;
      });
    }
    for (const report::Element& e : b.elements) {
      const std::string& h = e.beforePrint;
      if (h.empty() || r.handler(h)) continue;
      if (h.starts_with("dataHora:")) {
        const std::vector<std::string> c = report::ruleFields(std::string_view(h).substr(9));
        r.setHandler(h, [=](report::PrintEvent& ev) {
          // A rule may name the date alone; the time is then empty and dataHora leaves out the
          // dash.
          ev.element->text = dataHora(valor(ev, c.at(0)), c.size() > 1 ? valor(ev, c[1]) : std::string());
        });
      } else if (h == "meioPagamento") {
        r.setHandler(h, [=](report::PrintEvent& ev) { ev.element->text = meioPagamento(valor(ev, "PagamentoCodMP")); });
      } else if (h == "itemTexto" || h == "itemTextoLinha") {
        // The text layouts keep an item on one line: a character grid has no
        // room for a description's own line breaks.
        const bool linha = h == "itemTextoLinha";
        r.setHandler(h, [=](report::PrintEvent& ev) {
          std::string descricao = valor(ev, "ItemDescricao");
          // Line breaks reach this point as carriage returns, decoded from "&#xD;" when the tables
          // were loaded.
          if (linha) std::replace(descricao.begin(), descricao.end(), '\r', ' ');
          ev.element->text = valor(ev, "Item") + " " + valor(ev, "ItemCodigo") + " " + descricao;
        });
      } else if (h == "obsFisco") {
        r.setHandler(h, [=](report::PrintEvent& ev) {
          const std::string c = valor(ev, "InfAdicObsFiscoCampo");
          ev.element->text = (c.empty() ? std::string() : c + ": ") + valor(ev, "InfAdicObsFiscoTexto");
        });
      }
    }
  });
}

}  // namespace

// Gives empty text when no such file exists; CarregarParams turns that into an error.
std::string LocalizarModeloImpressao(std::string_view nome) {
  const std::string n(AparadoCFe(nome));
  if (n.empty()) return {};
  try {
    // A drive such as "C:" or a leading slash marks a full path, which goes through mapPath first.
    const bool relativo = !(n.size() > 1 && n[1] == ':') && n.front() != '/' && n.front() != '\\';
    const fs::path local = relativo ? programFile(n) : programFile(mapPath(n).string());
    return existe(local) ? local.string() : std::string();
  } catch (const std::invalid_argument&) {
    return {};  // a path that leaves its folder names no layout
  }
}

void TqelCFeSatPrint::SetXML(std::string_view xml) { xml_ = GetVelqUtils().NormalizeXml(xml); }

// A missing copy count, detail flag or delimiter keeps its earlier value, while the logo, format,
// printer, file and layout are set anew. It must run before the tables are loaded, since the
// delimiter and the flag shape their rows.
void TqelCFeSatPrint::CarregarParams() {
  if (const std::string v = param(params_, "QtdeCopias"); !v.empty()) {
    try {
      copias_ = std::stoi(std::string(AparadoCFe(v)));
    } catch (const std::exception&) {
      throw EqelCFeSatException("\"" + v + "\" não é um número de cópias válido.");
    }
  }
  if (const std::string v = param(params_, "ExibirDetalhamento"); !v.empty()) Dados.ExibirDetalhamento = booleano(v);
  if (const std::string v = param(params_, "LineDelimiter"); !v.empty()) Dados.LineDelimiter = v;
  logotipo_ = param(params_, "LogotipoEmitente");
  const std::string formato(AparadoCFe(param(params_, "FormatoExportacao")));
  // In Exportar 2 is HTML and 3 is plain text; other texts fall back to 1, the PDF.
  formato_ = formato == "2" ? 2 : formato == "3" ? 3 : 1;
  const std::string modelo = param(params_, "ModeloImpressao");
  impressora_ = param(params_, "Impressora");
  salvarComo_ = param(params_, "SalvarComo");
  modelo_ = LocalizarModeloImpressao(modelo);
  if (modelo_.empty()) {
    // Names the layout as the caller gave it, since modelo_ is empty here.
    throw EqelCFeSatPrintArquivoRTMNaoEncontradoException("Arquivo \"" + modelo + "\" não encontrado.");
  }
}

void TqelCFeSatPrint::CarregarDadosRelatorio() {
  if (xml_.empty()) {
    throw EqelCFeSatPrintPopularDataSetCFeException("XML para impressão da CFe SAT está vazio.");
  }
  Dados.Xml = xml_;
  // Set on each load, so the cancellation of an earlier sale does not stay behind.
  Dados.XmlCanc = xmlCancelamento(param(params_, "XmlCancelamento"));
  Dados.CarregarDados();
  params_ += "\r\nBarcode=" + Dados.MontarQRCode();
  if (const std::string canc = Dados.GetAssinaturaQRCodeCancelamento(); !canc.empty())
    params_ += "\r\nBarcode2=" + canc;
}

// The other four tables keep their rows until the next CarregarDados, which empties all six.
void TqelCFeSatPrint::LimparDadosRelatorio() {
  Dados.Dados.clear();
  Dados.DadosItens.clear();
}

report::PageModel TqelCFeSatPrint::Montar() {
  CarregarParams();
  CarregarDadosRelatorio();
  report::Report r(report::loadLayout(modelo_));
  r.setData("Dados", Dados.Dados);
  r.setData("DadosItens", Dados.DadosItens);
  r.setData("DadosPagamentos", Dados.DadosPagamentos);
  r.setData("ItensObsFisco", Dados.ItensObsFisco);
  r.setData("InfAdicObsFisco", Dados.InfAdicObsFisco);
  r.setData("InfNaoFiscal", Dados.InfNaoFiscal);
  registrarManipuladores(r, Dados);
  // A layout may have no logo element; where it has one, the result of loadPicture decides whether
  // it shows.
  if (report::Element* logo = r.layout().findElement("logotipo")) {
    logo->visible = report::loadPicture(*logo, logotipo_);
  }
  report::RunOptions opcoes;
  opcoes.metrics = &report::render::fontMetrics();
  return r.run(opcoes);
}

// Montar runs inside the try, so a bad parameter or a missing layout also arrives as E, with only
// the message kept. The tables are cleared after a success only.
template <class E, class F>
int TqelCFeSatPrint::executar(F&& operacao) {
  try {
    operacao(Montar());
    LimparDadosRelatorio();
  } catch (const std::exception& e) {
    throw E(e.what());
  }
  return 0;
}

int TqelCFeSatPrint::Imprimir() {
  return executar<EqelCFeSatPrintImprimirException>([this](const report::PageModel& modelo) {
    report::render::PrintOptions opcoes;
    opcoes.documentName = "extrato CF-e SAT";
    opcoes.copies = copias_;
    // The parameter wins over the printer kept in the settings.
    const std::string destino = impressora_.empty() ? Settings::instance().get(kSatPrinterSetting) : impressora_;
    // A destination ending in .pdf is a file and not a printer; the size test leaves out a bare
    // ".pdf".
    if (destino.size() > 4 && destino.ends_with(".pdf"))
      opcoes.outputFile = destino;
    else
      opcoes.printer = destino;
    report::render::print(modelo, opcoes);
  });
}

int TqelCFeSatPrint::Visualizar() {
  return executar<EqelCFeSatPrintVisualizarException>([this](const report::PageModel& modelo) {
    // Tested after Montar has run, so a fault in the data or the layout is reported first.
    if (!Aplicacao) throw EqelCFeSatException("Não há janela onde visualizar o extrato.");
    report::preview::preview(*Aplicacao, modelo, true, "Extrato CF-e SAT");
  });
}

// Opens no editor: it names the layout file and shows the preview. A change to the file counts
// next time because Montar loads it anew on each call.
int TqelCFeSatPrint::Editar() {
  return executar<EqelCFeSatPrintEditarException>([this](const report::PageModel& modelo) {
    if (!Aplicacao) throw EqelCFeSatException("Não há janela onde visualizar o extrato.");
    Aplicacao->dialogs().message("O modelo do extrato é o arquivo " + modelo_ +
                                     "; ele pode ser alterado num editor de textos e vale na próxima impressão.");
    report::preview::preview(*Aplicacao, modelo, true, "Extrato CF-e SAT");
  });
}

int TqelCFeSatPrint::Exportar() {
  return executar<EqelCFeSatPrintExportarException>([this](const report::PageModel& modelo) {
    // Montar has already read the parameters, so salvarComo_ and formato_ belong to this call.
    const std::string arquivo(AparadoCFe(salvarComo_));
    if (arquivo.empty()) throw EqelCFeSatException("Nenhum arquivo de exportação foi informado.");
    std::string caminho = arquivo;
    try {
      caminho = mapPath(arquivo).string();
    } catch (const std::invalid_argument&) {
      throw EqelCFeSatException("O arquivo " + arquivo + " fica fora da pasta de dados do sistema.");
    }
    switch (formato_) {
      case 2: GetVelqUtils().SaveFile(report::toHtml(modelo, "Extrato CF-e SAT"), caminho); break;
      case 3: {
        report::TextGrid grade;
        // Seventeen characters to the inch; toPlainText places the page's texts on this grid.
        grade.charWidth = report::kUnitsPerInch / 17;
        grade.lineHeight = 10.314;  // the text layout's line step (a 7-point line)
        GetVelqUtils().SaveFile(report::toPlainText(modelo, grade), caminho);
        break;
      }
      default: report::render::writePdf(modelo, caminho, "Extrato CF-e SAT");
    }
  });
}

}  // namespace lumenar::sat
