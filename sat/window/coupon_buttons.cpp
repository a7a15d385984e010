// The SAT window's coupon of a sale: "2 - Gerar Cupom S@T" builds it from
// this terminal's marks (when the cash desk or the documents desk shows one
// of them) or from a typed order; "4 - Enviar Dados Venda" sends the memo's
// text and, when the device authorises the coupon of that build, writes its
// number and key on the build's rows. "1 - Gerar via arquivo TXT" converts a
// TX2 file (its coupon is recorded on no order); "Copiar conteúdo" copies
// the memo.
#include <algorithm>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/state.h"
#include "finance/titles/coupon_sends.h"
#include "platform/base/integer_text.h"
#include "platform/base/paths.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/dialogs.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/model/exceptions.h"
#include "sat/window/answer_text.h"
#include "sat/window/coupon_build.h"
#include "sat/window/coupon_send.h"
#include "sat/window/coupon_text.h"
#include "sat/window/frmprincipal.h"
#include "sat/window/sat_state.h"
#include "sat/window/window_text.h"

namespace lumenar::sat {
namespace {

constexpr const char* kRespostaInvalida = "Resposta do SAT inválida: nenhum pedido foi gravado.";
// ConsultarNumeroSessao's code for a session the device has no call of.
constexpr std::string_view kSessaoInexistente = "11003";
constexpr const char* kConversor = "Conversor";

}  // namespace

// The field dictionaries of the coupon's layouts (one folder per version
// under "Conversor", put in when the version is known): the templates
// folder's, else the program folder's. Either is looked up as it is read,
// with its version folder, so the ones the program ships are found too.
std::string Tfrmprincipal::dicionarioCupom() {
  std::string pasta = satComponente->DiretorioTemplates();
  IncluirBarraFinalCFe(pasta);
  std::error_code ec;
  const std::string arquivo = std::string(kConversor) + "/CFeSatDataSets.xml";
  if (std::filesystem::is_directory(pasta + kConversor, ec)) return pasta + arquivo;
  return (programDir() / "Templates" / arquivo).string();
}

std::optional<SelecaoCupom> Tfrmprincipal::selecaoDoCupom(bool paraUniSat) {
  // This terminal's marks, when a desk on screen stands on one of them.
  const std::int64_t terminal = numeroDoTerminal(session.state.vterminal);
  if (terminal > 0) {
    const auto& w = session.windows;
    const bool naMesa = w.docVisible && w.docVisible() && w.docCurrentMark && w.docCurrentMark() == terminal;
    const auto& f = session.finance;
    bool noCaixa = false;
    if (!naMesa && f.caixaVisible && f.caixaVisible() && f.caixaReceivable) {
      const auto atual = f.caixaReceivable();
      noCaixa = atual && atual->selecionai == terminal;
    }
    if (naMesa || noCaixa) return SelecaoCupom{SelecaoCupom::Origem::MarcasDoTerminal, terminal, 0};
  }
  // A build always asks; UniSAT's print asks only while no order was built
  // or printed ("0") and otherwise takes that order.
  if (!paraUniSat || satState.vpedidosat.empty()) satState.vpedidosat = "0";
  std::string digitado = satState.vpedidosat;
  if (digitado == "0" && !dialogs().inputQuery("Informe o número do pedido", "Pedido", digitado)) return std::nullopt;
  const std::optional<std::int64_t> pedido = readDigits(aparado(digitado));
  if (!pedido || *pedido < 1) {
    dialogs().message("'" + digitado + "' não é um número de pedido válido");
    return std::nullopt;
  }
  // Order 1 gathers the sales of no order in particular: UniSAT's coupons
  // are never written on it.
  if (paraUniSat && *pedido == 1) {
    satState.vpedidosat = "0";
    dialogs().message("O pedido 1 não recebe cupom do UniSAT: informe outro pedido");
    return std::nullopt;
  }
  satState.vpedidosat = std::to_string(*pedido);
  return SelecaoCupom{SelecaoCupom::Origem::Pedido, *pedido, session.state.loginCompanyCode};
}

void Tfrmprincipal::btnGerarViaDataSetClick() {
  // No earlier build's rows or flag outlive a new build.
  satState.montagem.reset();
  satState.vclientesdiferentes = "n";
  const std::optional<SelecaoCupom> selecao = selecaoDoCupom();
  if (!selecao) return;
  const ContextoCupom contexto{session.conexao.IB_TVKTAB, dialogs(), session.state.vterminal,
                               satComponente->CnpjSoftwareHouse, dicionarioCupom()};
  std::optional<CupomMontado> cupom = montarCupom(contexto, *selecao);
  if (!cupom) return;
  setCaption("Módulo S@T - " + cupom->nomeEmpresa);
  satState.vclientesdiferentes = cupom->clientesDiferentes ? "s" : "n";
  satState.vpedidosat = std::to_string(cupom->pedido);
  mmoRetornoSat.setText(cupom->xml);
  satState.montagem = std::move(*cupom);
}

void Tfrmprincipal::btnEnviarDadosVendaClick() {
  if (satState.vclientesdiferentes == "s") {
    dialogs().message("Foi selecionado pedido de clientes diferentes. SAT nao será impresso");
    return;
  }
  const std::string xml = mmoRetornoSat.text();
  const CupomMontado* montagem = satState.montagem ? &*satState.montagem : nullptr;
  if (montagem) {
    // A send of this build's rows the device has not answered: the device is
    // asked for it first, whatever the memo shows now (the answer of a coupon
    // that could not be written, say).
    db::Transaction& tr = session.conexao.IB_TVKTAB;
    if (const std::optional<finance::CouponSend> pendente =
            finance::terminalsCouponSend(tr, session.state.vterminal, montagem->contas)) {
      std::vector<std::int64_t> contas = montagem->contas;
      std::sort(contas.begin(), contas.end());
      if (pendente->titles != contas) {
        dialogs().message(finance::couponSendMessage(*pendente) + " Gere o cupom com os mesmos títulos do envio.");
        return;
      }
      retomarEnvio(*montagem, pendente->sessao);
      return;
    }
    // Only the build's own XML is recorded on its rows.
    if (montagem->xml != xml) montagem = nullptr;
  }
  // An order's coupon that is not the window's build would be issued and
  // recorded nowhere, its sale free for another: only a coupon of no order
  // (a TX2 file's) goes without one.
  if (const std::optional<std::int64_t> pedido = pedidoDoCupom(xml); pedido && !montagem) {
    dialogs().message("Este cupom é do pedido " + std::to_string(*pedido) +
                      ", mas não é o que esta tela gerou: gere o cupom do pedido (\"2 - Gerar Cupom S@T\") e "
                      "envie-o. Nada foi enviado ao SAT.");
    return;
  }
  enviarVenda(xml, montagem);
}

namespace {

// The component's refusals before anything reaches the device: its
// settings, the library, the session number, the XML's schema.
bool antesDoDispositivo(const std::exception& e) {
  return dynamic_cast<const EqelCFeSatNomeDllVazioException*>(&e) ||
         dynamic_cast<const EqelCFeSatLoadDLLFunctionsException*>(&e) ||
         dynamic_cast<const EqelCFeSatCNPJContribuinteInvalidoException*>(&e) ||
         dynamic_cast<const EqelCFeSatCNPJSoftwareHouseInvalidoException*>(&e) ||
         dynamic_cast<const EqelCFeSatUFInvalidaException*>(&e) ||
         dynamic_cast<const EqelCFeSatCodigoAtivacaoInvalidoException*>(&e) ||
         dynamic_cast<const EqelCFeSatNumeroSessaoInvalidoException*>(&e) ||
         dynamic_cast<const EqelCFeSatEsquemaNaoEncontradoException*>(&e) ||
         dynamic_cast<const EqelCFeSatSchemaValidationException*>(&e);
}

}  // namespace

void Tfrmprincipal::enviarVenda(const std::string& xml, const CupomMontado* montagem) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  // The build may be older than an NF-e of the sale or another send of its
  // coupon: asked again before the device issues anything.
  if (montagem) {
    const std::string recusa = recusaFiscal(tr, session.state.vterminal, *montagem, true);
    if (!recusa.empty()) {
      dialogs().message(recusa);
      return;
    }
  }
  const int sessao = novaSessao();
  if (montagem) {
    // Held from now until the device's answer is written.
    const std::string recusa = finance::holdSaleForCoupon(
        tr, {session.state.vterminal, sessao, montagem->empresa, montagem->pedido, montagem->contas, {}},
        montagem->itens);
    if (!recusa.empty()) {
      dialogs().message(recusa);
      return;
    }
  }
  std::string resposta;
  try {
    resposta = satComponente->EnviarDadosVenda(sessao, xml);
  } catch (const std::exception& e) {
    // Whether the device issued it is unknown, unless nothing reached it: the
    // record stays for the next send to ask the device.
    if (montagem && antesDoDispositivo(e)) liberarEnvio(sessao);
    throw;
  }
  concluirVenda(resposta, sessao, montagem, std::nullopt);
}

