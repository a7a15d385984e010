#pragma once
// The pages of the reports window's page control pgrel, in page order: the
// tab's caption and the panel (group box) each page holds. A panel that
// starts visible stands on its page from the start; the others are shown by
// their opener.
#include <span>
#include <string_view>

namespace lumenar::reports {

struct ReportPage {
  std::string_view caption;       // "Comissão"
  std::string_view panel;         // "framecomi"
  std::string_view panelCaption;  // "Comissão por vendas"
  bool visibleFromStart = false;
};

std::span<const ReportPage> reportPages();

// The pages the panels of this window stand on, by their place in pgrel.
enum PageIndex : int {
  kPageComissao = 0,
  kPagePrevisao = 1,
  kPageCheques = 2,
  kPagePlanilha = 5,
  kPageInventario = 38,
};

}  // namespace lumenar::reports
