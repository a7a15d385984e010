// The old system's supplier file (fornec.txt, fixed-width WIN1252 lines) read
// into FORNECEDOR as one unit: a line whose code is not a whole number, or a
// row the database refuses, inserts nothing and names the line. The supplier
// generator then passes the highest code, so "Novo" never takes one in use.
#include <sstream>

#include "core/data/conexao.h"
#include "core/layout/whole_number_edit.h"
#include "platform/base/file_read.h"
#include "platform/base/datetime.h"
#include "platform/base/paths.h"
#include "platform/db/error.h"
#include "platform/db/generator.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/suppliers/fornece.h"
#include "registrations/suppliers/supplier_file_line.h"

namespace lumenar::registrations {
namespace {

// A line of about 300 characters per supplier: a shop's whole register fits.
constexpr std::uintmax_t kMaxSupplierFileBytes = 16u << 20;

}  // namespace

void TFormfornece::btadmClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::string path =
      dialogs.openFile("fornec.txt|fornec.txt|Textos|*.txt", mapPath(R"(c:\Talvik\dados)").string());
  if (path.empty()) return;
  std::istringstream in;
  try {
    in.str(readBoundedFile(path, kMaxSupplierFileBytes));
  } catch (const FileReadError& e) {
    dialogs.message(e.what());
    return;
  }
  db::Transaction& tr = dm().IB_TVKTAB;
  std::string line;
  int number = 0;
  std::int64_t highest = 0;
  std::string code;
  try {
    db::Savepoint all(tr, "IMPORTA_FORNECEDORES");
    while (std::getline(in, line)) {
      ++number;
      const SupplierFileLine read = readSupplierLine(line);
      if (!read.named) continue;
      code = read.code;
      const std::optional<std::int64_t> value = core::wholeNumber(code);
      if (!value) throw std::invalid_argument("código");
      db::NamedValues row{{"vcod", *value}, {"vcad", today()}};
      for (const auto& [column, text] : read.columns) row.emplace_back(std::string("v") + column, text);
      db::execute(tr,
                  "insert into fornecedor (codigo,nome,fone,fantasia,endereco,bairro,estado,cep,cadastro,contato,"
                  "email) values (:vcod,:vNOME,:vFONE,:vFANTASIA,:vENDERECO,:vBAIRRO,:vESTADO,:vCEP,:vcad,'','')",
                  row);
      highest = std::max(highest, *value);
    }
    all.release();
  } catch (const std::exception& e) {
    dialogs.message("Linha " + std::to_string(number) + " (código " + code +
                    ") não pôde ser importada; nenhum fornecedor foi incluído." +
                    (dynamic_cast<const db::DbError*>(&e) ? std::string("\n") + e.what() : std::string()));
    return;
  }
  db::moveGeneratorPast(tr, "gen_fornecedor_id", highest);
  tr.commitRetaining();
  dialogs.message("Fornecedores importados.");
}

}  // namespace lumenar::registrations