void Tfrmprincipal::retomarEnvio(const CupomMontado& montagem, int sessaoPendente) {
  const int sessao = novaSessao();
  const std::string resposta = satComponente->ConsultarNumeroSessao(sessao, sessaoPendente);
  const LeituraVenda leitura = lerRespostaVenda(resposta, sessao, sessaoPendente);
  const std::string sessaoDaResposta = campoRetorno(resposta, 0);
  if (leitura.valida && leitura.codigo.starts_with("06") && sessaoDaResposta == std::to_string(sessaoPendente)) {
    concluirVenda(resposta, sessao, &montagem, sessaoPendente);
    return;
  }
  if (leitura.valida && leitura.codigo == kSessaoInexistente && sessaoDaResposta == std::to_string(sessao)) {
    // The device never took that sale: it goes now, under a record of its own.
    liberarEnvio(sessaoPendente);
    enviarVenda(montagem.xml, &montagem);
    return;
  }
  mmoRetornoSat.setText(textoResposta(resposta, sessao, sessaoPendente));
  dialogs().message("O SAT não disse o que fez da venda do pedido " + std::to_string(montagem.pedido) +
                    " enviada na sessão " + std::to_string(sessaoPendente) +
                    (leitura.valida ? " (" + leitura.codigo + " - " + leitura.mensagem + ")" : std::string()) +
                    ": ela continua registrada como enviada e nada foi enviado de novo. Tente outra vez.");
}

