#pragma once
// The payment conditions window: how sales and purchases are paid (CONDPAGTO
// rows: instalments, intervals, interest, portfolios, fiscal codes and the
// switches of the generated entries). Created on demand, shown modally and
// freed by its callers (the tables hub, the clients window, sales, finance
// and the fiscal desk, through Session::windows.condpag).
//
// It edits the data module's Condpagto on the shared transaction; "Salvar",
// "Sair" and closing commit with commit-retaining. Deleting a condition that
// receivables or payables use moves them to a replacement the user names, and
// the moves and the delete take effect together or not at all (a savepoint):
// the payables list joins each payable to its condition, so a payable left on
// a deleted code would drop out of the payables window and the forecasts.
// Rights of the current user: "Excluir" O002, "Não movimentar estoque" and
// "Status" O036 (each "S"); "Associar ST" is every user's.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/session.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/db_combo_box.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"

namespace lumenar::core {

// Hints of the fields kept with a condition that no invoice reads: they say
// what the field is, and that the invoice takes its figures elsewhere.
inline constexpr const char* kNatureza2Hint = "Apenas anotação: as notas usam a Natureza da Operação";
inline constexpr const char* kEstadosNatureza2Hint = "Apenas anotação: nenhuma nota troca a natureza pelo estado";
inline constexpr const char* kStTributHint = "Apenas anotação: as notas usam a St. Tributária do cadastro do produto";
inline constexpr const char* kMsgHint = "Apenas anotação (ex.: 0001-0002): as notas não imprimem essas mensagens";
inline constexpr const char* kEstadosStHint =
    "Apenas anotação: as notas usam a St. Tributária do produto em todos os estados";

class TFormcondpag : public forms::Form {
 public:
  explicit TFormcondpag(Session& session);

  Session& session;

  // Receivables of the condition being deleted.
  db::Query contas;

  forms::PageControl framecondpagto{*this, "framecondpagto"};
  forms::TabSheet tscontroles{framecondpagto, "tscontroles"};
  forms::TabSheet tscondicoes{framecondpagto, "tscondicoes"};
  forms::TabSheet tsconfiguracao{framecondpagto, "tsconfiguracao"};

  // "Controles": the list, the search and the actions.
  forms::DBGrid gridcondpag{tscontroles, "gridcondpag"};
  forms::Label lpesquisa{tscontroles, "lpesquisa"};
  forms::Edit pesquisa{tscontroles, "pesquisa"};
  forms::Button btconsultar{tscontroles, "btconsultar"};
  forms::Label lordem{tscontroles, "lordem"};
  forms::ComboBox ordem{tscontroles, "ordem"};
  forms::Button btnovo{tscontroles, "btnovo"};
  forms::Button bteditar{tscontroles, "bteditar"};
  forms::Button btexcluir{tscontroles, "btexcluir"};
  forms::Button btsair{tscontroles, "btsair"};

  // "Condições de pagto": the record; its fields are named "db" + column.
  forms::GroupBox gbintercalados{tscondicoes, "gbintercalados"};
  forms::GroupBox gbfixos{tscondicoes, "gbfixos"};
  forms::ComboBox diasem{tscondicoes, "diasem"};
  forms::PageControl pgportador{tscondicoes, "pgportador"};
  forms::TabSheet tsportador1{pgportador, "tsportador1"};
  forms::TabSheet tsportador2{pgportador, "tsportador2"};
  forms::TabSheet tsportador3{pgportador, "tsportador3"};
  forms::TabSheet tsportador4{pgportador, "tsportador4"};
  forms::TabSheet tsportador5{pgportador, "tsportador5"};
  std::array<forms::TabSheet*, 5> portadores{&tsportador1, &tsportador2, &tsportador3, &tsportador4, &tsportador5};
  std::array<forms::Button*, 5> excluiportador{};  // null on "Portador1"
  forms::Memo memoformas{tscondicoes, "memoformas"};
  forms::Button btsalvar1{tscondicoes, "btsalvar1"};

  // "Configuração": fiscal codes, the switches ("chk" + column) and the status.
  forms::PageControl pgcfop{tsconfiguracao, "pgcfop"};
  forms::TabSheet tscfop{pgcfop, "tscfop"};
  forms::TabSheet tsst1{pgcfop, "tsst1"};
  forms::TabSheet tsst2{pgcfop, "tsst2"};
  forms::TabSheet tscsosn{pgcfop, "tscsosn"};
  forms::Button btassociar1{tsst1, "btassociar1"};
  forms::Button btassociar2{tsst2, "btassociar2"};
  forms::DBComboBox dbBLOQUEADO{tsconfiguracao, "dbBLOQUEADO"};
  forms::Button btsalvar2{tsconfiguracao, "btsalvar2"};

  // The control of a column: "db" + column on the record pages, "chk" + column for the switches.
  forms::Control* fieldControl(std::string_view column) const;

  void FormShow();
  void FormActivate();
  void FormClose(forms::CloseAction& action);
  void framecondpagtoChanging(bool& allowChange);
  void btconsultarClick();
  void btnovoClick();
  void bteditarClick();
  void btexcluirClick();
  void btsalvarClick();
  void btsairClick();
  void parcelasExit();
  void entradaExit();
  void diasemClick();
  void excluiportadorClick(int page);
  void lformapagtoClick();
  void memoformasDblClick();
  void associarClick(std::string_view column);

 private:
  void designList();
  void designConditionPage();
  void designSettingsPage();
  void openLinked(const std::function<void()>& opener, db::Query& list);
  // The user's flag is "S".
  bool userMay(std::string_view flag) const;
  void commit();
  // A condition code the user typed, when it names another existing condition.
  std::optional<std::int64_t> replacementFor(std::int64_t deleted, std::string_view typed);
  bool deleteCondition(std::int64_t code, std::optional<std::int64_t> replacement);

  bool prepared_ = false;
};

}  // namespace lumenar::core
