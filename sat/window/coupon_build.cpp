// The coupon build: selection, receivables, consumer, items and company, each
// step refusing with its message; then the CF-e data sets field by field and
// their XML. Every value read from the database is bound, never spliced.
#include "sat/window/coupon_build.h"

#include <algorithm>

#include "core/routines/text_routines.h"
#include "finance/titles/coupon_sends.h"
#include "finance/titles/fiscal_hold.h"
#include "platform/base/decimal.h"
#include "platform/forms/dialogs.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/model/cfe_datasets.h"
#include "sat/window/coupon_payment.h"
#include "sat/window/coupon_sale.h"
#include "sat/window/coupon_taxes.h"
#include "sat/window/coupon_text.h"
#include "sat/window/unisat_files.h"

namespace lumenar::sat {
namespace {

constexpr const char* kSemSoftwareHouse = "Informe o CNPJ da software house nas configurações do SAT.";

// The layout versions of the sale data the engine builds, by the company's
// "Versão SAT" (an empty setting is the first).
struct VersaoDados {
  // Compared exactly with the company's setting, and also written into the coupon as its data
  // version.
  std::string_view texto;
  TVersaoEsquema esquema;
};
// The first entry is the default for an empty setting, so the order matters: a newer layout goes
// at the end.
constexpr VersaoDados kVersoes[] = {
    {"0.06", TVersaoEsquema::ve0006}, {"0.07", TVersaoEsquema::ve0007}, {"0.08", TVersaoEsquema::ve0008}};

// A plain substring search that takes no notice of separators. The empty value is turned away
// first because find("") succeeds at position 0 of any list, which would put an item without a
// code in the first CFOP group.
bool contem(const std::string& lista, const std::string& valor) {
  return !valor.empty() && lista.find(valor) != std::string::npos;
}

// Plain letters for every accented one the CF-e component knows ("Açúcar"
// becomes "Acucar"), then the shop's own plain-text rule for the rest.
std::string semAcentos(const std::string& t) {
  return core::RemoveAccents(GetVelqUtils().ReplaceAccentChars(t, TqelCFeSat::kCaracteresAcentuados));
}

// One object makes one build. executar reads the sale into venda_, and the other steps work on it
// through the references below; tributar gathers the items to send and cupom_ collects the result.
// Both tributados_ and cupom_ only grow, so a second run on the same object would mix two builds.
class Montagem {
 public:
  Montagem(const ContextoCupom& c, const SelecaoCupom& s) : c_(c), s_(s) {}
  std::optional<CupomMontado> executar();

 private:
  bool verificarContas();
  // This terminal's own request to UniSAT, taken back from the folder when
  // the clerk asks and UniSAT has not taken it yet: the order is free again.
  void retirarDoUniSat(const finance::CouponSend& envio);
  std::optional<std::string> cnpjSoftwareHouse(char chave);
  std::optional<std::string> perguntarDocumento();
  std::string cfop(const std::string& cst) const;
  std::optional<VersaoDados> versao();
  void cabecalho(TqelCFeSatDataSets& ds, char chave, const std::string& cnpjSh, const std::string& documento);
  void entrega(TqelCFeSatDataSets& ds);
  bool tributar();
  Decimal itens(TqelCFeSatDataSets& ds, Decimal& lei);
  void pagamentoETotais(TqelCFeSatDataSets& ds, const Decimal& somaItens, const Decimal& lei);

