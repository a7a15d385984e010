#pragma once
// The versions, modes and options of the NF-e pack and the fixed texts that
// settings files, messages and rules use for them, with the UF codes.
#include <span>
#include <string>
#include <string_view>

namespace lumenar::nfe {

// Schema packages, oldest first, one line per manual; the text of each is its own name.
// clang-format off
enum class TVersaoEsquema {
  pl_005a, pl_005b, pl_005c, pl_005d, pl_005f,
  pl_006e, pl_006f, pl_006g, pl_006i, pl_006j,
  pl_006m, pl_006n, pl_006p, pl_006q, pl_006r, pl_006s, pl_006t, pl_006u, pl_006v,
  pl_008a, pl_008b, pl_008c, pl_008d, pl_008e, pl_008f, pl_008g, pl_008h, pl_008i, pl_008i1, pl_008i2,
  pl_009
};
// clang-format on
enum class TVersaoManual { vm202a, vm30, vm40, vm50, vm50a, vm60 };
enum class TModoOperacao { moNormal, moSVCAN, moSVCRS, moEPEC };
enum class TAmbienteKind { akProducao, akHomologacao };
enum class TCertificadoKind { ckMemory, ckLocalMachine, ckFile, ckActiveDiretory, ckSmartCard };
enum class TImprimirFrenteVersoKind { fvDesabilitado, fvVertical, fvHorizontal };

std::string VersaoEsquemaToStr(TVersaoEsquema versao);

// "2.0.2a", "3.0", "4.0", "5.0", "5.0a", "6.0".
std::string VersaoManualToStr(TVersaoManual versao);
// Exact, case-sensitive; anything else: EqelNFeVersaoManualException.
TVersaoManual StrToVersaoManual(std::string_view text);
// The manual a schema package belongs to (none belongs to 2.0.2a); a value past
// pl_009: EqelNFeVersaoManualException.
TVersaoManual VersaoEsquemaToVersaoManual(TVersaoEsquema versao);

// "NORMAL", "SVCAN", "SVCRS", "EPEC".
std::string ModoOperacaoToStr(TModoOperacao modo);
// Read upper-cased; anything else: EqelNFeModoOperacaoException.
TModoOperacao StrToModoOperacao(std::string_view text);

// The tpAmb value: "1" production, "2" homologation.
std::string AmbienteToStr(TAmbienteKind ambiente);

// "MEMORY", "LOCALMACHINE", "FILE", "ACTIVEDIRECTORY", "SMARTCARD"; reading
// ignores letter case and gives ckFile for any other text.
std::string CertificadoKindToStr(TCertificadoKind kind);
TCertificadoKind StrToCertificadoKind(std::string_view text);

// "DESABILITADO", "VERTICAL", "HORIZONTAL"; reading ignores letter case and gives
// fvDesabilitado for any other text.
std::string FrenteVersoToStr(TImprimirFrenteVersoKind kind);
TImprimirFrenteVersoKind StrToFrenteVerso(std::string_view text);

struct CodigoUF {
  std::string_view uf;
  std::string_view codigo;
};
// The 27 UFs and the national environment "AN" with their IBGE codes, in the
// order the settings and messages list them.
std::span<const CodigoUF> CarregarCodigosUF();
// The code of a UF, in any letter case; an unknown UF gives an empty text.
std::string GetCodigoUF(std::string_view uf);
// Whether uf is the abbreviation of one of the 27 states (the federal
// district among them), in capitals: the national environment "AN" is none.
bool isBrazilianState(std::string_view uf);

}  // namespace lumenar::nfe