void Tfrmprincipal::concluirVenda(const std::string& resposta, int sessao, const CupomMontado* montagem,
                                  std::optional<int> consultada) {
  const int sessaoVenda = consultada.value_or(sessao);
  mmoRetornoSat.setText(textoResposta(resposta, sessao, consultada));
  edtUltimoID.setText(campoRetorno(resposta, 8));
  const LeituraVenda leitura = lerRespostaVenda(resposta, sessao, consultada);
  if (leitura.valida && leitura.codigo != "06000") {
    // A refusal: nothing was issued, the sale may go again.
    if (montagem) liberarEnvio(sessaoVenda);
    dialogs().message("O SAT não autorizou o cupom: " + leitura.codigo + " - " + leitura.mensagem);
    return;
  }
  if (!leitura.autorizacao) {
    // Whether the device issued it is unknown: the record stays, and the
    // next send asks the device first.
    dialogs().message(kRespostaInvalida);
    return;
  }
  const Autorizacao& a = *leitura.autorizacao;
  if (!montagem) {
    dialogs().message("O cupom " + std::to_string(a.numero) +
                      " foi emitido, mas não foi gerado a partir de um pedido: nenhum pedido foi gravado.");
    return;
  }
  const bool desmarcar = session.frmfuncoes && session.frmfuncoes->UserFlag("O057") == "S";
  const std::string motivo = gravarCupom(session.conexao.IB_TVKTAB, *montagem, a, desmarcar,
                                         EnvioRegistrado{session.state.vterminal, sessaoVenda});
  if (!motivo.empty()) {
    // The record stays: the next send asks the device for this session and
    // writes the coupon it issued, never a second one.
    dialogs().message("O cupom " + std::to_string(a.numero) + " (chave " + a.chave + ") foi autorizado, mas não foi "
                      "gravado no pedido " + std::to_string(montagem->pedido) + ": " + motivo +
                      ". Envie o pedido de novo para gravá-lo.");
    return;
  }
  mmoRetornoSat.setText("Cupom " + std::to_string(a.numero) + " gravado no pedido " + std::to_string(montagem->pedido) +
                        ".\n" + mmoRetornoSat.text());
  satState.montagem.reset();
}

void Tfrmprincipal::liberarEnvio(int sessao) {
  finance::releaseCouponSend(session.conexao.IB_TVKTAB, session.state.vterminal, sessao);
}

void Tfrmprincipal::btnConverteTx2ParaXmlClick() {
  const std::optional<std::string> lote =
      arquivoEscolhido("Arquivos TXT (*.txt;*.tx2)|*.txt;*.tx2|Todos (*.*)|*.*", (programDir() / "Exemplos").string());
  if (!lote) return;
  std::string xml;
  satComponente->ConverterLoteParaXml(*lote, TVersaoEsquema::ve0006, xml);
  mmoRetornoSat.setText(xml);
}

void Tfrmprincipal::btnCopiarClipboardClick() { forms::setClipboardText(mmoRetornoSat.text()); }

}  // namespace lumenar::sat
