// The SAT window's road through UniSAT's folders. "3 - Enviar UniSAT" drops
// the coupon the window built for an order into the request folder, the
// order held for it as the device's send holds one (coupon_sends.h); once
// UniSAT has filed the authorised coupon, "1-1 - Imprimir UniSAT" prints its
// extract and writes its number and key on the order its request holds (else
// the marked or typed one), with the device road's write-back, which lets the
// order go. "6 - Cancelar usando XML-SAT" drops a cancellation request for a
// chosen coupon; the order is freed only when "1-1" is given UniSAT's
// authorised cancellation. Nothing is recorded on UniSAT's behalf before its
// authorised file says so.
#include <algorithm>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/routines/text_routines.h"
#include "core/state.h"
#include "finance/titles/coupon_sends.h"
#include "platform/base/number_format.h"
#include "platform/db/statement.h"
#include "platform/db/value.h"
#include "platform/forms/dialogs.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/window/coupon_build.h"
#include "sat/window/coupon_send.h"
#include "sat/window/frmprincipal.h"
#include "sat/window/sat_state.h"
#include "sat/window/unisat_files.h"
#include "sat/window/unisat_record.h"

namespace lumenar::sat {
namespace {

constexpr const char* kFiltroXmlUniSat = "Arquivos XML (*.xml)|*.xml|Todos (*.*)|*.*";
constexpr const char* kInvalido = "Não é um XML-SAT válido";

}  // namespace

void Tfrmprincipal::Button1Click() {
  // Only the coupon this window built for an order goes: its file is named
  // by that order and the authorised answer is recorded on it.
  const std::string xml = mmoRetornoSat.text();
  if (!satState.montagem || satState.montagem->xml != xml || satState.montagem->pedido < 1) {
    dialogs().message("Gere o cupom do pedido antes de enviar ao UniSAT.");
    return;
  }
  if (satState.vclientesdiferentes == "s") {
    dialogs().message("Foi selecionado pedido de clientes diferentes. SAT nao será impresso");
    return;
  }
  // UniSAT issues what it finds in the folder: the order is held from now
  // until its coupon is written back, as for the device's send. The same
  // build handed over again by this terminal only replaces the file.
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const CupomMontado& montagem = *satState.montagem;
  const std::optional<finance::CouponSend> entregue = finance::uniSatRequestOf(tr, montagem.pedido);
  std::vector<std::int64_t> contas = montagem.contas;
  std::sort(contas.begin(), contas.end());
  const bool renovado = entregue && entregue->terminal == session.state.vterminal && entregue->titles == contas;
  const int sessao = finance::uniSatSession(montagem.pedido);
  if (!renovado) {
    const std::string recusa = finance::holdSaleForCoupon(
        tr, {session.state.vterminal, sessao, montagem.empresa, montagem.pedido, montagem.contas, {}}, montagem.itens);
    if (!recusa.empty()) {
      dialogs().message(recusa);
      return;
    }
  }
  std::filesystem::path arquivo;
  try {
    arquivo = gravarPedidoUniSat(std::to_string(montagem.pedido) + "-Sat.xml", xml);
  } catch (...) {
    // Nothing reached UniSAT: the order is not held for it.
    if (!renovado) finance::releaseCouponSend(tr, session.state.vterminal, sessao);
    throw;
  }
  registraLog("Cupom do pedido " + std::to_string(montagem.pedido) + " entregue ao UniSAT: " + arquivo.string());
}

void Tfrmprincipal::Button2Click() {
  const std::optional<std::string> texto = arquivoEscolhido(kFiltroXmlUniSat, pastaAutorizadosDoMes().string());
  if (!texto) {
    dialogs().message("Escolha um xml SAT");
    return;
  }
  mmoRetornoSat.setText(*texto);
  const ArquivoUniSat arquivo = lerArquivoUniSat(*texto);
  if (arquivo.cancelamento) {
    gravarCancelamentoUniSat(*arquivo.cancelamento);
    return;
  }
  if (!arquivo.cupom) {
    dialogs().message(kInvalido);
    return;
  }
  gravarCupomUniSat(*arquivo.cupom, *texto);
}

void Tfrmprincipal::gravarCupomUniSat(const CupomUniSat& cupom, const std::string& xml) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const std::string cnpjEmpresa = core::DigitsOnly(
      db::toText(db::selectValue(tr, "select cnpj from empresa where codigo = :e", {{"e", session.state.loginCompanyCode}})));
  if (cnpjEmpresa.empty() || core::DigitsOnly(cupom.cnpjEmitente) != cnpjEmpresa) {
    dialogs().message("Este cupom é de outra empresa (CNPJ " + cupom.cnpjEmitente + "): nada foi impresso ou gravado.");
    return;
  }
  // The extract first: a print that fails records nothing.
  TConfigImpressaoCFe& config = satComponente->ConfigImpressaoCFe();
  config.LogotipoEmitente = session.state.vlogo;
  config.ExibirDetalhamento = true;
  satComponente->ImprimirCFeSAT(xml);

