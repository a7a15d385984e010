#pragma once
// The 44-digit NF-e access key: its modulo-11 check digit, building it from the
// invoice fields, decoding and verifying a given key, and the 36-digit
// contingency data code printed on the DANFE.
//
// Key layout (positions from 1): cUF 1-2, year and month of emission 3-6,
// issuer's CNPJ (or CPF with "000" in front) 7-20, mod 21-22, serie 23-25,
// nNF 26-34, tpEmis 35, cNF 36-43, check digit 44. Keys of manuals 2.0.2a and
// 3.0 have no tpEmis: their cNF takes positions 35-43.
#include <string>
#include <string_view>

#include "nfe_model/enums.h"

namespace lumenar::nfe {

struct TqelDecodeChaveNFe {
  std::string cUF;
  std::string AAMM;
  std::string CNPJ;
  std::string mod;
  std::string serie;
  std::string nNF;
  std::string tpEmis;  // empty for manuals 2.0.2a and 3.0
  std::string cNF;     // 9 digits for manuals 2.0.2a and 3.0, else 8
  std::string cDV;
};

// Weights 2 up to highestWeight from the rightmost digit, then 2 again. With
// remainderOnly the digit text is the sum modulo 11 ("0" to "10"); without, 11
// minus it, or "0" when it is 0 or 1. A non-digit: EqelChaveNFeException.
std::string CalcularDigitoModulo11(std::string_view digits, int highestWeight, bool remainderOnly);

// dataEmissao is "YYYY-MM-DD" or "YYYY-MM-DDThh:mm:ss-03:00"; serie may be empty.
// Every refusal is EqelNFeCheckParams "Falha ao montar chave da NFe - Motivo: "
// followed by the reason, and every key built has 44 digits.
std::string GerarChaveNFe(std::string_view dataEmissao, std::string_view cUF, std::string_view cnpjCpf,
                          std::string_view mod, std::string_view serie, std::string_view nNF, std::string_view tpEmis,
                          std::string_view cNF);
// The key of manuals 2.0.2a and 3.0 (a 9-digit cNF, no tpEmis).
std::string MontarChaveNFeManual3(std::string_view dataEmissao, std::string_view cUF, std::string_view cnpj,
                                  std::string_view mod, std::string_view serie, std::string_view nNF,
                                  std::string_view cNF);

// A key not of 44 characters: EqelCheckParams.
void ValidarTamanhoChave(std::string_view chave);
// The fields of a key for the manual it was built under; a manual after 6.0:
// EqelChaveNFeException.
TqelDecodeChaveNFe DecodificarChaveNFe(std::string_view chave, TVersaoManual versao);
// "2403" -> "2024-03-01".
std::string AnoMesChaveParaData(std::string_view aamm);
// True when the check digit of the key is right for the manual's layout.
bool ValidarChaveNFe(std::string_view chave, TVersaoManual versao);

// cUF, tpEmis, CNPJ/CPF, vNF (digits, no decimal point), the ICMS own and ICMS ST
// flags ("1" with the tax, "2" without) and the day of emission, then the check
// digit. A CNPJ/CPF that is not a number: EqelNFeCheckTXT.
std::string MontarCodigoDadosNFe(std::string_view cUF, std::string_view tpEmis, std::string_view cnpjCpf,
                                 std::string_view vNF, std::string_view icmsProprio, std::string_view icmsST,
                                 std::string_view dia);

// One number at the state is the issuer's CNPJ (or CPF), the model, the
// series and the number (key positions 7-34) in one environment: production
// and homologation are databases of their own, so a test NF-e never takes a
// production number nor the other way round. True when both NF-e take the
// same number in the same environment ("1" production, "2" homologation);
// an environment not known (empty: a record or marker older than the
// environment was kept) may be either, and matches.
bool MesmaNumeracao(std::string_view chaveA, std::string_view tpAmbA, std::string_view chaveB, std::string_view tpAmbB);

}  // namespace lumenar::nfe
