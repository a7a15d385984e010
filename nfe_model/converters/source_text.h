#pragma once
// The text a converter is given: the content itself, or the file it names.
// A text is a file only when it is one line, an absolute path inside the data
// root (a drive path maps there) and names an existing regular file; a one-line
// absolute path elsewhere, or one with "..", is refused and neither read nor
// taken as content; anything else is the content itself, so content can never
// be swapped for a file's. A file the user picked in a file dialog is read
// wherever the user can read it (LerArquivoEscolhido).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::nfe::conversor {

// "O arquivo <texto> fica fora da pasta de dados do sistema."
std::string MensagemArquivoForaDosDados(std::string_view texto);

// What a text names by the rule above: a file (arquivo set), a refused path
// (recusado), or neither: the text is the content itself.
struct Fonte {
  std::filesystem::path arquivo;
  bool recusado = false;
};
Fonte ClassificarFonte(std::string_view texto);

// The content, or the text of the file it names (UTF-8, or Windows-1252 when not
// valid UTF-8). A refused path: EqelNFeCheckTXT with the message above.
std::string TextoOuArquivo(std::string_view texto);

// The text of a file the user chose; fiscal::FiscalError when it cannot be read.
std::string LerArquivoEscolhido(std::string_view caminho);

// A templates folder as the settings name it, ending in "\\" (or "/") when not empty.
std::string PastaComBarra(std::string_view pasta);

// The dictionary file "nome" of a converter: templates folder + "Conversor\" +
// nome, or the copy the program ships when a relative templates folder has none.
// Missing: EqelTemplateNotFoundException "Arquivo de template do conversor não
// encontrado: %s" (the full path).
std::string CaminhoDicionario(std::string_view pastaTemplates, std::string_view nome);

// Lines split at CR LF, LF or CR.
std::vector<std::string> Linhas(std::string_view texto);

}  // namespace lumenar::nfe::conversor
