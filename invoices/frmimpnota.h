#pragma once
// The invoice print window: created at start-up after the documents desk,
// never shown. It holds the paper layouts (invoices/paper_prints.h) and
// installs the desk's print hooks: the invoice form of a company whose form
// type is 13, the rental invoice's copies and the correction letter.
#include "core/session.h"
#include "platform/forms/form.h"

namespace lumenar::invoices {

class TFormdoc;

class TFrmimpnota : public forms::Form {
 public:
  static constexpr const char* kFormName = "TFrmimpnota";
  TFrmimpnota(core::Session& session, TFormdoc& desk);
  ~TFrmimpnota() override;

  core::Session& session;
  TFormdoc& desk;

  // The invoice current in the data module's nota over the desk's lines.
  void printPaperInvoice(int printedLines);
  void printRentalInvoice(const core::RentalInvoicePrint& print);
  void printCorrectionLetter(const core::CorrectionLetterPrint& print);
};

}  // namespace lumenar::invoices
