// The supplier prints: open payables with the items of their purchases, the
// mailing labels, the e-mail list and the mailing marks.
//
// The open payables print marks the items of each listed purchase with this
// terminal (ITENSCOMPRA.SELECIONA, the first 15 characters of its name, the
// column's size) and then prints the marked items; the terminal's marks are
// cleared before and after, so other terminals can print at the same time.
#include <filesystem>

#include "core/data/conexao.h"
#include "core/layout/whole_number_edit.h"
#include "core/state.h"
#include "platform/base/codepage.h"
#include "platform/base/datetime.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/suppliers/fornece.h"

namespace lumenar::registrations {
namespace {

constexpr std::size_t kMarkLength = 15;
constexpr const char* kInUse = "Registro em uso por outro usuário. Tente novamente.";

}  // namespace

std::string TFormfornece::terminalMark() const { return utf8Substr(session.state.vterminal, 0, kMarkLength); }

void TFormfornece::clearMarks() {
  db::execute(dm().IB_TVKTAB, "update itenscompra set seleciona=null where seleciona=:vtermi",
              {{"vtermi", terminalMark()}});
}

void TFormfornece::btpendenciaClick() {
  const core::Session::ReportWindows& reports = session.reports;
  if (!reports.pendenciaf || !reports.itenspedpendf) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  if (!loadListed()) return;
  const std::int64_t code = supplier().fieldByName("CODIGO").asInt64();
  const std::string title = std::to_string(code) + " " + supplier().fieldByName("NOME").asString();
  pendencia.close();
  pendencia.paramByName("vcli").setAsInteger(code);
  pendencia.paramByName("vbx").setAsDate(makeDate(1900, 1, 1));
  pendencia.open();

  const std::string mark = terminalMark();
  clearMarks();
  try {
    reports.pendenciaf({&pendencia, &qpendencia, title, mark});
    itenspend.close();
    itenspend.paramByName("vtermi").setAsString(mark);
    itenspend.open();
    reports.itenspedpendf({&itenspend, &qitenspend, title});
  } catch (...) {
    clearMarks();
    throw;
  }
  clearMarks();
}

// The list of the search result, one address a line, in the code page the
// mailing programs read.
void TFormfornece::btmalaClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (dialogs.confirm("Só criar lista de email ?")) {
    std::string text;
    if (achafor.active()) {
      const int row = achafor.recNo();
      achafor.disableControls();
      for (achafor.first(); !achafor.eof(); achafor.next()) {
        const std::string email = achafor.fieldByName("EMAIL").asString();
        if (email.size() > 4) text += email + ";\r\n";
      }
      achafor.setRecNo(row);
      achafor.enableControls();
    }
    const std::filesystem::path folder = mapPath("c:\\txt" + std::to_string(session.state.loginCompanyCode));
    const std::filesystem::path file = folder / "emailfor.txt";
    try {
      createFolders(folder);
      writeFileAtomically(file, utf8ToWin1252(text));
    } catch (const std::exception& e) {
      dialogs.showException(e);
      return;
    }
    dialogs.message("Criado na pasta " + file.string());
    return;
  }
  if (!session.reports.maladiretaf) {
    dialogs.message(core::kWindowNotAvailable);
    return;
  }
  achafor.close();
  achafor.setSql("select * from fornecedor where etiq=:vetq order by fornecedor.nome");
  achafor.paramByName("vetq").setAsString("S");
  achafor.open();
  session.reports.maladiretaf({&achafor, &qachafor, false, 1});
}

void TFormfornece::btetiquetaClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!session.reports.maladiretaf) {
    dialogs.message(core::kWindowNotAvailable);
    return;
  }
  if (listedCode() == 0) {
    dialogs.message("Nenhum fornecedor listado.");
    return;
  }
  core::SupplierLabelsPrint print{&achafor, &qachafor, false, 1};
  if (dialogs.confirm("Imprimir somente o forncedor escolhido ?")) {
    std::string typed = "1";
    if (!dialogs.inputQuery("Quantidade de etiquetas", "Qtde", typed)) return;
    const std::optional<std::int64_t> copies = core::wholeNumber(typed);
    if (!copies || *copies < 1 || *copies > 999) {
      dialogs.message("Quantidade inválida: informe um número inteiro de 1 a 999.");
      return;
    }
    print.onlyCurrent = true;
    print.copies = static_cast<int>(*copies);
  } else {
    achafor.first();
  }
  session.reports.maladiretaf(print);
}

// Marks from the first listed supplier, unmarks from the current one, to the
// end of the list, as one unit: a supplier another user holds leaves all as they were.
void TFormfornece::btdefinirClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (listedCode() == 0) {
    dialogs.message("Nenhum fornecedor listado.");
    return;
  }
  const bool mark = dialogs.confirm("Deseja Marcar(S) ou Desmarcar(N) todos fornecedores relacionados ?");
  const int row = achafor.recNo();
  std::vector<std::int64_t> codes;
  achafor.disableControls();
  if (mark) achafor.first();
  for (; !achafor.eof(); achafor.next()) codes.push_back(achafor.fieldByName("CODIGO").asInt64());
  achafor.enableControls();
  db::Transaction& tr = dm().IB_TVKTAB;
  const db::Value value = mark ? db::Value{std::string("S")} : db::Value{};
  try {
    db::Savepoint all(tr, "MARCA_FORNECEDORES");
    for (const std::int64_t code : codes)
      db::execute(tr, "update fornecedor set etiq=:vmala where fornecedor.codigo=:vcod",
                  {{"vmala", value}, {"vcod", code}});
    all.release();
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    achafor.setRecNo(row);
    dialogs.message(kInUse);
    return;
  }
  achafor.reopen();
  achafor.setRecNo(row);
}

}  // namespace lumenar::registrations
