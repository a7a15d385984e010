#pragma once
// What the NF-e prints hand to the DANFE print component: the document's XML
// and its parameter lines ("key=value"), for print, preview, export or the
// template designer; and the save dialog an export without a file name asks.
// The DANFE component installs the four operations when it lands; an empty one
// stops the print after its checks with kImpressaoIndisponivel and hands
// nothing over. The NF-e window installs the dialog; an empty one counts as
// cancelled (no export, no error).
#include <functional>
#include <string>

namespace lumenar::nfe {

inline constexpr const char* kImpressaoIndisponivel =
    "A impressão de documentos fiscais ainda não está disponível nesta versão.";

// The save dialog of an export: default extension "pdf", filter "Arquivo PDF
// (*.pdf)|*.pdf", asks before overwriting, read-only box hidden, existing
// folder required, resizable. True with the chosen file; false when cancelled.
using TSalvarComoDialog = std::function<bool(std::string& arquivo)>;

struct TqelNFeDanfe {
  using Operacao = std::function<void(const std::string& xml, const std::string& params)>;
  Operacao Imprimir, Visualizar, Exportar, EditarModelo;
  TSalvarComoDialog SalvarComo;
};

// The print component every NF-e component gets when it is created: the
// program installs it when it starts (InstalarDanfe); until then, and in tests
// that install none, the four operations stay empty.
void DefinirDanfePadrao(std::function<void(TqelNFeDanfe&)> instalar);
void InstalarDanfePadrao(TqelNFeDanfe& entrega);

}  // namespace lumenar::nfe
