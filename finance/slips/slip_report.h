#pragma once
// The slips drawn as a report: the payer's receipt and the compensation slip
// (103 mm high, within the interbank 95 to 108 mm) with the bar code in
// Interleaved 2 of 5, in the drawing the chosen layout name asks for.
#include <string>
#include <string_view>
#include <vector>

#include "finance/slips/slip_document.h"
#include "platform/report/page_model.h"
#include "platform/report/report.h"

namespace lumenar::finance::slips {

// The 21 layout names the page "Boletos" offers, as they stand (some end in a blank).
const std::vector<std::string>& layoutNames();

// What a layout name draws.
struct SlipDrawing {
  enum class Stub { None, Right, Left, Top };
  bool slipFirst = false;            // "Invertido": the compensation slip above the receipt
  bool personalisedReceipt = false;  // the receipt is the personalised block
  bool addressOnBack = false;        // a page with the payer's address after each slip
  Stub carne = Stub::None;           // carnê: three slips per page with the stub beside or above
};
SlipDrawing drawingOf(std::string_view layoutName);

// The printed name of a bank with its check digit ("237-2").
std::string bankCodeShown(std::string_view bank);

// Lays out every document of the account (in order); the codes are computed
// here from the account, so a document whose code is refused must not reach it.
report::PageModel drawSlips(const SlipAccountSettings& account, const report::RunOptions& options = {});

}  // namespace lumenar::finance::slips
