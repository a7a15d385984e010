// The NF-e's totals (from its items as written), transport, additional
// information, payment, billing and duplicates.
#include <algorithm>
#include <map>

#include "core/routines/text_routines.h"
#include "invoices/nfe_fill.h"
#include "nfe_model/datasets/nfe_datasets.h"

namespace lumenar::invoices::nfefill {
namespace {


// Codes are compared as text with their leading zero, so "1" does not match "01". paymentCode
// turns a code outside this list into an empty one.
bool accepted(std::string_view code) {
  for (const char* c : {"01", "02", "03", "04", "05", "10", "11", "12", "13", "14", "15", "90", "99"})
    if (code == c) return true;
  return false;
}

// The 27 federative units, in capitals. "EX" is not among them, so it does not pass as the state
// the goods leave the country from.
constexpr std::string_view kStates[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                        "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

}  // namespace

// Needs preencheIde (idDest, tpNF) and preencheDestinatario (vcpaisdest) to have run, because it
// reads what they left. It gathers what is lacking before it throws, so the user can correct the
// whole list in one pass.
void NfeFill::preencheExportacao() {
  if (get("idDest_B11a") != "3") return;
  std::vector<std::string> missing;
  // preencheDestinatario also clears vcpaisdest when the code typed is not usable, so empty here
  // means absent or invalid.
  if (vcpaisdest.empty())
    missing.push_back("o código do país do cliente (campo do código do país no cadastro, tabela do Banco Central: "
                      "2496 Estados Unidos, 0639 Argentina...)");
  // An entry from abroad needs the country code alone. The CFOP, the state of exit and the place
  // of shipment are demanded of exits, and an entry returns before the ZA fields are written.
  const bool exit = get("tpNF_B11") == "1";
  const std::string uf = upper(trim(src_.nota.text("UFSAIDAPAIS")));
  const std::string local = plain(src_.nota.text("LOCEXPORTA"));
  if (exit) {
    int number = 0;
    for (const SourceRow& line : src_.lines) {
      ++number;
      const std::string cfop = core::DigitsOnly(line.text("ITEMCFOP"));
      // Four digits beginning with 7 are required: "7102" passes, while "6102", "710" and an empty
      // CFOP are each reported with their item number.
      if (cfop.size() != 4 || cfop[0] != '7')
        missing.push_back("CFOP de exportação (grupo 7) no item " + std::to_string(number) + " (produto " +
                          std::to_string(line.integer("PRODUTO")) + ", CFOP " + (cfop.empty() ? "vazio" : cfop) +
                          "): escolha a natureza de operação de exportação e calcule a nota de novo");
    }
    if (std::find(std::begin(kStates), std::end(kStates), uf) == std::end(kStates))
      missing.push_back("a UF de saída do país (aba Transporte da nota)");
    if (local.empty()) missing.push_back("o local de embarque (aba Transporte da nota)");
  }
  if (!missing.empty()) {
    std::string text = "NF-e para o exterior sem ";
    for (std::size_t i = 0; i < missing.size(); ++i) text += (i ? "; " : "") + missing[i];
    throw Refused(text + ". Nada foi assinado nem enviado.");
  }
  if (!exit) return;
  set("UFSaidaPais_ZA02", uf);
  set("xLocExporta_ZA03", local.substr(0, 60));
}

// An empty result means the payment condition holds no usable code. preenchePagamento then writes
// "01" and leaves a notice, so callers must handle the empty string.
std::string NfeFill::paymentCode() const {
  // A return or an adjustment moves no money: the state asks for code 90.
  if (finNFe() == 3 || finNFe() == 4) return "90";
  const std::string code = chars(src_.condicao.text("FORMAPAGTO"), 1, 2);
  return accepted(code) ? code : std::string();
}

// Runs after preencheItens, because the figures come from sums, which grows as the items are
// written. The invoice row serves as the check, not as the source of the totals.
void NfeFill::preencheTotais() {
  const SourceRow& n = src_.nota;
  // VALORNOTA is taken without the FCP of the ST, which vNF() counts, so it is added before
  // comparing: 110.00 with an FCP-ST of 2.00 must meet a vNF of 112.00. The comparison is exact,
  // and a single cent of difference stops the run.
  const Decimal expected = n.number("VALORNOTA").rescaled(2) + sums.vFCPST;
  if (sums.vNF() != expected)
    throw Refused("Total da NF-e R$ " + sums.vNF().formatBr(2) + " difere do valor da nota R$ " +
                  expected.formatBr(2) + ": calcule a nota de novo.");
  // Each pair ties a field of the W group to the sum the items built up. A new total needs its
  // accumulation in the item fills as well as its pair here.
  const std::pair<const char*, Decimal> totals[] = {
      {"vBC_W03", sums.vBC},           {"vICMS_W04", sums.vICMS},         {"vICMSDeson_W04a", sums.vICMSDeson},
      {"vFCPUFDest_W04c", sums.vFCPUFDest}, {"vICMSUFDest_W04e", sums.vICMSUFDest},
      {"vICMSUFRemet_W04g", sums.vICMSUFRemet}, {"vFCP_W04h", sums.vFCP}, {"vBCST_W05", sums.vBCST},
      {"vST_W06", sums.vST},           {"vFCPST_W06a", sums.vFCPST},     {"vFCPSTRet_W06b", sums.vFCPSTRet},
      {"vProd_W07", sums.vProd},       {"vFrete_W08", sums.vFrete},      {"vSeg_W09", sums.vSeg},
      {"vDesc_W10", sums.vDesc},       {"vII_W11", sums.vII},            {"vIPI_W12", sums.vIPI},
      {"vIPIDevol_W12a", sums.vIPIDevol}, {"vPIS_W13", sums.vPIS},       {"vCOFINS_W14", sums.vCOFINS},
      {"vOutro_W15", sums.vOutro},     {"vNF_W16", sums.vNF()},          {"vTotTrib_W16a", sums.vTotTrib}};
  for (const auto& [field, value] : totals) set(field, money(value));

  const std::string modFrete = trim(n.text("PAGTOFRETE"));
  set("modFrete_X02", modFrete);
  // Mode 9 ends the transport group here, so neither carrier nor volumes, weights and seal are
  // written.
  if (modFrete == "9") return;
  const SourceRow& t = src_.transportadora;
  if (!t.empty()) {
    set("xNome_X06", plain(t.text("NOME")));
    const std::string doc = core::DigitsOnly(t.text("CNPJ"));
    // The length decides the kind of document: 14 digits go out as CNPJ together with the state
    // registration, 11 or fewer as CPF without it.
    if (doc.size() > 11) {
      set("CNPJ_X04", doc);
      set("IE_X07", core::DigitsOnly(t.text("IE")));
    } else {
      set("CPF_X05", doc);
    }
    set("xEnder_X08", plain(t.text("ENDERECO")));
    set("xMun_X09", plain(t.text("CIDADE")));
    set("UF_X10", plain(t.text("ESTADO")));
    // The carrier's plate is the vehicle's (veicTransp), not a trailer's.
    // An interstate operation names no vehicle: the state refuses it there
    // (868) and the vehicle goes in the cargo manifest.
    const std::string placa = plain(t.text("PLACA"));
    if (!placa.empty() && get("idDest_B11a") != "2") {
      set("placa_X19", placa);
      set("UF_X20", plain(t.text("PLACAUF")));
      if (const std::string rntc = plain(t.text("RNTT")); !rntc.empty()) set("RNTC_X21", rntc);
    }
  }
  set("qVol_X27", std::to_string(n.number("QTDE").rescaled(0, Decimal::Rounding::Truncate).raw()));
  set("Esp_X28", plain(n.text("ESPECIE")));
  set("Marca_X29", plain(n.text("MARCA")));
  // Zero has to be kept out by hand: set() skips empty text, and "0" is not empty.
  if (n.integer("NUMERO") > 0) set("nVol_X30", std::to_string(n.integer("NUMERO")));
  set("PesoL_X31", weight(n.number("PESOLIQUIDO")));
  set("PesoB_x32", weight(n.number("PESOBRUTO")));
  set("nLacre_x34", trim(n.text("LACRE")));
}

// Runs after the items, since both added sentences depend on sums. The typed observation comes
// first and the additions follow it.
void NfeFill::preencheInfAdic() {
  std::string text = plain(src_.nota.text("OBS"));
  if (sums.vFCPST > kZero) text = trim(text + " FCPST RS " + sums.vFCPST.formatBr(2));
  // A Simples Nacional issuer that passes on an ICMS credit states it on
  // the document, whatever the client's own setting (LC 123, art. 23).
  if (sums.vCredICMSSN > kZero && text.find("APROVEITAMENTO DO CREDITO") == std::string::npos)
    text = trim(text + " " +
                plain("PERMITE O APROVEITAMENTO DO CRÉDITO DE ICMS NO VALOR DE R$ " +
                      sums.vCredICMSSN.rescaled(2).formatBr(2) + "; CORRESPONDENTE À ALÍQUOTA DE " +
                      src_.empresa.number("ICMSAPROVEITA").rescaled(2).formatBr(2) +
                      "%, NOS TERMOS DO ART. 23 DA LEI COMPLEMENTAR Nº 123, DE 2006"));
  set("infCpl_Z03", text);
}

void NfeFill::preenchePagamento() {
  const SourceRow& n = src_.nota;
  const SourceRow& cond = src_.condicao;
  // Kept as a local copy because the fallback below changes it, and noMoney must judge the code
  // that is actually written.
  std::string code = paymentCode();
  ds_.IncluirParte("YA");
  if (code.empty()) {
    code = "01";
    set("indPag_YA01b", "0");
    notices.push_back(kPaymentAsCash);
  } else {
    set("indPag_YA01b", cond.integer("PARCELAS") == 1 && cond.integer("DIAS1PAGTO") == 0 ? "0" : "1");
  }
  set("tPag_YA02", code);
  const bool noMoney = code == "90" || code == "99";
  const bool zeroBilling = src_.config.text("O082") == "N" || noMoney || complementar();
  // The same figure that preencheTotais compared with vNF(), so the payment and the document total
  // agree.
  const Decimal liquid = n.number("VALORNOTA").rescaled(2) + sums.vFCPST;
  set("vPag_YA03", zeroBilling ? "0.00" : money(liquid));
  ds_.SalvarParte("YA");

  // The bill is what the client still owes: an instalment settled before
  // the invoice is told by the payment group, never as a duplicate, and
  // the duplicates add up to the bill's net value.
  Decimal settled;
  for (const SourceRow& r : src_.receivables)
    if (r.date("BAIXA")) settled += r.number("VALOR");
  // With a liquid value of 300.00 and one instalment of 100.00 already settled, the bill is
  // 200.00. Settlements above the document's value leave a bill of zero, not a negative one.
  Decimal billed = liquid - settled.rescaled(2);
  if (billed < kZero) billed = kZero;

  set("nFat_Y03", std::to_string(n.integer("NOTA")));
  if (zeroBilling) {
    for (const char* f : {"vOrig_Y04", "vDesc_Y05", "vLiq_Y06"}) set(f, "0.00");
  } else {
    // The original value is rebuilt as net plus discount, so that vOrig less vDesc equals vLiq:
    // 200.00 billed with a discount of 10.00 gives 210.00, 10.00 and 200.00.
    const Decimal discount = n.number("DESCONTO").abs().rescaled(2);
    set("vOrig_Y04", money(billed + discount));
    set("vDesc_Y05", money(discount));
    set("vLiq_Y06", money(billed));
  }

  if (cond.text("IGVENCTO") != "N" || noMoney) return;
  // One duplicate per open due date, in date order; the first takes what
  // the open receivables miss of the bill (what they hold beyond it comes
  // off the first dates).
  std::map<Date, Decimal> byDate;
  Decimal received;
  for (const SourceRow& r : src_.receivables) {
    const std::optional<Date> due = r.date("VENCTO");
    // A receivable without a due date cannot be dated as a duplicate, and a settled one has
    // already been taken out of billed. Leaving them out of received too makes their difference
    // fall on the open dates.
    if (!due || r.date("BAIXA")) continue;
    byDate[*due] += r.number("VALOR");
    received += r.number("VALOR");
  }
  Decimal difference = billed - received.rescaled(2);
  // The map yields the dates in ascending order, which the carry relies on. Billed 100.00 with
  // 45.00 open on each of two dates gives 55.00 and 45.00. Billed 80.00 with 10.00 and 90.00 open
  // gives -10.00 on the first date, which is skipped, and 80.00 on the second.
  for (const auto& [due, value] : byDate) {
    const Decimal amount = value + difference;
    // Only a shortage travels to the next date. A positive difference is used up by the first
    // duplicate, so it is not added twice.
    difference = amount < kZero ? amount : kZero;
    if (amount <= kZero) continue;
    // Counts the duplicates written, not the dates seen, so the numbers have no gaps: "01", "02".
    // preencheIde resets it to zero.
    ++vcontadup;
    ds_.IncluirCobranca();
    set("nDup_Y08", core::PadLeftZeros(2, std::to_string(vcontadup)));
    set("dVenc_Y09", toIso(due));
    set("vDup_Y10", money(amount));
    ds_.SalvarCobranca();
  }
}

}  // namespace lumenar::invoices::nfefill
