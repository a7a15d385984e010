# Sources compiled alone in a unity build (see lumenar_unity), by path from the
# repository's root: each defines a name in an anonymous namespace that a
# neighbour of its target defines too, or holds a type in one that a class of
# a header uses. A source that fails to compile only in a unity build
# ("redefinition of ...") belongs here.
set(LUMENAR_NO_UNITY
  core/registers/vinculo.cpp
  core/schema/tables_documents.cpp
  core/schema/tables_finance.cpp
  core/schema/tables_registrations.cpp
  finance/cash/caixa_ledger.cpp
  finance/cash/settle_document.cpp
  finance/cash/settle_payment.cpp
  finance/cash/settle_receipt.cpp
  finance/titles/cash_entry.cpp
  finance/titles/payable_writer.cpp
  platform/db/row_layout.cpp
  platform/db/search_open.cpp
  platform/qt/grid_widget.cpp
  platform/qt/qt_application.cpp
  registrations/costs/formindice.cpp
  registrations/products/produto_costs.cpp
  sales/balcao/balcao_items.cpp
  sales/totals/pass_line.cpp
  sales/venda/confirm_sale.cpp
  sales/venda/totals_pass.cpp
  tests/nfe_model/pl009/groups_test.cpp
  tests/platform/report/engine_features_test.cpp
  tests/registrations/products/produto_prices_test.cpp
)
