// The walk's actions on the slip service window ("Emissão de Boletos
// Bancários"): "Receber", the titles of a sale, a client or all listed, the
// page "Cobrança", "Boleto"; there the settings loaded, the listed titles'
// slip text made and sent to the service, consulted, sent as a remittance,
// the bank's return uploaded, lows and movements asked, bad input included
// (the settings not loaded, an environment with no address, empty boxes,
// identifiers no inclusion returned, slips the service already holds, dates
// no calendar has).
//
// The service is the project's mock on loopback HTTPS, certified by the test
// authority the workstation trusts. Its answer is what the step decides (in
// order, as a clerk meets a service: its answer, its own error, slips it
// already holds, an answer of the wrong shapes, a gateway's page) and
// otherwise depends only on what it is asked: a slip's identifier is made of
// its bank and nosso número, so a replay without some steps is answered alike.
#include <filesystem>
#include <fstream>

#include "finance/receivables/formctarec.h"
#include "finance/slipservice/frmboleto.h"
#include "finance/slipservice/json_slip_service.h"
#include "platform/base/datetime.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/db/statement.h"
#include "tests/app/program_fixture.h"
#include "tests/app/shop_walk_screens.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_server.h"

namespace lumenar::app::walk {

namespace fs = std::filesystem;
using finance::TFormctarec;
using finance::slipservice::TfrmBoleto;

// The mock slip service of one walk: its server and its request log, whose
// ".cenario" file the next answer reads.
struct SlipServiceState {
  fs::path log;
  std::unique_ptr<fiscal::testing::TestServer> server;
  ~SlipServiceState() {
    server.reset();
    Settings::instance().set(finance::slipservice::kProductionSetting, "");
    Settings::instance().set(finance::slipservice::kHomologationSetting, "");
  }
};

namespace {

SlipServiceState* current = nullptr;

void answerWith(const char* kind) {
  if (current)
    std::ofstream(current->log.string() + ".cenario") << R"({"ids": "nosso", "resposta": ")" << kind << "\"}";
}

// The service's answer to the next calls, as the seed decides: mostly its
// answer, `okPercent` of the time.
const char* serviceAnswer(Clerk& c, int okPercent) {
  static const char* const kOdd[] = {"erro", "ja-incluido", "estranho", "lixo"};
  const char* kind = c.rng.chance(okPercent) ? "ok" : kOdd[c.rng.below(4)];
  answerWith(kind);
  return kind;
}

std::string listed(const std::vector<ListRow>& rows) {
  std::string out;
  for (const ListRow& r : rows) out += (out.empty() ? "" : ",") + std::to_string(r.codigo);
  return out.size() > 80 ? out.substr(0, 80) + "..." : out;
}

// "Receber", the pending titles listed, one of them the current one,
// "Cobrança", "Boleto"; on the slip window the environment (now and then
// "Homologação", whose address this workstation lacks), "Carregar
// Configurações" (now and then forgotten), then the steps; closing it, the
// clerk mostly keeps the marks.
void onSlipWindow(Clerk& c, const std::function<void(TfrmBoleto&)>& steps) {
  if (!current) return c.decline("sem o serviço de boletos");
  pendingOnSlipPage(c, true, [&](TFormctarec& r, const std::vector<ListRow>& rows) {
    if (rows.empty()) c.did("nenhum título listado");
    if (!rows.empty()) {
      const ListRow& t = c.rng.pick(rows);
      if (r.qrecebe.locate("CODIGO", db::Value{t.codigo})) r.dbreceber.userSelectRow(r.qrecebe.recNo() - 1);
      c.did("boletos no serviço dos títulos " + listed(rows) + ", atual " + std::to_string(t.codigo));
    }
    whenOpened<TfrmBoleto>(c, "TfrmBoleto", [&](TfrmBoleto& b) {
      if (c.rng.chance(8)) {
        b.rgAmbiente.userSelect(1);
        c.did("Homologação");
      }
      if (c.rng.chance(6))
        c.did("sem carregar as configurações");
      else
        b.yfx.userClick();
      steps(b);
      c.answer("Desmarcar a seleção dos pedidos", c.rng.chance(20));
    });
    r.pgfiltro.userSelectPage(r.tscobranca);
    if (!r.BitBtn6.userClick()) c.broken("Boleto não pôde ser clicado");
  }, 5);
}

// What the clerk reads of the answer box (when the click wrote it anew) where
// the service refused: its first error, which the window shows there rather
// than in a message.
void readAnswer(Clerk& c, TfrmBoleto& b, const std::string& before) {
  const std::string answer = b.mmoResposta.text();
  if (answer == before) return;
  for (std::size_t at = answer.find("Erro: "); at != std::string::npos; at = answer.find("Erro: ", at + 1)) {
    const std::string line = answer.substr(at + 6, answer.find('\r', at) - at - 6);
    if (!line.empty()) return c.did("a resposta diz \"" + line.substr(0, 80) + "\"");
  }
}

// "1 - Gerar Boleto" (now and then skipped), "2 - Incluir Boleto" with the
// service answering as the seed decides.
void makeAndInclude(Clerk& c, TfrmBoleto& b, int okPercent) {
  if (c.rng.chance(90)) {
    c.did("1 - Gerar Boleto");
    b.btnGerarBoleto.userClick();
  }
  if (c.rng.chance(8)) return;
  const char* answer = serviceAnswer(c, okPercent);
  c.did(std::string("2 - Incluir Boleto, o serviço responde ") + answer);
  const std::string before = b.mmoResposta.text();
  b.btnIncluirBoleto.userClick();
  readAnswer(c, b, before);
}

// The identifiers box as the clerk leaves it: as the inclusion filled it,
// emptied, or with identifiers no inclusion of this window returned (slips
// of another day, a number typed) or the same one twice.
void typeIds(Clerk& c, TfrmBoleto& b) {
  const int roll = c.rng.below(100);
  std::string typed;
  if (roll < 70) return;
  if (roll < 80) typed = c.rng.chance(50) ? "" : " , ";
  else if (roll < 90) typed = "id-237-" + std::to_string(90000 + c.rng.below(1000)) + ",abc";
  else typed = b.edtIdIntegracao.text() + "," + b.edtIdIntegracao.text();
  retype(b.edtIdIntegracao, typed);
  c.did("IdIntegração \"" + typed.substr(0, 60) + "\"");
}

// A day as the clerk types it in a mask box: sound, or one no calendar has.
std::string typedDay(Clerk& c, int offset) {
  static const char* const kBad[] = {"99/99/9999", "31/02/2026", "  /  /    ", "ab/cd/efgh"};
  return c.rng.chance(75) ? toBr(addDays(today(), offset)) : kBad[c.rng.below(4)];
}

void slipsAtTheService(Clerk& c) {
  onSlipWindow(c, [&](TfrmBoleto& b) {
    makeAndInclude(c, b, 70);
    if (c.rng.chance(45)) {
      typeIds(c, b);
      const char* answer = serviceAnswer(c, 75);
      c.did(std::string("3 - Consultar Boleto, o serviço responde ") + answer);
      b.btnConsultarBoleto.userClick();
    }
    if (c.rng.chance(15)) {
      const char* answer = serviceAnswer(c, 75);
      c.did(std::string("4 - Enviar E-mail, o serviço responde ") + answer);
      b.btnEnviarEmail.userClick();
    }
  });
}

// The bank's return as the clerk picks it: a file the bank wrote, or one
// that is no file (a folder), or none (the clerk gives up).
void uploadReturn(Clerk& c, TfrmBoleto& b) {
  const fs::path folder = mapPath(R"(c:\retornos-servico)");
  fs::create_directories(folder);
  const fs::path file = folder / ("CB" + std::to_string(c.rng.below(1000)) + ".RET");
  std::ofstream(file, std::ios::binary) << "02RETORNO01COBRANCA\r\n1" << std::string(60, '0') << "\r\n9\r\n";
  const int roll = c.rng.below(10);
  c.w.dialogs.chooseFile(roll < 7 ? file.string() : roll < 9 ? folder.string() : std::string());
  const char* answer = serviceAnswer(c, 75);
  c.did(std::string("5 - Upload Retorno (") + (roll < 7 ? "arquivo do banco" : roll < 9 ? "uma pasta" : "nenhum") +
        "), o serviço responde " + answer);
  b.btnUploadRetorno.userClick();
  std::error_code ec;
  fs::remove(file, ec);
}

// After the remittance, now and then one of the group's other buttons.
void otherServiceButtons(Clerk& c, TfrmBoleto& b) {
  const char* answer = serviceAnswer(c, 75);
  switch (c.rng.below(5)) {
    case 0:
      uploadReturn(c, b);
      if (c.rng.chance(50)) {
        c.did("5.1 - Consultar Retorno Processamento");
        b.btnConsultarRetorno.userClick();
      }
      break;
    case 1: {
      const std::string from = typedDay(c, -30), to = typedDay(c, 0);
      b.medtDataInicial.setText(from);
      b.medtDataFinal.setText(to);
      c.did("6 - Consultar Movimentação de \"" + from + "\" a \"" + to + "\", o serviço responde " + answer);
      b.btnConsultarMovimentacao.userClick();
      break;
    }
    case 2:
      c.did(std::string("Gerar Baixa e Consultar Remessa Baixada, o serviço responde ") + answer);
      b.btnGerarBaixa.userClick();
      b.btnConsultarBaixa.userClick();
      break;
    case 3:
      c.did(std::string("Gerar Remessa de alteração e Consultar, o serviço responde ") + answer);
      b.btnGerarAlteracao.userClick();
      b.btnConsultarAlteracao.userClick();
      break;
    default:
      c.did(std::string("4 - Gerar Remessa outra vez, o serviço responde ") + answer);
      b.btnGerarRemessa.userClick();
      break;
  }
}

void remittanceAtTheService(Clerk& c) {
  onSlipWindow(c, [&](TfrmBoleto& b) {
    makeAndInclude(c, b, 85);
    typeIds(c, b);
    const char* answer = serviceAnswer(c, 70);
    c.did(std::string("4 - Gerar Remessa, o serviço responde ") + answer);
    const std::string before = b.mmoResposta.text();
    b.btnGerarRemessa.userClick();
    readAnswer(c, b, before);
    if (c.rng.chance(35)) otherServiceButtons(c, b);
  });
}

}  // namespace

