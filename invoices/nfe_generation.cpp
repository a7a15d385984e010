/*
 * Turns one prepared invoice into an NF-e lot in the caller's data sets and returns the lot's text
 * and access key, or a refusal message. The overload taking the desk's state copies the hand-over
 * out of it, calls the one that does the work, and writes the results back only when the refusal
 * is empty. That one checks the environment first, then fills, saves and compares the key, and
 * each refusal after the first check empties the lot.
 */
#include "invoices/nfe_generation.h"

#include <exception>

#include "core/invoice_environment.h"
#include "invoices/nfe_fill.h"
#include "invoices/state.h"
#include "nfe_model/datasets/nfe_datasets.h"

namespace lumenar::invoices {
namespace {

const char* environmentName(std::string_view tpAmb) {
  return tpAmb == core::kProduction ? "Produção" : "Homologação";
}

}  // namespace

// Compares the environment code stored on the invoice with the chosen one: numbered in Homologação
// with producao set is refused, while a blank code or a match passes.
std::string environmentRefusal(const NfeSource& source) {
  const std::string numbered = source.nota.text("TPAMB");
  const std::string chosen = source.producao ? core::kProduction : core::kHomologation;
  // A draft's number is not issued yet.
  if (source.nota.text("CANCELADA") == "X" || numbered.empty() || numbered == chosen) return {};
  return "A nota " + source.nota.text("NOTA") + " foi numerada no ambiente de " + environmentName(numbered) +
         ", e o Ambiente escolhido é " + environmentName(chosen) + ": escolha " + environmentName(numbered) +
         " em Ambiente para gerar a NF-e dela.";
}

NfeGenerated gerarNFe(const NfeSource& source, const NfeHandOver& handOver, nfe::TqelNFeDataSets& ds,
                      std::string_view dictionary, GenerationInstant now) {
  NfeGenerated out;
  // Refusing here, before the data sets are touched, leaves whatever they held as it was.
  if (out.refusal = environmentRefusal(source); !out.refusal.empty()) return out;
  // Built outside the try so that the catch can still read the notices gathered before the
  // failure.
  nfefill::NfeFill fill(source, handOver, ds, now);
  try {
    ds.SetVersaoEsquema(nfe::TVersaoEsquema::pl_009);
    ds.SetXMLDicionario(dictionary);
    ds.SetValidaRegrasNegocio(false);
    ds.SetValidaRegrasNegocioVusta(false);
    // The result joins every entry of the lot, so leftovers of an earlier run would end up in its
    // text.
    ds.LoteNFe().clear();
    ds.Incluir();
    out.imprimirDuplicata = source.condicao.text("IGVENCTO") == "N" && source.config.text("O082") == "S";
    fill.preencheIde();
    fill.preencheEmitente(source.empresa.text("CNPJ"));
    fill.preencheDestinatario();
    fill.preencheItens();
    fill.preencheExportacao();
    fill.preencheTotais();
    fill.preencheInfAdic();
    fill.preenchePagamento();
    ds.Salvar();
  } catch (const std::exception& e) {
    // Whatever stopped the run leaves no lot behind: a later save must not
    // carry this NF-e.
    if (ds.State() == nfe::TDataSetState::dsInsert) ds.Cancelar();
    ds.LoteNFe().clear();
    out.refusal = e.what();
    out.notices = fill.notices;
    return out;
  }
  out.notices = fill.notices;
  const std::string id = ds.Campo("Id_A03").AsString();
  // Three characters precede the 44 digits in the Id, hence the minimum of 47; a shorter Id gives
  // an empty key, which cannot match an issued one.
  const std::string key = id.size() >= 47 ? id.substr(3, 44) : std::string();
  if (!handOver.issuedKey.empty() && key != handOver.issuedKey) {
    // Salvar has already written the lot by now, so it has to be emptied here too.
    ds.LoteNFe().clear();
    out.refusal = keyMismatch(key, handOver.issuedKey);
    return out;
  }
  for (const std::string& entry : ds.LoteNFe()) out.lote += entry;
  out.key = key;
  out.fcpst = fill.sums.vFCPST;
  return out;
}

std::string keyMismatch(std::string_view generated, std::string_view issued) {
  return "A chave gerada (" + std::string(generated) + ") não é a chave gravada na emissão da nota (" +
         std::string(issued) + "): a data, o número ou a empresa da nota mudaram. Nada foi enviado.";
}

NfeGenerated gerarNFe(const NfeSource& source, InvoicesState& state, nfe::TqelNFeDataSets& ds,
                      std::string_view dictionary, GenerationInstant now) {
  NfeHandOver hand;
  hand.referencedKeys = {state.vchaveref1, state.vchaveref2, state.vchaveref3};
  hand.lineCount = state.vcontaitens;
  hand.difal = state.vpardifal;
  hand.issuedKey = state.issuedKey;
  NfeGenerated out = gerarNFe(source, hand, ds, dictionary, now);
  if (out.refusal.empty()) {
    state.vchavenfe = out.key;
    state.vtotfcpst = out.fcpst;
  }
  return out;
}

}  // namespace lumenar::invoices
