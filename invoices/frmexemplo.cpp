// The life of the NF-e window: its component, the company it stands on and
// that company's settings file, the environment, the certificate combo, and
// the two roads that open it.
#include "invoices/frmexemplo.h"

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/state.h"
#include "invoices/formdoc.h"
#include "invoices/nfe_consulta.h"
#include "invoices/nfe_settings_window.h"
#include "invoices/state.h"
#include "nfe_services/nfe.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/db/field.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::invoices {
namespace {

// Takes the NF-e window from opening to a change of company and keeps its boxes, component and
// settings file on the same company. The constructor only lays out and connects the controls;
// FormCreate then picks a company and standOn builds a fresh component for it, so nfe is null
// until that point. Later handlers reload or edit that company's settings. The flag ambienteSet_
// is shared by the code that fills controls and the change handlers, which do nothing while it is
// set. The openers installed at the end decide which road a window takes and whether it starts an
// emission.
std::string codeText(std::int64_t company) { return std::to_string(company); }

}  // namespace

TfrmExemplo::TfrmExemplo(core::Session& s, InvoicesState& st, TFormdoc& d, Road r)
    : Form(s.app, "TfrmExemplo"), session(s), state(st), desk(d), road(r) {
  design();
  connectHandlers();
  OnCreate = [this] { FormCreate(); };
}

// The working component goes with the window.
TfrmExemplo::~TfrmExemplo() = default;

forms::Dialogs& TfrmExemplo::dialogs() { return session.app.dialogs(); }

// Yields an empty string when there is no login form, the query is closed or empty, or the column
// does not exist. A caller that compares with "S" therefore reads a missing switch as off.
std::string TfrmExemplo::configSwitch(std::string_view column) const {
  if (!session.Formlogin) return {};
  db::Query& config = session.Formlogin->config;
  const db::Field* f = config.active() && !config.isEmpty() ? config.findField(column) : nullptr;
  return f ? f->asString() : std::string();
}

