#include "nfe_services/danfe/servidor_relatorio.h"

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "platform/base/paths.h"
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

namespace lumenar::nfe {

namespace {

using Tabelas = std::map<std::string, std::unique_ptr<report::MemoryTable>>;

// Reads one set's rows (and, recursively, its details) into the tables. A
// row whose values are all empty is the writer's stand-in for "no rows".
void lerConjunto(const nlohmann::json& conj, Tabelas& tabelas, const report::MemoryTable* mestre) {
  const std::string nome = conj.at("Name").get<std::string>();
  for (const nlohmann::json& linha : conj.at("Items")) {
    std::vector<std::string> campos;
    std::vector<db::Value> valores;
    bool vazia = true;
    for (const nlohmann::json& item : linha) {
      if (item.value("Type", "string") == "dataset") continue;
      campos.push_back(item.at("Name").get<std::string>());
      const std::string v = item.at("Value").get<std::string>();
      vazia = vazia && v.empty();
      valores.emplace_back(v);
    }
    auto& tabela = tabelas[nome];
    if (!tabela) {
      tabela = std::make_unique<report::MemoryTable>(campos);
      if (mestre && conj.contains("IndexFieldNames"))
        tabela->setMaster(mestre, conj.at("IndexFieldNames").get<std::string>(),
                          conj.at("MasterFields").get<std::string>());
    }
    if (!vazia) tabela->append(std::move(valores));
    for (const nlohmann::json& item : linha)
      if (item.value("Type", "string") == "dataset") lerConjunto(item, tabelas, tabela.get());
  }
}

std::string valor(const report::PrintEvent& ev, const std::string& campo) {
  const db::Value* v = ev.data ? ev.data->find(campo) : nullptr;
  if (!v) v = ev.report.data(ev.report.layout().dataSource) ? ev.report.data(ev.report.layout().dataSource)->find(campo) : nullptr;
  return v ? db::toText(*v) : std::string();
}

bool digitos(std::string_view v) {
  return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The digits laid into a mask of "#"; a text of another length or with other
// characters stays as it is.
std::string mascarar(std::string_view v, std::string_view mascara) {
  if (!digitos(v) || static_cast<std::size_t>(std::count(mascara.begin(), mascara.end(), '#')) != v.size())
    return std::string(v);
  std::string out;
  std::size_t i = 0;
  for (char m : mascara) out += m == '#' ? v[i++] : m;
  return out;
}

// Documents, postal codes and phones as a reader expects them printed.
std::string formatado(std::string_view regra, std::string_view v) {
  if (regra == "cnpjCpf") return mascarar(v, v.size() == 11 ? "###.###.###-##" : "##.###.###/####-##");
  if (regra == "cep") return mascarar(v, "#####-###");
  switch (v.size()) {  // fone: with or without the area code, of eight or nine digits
    case 8: return mascarar(v, "####-####");
    case 9: return mascarar(v, "#####-####");
    case 10: return mascarar(v, "(##) ####-####");
    case 11: return mascarar(v, "(##) #####-####");
    default: return std::string(v);
  }
}

void registrarManipuladores(report::Report& r) {
  report::installFieldRules(r, valor);
  auto alturas = std::make_shared<std::map<const report::Band*, double>>();
  r.layout().forEachBand([&](report::Band& b) { (*alturas)[&b] = b.height; });
  r.layout().forEachBand([&](report::Band& b) {
    if (b.beforePrint == "primeiraPagina" && !r.handler(b.beforePrint)) {
      r.setHandler(b.beforePrint, [=](report::PrintEvent& ev) {
        ev.band.height = ev.page == 1 ? alturas->at(&ev.band) : 0;
      });
    }
    for (const report::Element& e : b.elements) {
      const std::size_t doisPontos = e.beforePrint.find(':');
      const std::string regra = e.beforePrint.substr(0, doisPontos);
      if ((regra == "cnpjCpf" || regra == "cep" || regra == "fone") && !r.handler(e.beforePrint)) {
        const std::string c = e.beforePrint.substr(doisPontos + 1);
        r.setHandler(e.beforePrint,
                     [=](report::PrintEvent& ev) { ev.element->text = ev.element->prefix + formatado(regra, valor(ev, c)); });
      }
      // "juntar:A;B": the fields one after the other (the item's origin and its CST).
      if (regra == "juntar" && !r.handler(e.beforePrint)) {
        const std::vector<std::string> campos = report::ruleFields(e.beforePrint.substr(doisPontos + 1));
        r.setHandler(e.beforePrint, [=](report::PrintEvent& ev) {
          std::string texto;
          for (const std::string& c : campos) texto += valor(ev, c);
          ev.element->text = texto;
        });
      }
      // The heading of the items' tax situation: a Simples Nacional issuer
      // (CRT 1, or 4 for the individual micro-entrepreneur) states a CSOSN.
      if (regra == "cstOuCsosn" && !r.handler(e.beforePrint)) {
        const std::string c = e.beforePrint.substr(doisPontos + 1);
        r.setHandler(e.beforePrint, [=](report::PrintEvent& ev) {
          const std::string crt = valor(ev, c);
          ev.element->text = crt == "1" || crt == "4" ? "CSOSN" : "CST";
        });
      }
      if (e.beforePrint.starts_with("dataHoraXml:") && !r.handler(e.beforePrint)) {
        const std::string c = e.beforePrint.substr(12);
        r.setHandler(e.beforePrint, [=](report::PrintEvent& ev) {
          const std::string v = valor(ev, c);
          // "2026-03-10T10:16:02-03:00" -> "10/03/2026 10:16:02"; other texts as they stand.
          ev.element->text = v.size() >= 19 && v[4] == '-' && v[10] == 'T'
                                 ? v.substr(8, 2) + "/" + v.substr(5, 2) + "/" + v.substr(0, 4) + " " + v.substr(11, 8)
                                 : v;
        });
      }
    }
  });
}

}  // namespace

report::PageModel TqelReportServer::Montar() {
  const TqelReportSettings& s = ReportSettings;
  report::Layout layout;
  try {
    layout = report::loadLayout(s.Template);
  } catch (const std::exception&) {
    throw EqelNFeReportException("O modelo " + s.Template + " não é um modelo de impressão desta versão.");
  }
  Tabelas tabelas;
  if (!s.JsonData.empty()) {
    for (const nlohmann::json& conj : nlohmann::json::parse(s.JsonData)) lerConjunto(conj, tabelas, nullptr);
  }
  // The billing rows stand at the top of the hand-off; each names its NF-e,
  // so each DANFE of a batch prints its own.
  if (tabelas.contains("DadosFatura") && tabelas.contains("Dados")) {
    const auto& campos = tabelas.at("DadosFatura")->fields();
    if (std::find(campos.begin(), campos.end(), "nNF") != campos.end())
      tabelas.at("DadosFatura")->setMaster(tabelas.at("Dados").get(), "nNF", "nNF");
  }
  report::Report r(std::move(layout));
  for (auto& [nome, tabela] : tabelas) {
    tabela->first();
    r.setData(nome, *tabela);
  }
  registrarManipuladores(r);
  if (report::Element* logo = r.layout().findElement("logotipo")) logo->visible = report::loadPicture(*logo, s.Logo);
  report::RunOptions opcoes;
  opcoes.metrics = &report::render::fontMetrics();
  return r.run(opcoes);
}

namespace {

// The DANFE's file ("SalvarComo", a printer named "....pdf") follows the rule
// of the NF-e folders: a drive path under the data root, a bare name under the
// program folder; a network share, a ".." step or an absolute path elsewhere
// is refused.
std::string arquivoDeSaida(const std::string& texto) {
  try {
    return CaminhoLocal(texto).string();
  } catch (const EqelNFeConfigException&) {
    throw EqelNFeReportException("O arquivo " + texto + " fica fora da pasta de dados do sistema.");
  }
}

}  // namespace

void TqelReportServer::PrintReport() {
  const report::PageModel modelo = Montar();
  report::render::PrintOptions opcoes;
  opcoes.documentName = ReportSettings.Title;
  opcoes.copies = ReportSettings.Copies < 1 ? 1 : ReportSettings.Copies;
  opcoes.duplex = ReportSettings.Duplex == 1   ? report::render::Duplex::LongEdge
                  : ReportSettings.Duplex == 2 ? report::render::Duplex::ShortEdge
                                               : report::render::Duplex::None;
  const std::string& destino = ReportSettings.Printer;
  if (destino.size() > 4 && destino.ends_with(".pdf"))
    opcoes.outputFile = arquivoDeSaida(destino);
  else
    opcoes.printer = destino;
  report::render::print(modelo, opcoes);
}

void TqelReportServer::PreviewReport() {
  report::PageModel modelo = Montar();
  if (!Aplicacao) throw EqelNFeReportException("Não há janela onde visualizar a impressão.");
  report::preview::preview(*Aplicacao, std::move(modelo), true, ReportSettings.Title);
}

void TqelReportServer::DesignReport() {
  report::PageModel modelo = Montar();
  if (!Aplicacao) throw EqelNFeReportException("Não há janela onde visualizar a impressão.");
  Aplicacao->dialogs().message("O modelo de impressão é o arquivo " + ReportSettings.Template +
                               "; ele pode ser alterado num editor de textos e vale na próxima impressão.");
  report::preview::preview(*Aplicacao, std::move(modelo), true, ReportSettings.Title);
}

void TqelReportServer::ExportReport() {
  const report::PageModel modelo = Montar();
  const std::string caminho = arquivoDeSaida(ReportSettings.ExportFile);
  if (ReportSettings.ExportFormat == 2) {
    fiscal::TqelVelqUtils u;
    u.SaveFile(report::toHtml(modelo, ReportSettings.Title), caminho);
  } else {
    report::render::writePdf(modelo, caminho, ReportSettings.Title);
  }
}

}  // namespace lumenar::nfe
