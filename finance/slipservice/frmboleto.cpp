#include "finance/slipservice/frmboleto.h"

#include <cstdio>

#include "core/data/conexao.h"
#include "core/state.h"
#include "core/funcoes/funcoes.h"
#include "finance/receivables/formctarec.h"
#include "finance/state.h"
#include "finance/titles/fiscal_hold.h"
#include "finance/titles/terminal_marks.h"
#include "platform/base/settings.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance::slipservice {
namespace {

// "nn:ss.zzz": minutes, seconds and milliseconds.
std::string elapsedText(std::chrono::steady_clock::duration d) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  char s[32];
  std::snprintf(s, sizeof s, "%02lld:%02lld.%03lld", static_cast<long long>(ms / 60000),
                static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
  return s;
}

Timestamp clockNow() {
  const Time t = timeNow();
  return {today(), {t.hour, t.minute, t.second, 0}};
}

}  // namespace

TfrmBoleto::TfrmBoleto(core::Session& s, TFormctarec& receivables, SlipPrinting p)
    : Form(s.app, "TfrmBoleto"), session(s), ctarec(receivables), printing(std::move(p)), now(clockNow) {
  design();
  connectHandlers();
}

TfrmBoleto::~TfrmBoleto() = default;

void TfrmBoleto::connectHandlers() {
  const auto guarded = [this](void (TfrmBoleto::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  yfx.OnClick = guarded(&TfrmBoleto::yfxClick);
  rgAmbiente.OnClick = [this] { rgAmbienteClick(); };
  btnGerarBoleto.OnClick = guarded(&TfrmBoleto::btnGerarBoletoClick);
  btnIncluirBoleto.OnClick = guarded(&TfrmBoleto::btnIncluirBoletoClick);
  btnConsultarBoleto.OnClick = guarded(&TfrmBoleto::btnConsultarBoletoClick);
  btnEnviarEmail.OnClick = guarded(&TfrmBoleto::btnEnviarEmailClick);
  btnImprimirBoleto.OnClick = guarded(&TfrmBoleto::btnImprimirBoletoClick);
  btnSalvarPdf.OnClick = guarded(&TfrmBoleto::btnSalvarPdfClick);
  btnSolicitarLote.OnClick = guarded(&TfrmBoleto::btnSolicitarLoteClick);
  btnImprimirLote.OnClick = guarded(&TfrmBoleto::btnImprimirLoteClick);
  btnSalvarPdfLote.OnClick = guarded(&TfrmBoleto::btnSalvarPdfLoteClick);
  btnGerarRemessa.OnClick = guarded(&TfrmBoleto::btnGerarRemessaClick);
  btnUploadRetorno.OnClick = guarded(&TfrmBoleto::btnUploadRetornoClick);
  btnConsultarRetorno.OnClick = guarded(&TfrmBoleto::btnConsultarRetornoClick);
  btnConsultarMovimentacao.OnClick = guarded(&TfrmBoleto::btnConsultarMovimentacaoClick);
  btnGerarAlteracao.OnClick = guarded(&TfrmBoleto::btnGerarAlteracaoClick);
  btnConsultarAlteracao.OnClick = guarded(&TfrmBoleto::btnConsultarAlteracaoClick);
  btnGerarBaixa.OnClick = guarded(&TfrmBoleto::btnGerarBaixaClick);
  btnConsultarBaixa.OnClick = guarded(&TfrmBoleto::btnConsultarBaixaClick);
  OnClose = [this](forms::CloseAction&) { application().guarded([this] { FormClose(); }); };
  // Ctrl+A selects the whole text of the slip text and of the answer.
  for (forms::Memo* m : {&mmoTX2, &mmoResposta})
    m->OnKeyDown = [m](forms::KeyCode& key, forms::ShiftState shift) {
      if (key == 'A' && shift == forms::kCtrl) {
        m->selectAll();
        key = 0;
      }
    };
}

std::int64_t TfrmBoleto::currentTitle() {
  db::Query& q = ctarec.qrecebe;
  if (!q.active() || q.isEmpty()) return 0;
  return q.fieldByName("CODIGO").asInt64();
}

// A change of environment needs the settings loaded again.
void TfrmBoleto::rgAmbienteClick() {
  service_.reset();
  settings_.reset();
}

void TfrmBoleto::yfxClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  service_.reset();
  settings_.reset();
  LoadedSettings loadedSettings = loadSlipSettings(session.conexao.IB_TVKTAB, currentTitle());
  if (!loadedSettings.settings) {
    dialogs.message(loadedSettings.refusal);
    return;
  }
  const SlipSettings& s = *loadedSettings.settings;
  edtCNPJSoftwareHouse.setText(s.softwareHouseCnpj);
  lblTokenSoftwareHouse.setCaption(s.token.empty() ? "Não definido" : "Definido");
  edtCNPJCedente.setText(s.cedenteCnpj);
  if (s.token.empty() || s.softwareHouseCnpj.empty()) {
    dialogs.message(kNoToken);
    return;
  }
  const bool production = rgAmbiente.itemIndex() != 1;
  const char* setting = production ? kProductionSetting : kHomologationSetting;
  ServiceEndpoint endpoint;
  endpoint.baseUrl = Settings::instance().get(setting);
  while (!endpoint.baseUrl.empty() && endpoint.baseUrl.back() == '/') endpoint.baseUrl.pop_back();
  if (endpoint.baseUrl.rfind("https://", 0) != 0) {
    dialogs.message(std::string("Informe o endereço https do serviço de boletos de ") +
                    (production ? "produção" : "homologação") + " na configuração " + setting + " desta estação.");
    return;
  }
  const std::string seconds = Settings::instance().get(kTimeoutSetting);
  try {
    if (!seconds.empty()) endpoint.timeout = std::chrono::seconds(std::max(1, std::stoi(seconds)));
  } catch (const std::exception&) {
  }
  endpoint.cedenteCnpj = edtCNPJCedente.text();
  std::unique_ptr<SlipService> service = makeService(std::move(endpoint));
  service->configurarSoftwareHouse(s.softwareHouseCnpj, s.token);
  service->OnProgress = [this](const std::string& line) { addProgress(line); };
  service_ = std::move(service);
  settings_ = std::move(loadedSettings.settings);
}

SlipService* TfrmBoleto::ready() {
  if (!service_) session.app.dialogs().message(kLoadFirst);
  return service_.get();
}

std::optional<SlipResult> TfrmBoleto::call(const std::function<SlipResult(SlipService&)>& op, SlipService& s,
                                            bool timed) {
  if (timed) lblTempoDeResposta.setCaption("");
  const auto started = std::chrono::steady_clock::now();
  std::optional<SlipResult> r;
  try {
    r = op(s);
  } catch (const SlipServiceError& e) {
    forms::DialogRequest box;
    box.kind = forms::DialogKind::Error;
    box.caption = "Exceção do serviço de boletos";
    box.text = e.what();
    session.app.dialogs().show(box);
  }
  if (timed) lblTempoDeResposta.setCaption("Tempo de Resposta: " + elapsedText(std::chrono::steady_clock::now() - started));
  return r;
}

void TfrmBoleto::setAnswer(const Lines& lines) {
  std::string text;
  for (const std::string& l : lines) {
    if (text.size() + l.size() + 2 > kMaxAnswer) {
      text += "(resposta cortada: mais de " + std::to_string(kMaxAnswer / 1024) + " KB)";
      break;
    }
    text += l + "\r\n";
  }
  mmoResposta.setText(text);
}

void TfrmBoleto::addProgress(const std::string& line) { mmoMensagens.lines().add(line); }

// Closing may hand the marks back: only this terminal's, then the receivables
// list shows every title again.
void TfrmBoleto::FormClose() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!dialogs.confirm("Desmarcar a seleção dos pedidos ?")) return;
  const std::optional<int> terminal = terminalNumber(session.state.vterminal);
  if (!terminal) {
    dialogs.message(terminalNumberRefusal(session.state.vterminal));
    return;
  }
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  releaseTerminalMarks(tr, *terminal, ReleasedMarks::Titles);
  tr.commitRetaining();
  ctarec.state.vfiltro.clear();
  ctarec.pesqcta();
}

}  // namespace lumenar::finance::slipservice
