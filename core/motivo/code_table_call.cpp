/*
 * Opens the shared code-table editor on one list. The list type travels through session state,
 * which the editor reads when it activates, so it has to be set before the modal call.
 */
#include "core/motivo/code_table_call.h"

#include "core/motivo/motivo.h"
#include "core/state.h"

namespace lumenar::core {
namespace {

constexpr int kNameLength = 50;
constexpr int kCityNameLength = 30;  // the city columns of clients, suppliers and companies
constexpr int kUnitNameLength = 5;   // PRODUTOS.UNIDADE

}  // namespace

void showCodeTable(Session& session, std::string_view caption, std::string_view type, CodeTableExtra extra) {
  TFormmotivo& editor = *session.Formmotivo;
  editor.setCaption(caption);
  session.state.vtipomotivo = std::string(type);
  if (extra == CodeTableExtra::Apply) editor.aplica.setEnabled(true);
  if (extra != CodeTableExtra::ShortNames && extra != CodeTableExtra::UnitNames) {
    editor.showModal();
    return;
  }
  editor.dbmotivo.setMaxLength(extra == CodeTableExtra::UnitNames ? kUnitNameLength : kCityNameLength);
  try {
    editor.showModal();
  } catch (...) {
    // The same editor window serves the next call, so the limit is restored on the exception path
    // too; otherwise later lists would stay capped at 5 or 30 characters.
    editor.dbmotivo.setMaxLength(kNameLength);
    throw;
  }
  editor.dbmotivo.setMaxLength(kNameLength);
}

}  // namespace lumenar::core
