#pragma once
// The purchase print window: created at start-up right after the purchase
// window, never shown. It gathers what a purchase print shows (the lines as
// the purchase window lists them, or the entered purchase's items and
// payables), lays out comprasconfere or comprascopia and previews it
// modally. It installs Session::purchases.printCopy, the payables window's
// "Imp.Cópia".
#include <cstdint>

#include "core/purchase_hooks.h"
#include "core/session.h"
#include "platform/forms/form.h"

namespace lumenar::db {
class DataSet;
class Query;
}  // namespace lumenar::db

namespace lumenar::registrations {

struct RegistrationsState;

class TFrmimpcompras : public forms::Form {
 public:
  static constexpr const char* kFormName = "TFrmimpcompras";

  TFrmimpcompras(core::Session& session, RegistrationsState& state);
  ~TFrmimpcompras() override;

  core::Session& session;
  RegistrationsState& state;

  // The open purchase (the data module's header, as the buyer sees it) over
  // the purchase window's list of lines, which is left on the row it stood
  // on. With prices: "Conferência"; without: "Pedido".
  void printOrder(db::DataSet& header, db::Query& lines, bool prices);
  // The copy of an entered purchase, read from its purchase items and payables.
  void printCopy(const core::PurchaseWindows::CopyRequest& request);
};

}  // namespace lumenar::registrations
