// Reading a sale's answer and writing its coupon back on the order.
#include "sat/window/coupon_send.h"

#include "finance/titles/coupon_sends.h"
#include "finance/titles/fiscal_hold.h"
#include "platform/base/integer_text.h"
#include "platform/db/error.h"
#include "platform/db/lock_retry.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "sat/device/arquivos_troca.h"
#include "sat/device/resposta_sat.h"
#include "sat/window/coupon_build.h"

namespace lumenar::sat {
namespace {

constexpr std::string_view kAutorizado = "06000";

std::optional<Autorizacao> autorizacaoDe(const RespostaSat& r) {
  if (r.Codigo() != kAutorizado) return std::nullopt;
  const std::string id = r.Campo(9);
  if (id.size() != 47 || id.compare(0, 3, "CFe") != 0) return std::nullopt;
  const std::string chave = id.substr(3);
  if (!ChaveCFeValida(chave)) return std::nullopt;
  // The coupon the device returned must be the one its key names.
  const std::optional<CupomCFe> cupom = DecodificarCupomCFe(r.Campo(7), false);
  if (!cupom || cupom->chave != chave) return std::nullopt;
  const std::optional<std::int64_t> numero = readDigits(chave.substr(31, 6));
  if (!numero || *numero <= 0) return std::nullopt;
  return Autorizacao{*numero, chave};
}

}  // namespace

LeituraVenda lerRespostaVenda(std::string_view resposta, int sessao, std::optional<int> consultada) {
  LeituraVenda leitura;
  if (!RespostaSat::Valida(resposta, sessao, consultada)) return leitura;
  const RespostaSat r(resposta, sessao, consultada);
  leitura.valida = true;
  leitura.codigo = r.Codigo();
  // A sale's answer carries a warning code before its message.
  leitura.mensagem = r.Codigo().starts_with("06") && r.QuantidadeCampos() > 3 ? r.Campo(4) : r.Mensagem();
  leitura.autorizacao = autorizacaoDe(r);
  return leitura;
}

std::string gravarCupom(db::Transaction& tr, const CupomMontado& cupom, const Autorizacao& a, bool desmarcar,
                        const std::optional<EnvioRegistrado>& envio) {
  const std::string marcas = desmarcar ? ", selecionai = null" : "";
  db::Savepoint unidade(tr);
  try {
    // The sale's rows locked first: a send another terminal recorded on it
    // meanwhile (its device has the sale) stops the write.
    const std::vector<finance::OrderTitle> titulos = finance::titlesOf(tr, cupom.contas);
    finance::lockSales(tr, titulos);
    for (const finance::CouponSend& outro : finance::couponSendsOf(tr, titulos)) {
      if (envio && outro.terminal == envio->terminal && outro.sessao == envio->sessao) continue;
      unidade.rollback();
      return finance::couponSendMessage(outro);
    }
    if (envio) finance::dropCouponSend(tr, envio->terminal, envio->sessao);
    // Each row by its key, and only while it has no coupon: the update locks
    // it and reads it afresh, so a row another terminal couponed meanwhile,
    // or holds locked, stops the whole write.
    for (const std::int64_t conta : cupom.contas) {
      const std::int64_t n = db::execute(
          tr, "update contarec set cupom = :c, chavesat = :k" + marcas + " where codigo = :id and coalesce(cupom, 0) = 0",
          {{"c", a.numero}, {"k", a.chave}, {"id", conta}});
      if (n != 1) {
        unidade.rollback();
        return "o título " + std::to_string(conta) + " já tem cupom ou não existe mais";
      }
    }
    for (const std::int64_t item : cupom.itens) {
      const std::int64_t n = db::execute(
          tr, "update itenspedido set cupom = :c" + marcas + " where codigo = :id and coalesce(cupom, 0) = 0",
          {{"c", a.numero}, {"id", item}});
      if (n != 1) {
        unidade.rollback();
        return "o item " + std::to_string(item) + " já tem cupom ou não existe mais";
      }
    }
    tr.commitRetaining();
    unidade.endedByCommit();
  } catch (const db::DbError& e) {
    unidade.rollback();
    return db::unitFailureText(e);
  }
  return {};
}

}  // namespace lumenar::sat
