// The SAT window's device buttons (pages "Ativação" and "Configuração"): each
// asks what the operation needs, refuses bad input before any call, takes a
// fresh session number and shows the device's answer under the line that
// reads it. Failures of the component reach the window's error box and leave
// the memo as it was.

#include "platform/base/integer_text.h"
#include "platform/base/file_read.h"
#include "platform/base/paths.h"
#include "platform/forms/dialogs.h"
#include "sat/device/resposta_sat.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/window/answer_text.h"
#include "sat/window/frmprincipal.h"
#include "sat/window/window_text.h"

namespace lumenar::sat {
namespace {

constexpr const char* kTituloCodigo = "Trocar Código de ativação";
constexpr std::uintmax_t kMaiorArquivo = 4 * 1024 * 1024;

}  // namespace

template <class Chamada>
void Tfrmprincipal::operacao(Chamada&& chamada, std::optional<int> sessaoConsultada) {
  const int sessao = novaSessao();
  const std::string resposta = chamada(*satComponente, sessao);
  mmoRetornoSat.setText(textoResposta(resposta, sessao, sessaoConsultada));
}

std::optional<std::string> Tfrmprincipal::arquivoEscolhido(std::string_view filtro, const std::string& pasta) {
  const std::string arquivo = dialogs().openFile(filtro, pasta.empty() ? programDir().string() : pasta);
  if (arquivo.empty()) return std::nullopt;
  return readBoundedFile(arquivo, kMaiorArquivo);
}

void Tfrmprincipal::btnAtivarSatClick() {
  if (!administrador()) return;
  std::string opcao = "2";
  if (!dialogs().inputQuery(kTituloCodigo,
                            "Informe a opção do certificado de ativação. (1 - AC SAT SEFAZ, 2 - ICP BRASIL, 3 - "
                            "RENOVAÇÃO ICP BRASIL)",
                            opcao))
    return;
  opcao = aparado(opcao);
  if (opcao != "1" && opcao != "2" && opcao != "3") {
    dialogs().message("Opcao do certificado de ativação deve ser 1 ,2 ou 3");
    return;
  }
  const auto subComando = static_cast<std::uint8_t>(opcao[0] - '0');
  operacao([subComando](TqelCFeSat& sat, int sessao) { return sat.AtivarSAT(sessao, subComando); });
}

void Tfrmprincipal::btnConfigurarInterfaceDeRedeClick() {
  if (!administrador()) return;
  const std::optional<std::string> xml = arquivoEscolhido("Arquivos XML (*.xml)|*.xml|Todos (*.*)|*.*");
  if (!xml) return;
  operacao([&xml](TqelCFeSat& sat, int sessao) { return sat.ConfigurarInterfaceDeRede(sessao, *xml); });
}

void Tfrmprincipal::btnAssociarAssinaturaClick() {
  if (!administrador()) return;
  if (cbcertificados.text().empty()) {
    dialogs().message("Por favor configure o certificado.");
    return;
  }
  satComponente->NomeCertificado = cbcertificados.text();
  operacao([](TqelCFeSat& sat, int sessao) { return sat.AssociarAssinatura(sessao); });
}

void Tfrmprincipal::btnComunicarCertificadoICPClick() {
  if (!administrador()) return;
  const std::optional<std::string> certificado =
      arquivoEscolhido("Certificados (*.cer;*.pem;*.txt)|*.cer;*.pem;*.txt|Todos (*.*)|*.*");
  if (!certificado) return;
  operacao(
      [&certificado](TqelCFeSat& sat, int sessao) { return sat.ComunicarCertificadoICPBRASIL(sessao, *certificado); });
}

void Tfrmprincipal::btnTesteFimAFimClick() {
  if (!administrador()) return;
  const std::optional<std::string> xml = arquivoEscolhido("Arquivos XML (*.xml)|*.xml|Todos (*.*)|*.*");
  if (!xml) return;
  operacao([&xml](TqelCFeSat& sat, int sessao) { return sat.TesteFimAFim(sessao, *xml); });
}

void Tfrmprincipal::btnConsultarSATClick() {
  if (!administrador()) return;
  operacao([](TqelCFeSat& sat, int sessao) { return sat.ConsultarSAT(sessao); });
}

void Tfrmprincipal::btnConsultarStatusOperacionalClick() {
  if (!administrador()) return;
  operacao([](TqelCFeSat& sat, int sessao) { return sat.ConsultarStatusOperacional(sessao); });
}

void Tfrmprincipal::btnExtrairLogsClick() {
  if (!administrador()) return;
  const int sessao = novaSessao();
  const std::string resposta = satComponente->ExtrairLogs(sessao);
  // The component gives the decoded log; an answer of the session form is
  // one that carried no log (a refusal), read as any other.
  mmoRetornoSat.setText(RespostaSat::Valida(resposta, sessao)
                            ? textoResposta(resposta, sessao)
                            : "Logs extraídos do SAT na sessão " + std::to_string(sessao) + ":\n" + resposta);
}

void Tfrmprincipal::btnBloquearSATClick() {
  if (!administrador()) return;
  operacao([](TqelCFeSat& sat, int sessao) { return sat.BloquearSAT(sessao); });
}

void Tfrmprincipal::btnDesbloquearSatClick() {
  if (!administrador()) return;
  operacao([](TqelCFeSat& sat, int sessao) { return sat.DesbloquearSAT(sessao); });
}

void Tfrmprincipal::btnAtualizarSoftwareSATClick() {
  if (!administrador()) return;
  operacao([](TqelCFeSat& sat, int sessao) { return sat.AtualizarSoftwareSAT(sessao); });
}

void Tfrmprincipal::btnTrocarCodigoDeAtivacaoClick() {
  if (!administrador()) return;
  std::string novo, confirmacao, opcao = "1";
  if (!dialogs().passwordQuery(kTituloCodigo, "Informe o novo código de ativação", novo)) return;
  if (!dialogs().passwordQuery(kTituloCodigo, "Informe a confirmação do novo código de ativação", confirmacao)) return;
  if (!codigoAtivacaoAceito(novo)) {
    dialogs().message("O novo código de ativação deve ter de 8 a 32 caracteres");
    return;
  }
  if (confirmacao != novo) {
    dialogs().message("A confirmação não confere com o novo código de ativação");
    return;
  }
  if (!dialogs().inputQuery(kTituloCodigo,
                            "Informe a opção do código de ativação. (1 - para caráter normal, 2 - para caráter "
                            "emergencial)",
                            opcao))
    return;
  opcao = aparado(opcao);
  if (opcao != "1" && opcao != "2") {
    dialogs().message("Opcao do código de ativação deve ser 1 ou 2");
    return;
  }
  const auto tipo = static_cast<std::uint8_t>(opcao[0] - '0');
  const int sessao = novaSessao();
  const std::string resposta = satComponente->TrocarCodigoDeAtivacao(sessao, tipo, novo, confirmacao);
  std::string texto = textoResposta(resposta, sessao);
  // Only the device's success for this session changes the stored code: any
  // other answer leaves the device on the old one.
  if (respostaComCodigo(resposta, sessao, "18000")) {
    satComponente->CodigoAtivacao = novo;
    satComponente->SaveConfig("");
    mostrarEstadoCodigo();
    texto = "O novo código de ativação foi gravado nas configurações.\n" + texto;
  }
  mmoRetornoSat.setText(texto);
}

void Tfrmprincipal::btnConsultaNumeroSessaoClick() {
  if (!administrador()) return;
  std::string digitado;
  if (!dialogs().inputQuery("Consultar numero sessao", "Número sessão a ser consultado", digitado)) return;
  const std::optional<std::int64_t> numero = readDigits(aparado(digitado));
  if (!numero || *numero < 1 || *numero > 999999) {
    dialogs().message("'" + digitado + "' não é um número de sessão válido");
    return;
  }
  const int consultada = static_cast<int>(*numero);
  operacao([consultada](TqelCFeSat& sat, int sessao) { return sat.ConsultarNumeroSessao(sessao, consultada); },
           consultada);
}

}  // namespace lumenar::sat
