// The SAT window's coupon of a sale: "2 - Gerar Cupom S@T" builds it from
// this terminal's marks (when the cash desk or the documents desk shows one
// of them) or from a typed order; "4 - Enviar Dados Venda" sends the memo's
// text and, when the device authorises the coupon of that build, writes its
// number and key on the build's rows. "1 - Gerar via arquivo TXT" converts a
// TX2 file (its coupon is recorded on no order); "Copiar conteúdo" copies
// the memo.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/state.h"
#include "platform/base/integer_text.h"
#include "platform/base/paths.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/dialogs.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/model/exceptions.h"
#include "sat/window/answer_text.h"
#include "sat/window/coupon_build.h"
#include "sat/window/coupon_send.h"
#include "sat/window/frmprincipal.h"
#include "sat/window/sat_state.h"
#include "sat/window/window_text.h"

namespace lumenar::sat {
namespace {

constexpr const char* kRespostaInvalida = "Resposta do SAT inválida: nenhum pedido foi gravado.";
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
  // Only the build's own XML is recorded on its rows.
  const CupomMontado* montagem = satState.montagem && satState.montagem->xml == xml ? &*satState.montagem : nullptr;
  if (montagem) {
    for (const EnvioPendente& pendente : satState.pendentes) {
      if (pendente.cupom.contas == montagem->contas) {
        const EnvioPendente copia = pendente;
        retomarEnvio(copia);
        return;
      }
    }
  }
  enviarVenda(xml, montagem);
}

void Tfrmprincipal::enviarVenda(const std::string& xml, const CupomMontado* montagem) {
  // The build may be older than an NF-e of the sale: asked again before the
  // device issues anything.
  if (montagem) {
    const std::string recusa = recusaFiscal(session.conexao.IB_TVKTAB, session.state.vterminal, *montagem);
    if (!recusa.empty()) {
      dialogs().message(recusa);
      return;
    }
  }
  const int sessao = novaSessao();
  std::string resposta;
  try {
    resposta = satComponente->EnviarDadosVenda(sessao, xml);
  } catch (const EqelCFeSatTempoEsgotadoException&) {
    // The device may still issue it: the next send asks for this session.
    if (montagem) guardarPendente(*montagem, sessao, {});
    throw;
  } catch (const EqelCFeSatArquivoDeSaidaNaoEncontradoException&) {
    if (montagem) guardarPendente(*montagem, sessao, {});
    throw;
  }
  concluirVenda(resposta, sessao, montagem, std::nullopt);
}

void Tfrmprincipal::retomarEnvio(const EnvioPendente& pendente) {
  const CupomMontado& montagem = *satState.montagem;
  if (!pendente.resposta.empty()) {
    concluirVenda(pendente.resposta, pendente.sessao, &montagem, std::nullopt);
    return;
  }
  const int sessao = novaSessao();
  const std::string resposta = satComponente->ConsultarNumeroSessao(sessao, pendente.sessao);
  const LeituraVenda leitura = lerRespostaVenda(resposta, sessao, pendente.sessao);
  if (leitura.valida && leitura.codigo.starts_with("06") && campoRetorno(resposta, 0) == std::to_string(pendente.sessao)) {
    concluirVenda(resposta, sessao, &montagem, pendente.sessao);
    return;
  }
  // The device has no answer for that session: the sale was never issued.
  esquecerPendente(montagem);
  enviarVenda(montagem.xml, &montagem);
}

void Tfrmprincipal::concluirVenda(const std::string& resposta, int sessao, const CupomMontado* montagem,
                                  std::optional<int> consultada) {
  const int sessaoVenda = consultada.value_or(sessao);
  mmoRetornoSat.setText(textoResposta(resposta, sessao, consultada));
  edtUltimoID.setText(campoRetorno(resposta, 8));
  const LeituraVenda leitura = lerRespostaVenda(resposta, sessao, consultada);
  if (leitura.valida && leitura.codigo != "06000") {
    // A refusal: nothing was issued, the sale may go again.
    if (montagem) esquecerPendente(*montagem);
    dialogs().message("O SAT não autorizou o cupom: " + leitura.codigo + " - " + leitura.mensagem);
    return;
  }
  if (!leitura.autorizacao) {
    // Whether the device issued it is unknown: the next send asks first.
    if (montagem) guardarPendente(*montagem, sessaoVenda, {});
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
  const std::string motivo = gravarCupom(session.conexao.IB_TVKTAB, *montagem, a, desmarcar);
  if (!motivo.empty()) {
    guardarPendente(*montagem, sessaoVenda, resposta);
    dialogs().message("O cupom " + std::to_string(a.numero) + " (chave " + a.chave + ") foi autorizado, mas não foi "
                      "gravado no pedido " + std::to_string(montagem->pedido) + ": " + motivo +
                      ". Envie o pedido de novo para gravá-lo.");
    return;
  }
  mmoRetornoSat.setText("Cupom " + std::to_string(a.numero) + " gravado no pedido " + std::to_string(montagem->pedido) +
                        ".\n" + mmoRetornoSat.text());
  esquecerPendente(*montagem);
  satState.montagem.reset();
}

void Tfrmprincipal::guardarPendente(const CupomMontado& montagem, int sessao, const std::string& resposta) {
  for (EnvioPendente& p : satState.pendentes) {
    if (p.cupom.contas == montagem.contas) {
      p = EnvioPendente{montagem, sessao, resposta};
      return;
    }
  }
  satState.pendentes.push_back(EnvioPendente{montagem, sessao, resposta});
}

void Tfrmprincipal::esquecerPendente(const CupomMontado& montagem) {
  std::erase_if(satState.pendentes, [&](const EnvioPendente& p) { return p.cupom.contas == montagem.contas; });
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
