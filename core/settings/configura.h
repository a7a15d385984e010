#pragma once
// The system settings window: the one CONFIGURA row of switches that every
// subsystem reads, on three pages laid out from the switch table
// (switches.h). Created on demand by the tables hub, shown modally and freed.
//
// It edits the data module's dataset configura. When the table is empty the
// row is inserted on opening (every check box "N"), so the first save creates
// it. Closing, by "OK" or any other way, posts what was typed, commits it
// with commit-retaining (the row is not left locked and other workstations
// see it) and reopens the login window's copy `config`, which every other
// window reads.
#include <array>

#include "core/session.h"
#include "platform/forms/button.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"

namespace lumenar::core {

class TFormconfigura : public forms::Form {
 public:
  explicit TFormconfigura(Session& session);

  Session& session;

  forms::PageControl pgconfig{*this, "pgconfig"};
  forms::TabSheet tsconfig1{pgconfig, "tsconfig1"};
  forms::TabSheet tsconfig2{pgconfig, "tsconfig2"};
  forms::TabSheet tsconfig3{pgconfig, "tsconfig3"};
  forms::GroupBox gbconfig1{tsconfig1, "gbconfig1"};
  forms::GroupBox gbconfig2{tsconfig2, "gbconfig2"};
  forms::GroupBox gbconfig3{tsconfig3, "gbconfig3"};
  forms::Button btnok1{tsconfig1, "btnok1"};
  forms::Button btnok2{tsconfig2, "btnok2"};
  forms::Button btnok3{tsconfig3, "btnok3"};

  // The control that edits a switch or a POS column; null for none (O048).
  forms::Control* switchControl(std::string_view column) const;

  void FormShow();
  void FormActivate();
  void FormClose(forms::CloseAction& action);
  void btnokClick();

 private:
  void layout();

  bool prepared_ = false;
};

}  // namespace lumenar::core
