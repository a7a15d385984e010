#include "platform/forms/error_text.h"

#include <filesystem>
#include <new>

#include "platform/base/os_error.h"
#include "platform/db/error.h"
#include "platform/db/search_open.h"

namespace lumenar::forms {
namespace {

// First match wins: a lost connection also carries I/O codes, and a failed
// conversion also carries the arithmetic one.
struct Rule {
  bool (db::DbError::*matches)() const;
  const char* text;
};

constexpr Rule kRules[] = {
    {&db::DbError::isConnectionLost, "A conexão com o banco de dados foi perdida. Entre no sistema novamente."},
    {&db::DbError::isConversionFailure, "Valor inválido: confira os números e as datas digitados."},
    {&db::DbError::isUntranslatableText,
     "O texto tem caracteres que o banco de dados não aceita, como emojis e alguns símbolos. Apague-os ou troque-os "
     "por outros."},
    {&db::DbError::isValueTooLarge, "Valor grande demais para o campo."},
    {&db::DbError::isLockConflict,
     "Este registro está sendo alterado em outro terminal. Tente de novo em instantes."},
    {&db::DbError::isUniqueViolation, "Já existe um registro com esse código."},
    {&db::DbError::isMissingObject,
     "O banco de dados não tem uma tabela ou coluna que o sistema usa. Atualize o banco (botão \"Upgrade\" da tela "
     "de login) ou chame o suporte."},
    {&db::DbError::isFileExists, "O arquivo do banco de dados já existe."},
    {&db::DbError::isFileFailure,
     "Não foi possível ler ou gravar o arquivo do banco de dados. Confira o caminho no terminal.txt e as permissões "
     "da pasta."},
    {&db::DbError::isConnectionFailure, "Não foi possível conectar ao banco de dados."},
};

}  // namespace

ErrorText describeError(const std::exception& e) {
  // The library's own words are English: the user reads the system's reason in Portuguese.
  if (const auto* fsError = dynamic_cast<const std::filesystem::filesystem_error*>(&e)) {
    const std::string file = fsError->path1().empty() ? std::string() : " " + fsError->path1().string();
    return {"Não foi possível usar o arquivo" + file + ": " + osErrorText(fsError->code().value()) + ".", e.what(),
            false};
  }
  if (dynamic_cast<const std::bad_alloc*>(&e))
    return {"Memória insuficiente para concluir a operação. Nada mais foi feito.", e.what(), false};
  const auto* dbError = dynamic_cast<const db::DbError*>(&e);
  if (!dbError) return {e.what(), {}, false};
  if (dynamic_cast<const db::TextTooLongError*>(&e)) return {"O texto da pesquisa é longo demais.", e.what(), false};
  // Text typed where a number, a date or a time goes: the box says which
  // text and what it is not, as the field would have it.
  if (dynamic_cast<const db::ConversionError*>(&e))
    return {"Valor inválido: " + std::string(e.what()) + ".", {}, false};
  // Its own words say what to do; the engine's I/O codes would read as a bad path.
  if (const auto* held = dynamic_cast<const db::DatabaseInUseError*>(&e)) return {e.what(), held->engineText(), false};
  for (const Rule& rule : kRules)
    if ((dbError->*rule.matches)()) return {rule.text, e.what(), rule.matches == &db::DbError::isConnectionLost};
  return {e.what(), {}, false};
}

}  // namespace lumenar::forms