  // The order a request of the coupon holds is the coupon's: no other
  // order marked, built or typed takes it.
  const std::optional<finance::CouponSend> pedidoUniSat =
      cupom.pedido ? finance::uniSatRequestOf(tr, *cupom.pedido) : std::nullopt;
  const std::optional<SelecaoCupom> selecao =
      pedidoUniSat ? SelecaoCupom{SelecaoCupom::Origem::Pedido, pedidoUniSat->pedido, pedidoUniSat->empresa}
                   : selecaoDoCupom(true);
  if (!selecao) return;
  const LinhasDaSelecao lidas = linhasDaSelecao(tr, *selecao, session.state.vterminal);
  const CupomMontado& linhas = lidas.linhas;
  if (linhas.contas.empty()) {
    dialogs().message("Informe o Pedido correto");
    return;
  }
  if (const std::optional<std::int64_t> outro = pedidoComChave(tr, cupom.chave, linhas)) {
    dialogs().message("Este cupom é de outra empresa ou já está gravado no pedido " + std::to_string(*outro) + ".");
    return;
  }
  const std::string pedido = std::to_string(linhas.pedido);
  const std::string numero = std::to_string(cupom.numero);
  if (cupom.total && cupom.total->rescaled(2) != lidas.total.rescaled(2) &&
      !dialogs().confirm("O cupom " + numero + " soma " + formatMoney(*cupom.total) + " e o pedido " + pedido +
                         " soma " + formatMoney(lidas.total) + ". Gravar mesmo assim ?")) {
    return;
  }
  // The order's request to UniSAT, whichever terminal made it, goes with the write.
  const std::optional<finance::CouponSend> pedidoDoCupom = finance::uniSatRequestOf(tr, linhas.pedido);
  const std::string motivo =
      gravarCupom(tr, linhas, Autorizacao{cupom.numero, cupom.chave}, true,
                  pedidoDoCupom ? std::optional<EnvioRegistrado>(EnvioRegistrado{pedidoDoCupom->terminal,
                                                                                 pedidoDoCupom->sessao})
                                : std::nullopt);
  if (!motivo.empty()) {
    dialogs().message("O cupom " + numero + " (chave " + cupom.chave + ") não foi gravado no pedido " + pedido + ": " +
                      motivo + ".");
    return;
  }
  satState.vpedidosat = pedido;
  mmoRetornoSat.setText("Cupom " + numero + " gravado no pedido " + pedido + ".\n" + xml);
}

void Tfrmprincipal::gravarCancelamentoUniSat(const CancelamentoUniSat& cancelamento) {
  // An authorised cancellation prints nothing here: its extract needs the
  // sale too ("5 - Imprimir Nota Cancelada").
  const std::string numero = std::to_string(cancelamento.numero);
  const CancelamentoGravado r = gravarCancelamento(session.conexao.IB_TVKTAB, cancelamento.chave, cancelamento.numero);
  if (!r.erro.empty()) {
    dialogs().message("O cancelamento do cupom " + numero + " não foi gravado: " + r.erro + ".");
  } else if (r.titulos > 0) {
    dialogs().message("Cancelamento do cupom " + numero + " gravado.");
  } else if (r.jaCancelados > 0) {
    dialogs().message("O cancelamento do cupom " + numero + " já estava gravado.");
  } else {
    dialogs().message("Nenhum pedido tem o cupom " + numero + " (chave " + cancelamento.chave +
                      "): nada foi gravado.");
  }
}

void Tfrmprincipal::btnCancelarVendaClick() {
  const std::optional<std::string> texto = arquivoEscolhido(kFiltroXmlUniSat, pastaAutorizadosUniSat().string());
  if (!texto) return;
  mmoRetornoSat.setText(*texto);
  const std::optional<CupomACancelar> cupom = lerCupomACancelar(*texto);
  if (!cupom) {
    dialogs().message(kInvalido);
    return;
  }
  const std::string pedido = pedidoCancelamentoUniSat(*cupom);
  mmoRetornoSat.setText(pedido);
  if (dialogs().askYesNo("Deseja realmente cancelar esse cupom ?") != forms::DialogResult::Yes) {
    dialogs().message("Cupom NÃO foi cancelado");
    return;
  }
  gravarPedidoUniSat("CFe" + cupom->chave + "-sat-canc.xml", pedido);
  dialogs().message(
      "Confirma se foi cancelado, veja se existe o XML de retorno de cancelamento na pasta "
      "c:\\Sat\\Enviado\\Autorizados. Quando existir, grave-o com “1-1 - Imprimir UniSAT”.");
}

}  // namespace lumenar::sat