  // References to the caller's objects, which must outlive the build.
  const ContextoCupom& c_;
  const SelecaoCupom& s_;
  // Assigned whole in executar, which replaces the contents in place, so the references below,
  // bound at construction, then show the rows read. A copy of this class would still refer to the
  // original's sale.
  VendaCupom venda_;
  // Views of the sale read.
  const std::vector<ContaCupom>& contas_ = venda_.contas;
  const ClienteCupom& cliente_ = venda_.cliente;
  const CondicaoCupom& condicao_ = venda_.condicao;
  EmpresaCupom empresa_;
  VersaoDados versao_ = kVersoes[0];
  const std::vector<ItemCupom>& itens_ = venda_.itens;
  // The items sent, in order, with their tax fields.
  struct ItemTributado {
    // Points into venda_.itens, so that vector must not be changed or read again once tributar has
    // run.
    const ItemCupom* item;
    TributosItem icms, contribuicoes;
  };
  std::vector<ItemTributado> tributados_;
  CupomMontado cupom_;
};

void Montagem::retirarDoUniSat(const finance::CouponSend& envio) {
  // Only while UniSAT has not taken the file: what it took, it may issue.
  const std::filesystem::path arquivo = pastaEnvioUniSat() / (std::to_string(envio.pedido) + "-Sat.xml");
  // With the error code form a folder that can't be read doesn't throw: it counts as having no
  // file, and the send stays on record.
  std::error_code ec;
  if (!std::filesystem::exists(arquivo, ec)) return;
  if (c_.dialogs.askYesNo("O pedido " + std::to_string(envio.pedido) +
                          " está na pasta do UniSAT, que ainda não o tomou. Retirá-lo do UniSAT para gerar o cupom "
                          "de novo ?") != forms::DialogResult::Yes)
    return;
  // Removal comes first and must succeed. If UniSAT takes the file while the question is on
  // screen, remove returns false and the send is not released, since that coupon may still be
  // issued.
  if (std::filesystem::remove(arquivo, ec)) finance::releaseCouponSend(c_.tr, envio.terminal, envio.sessao);
}

bool Montagem::verificarContas() {
  // Used in the messages only. A typed order shows the number typed; for a terminal's marks it is
  // the first receivable's order, with 0 guarding front() because this runs before the empty
  // check.
  const std::string pedido = std::to_string(s_.origem == SelecaoCupom::Origem::Pedido
                                                ? s_.numero
                                                : (contas_.empty() ? 0 : contas_.front().pedido));
  if (contas_.empty()) {
    c_.dialogs.message("Informe o Pedido correto");
    return false;
  }
  // Any title of the selection already couponed refuses the whole build: a
  // second coupon of the same sale must never be issued.
  if (std::any_of(contas_.begin(), contas_.end(), [](const ContaCupom& x) { return x.cupom > 0; })) {
    c_.dialogs.message("Pedido " + pedido + " já foi feito cupom");
    return false;
  }
  // Nor a coupon of a sale whose NF-e awaits the state or stands, or whose
  // coupon another send has (this terminal's own unanswered one is asked of
  // the device when this build is sent).
  std::vector<finance::OrderTitle> titulos;
  for (const ContaCupom& conta : contas_) titulos.push_back({conta.codigo, conta.pedido});
  // Runs before the refusal check, so that check sees the sends as they stand after the clerk's
  // answers. Other terminals' requests are left alone.
  for (const finance::CouponSend& envio : finance::couponSendsOf(c_.tr, titulos))
    if (finance::isUniSatRequest(envio) && envio.terminal == c_.vterminal) retirarDoUniSat(envio);
  if (const std::string recusa =
          finance::fiscalHoldRefusal(c_.tr, c_.vterminal, titulos, finance::FiscalDocument::DeviceCoupon);
      !recusa.empty()) {
    c_.dialogs.message(recusa);
    return false;
  }
  // The first receivable gives the order and company of the whole coupon. Later steps name this
  // company in their messages, so this must run before them.
  cupom_.pedido = contas_.front().pedido;
  cupom_.empresa = contas_.front().empresa;
  for (const ContaCupom& conta : contas_) {
    cupom_.contas.push_back(conta.codigo);
    // Each receivable is compared with the first: clients 5, 5, 7 set the flag, and once set it
    // stays. The build goes on all the same; it is the send button that refuses on it.
    cupom_.clientesDiferentes = cupom_.clientesDiferentes || conta.codcli != contas_.front().codcli;
  }
  for (const ItemCupom& item : itens_) cupom_.itens.push_back(item.codigo);
  if (!venda_.empresa) {
    c_.dialogs.message("A empresa " + std::to_string(cupom_.empresa) + " do pedido não está cadastrada.");
    return false;
  }
  empresa_ = *venda_.empresa;
  cupom_.nomeEmpresa = empresa_.nome;
  return true;
}

// Chooses between three sources. Key '1' takes cpfcontador and key '2' takes cnpjsh2, but both
// only while cpfcontador is filled; with it blank, even key '2' falls to the settings' CNPJ. The
// choice is made before the digits are taken, so a filled field without digits ends in the refusal
// and not in the settings' value.
std::optional<std::string> Montagem::cnpjSoftwareHouse(char chave) {
  std::string cnpj;
  if (!aparar(empresa_.cpfcontador).empty() && chave == '1') {
    cnpj = core::DigitsOnly(empresa_.cpfcontador);
  } else if (!aparar(empresa_.cpfcontador).empty() && chave == '2') {
    cnpj = core::DigitsOnly(empresa_.cnpjsh2);
  } else {
    // Where a fixed software house stood, the one the SAT settings name.
    cnpj = core::DigitsOnly(c_.cnpjSoftwareHouse);
  }
  if (cnpj.empty()) {
    c_.dialogs.message(kSemSoftwareHouse);
    return std::nullopt;
  }
  return cnpj;
}

// Asks until the answer is blank or valid, starting from the client's own document. An empty
// string means a consumer who gave none, while nullopt means the user cancelled and stops the
// build; the caller must keep the two apart.
std::optional<std::string> Montagem::perguntarDocumento() {
  std::string resposta = cliente_.cpf;
  for (;;) {
    if (!c_.dialogs.inputQuery("Informe o CPF/CNPJ ?", "CPF/CNPJ", resposta)) return std::nullopt;
    const std::string digitos = core::DigitsOnly(aparar(resposta));
    if (digitos.empty() || documentoConsumidorValido(digitos)) return digitos;
    c_.dialogs.message("CPF/CNPJ Inválido");
  }
}

// Picks the CFOP in two steps: the first of the lists nas, nas1 and nas2 holding the code chooses
// the pair, or cf and cff when none does, and the states choose within it. For a company in SP and
// a client in RJ, a code found in nas1 gives cfft1. A code in two lists follows the earlier one.
std::string Montagem::cfop(const std::string& cst) const {
  const CondicaoCupom& p = condicao_;
  // A client with no state counts as being in the company's state.
  const bool dentro = aparar(cliente_.estado).empty() || aparar(cliente_.estado) == aparar(empresa_.estado);
  std::string valor;
  if (contem(p.nas, cst)) valor = dentro ? p.cft : p.cfft;
  else if (contem(p.nas1, cst)) valor = dentro ? p.cft1 : p.cfft1;
  else if (contem(p.nas2, cst)) valor = dentro ? p.cft2 : p.cfft2;
  else valor = dentro ? p.cf : p.cff;
  // Leaves the digits alone, so "5.102" goes out as "5102".
  return core::DigitsOnly(valor);
}

std::optional<VersaoDados> Montagem::versao() {
  const std::string texto = aparar(empresa_.versao);
  if (texto.empty()) return kVersoes[0];
  // The text must match exactly: "0.8" is refused, not read as "0.08".
  for (const VersaoDados& v : kVersoes)
    if (v.texto == texto) return v;
  c_.dialogs.message("A versão SAT " + texto + " da empresa " + std::to_string(cupom_.empresa) +
                     " não é um leiaute do cupom (0.06, 0.07 ou 0.08): corrija no cadastro da empresa.");
  return std::nullopt;
}

void Montagem::cabecalho(TqelCFeSatDataSets& ds, char chave, const std::string& cnpjSh, const std::string& documento) {
  ds.Campo("versaoDadosEnt_A03").SetAsString(std::string(versao_.texto));
  ds.Campo("CNPJ_B11").SetAsString(cnpjSh);
  // The same key also picks the CNPJ in cnpjSoftwareHouse, so a new key value needs a branch in
  // both places.
  if (chave == '1') ds.Campo("signAC_B12").SetAsString(empresa_.assinatura);
  else if (chave == '2') ds.Campo("signAC_B12").SetAsString(empresa_.assinatura2);
  else if (chave == '0')
    c_.dialogs.message("Não foi definido qual assinatura usar. Verifique no cadastro do Terminal " + c_.vterminal);
  std::string caixa = std::to_string(contas_.front().vendedor);
  // Brings the seller's number to three digits: 7 becomes "007", while 1234 is too long and goes
  // as "001". The size test also keeps the unsigned subtraction from wrapping.
  if (caixa.size() < 3) caixa.insert(0, 3 - caixa.size(), '0');
  ds.Campo("numeroCaixa_B14").SetAsString(caixa.size() > 3 ? "001" : caixa);
  ds.Campo("CNPJ_C02").SetAsString(core::DigitsOnly(empresa_.cnpj));
  ds.Campo("IE_C12").SetAsString(core::DigitsOnly(empresa_.ie));
  ds.Campo("IM_C13").SetAsString(core::DigitsOnly(empresa_.iest));
  ds.Campo("cRegTribISSQN_C15").SetAsString("");
  ds.Campo("indRatISSQN_C16").SetAsString("N");
  // perguntarDocumento returns 0, 11 or 14 digits, so the length alone tells a CNPJ from a CPF.
  // With no document both fields are set empty.
  ds.Campo("CNPJ_E02").SetAsString(documento.size() >= 12 ? documento : "");
  if (documento.size() <= 11) ds.Campo("CPF_E03").SetAsString(documento);
  ds.Campo("xNome_E04").SetAsString(semAcentos(cliente_.nome));
  entrega(ds);
}

// The delivery address goes only whole: the layout requires street, number,
// district, city and state of the group.
void Montagem::entrega(TqelCFeSatDataSets& ds) {
  // Trimmed after joining, because two blank parts would otherwise leave a lone space that passes
  // the empty test below.
  const std::string rua = aparar(semAcentos(cliente_.logra) + " " + semAcentos(cliente_.endereco));
  const std::string campos[] = {rua, aparar(cliente_.numero), aparar(semAcentos(cliente_.bairro)),
                                aparar(semAcentos(cliente_.cidade)), aparar(semAcentos(cliente_.estado))};
  if (std::any_of(std::begin(campos), std::end(campos), [](const std::string& c) { return c.empty(); })) return;
  ds.Campo("xLgr_G02").SetAsString(campos[0]);
  ds.Campo("nro_G03").SetAsString(campos[1]);
  ds.Campo("xCpl_G04").SetAsString("");
  ds.Campo("xBairro_G05").SetAsString(campos[2]);
  ds.Campo("xMun_G06").SetAsString(campos[3]);
  ds.Campo("UF_G07").SetAsString(campos[4]);
}

// Works out the taxes of every item to be sent before any data set exists, so a refusal leaves
// nothing half built. A sale with no lines left still returns true; executar checks for that
// later.
bool Montagem::tributar() {
  const std::optional<RegimeCupom> regime = regimeDoCupom(empresa_.regimetrib);
  if (!regime) {
    c_.dialogs.message("A empresa " + std::to_string(cupom_.empresa) +
                       " não tem o regime tributário (1-Simples Nacional ou 3-Regime Normal), que decide o ICMS "
                       "do cupom: corrija no cadastro da empresa.");
    return false;
  }
  for (const ItemCupom& item : itens_) {
    if (aparar(item.vd) == "D") continue;  // a returned line is no part of the sale
    std::string codigo = item.npis.substr(0, 2);
    if (!aparar(condicao_.cfft2).empty()) codigo = aparar(condicao_.cfft2).substr(0, 2);
    ItemTributado t{&item, icmsDoItem(item, empresa_, *regime), contribuicoesDoItem(codigo, item, empresa_)};
    // ICMS is looked at before the contributions, and the first refusal met is the one told.
    // Warnings don't stop the build and are shown later, in itens.
    for (const TributosItem* parte : {&t.icms, &t.contribuicoes}) {
      if (parte->recusa.empty()) continue;
      c_.dialogs.message(parte->recusa);
      return false;
    }
    tributados_.push_back(std::move(t));
  }
  return true;
}

// Writes the items and returns the sum of their values; lei comes back with the sum of their
// approximate taxes. Both are totals of amounts already brought to cents, so they agree with the
// lines written.
Decimal Montagem::itens(TqelCFeSatDataSets& ds, Decimal& lei) {
  Decimal soma = Decimal::fromScaled(0, 2);
  lei = Decimal::fromScaled(0, 2);
  int numero = 0;
  for (const ItemTributado& tributado : tributados_) {
    const ItemCupom& item = *tributado.item;
    // Counts the items sent, not the lines read, so a returned line leaves no gap in the
    // numbering.
    ++numero;
    // Brought to cents before multiplying, since this is the price written in vUnCom_I09.
    // Multiplying by the unrounded price could give a sum that differs from the one worked out
    // from the fields sent.
    const Decimal unitario = item.unitario.rescaled(2);
    // The device's rule "A" rounds each item's value to the cent.
    const Decimal valor = (unitario * item.qtde).rescaled(2);
    // precomedio is used as a percentage: 18 on an item of 10.00 gives 1.80.
    const Decimal tributos = valor.mulDiv(item.precomedio, Decimal::fromInt(100), 2);
    soma = soma + valor;
    lei = lei + tributos;
    // Opens the item that the fields below fill, until SalvarItem closes it.
    ds.IncluirItem();
    const auto campo = [&ds](const char* nome, const std::string& v) { ds.Campo(nome).SetAsString(v); };
    campo("nItem_H02", std::to_string(numero));
    campo("cProd_I02", std::to_string(item.produto));
    campo("cEAN_I03", gtinDoItem(item.codbarra));
    campo("xProd_I04", semAcentos(item.nome));
    campo("NCM_I05", core::DigitsOnly(item.ncm));
    // Goes only in layout 0.08 and only with exactly seven digits; otherwise the field isn't
    // touched.
    if (versao_.esquema == TVersaoEsquema::ve0008 && core::DigitsOnly(item.cest).size() == 7)
      campo("CEST_I05w", core::DigitsOnly(item.cest));
    campo("CFOP_I06", cfop(copia(item.tributo, 2, 2)));
    campo("uCom_I07", item.unidade);
    campo("qCom_I08", quatro(item.qtde));
    campo("vUnCom_I09", duas(unitario));
    campo("indRegra_I11", "A");
    campo("vDesc_I12", "0.00");
    campo("vOutro_I13", "0.00");
    campo("vItem12741_M02", duas(tributos));
    // Here valor is a field's text and hides the item's amount of the same name.
    for (const TributosItem* parte : {&tributado.icms, &tributado.contribuicoes}) {
      for (const auto& [nome, valor] : parte->campos) campo(nome, valor);
      if (!parte->aviso.empty()) c_.dialogs.message(parte->aviso);
    }
    ds.SalvarItem();
  }
  return soma;
}

// Writes one payment part per means of payment, then the adjustment and the closing texts. It
// needs the sums that itens returns, so it runs after it.
void Montagem::pagamentoETotais(TqelCFeSatDataSets& ds, const Decimal& somaItens, const Decimal& lei) {
  const PagamentosCupom pagamentos = pagamentosDoCupom(contas_);
  // The user is only told; the build goes on.
  if (pagamentos.semCodigo)
    c_.dialogs.message(
        "Não foi definido a forma de pagamento nessa cond. pagto. Será definido nesse Cupom como 01-Dinheiro");
  Decimal total = Decimal::fromScaled(0, 2);
  for (const MeioPagamento& meio : pagamentos.meios) {
    ds.IncluirParte("PAGAMENTO");
    ds.Campo("cMP_WA03").SetAsString(meio.codigo);
    ds.Campo("vMP_WA04").SetAsString(duas(meio.valor));
    ds.Campo("cAdmC_WA05").SetAsString("");
    ds.SalvarParte("PAGAMENTO");
    total = total + meio.valor;
  }

  // The discount or surcharge on the subtotal brings the coupon to the
  // receivables' total, to the cent.
  const Decimal diferenca = (total - somaItens).rescaled(2);
  // At most one of the two fields gets a value. Items of 30.05 against payments of 30.00 give
  // -0.05, written as a discount of 0.05 with the surcharge empty; when the totals are equal both
  // stay empty.
  ds.Campo("vDescSubtot_W20").SetAsString(diferenca < Decimal() ? duas(-diferenca) : "");
  ds.Campo("vAcresSubtot_W21").SetAsString(diferenca > Decimal() ? duas(diferenca) : "");
  ds.Campo("vCFeLei12741_W22").SetAsString(duas(lei));
  // The note takes its remarks and condition from the last receivable, though the order number
  // beside them is the first one's.
  const ContaCupom& ultima = contas_.back();
  ds.Campo("infCpl_Z02")
      .SetAsString("P" + std::to_string(cupom_.pedido) + " " + aparar(semAcentos(ultima.obs + " " + ultima.condicao)));
}

// Runs the steps in the order they depend on each other: the sale is read, verificarContas fills
// the company that the version, CNPJ and tax steps use, and the data sets are only started once
// nothing is left to ask or refuse. Each nullopt follows a message already shown or a cancel by
// the user.
std::optional<CupomMontado> Montagem::executar() {
  venda_ = lerVendaCupom(c_.tr, s_, c_.vterminal);
  const char chave = venda_.chaveAssinatura;
  if (!verificarContas()) return std::nullopt;
  const std::optional<VersaoDados> v = versao();
  if (!v) return std::nullopt;
  versao_ = *v;
  const std::optional<std::string> cnpjSh = cnpjSoftwareHouse(chave);
  if (!cnpjSh) return std::nullopt;
  // A product the device would refuse stops the build before the consumer
  // is asked anything.
  if (!tributar()) return std::nullopt;
  const std::optional<std::string> documento = perguntarDocumento();
  if (!documento) return std::nullopt;
  // Also reached when the sale has lines but all of them were returned.
  if (tributados_.empty()) {
    c_.dialogs.message("O pedido " + std::to_string(cupom_.pedido) + " não tem itens para o cupom.");
    return std::nullopt;
  }
  TqelCFeSatDataSets ds;
  ds.SetVersaoEsquema(versao_.esquema);
  ds.SetArquivoConversorXml(c_.dicionario);
  // Emptied so that the last entry read below can only be this coupon.
  ds.LoteCFeSat().clear();
  ds.Incluir();
  cabecalho(ds, chave, *cnpjSh, *documento);
  Decimal lei;
  // lei is filled by this call and read by the next, so the two can't be swapped.
  const Decimal somaItens = itens(ds, lei);
  pagamentoETotais(ds, somaItens, lei);
  ds.Salvar();
  // Not a refusal the user can settle, so it is thrown to the caller instead of returning nullopt.
  if (ds.LoteCFeSat().empty()) throw std::runtime_error("O cupom não foi gerado.");
  cupom_.xml = ds.LoteCFeSat().back();
  return cupom_;
}

}  // namespace

// "01-Caixa" gives 1, "7-Loja" gives 7 and "A1" gives 0. Two characters at most keep the result
// under 100, and callers read 0 as a terminal without a number.
std::int64_t numeroDoTerminal(const std::string& vterminal) {
  std::int64_t numero = 0;
  for (char ch : vterminal.substr(0, 2)) {
    if (ch < '0' || ch > '9') break;
    numero = numero * 10 + (ch - '0');
  }
  return numero;
}

// Rebuilds the number from all but its last two digits and compares the whole: "123456789" yields
// "12345678909". The length test comes first, so the subtraction can't wrap on a short text.
bool documentoConsumidorValido(const std::string& digitos) {
  if (digitos.size() != 11 && digitos.size() != 14) return false;
  return core::CpfCnpjCheckDigits(digitos.substr(0, digitos.size() - 2)) == digitos;
}

// Looks up the titles again from the receivables recorded in the build, so it can be asked long
// after the build was made. pelaJanela only selects which kind of document the check is made for.
std::string recusaFiscal(db::Transaction& tr, const std::string& vterminal, const CupomMontado& cupom,
                         bool pelaJanela) {
  return finance::fiscalHoldRefusal(
      tr, vterminal, finance::titlesOf(tr, cupom.contas),
      pelaJanela ? finance::FiscalDocument::DeviceCoupon : finance::FiscalDocument::Coupon);
}

std::optional<CupomMontado> montarCupom(const ContextoCupom& contexto, const SelecaoCupom& selecao) {
  return Montagem(contexto, selecao).executar();
}

}  // namespace lumenar::sat