// The mock slip service started, this workstation's addresses of it (the
// production one; the homologation one left empty, as a shop that never
// tested has it) and the test authority trusted; the shop's company holds
// the software house's CNPJ and token its contract gave.
std::shared_ptr<SlipServiceState> prepareSlipService(test_app::Workstation& w) {
  auto state = std::make_shared<SlipServiceState>();
  using fiscal::testing::testPki;
  state->log = fiscal::testing::scratchFolder("slip-service-walk") / "requests.log";
  std::ofstream(state->log.string() + ".cenario") << R"({"ids": "nosso"})";
  state->server = std::make_unique<fiscal::testing::TestServer>(
      SLIPSERVICE_MOCK,
      std::vector<std::string>{testPki().serverCertPem.string(), testPki().serverKeyPem.string(), state->log.string()});
  Settings::instance().set(finance::slipservice::kProductionSetting, state->server->url("/api"));
  Settings::instance().set(finance::slipservice::kHomologationSetting, "");
  Settings::instance().set("fiscal_ca_bundle", testPki().caPem.string());
  db::execute(w.tr(), "update empresa set faxcontador='11222333000181', endecontador='tok-walk-5e7a'");
  w.tr().commitRetaining();
  current = state.get();
  return state;
}

void endSlipService(SlipServiceState* state) {
  if (current == state) current = nullptr;
}

std::vector<ActionImpl> slipServiceActions() {
  return {
      {"boletos: gerar, incluir e consultar no serviço", slipsAtTheService},
      {"boletos: remessa e retorno no serviço", remittanceAtTheService},
  };
}

}  // namespace lumenar::app::walk
