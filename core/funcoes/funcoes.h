#pragma once
// The shared-routines window, never shown: the current user and the shared
// queries, and the routines every subsystem calls through it. The pure text and
// number routines live in core/routines (this window forwards to them); the
// ones here use the database or the dialogs.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "core/routines/text_routines.h"
#include "core/session.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/form.h"

namespace lumenar::core {

class Tfrmfuncoes : public forms::Form {
 public:
  explicit Tfrmfuncoes(Session& session);

  Session& session;

  // The current user: one VENDEDOR row; its flags O001..O090 gate every window.
  db::Query fusuario;
  db::DataSource qfusuario{"qfusuario", &fusuario};
  // Stock balance; its text is whatever the last stock routine set.
  db::Query qsaldo;
  db::Statement sele;
  db::Query achapro;
  // Quantity of a product in reserved open purchases and in reserved quotes.
  db::Query tcompra;
  db::Query tvenda;

  // Reopens fusuario on the user whose "code - name" the login window's user box
  // shows; a text without a number before its "-" throws std::invalid_argument
  // and leaves fusuario closed.
  void LoadCurrentUser(std::string_view userBoxText);
  // "S" when the user exists. Reopens fusuario and the user's CODIGOS row,
  // creating that row when missing and leaving it in edit mode (windows store
  // the user's combo choices in it); puts the company list back on vregempresa.
  std::string LoadUserByCode(std::int64_t code);
  void ShowInternalMessages();
  // A flag of the current user ("O036"); "" when no user is loaded.
  std::string UserFlag(std::string_view column);
  // Moves a due date forward to the client's fixed day of the month, the next
  // month (rule "L"), and the weekday of the client or the payment condition.
  Date AdjustDueDate(std::string_view conditionWeekday, std::string_view clientWeekday, Date date,
                     std::string_view clientDayOfMonth, std::string_view conditionFixesWeekday,
                     std::string_view clientDueRule, Date today = lumenar::today());
  // A product's balance from its sale and purchase lines up to a date, written
  // to PRODUTOS.ESTOQUE (uncommitted; a failed write is ignored). Company 0
  // counts every company; invoicedOnly 1 counts only invoiced lines.
  Decimal RecalcProductStock(int invoicedOnly, int company, std::int64_t product, Date upTo);
  // The same balance, only read: PRODUTOS.ESTOQUE is left as it is, so a
  // check of the balance never writes back a stock it did not count.
  Decimal StockBalance(int invoicedOnly, int company, std::int64_t product, Date upTo);
  // RecalcProductStock for a list of products (duplicates counted once),
  // their balances read by one statement instead of one per product; each
  // write is its own, so a product row another terminal holds keeps its old
  // figure and the others are written. The balances by product.
  std::map<std::int64_t, Decimal> RecalcProductsStock(int invoicedOnly, int company,
                                                      std::span<const std::int64_t> products, Date upTo);
  Decimal RecalcStockByDeliveryDate(int invoicedOnly, int company, std::int64_t product, Date upTo);
  // The balance by delivery date, only read (as StockBalance).
  Decimal StockBalanceByDeliveryDate(int invoicedOnly, int company, std::int64_t product, Date upTo);
  Decimal RecalcStockDeliveredOnly(int invoicedOnly, int company, std::int64_t product, Date upTo);
  // A modal box with a masked entry. Confirmed: value takes the typed text and
  // the result is true; cancelled: value stays as it was. The caller compares
  // the text however its passwords are kept.
  bool PasswordInputBox(std::string_view caption, std::string_view prompt, std::string& value);
  // Memory trim after large windows close: nothing to ask of Linux, so it only
  // lets pending messages run.
  void TrimWorkingSet();

  // The pure routines, reachable as frmfuncoes->DigitsOnly(...) like the rest.
  static std::string DigitsOnly(std::string_view t) { return core::DigitsOnly(t); }
  static std::string AlphaNumOnly(std::string_view t) { return core::AlphaNumOnly(t); }
  static std::string DotToComma(std::string_view t) { return core::DotToComma(t); }
  static std::string RemoveAccents(std::string_view t) { return core::RemoveAccents(t); }
  static std::string PadLeftZeros(int width, std::string_view t) { return core::PadLeftZeros(width, t); }
  static std::string PadLeft(int width, std::string_view t) { return core::PadLeft(width, t); }
  static std::string PadRight(int width, std::string_view t) { return core::PadRight(width, t); }
  static std::string CapitalizeName(std::string_view name) { return core::CapitalizeName(name); }
  static std::string MonthName(std::string_view month) { return core::MonthName(month); }
  static std::string NumberMask(int decimals) { return core::NumberMask(decimals); }
  static std::string AmountInWords(std::string_view amount) { return core::AmountInWords(amount); }
  static bool IsValidEan13(std::string_view code) { return core::IsValidEan13(code); }
  static int ZeroIf999999(int code) { return core::ZeroIf999999(code); }
  static std::string FormatNumber(std::string_view mask, std::string_view mode, const Decimal& value) {
    return core::FormatNumber(mask, mode, value);
  }
  // Shows "CPF/CNPJ inválido" for a base of the wrong length.
  std::string CpfCnpjCheckDigits(std::string_view base);

 private:
  Decimal balance(const std::string& statement, int invoicedOnly, int company, std::int64_t product, Date upTo);
  Decimal recalcStock(const std::string& statement, int invoicedOnly, int company, std::int64_t product, Date upTo);
  void writeStock(std::int64_t product, const Decimal& counted);
};

}  // namespace lumenar::core