void TfrmExemplo::connectHandlers() {
  // Turns a member function into a click handler that runs inside the application's guarded call.
  // It captures this, which holds because the controls are members of the window.
  const auto on = [this](void (TfrmExemplo::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  btnLoad.OnClick = on(&TfrmExemplo::btnLoadClick);
  btnGerar.OnClick = on(&TfrmExemplo::btnGerarClick);
  btnGerarTx2.OnClick = on(&TfrmExemplo::btnGerarTx2Click);
  btnAssinar.OnClick = on(&TfrmExemplo::btnAssinarClick);
  btnEnviar.OnClick = on(&TfrmExemplo::btnEnviarClick);
  btnConsultarRecibo.OnClick = on(&TfrmExemplo::btnConsultarReciboClick);
  btnVerificarStatus.OnClick = on(&TfrmExemplo::btnVerificarStatusClick);
  btnEnvioSincrono.OnClick = on(&TfrmExemplo::btnEnvioSincronoClick);
  btnValidarEsquema.OnClick = on(&TfrmExemplo::btnValidarEsquemaClick);
  btnConfigurar.OnClick = on(&TfrmExemplo::btnConfigurarClick);
  btnConsultarNFe.OnClick = on(&TfrmExemplo::btnConsultarNFeClick);
  btnInutilizar.OnClick = on(&TfrmExemplo::btnInutilizarClick);
  btnGerarXmlDestinatario.OnClick = on(&TfrmExemplo::btnGerarXmlDestinatarioClick);
  btnEventos.OnClick = on(&TfrmExemplo::btnEventosClick);
  btnPreverDanfe.OnClick = on(&TfrmExemplo::btnPreverDanfeClick);
  btnImprimir.OnClick = on(&TfrmExemplo::btnImprimirClick);
  btnExportarPDF.OnClick = on(&TfrmExemplo::btnExportarPDFClick);
  btnVisualizar.OnClick = on(&TfrmExemplo::btnVisualizarClick);
  btnEnviarEmail.OnClick = on(&TfrmExemplo::btnEnviarEmailClick);
  btnEditar.OnClick = on(&TfrmExemplo::btnEditarClick);
  btnGerarXMLCancelamentoDestinatario.OnClick = on(&TfrmExemplo::btnGerarXMLCancelamentoDestinatarioClick);
  finalizanfe.OnClick = on(&TfrmExemplo::finalizanfeClick);
  btngernfe.OnClick = on(&TfrmExemplo::btngernfeClick);
  Button3.OnClick = on(&TfrmExemplo::Button3Click);
  BitBtn2.OnClick = on(&TfrmExemplo::BitBtn2Click);
  Button1.OnClick = on(&TfrmExemplo::Button1Click);
  BitBtn3.OnClick = on(&TfrmExemplo::BitBtn3Click);
  BitBtn1.OnClick = on(&TfrmExemplo::BitBtn1Click);
  Button2.OnClick = on(&TfrmExemplo::Button2Click);
  btnConsultarCadastro.OnClick = on(&TfrmExemplo::btnConsultarCadastroClick);
  btnConsultarPendente.OnClick = on(&TfrmExemplo::btnConsultarPendenteClick);
  btnInutilizarPendente.OnClick = on(&TfrmExemplo::btnInutilizarPendenteClick);
  // Several EPEC buttons reuse the handlers of "Emissão", so loading, configuring, status and
  // signing act on the same component from either page.
  Button6.OnClick = on(&TfrmExemplo::btnLoadClick);
  btnConfigIniDpec.OnClick = on(&TfrmExemplo::btnConfigurarClick);
  btnStatusDpec.OnClick = on(&TfrmExemplo::btnVerificarStatusClick);
  btnDataSetDpec.OnClick = on(&TfrmExemplo::btnDataSetDpecClick);
  btnTx2Dpec.OnClick = on(&TfrmExemplo::btnTx2DpecClick);
  btnAssinarDpec.OnClick = on(&TfrmExemplo::btnAssinarClick);
  btnMontarEpec.OnClick = on(&TfrmExemplo::btnMontarEpecClick);
  btnAssinarNotaEpec.OnClick = on(&TfrmExemplo::btnAssinarNotaEpecClick);
  btnEnviarEpec.OnClick = on(&TfrmExemplo::btnEnviarEpecClick);
  ButtonImprimirEPEC.OnClick = on(&TfrmExemplo::ButtonImprimirEPECClick);
  VisualizarEpec.OnClick = on(&TfrmExemplo::VisualizarEpecClick);
  btnEpecPDF.OnClick = on(&TfrmExemplo::btnEpecPDFClick);
  // Both tabs show the one working memo.
  mmXML.OnChange = [this] { mmXMLEpec.setText(mmXML.text()); };
  mmXMLEpec.OnChange = [this] { mmXML.setText(mmXMLEpec.text()); };
  rdAmbiente.OnClick = on(&TfrmExemplo::rdAmbienteClick);
  cbbNomeCertificado.OnChange = on(&TfrmExemplo::cbbNomeCertificadoChange);
  cbEmpresa.OnChange = on(&TfrmExemplo::cbEmpresaChange);
}

// Worked out from company_ at each call, so the path follows as soon as standOn changes the
// company.
std::filesystem::path TfrmExemplo::settingsFile() const { return companySettingsFile(company_); }

std::filesystem::path TfrmExemplo::storedFolder() const { return storedXmlFolder(static_cast<int>(company_)); }

void TfrmExemplo::FormCreate() {
  // The desk's road stands on the draft's company; the menu's on the login
  // company, never the first by name.
  std::int64_t chosen = session.state.loginCompanyCode;
  // With the desk's company query closed or empty, the login company chosen above stays.
  if (road == Road::Desk && desk.docempresa.active() && !desk.docempresa.isEmpty())
    chosen = desk.docempresa.fieldByName("CODIGO").asInt64();
  if (road == Road::Menu) {
    desk.docempresa.reopen();
    desk.docempresa.locate("CODIGO", db::Value{chosen});
  }
  // The combo must be filled before standOn, which looks for the company among its items.
  fillCompanies();
  standOn(chosen);
  // Needs the component, which exists only after standOn.
  setCaption("Nota Fiscal Eletrônica - " + nfe->Versao());
  listarPendentes();
  pgcNFe.setActivePageIndex(road == Road::Menu ? kEmpresa : kEmissao);
}

void TfrmExemplo::fillCompanies() {
  std::vector<std::string> names;
  db::Query& e = desk.docempresa;
  if (!e.active()) e.open();
  // The query belongs to the desk and the loop moves its cursor, so the position is kept and
  // restored. A mark of 0 or less means there is no record to go back to.
  const int mark = e.recNo();
  for (e.first(); !e.eof(); e.next())
    names.push_back(e.fieldByName("CODIGO").asString() + " - " + e.fieldByName("NOME").asString());
  if (mark > 0) e.setRecNo(mark);
  cbEmpresa.items().assign(std::move(names));
}

void TfrmExemplo::standOn(std::int64_t chosen) {
  // Set first, since both the settings file and the stored folder below are derived from it.
  company_ = chosen;
  if (desk.docempresa.active()) desk.docempresa.locate("CODIGO", db::Value{chosen});
  // The separator is part of the prefix so that company 1 matches "1 - " but not "10 - ".
  const std::string prefix = codeText(chosen) + " - ";
  for (int i = 0; i < cbEmpresa.items().count(); ++i)
    if (cbEmpresa.items()[i].starts_with(prefix)) cbEmpresa.setItemIndex(i);
  lblEmpresaDados.setCaption("Arquivo de configurações: " + settingsFile().string());
  // A new component per company: nothing of another company's settings stays.
  nfe = std::make_unique<nfe::TqelNFe>();
  askPdfPath(*nfe, dialogs(), storedFolder());
  application().guarded([this] {
    if (std::filesystem::exists(settingsFile())) loadSettings();
  });
  // Without a settings file the component stays on its own environment: the
  // radio shows that one, not the design's.
  showAmbiente();
  std::vector<std::string> nomes;
  try {
    nfe->ListarCertificados(&nomes);
  } catch (const std::exception&) {
    // No certificate store: the combo keeps the settings' name only.
  }
  const std::string texto = cbbNomeCertificado.text();
  cbbNomeCertificado.items().assign(std::move(nomes));
  cbbNomeCertificado.setText(texto);
  // Repeated for each company, because the new component has none of these print settings and the
  // logo depends on the company code.
  danfeSettings();
  leConfigIni();
}

void TfrmExemplo::loadSettings() {
  loadCompanySettings(*nfe, company_);
  showAmbiente();
}

// The radio shows the environment the settings name, without the alert:
// a window designed on "Produção" would otherwise send there unasked.
void TfrmExemplo::showAmbiente() {
  ambienteSet_ = true;
  // Index 0 is production and 1 is homologation, the same order setAmbienteFromRadio reads back.
  rdAmbiente.setItemIndex(nfe->Ambiente == nfe::TAmbienteKind::akProducao ? 0 : 1);
  ambienteSet_ = false;
}

// Fills the boxes of both pages from the file and leaves the component alone; loadSettings is what
// sets the component.
void TfrmExemplo::leConfigIni() {
  const IniFile ini(settingsFile());
  const std::string uf = ini.ReadString("NFE", "UF");
  const std::string certificado = ini.ReadString("NFE", "NomeCertificado");
  const std::string cnpj = ini.ReadString("NFE", "CNPJ");
  edtUF.setText(uf);
  edtUfEpec.setText(uf);
  ambienteSet_ = true;  // showing the stored name writes nothing back
  cbbNomeCertificado.setText(certificado);
  ambienteSet_ = false;
  edtCertificadoEpec.setText(certificado);
  edtCNPJ.setText(cnpj);
  edtCnpjEpec.setText(cnpj);
}

void TfrmExemplo::danfeSettings() {
  auto& d = nfe->DanfeSettings();
  // Company 3 gives C:\txt1\logo3.jpg.
  d.LogotipoEmitente = R"(C:\txt1\logo)" + codeText(company_) + ".jpg";
  d.QtdeCopias = 1;
  d.ImprimirDuplicata = printDuplicates();
}

// The O082 switch at "S" decides alone. Otherwise the payment condition must have a current record
// with IGVENCTO at "N"; a closed or empty query, or a missing column, gives false.
bool TfrmExemplo::printDuplicates() {
  if (configSwitch("O082") == "S") return true;
  db::Query& c = desk.condpag;
  return c.active() && !c.isEmpty() && c.findField("IGVENCTO") && c.fieldByName("IGVENCTO").asString() == "N";
}

void TfrmExemplo::btnLoadClick() {
  leConfigIni();
  loadSettings();
}

void TfrmExemplo::rdAmbienteClick() {
  // Leaves early while code is setting the radio, and before standOn has made a component.
  if (ambienteSet_ || !nfe) return;
  // Homologation is set first and replaced only for index 0, so a radio with nothing selected (-1)
  // does not select production.
  nfe->Ambiente = nfe::TAmbienteKind::akHomologacao;
  if (rdAmbiente.itemIndex() != 0) return;
  nfe->Ambiente = nfe::TAmbienteKind::akProducao;
  dialogs().message(kProducaoAlerta, "Alerta NF-e");
}

// Applies the radio without the production alert. The component must already exist.
void TfrmExemplo::setAmbienteFromRadio() {
  nfe->Ambiente = rdAmbiente.itemIndex() == 0 ? nfe::TAmbienteKind::akProducao : nfe::TAmbienteKind::akHomologacao;
}

// Writes the chosen name to the company's file only; nothing is set on the component here.
void TfrmExemplo::cbbNomeCertificadoChange() {
  if (ambienteSet_) return;
  IniFile ini(settingsFile());
  ini.WriteString("NFE", "NomeCertificado", cbbNomeCertificado.text());
  ini.UpdateFile();
}

// The company's settings in the program's own editor; a company without a
// file gets one from the shipped defaults first. What was saved is loaded.
void TfrmExemplo::btnConfigurarClick() {
  SettingsCompany company;
  company.code = company_;
  db::Query& e = desk.docempresa;
  // If the company is not found, the editor still gets its code, with name, CNPJ and state left
  // empty.
  if (e.active() && e.locate("CODIGO", db::Value{company_})) {
    company.name = e.fieldByName("NOME").asString();
    company.cnpj = e.fieldByName("CNPJ").asString();
    company.uf = e.fieldByName("ESTADO").asString();
  }
  // An existing file is never replaced here.
  if (!std::filesystem::exists(settingsFile())) newSettingsFile(settingsFile(), company);
  forms::newForm<TfrmConfigNFe>(session, settingsFile(), company)->showModal();
  // Runs however the editor was closed, so boxes and component match the file again.
  btnLoadClick();
}

void TfrmExemplo::cbEmpresaChange() {
  const std::string item = cbEmpresa.text();
  // The first separator ends the code, so "12 - Loja - Centro" gives 12 even though the name holds
  // another one.
  const std::size_t dash = item.find(" - ");
  if (dash == std::string::npos) return;
  std::int64_t chosen = 0;
  try {
    chosen = std::stoll(item.substr(0, dash));
  } catch (const std::exception&) {
    // Text that is not a number, or one too large, leaves the window on its present company.
    return;
  }
  // standOn sets company_ before it selects the combo item, so a change event raised by that
  // selection stops here instead of building the component again.
  if (chosen != company_) standOn(chosen);
}

std::string TfrmExemplo::chave() const {
  const std::string id = edtIdNota.text();
  const std::string key = id.substr(0, 44);
  // Accepts the bare 44-digit key or a stored file name, 44 + 8 = 52 characters. The key is
  // checked first because substr(44) throws on a shorter text.
  return validAccessKey(key) && (id.size() == 44 || id.substr(44) == "-nfe.xml") ? key : std::string();
}

// The openers keep references to session, state and desk, so all three must outlive any call made
// through them.
void installNfeWindow(core::Session& session, InvoicesState& state, TFormdoc& desk) {
  session.invoiceWindows.nfeWindow = [&session, &state, &desk] {
    std::unique_ptr<TfrmExemplo> w = forms::newForm<TfrmExemplo>(session, state, desk, TfrmExemplo::Road::Desk);
    // The emission starts once the window is in front of the desk, so its
    // messages open over it and leave it there.
    w->OnActivate = [&w = *w, started = false]() mutable {
      if (started) return;
      // Set before emitir() runs, because a message box closing over the window can activate it
      // again and would start a second emission.
      started = true;
      w.application().guarded([&w] { w.emitir(); });
    };
    // Blocks until the window closes; only then does w release it, so the reference held by
    // OnActivate stays valid throughout.
    w->showModal();
  };
  session.menuWindows.nfe = [&session, &state, &desk] {
    // No OnActivate is set on this road, so opening from the menu starts no emission.
    forms::newForm<TfrmExemplo>(session, state, desk, TfrmExemplo::Road::Menu)->showModal();
  };
  installPendingConsultation(session);
}

}  // namespace lumenar::invoices
