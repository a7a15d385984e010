#pragma once
// The folders the NF-e settings name, in the Windows form the shop typed them
// ("C:\Nfe1\Log", "\Log", "Templates\vm60\"), made into folders of this
// system. A drive path lies under the data root, any other text under the
// program folder; ".." steps, network shares and absolute paths outside the
// data root (and the install folder the program's own files ship in) are
// refused, so no setting or file name read from a reply reaches other folders.
// Results are local paths with "/" separators; a folder ends in "/".
#include <filesystem>
#include <string>
#include <string_view>

namespace lumenar::nfe {

// "A pasta <texto> não pode ser usada: ela fica fora da pasta de dados do sistema."
std::string MensagemPastaForaDosDados(std::string_view texto);

// True when the text has a ".." step ("\" and "/" both separate).
bool SobePasta(std::string_view texto);
// True when caminho lies inside pasta (both taken as written, without "..").
bool DentroDaPasta(const std::filesystem::path& caminho, const std::filesystem::path& pasta);

// The local path of a folder or file text, by the rule above; empty for an
// empty text. A refused text: EqelNFeConfigException with the message above.
std::filesystem::path CaminhoLocal(std::string_view texto);

// True for a text that names a place by itself: a drive path, a network share or
// an absolute path (a bare or relative name does not).
bool CaminhoAbsoluto(std::string_view texto);

// A non-empty path not ending in a separator gets one: "\" when it is written
// with backslashes only, else "/".
std::string IncluirBarraFinal(std::string_view caminho);

// The program folder, ending in "/". A missing one: EqelNFeDirNotFoundException
// "Não foi possível encontrar o Diretório Atual: " and the folder.
std::string GetDiretorioAtual();

// The local path of a setting's text: the path itself when it exists, else the
// file or folder of that name the program ships in its install folder, else the
// path itself; an existing folder ends in "/". Empty stays empty.
std::string ExpandirCaminho(std::string_view caminho);

// 1-based position of the manual-version folder ("\VM30", "\VM40", "\VM50",
// "\VM60", any case, "/" as well) in the path; 0 when it has none.
std::size_t PosVersaoManualDiretorio(std::string_view caminho);

// The templates base folder: the path cut before its manual-version folder,
// ending in a separator.
std::string RemoverVersaoManualDiretorio(std::string_view caminho);

}  // namespace lumenar::nfe
