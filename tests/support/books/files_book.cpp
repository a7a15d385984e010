/*
 * Checks the files the walk's steps wrote, and the stored texts that such files draw on. One check
 * hands the bytes kept in the book to the reader for their kind and needs no database. The other
 * scans the text columns of five tables for control characters, letting through those the book
 * lists as older. Both depend on the book being filled beforehand: a file not kept in it is not
 * read, and an older text not listed is reported.
 */
#include "tests/support/books/files_book.h"

#include <algorithm>

#include "platform/db/query.h"
#include "tests/reports/efd_reader.h"
#include "tests/support/books/notas_readers.h"
#include "tests/support/shop_invariants.h"

namespace lumenar::test {
namespace {

// Every file a step wrote, read as its reader reads it.
void filesReadWhole(db::Transaction&, const ShopBook& book, std::vector<std::string>& out) {
  for (const auto& [kind, file] : book.filesBook.written) {
    std::vector<std::string> problems;
    // The kind string picks the reader. A kind without a line here yields no problems, so a new
    // kind of file needs its own.
    if (kind == "notas1") problems = readNotas1(file.bytes, file.invoices);
    if (kind == "notas2") problems = readNotas2(file.bytes, file.invoices);
    if (kind == "EFD") problems = reports::test::checkEfdRecords(file.bytes);
    // One shifted record can upset many lines after it, so a file gives at most five messages. The
    // explicit size_t lets min take size() and the literal 5 together.
    for (std::size_t k = 0; k < std::min<std::size_t>(problems.size(), 5); ++k)
      out.push_back(kind + " (" + file.path + "): " + problems[k]);
  }
}

// The columns of the registrations and invoices whose texts the files take
// (names, addresses, descriptions), by table with its key.
struct Texts {
  const char* table;
  const char* key;
  std::vector<const char*> columns;
};
// Built on the first call and kept for the whole run, so the returned reference stays valid.
const std::vector<Texts>& textColumns() {
  static const std::vector<Texts> list = {
      {"CLIENTES", "CODIGO",
       {"NOME", "FANTASIA", "ENDERECO", "BAIRRO", "CIDADE", "CONTATO", "ENDERECOCOB", "BAIRROCOB", "CIDADECOB",
        "ENDERECOENT", "BAIRROENT", "CIDADEENT"}},
      {"FORNECEDOR", "CODIGO", {"NOME", "FANTASIA", "ENDERECO", "BAIRRO", "CIDADE", "CONTATO"}},
      {"PRODUTOS", "CODIGO", {"NOME", "NOMERES"}},
      {"TRANSPORTADORA", "CODIGO", {"NOME", "FANTASIA", "ENDERECO", "BAIRRO", "CIDADE"}},
      {"NOTAS", "CODIGO", {"NOME", "ENDERECO", "BAIRRO", "CIDADE"}},
  };
  return list;
}

bool holdsControl(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, an accented byte such as 0xE7 would be -25 and pass for a control
    // character; the cast keeps it at 231.
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
  });
}

// Line breaks and tabs are spelled out as two characters, so a message that quotes the text stays
// on one line.
std::string visible(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (static_cast<unsigned char>(c) < 0x20) out += "\\x" + std::to_string(static_cast<int>(c));
    else out += c;
  }
  return out;
}

void namesHoldNoControl(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  // An older text is matched by table, column and its exact content, not by row. Once someone
  // edits it and leaves a control character in, it no longer matches and is reported.
  const auto older = [&](const std::string& table, const std::string& column, const std::string& text) {
    return std::any_of(book.filesBook.olderTexts.begin(), book.filesBook.olderTexts.end(),
                       [&](const FilesBook::OlderText& o) { return o.table == table && o.column == column && o.text == text; });
  };
  for (const Texts& t : textColumns()) {
    // The key is selected first and the columns follow in list order, so column k is field k + 1
    // of the row; the reads below rely on that.
    std::string sql = std::string("select ") + t.key;
    for (const char* c : t.columns) sql += std::string(", ") + c;
    db::Query q(tr, "nomes");
    q.setSql(sql + " from " + t.table + " order by " + t.key);
    for (q.open(); !q.eof(); q.next())
      for (std::size_t k = 0; k < t.columns.size(); ++k) {
        const db::Field& f = *q.fields()[k + 1];
        if (f.isNull()) continue;
        const std::string text = f.asString();
        // The list of older texts is searched only for a text that does hold a control character,
        // which spares the search for the other rows.
        if (holdsControl(text) && !older(t.table, t.columns[k], text))
          out.push_back(std::string(t.table) + " " + q.fields()[0]->asString() + " " + t.columns[k] + " = \"" +
                        visible(text) + "\"");
      }
  }
}

}  // namespace

std::vector<InvariantCheck> filesBookChecks() {
  return {
      {{"arquivos lidos como o leitor os lê",
        "Cada arquivo que um passo escreveu (notas1, notas2, o EFD), lido pelo leitor escrito do leiaute de quem o "
        "recebe: só registros do leiaute, cada um com a sua largura ou os seus campos, no seu lugar, e as contagens "
        "iguais aos registros e às notas que o registro listava",
        "os bytes de cada arquivo, guardados depois do passo"},
       filesReadWhole},
      {{"nomes sem caracteres de controle",
        "Nenhum nome, endereço ou descrição de clientes, fornecedores, produtos, transportadoras e notas guarda um "
        "caractere de controle (uma quebra de linha abriria um registro nos arquivos), a não ser os das linhas "
        "antigas que a loja trouxe assim",
        "CLIENTES, FORNECEDOR, PRODUTOS, TRANSPORTADORA, NOTAS: NOME, FANTASIA, ENDERECO, BAIRRO, CIDADE, CONTATO, "
        "NOMERES, ENDERECOCOB, BAIRROCOB, CIDADECOB, ENDERECOENT, BAIRROENT, CIDADEENT"},
       namesHoldNoControl},
  };
}

}  // namespace lumenar::test
