// "Atualiza" of the page "Alterar Preços": one column of every product of the
// page's filtered list. Everything typed is read before the first write. Each
// product is its own savepoint (its statement and, in the value run, the
// recomputation of its cost and prices); a row another terminal holds asks
// whether to try again, and No skips the product; any other error undoes the
// product and stops the run. The products written are committed at the end.
#include <functional>

#include "core/data/conexao.h"
#include "core/layout/whole_number_edit.h"
#include "core/login/login_text.h"
#include "core/routines/text_routines.h"
#include "platform/base/datetime.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/costs/atucusto.h"
#include "registrations/products/bulk_price.h"
#include "registrations/products/formproduto.h"

namespace lumenar::registrations {
namespace {

// Turns the controls of the page into one parameterised update and runs it over the listed
// products. BitBtn27Click lets valuePlan or columnPlan build a Plan, or shows the refusal text
// they leave instead. The Plan stays unchanged through the run: each product gets a copy of its
// values, completed with its own code and, in the value run, with the date and any calculated
// value. The order matters: the plan is checked first, then the pending edit is posted, the list
// rebuilt and copied into memory, and only then are the rows written.
constexpr const char* kProgress = "Processo de atualização ";

enum class Kind { Calc, SetNumber, SetDate, SetText, SetTextIfEmpty, SetInteger };

// What one run writes: the statement, and how each product's value is made.
struct Plan {
  // Decides whether vatual is bound and atucusto runs after the update; columnPlan turns it off.
  bool valueRun = true;
  std::string sql;         // with :vcod (and :vtab, :vatual in the value run)
  std::string column;      // the value run's column
  int places = 2;          // its places
  Kind kind = Kind::Calc;
  BulkCalc calc = BulkCalc::Add;
  bool percent = false;
  // Filled for Calc and SetNumber only; the other kinds leave it at its default.
  Decimal x;
  std::string copyFrom;    // op11 "Cópia": the column whose value is copied
  // Empty for Calc, whose vtab is made product by product from the stored value.
  db::NamedValues values;  // the values every product gets
};

// Compares the upper-case spelling used in the table of choices. An empty pvenda gives VALOR1 and
// so four places, while VALOR2 falls through to two.
int placesOf(const std::string& column) {
  if (column == "VALOR1" || column == "DESC5") return 4;
  if (column == "ENCCOMISSAO") return 0;
  return 2;
}

std::string invalidNumber(const std::string& field) {
  return "Valor inválido em " + field + ": digite um número.";
}

// The value run's column and kind from "Campos".
struct Choice {
  forms::RadioButton* radio;
  // Called for the chosen entry alone, so a combo box is read only when its own radio is checked.
  std::function<std::string()> column;
  Kind kind;
};

}  // namespace

// Each return without a plan fills refusal first, because the caller shows that text as it is.
static std::optional<Plan> valuePlan(TFormproduto& f, std::string& refusal) {
  const auto fixed = [](const char* c) { return [c] { return std::string(c); }; };
  // An empty box means slot 1: MARGEM with "3" gives MARGEM3, with nothing MARGEM1.
  const auto slot = [](const char* prefix, forms::ComboBox& box) {
    return [prefix, &box] { return prefix + (box.text().empty() ? std::string("1") : box.text()); };
  };
  // The labels of the box do not match the column numbers from the fifth on: "$" is DESC5, "5" is
  // DESC6 and "6" is DESC7, while "3" is still DESC3.
  const auto desc = [&f] {
    const std::string n = f.ndesc.text();
    if (n == "$") return std::string("DESC5");
    if (n == "5") return std::string("DESC6");
    if (n == "6") return std::string("DESC7");
    return "DESC" + (n.empty() ? std::string("1") : n);
  };
  // These names go into the SQL text itself, since a column cannot be a bound parameter; placesOf
  // and the length limit for CEST also depend on their spelling.
  const Choice choices[] = {{&f.op1, fixed("PRECOTABELA"), Kind::Calc},
                            {&f.op2, desc, Kind::Calc},
                            {&f.op3, fixed("IPI"), Kind::Calc},
                            {&f.op4, fixed("ICMRET"), Kind::Calc},
                            {&f.op5, fixed("FRETE"), Kind::Calc},
                            {&f.op6, fixed("FINANCEIRORS"), Kind::Calc},
                            {&f.op7, fixed("FINANCEIROPE"), Kind::Calc},
                            {&f.op8, fixed("ENCCOMISSAO"), Kind::Calc},
                            {&f.op10, slot("MARGEM", f.nmargem), Kind::Calc},
                            {&f.op11, slot("VALOR", f.pvenda), Kind::Calc},
                            {&f.op12, slot("COMISSAO", f.ncomi), Kind::Calc},
                            {&f.op13, fixed("PRECOMEDIO"), Kind::SetNumber},
                            {&f.op14, fixed("VALIDADE"), Kind::SetDate},
                            {&f.op15, fixed("CEST"), Kind::SetText},
                            {&f.op16, fixed("CODBARRA1"), Kind::SetTextIfEmpty},
                            {&f.op17, fixed("ICMSSAT"), Kind::SetNumber},
                            {&f.op18, fixed("DECIMAISV1"), Kind::SetInteger}};
  const Choice* chosen = nullptr;
  for (const Choice& c : choices)
    if (c.radio->checked()) chosen = &c;
  if (!chosen) {
    refusal = "Escolha o campo a atualizar em Campos";
    return std::nullopt;
  }
  Plan plan;
  plan.column = chosen->column();
  plan.places = placesOf(plan.column);
  plan.kind = chosen->kind;
  const std::string typed = core::login::trimmed(f.vl1.text());
  const std::string field = chosen->radio->caption();
  switch (plan.kind) {
    case Kind::Calc:
    case Kind::SetNumber: {
      const std::optional<Decimal> x = Decimal::parse(typed);
      if (!x) {
        refusal = invalidNumber(field);
        return std::nullopt;
      }
      plan.x = *x;
      // A number to be set is the same for every product and is bound here, already at the
      // column's places. A Calc operand keeps the places typed, since rounding belongs to the
      // result.
      if (plan.kind == Kind::SetNumber) plan.values.emplace_back("vtab", x->rescaled(plan.places));
      break;
    }
    case Kind::SetDate: {
      const std::optional<Date> d = parseBr(typed);
      if (!d) {
        refusal = "Data inválida em " + field + ": digite a data como dd/mm/aaaa.";
        return std::nullopt;
      }
      plan.values.emplace_back("vtab", *d);
      break;
    }
    case Kind::SetInteger: {
      const std::optional<std::int64_t> n = core::wholeNumber(typed);
      if (!n) {
        refusal = invalidNumber(field);
        return std::nullopt;
      }
      plan.values.emplace_back("vtab", *n);
      break;
    }
    case Kind::SetText:
    case Kind::SetTextIfEmpty: {
      // Only CEST and CODBARRA1 reach this case, so whatever is not CEST takes the limit of 13.
      // Empty text passes and is written as such.
      const std::size_t longest = plan.column == "CEST" ? 10 : 13;
      if (typed.size() > longest) {
        refusal = "Valor inválido em " + field + ": até " + std::to_string(longest) + " caracteres.";
        return std::nullopt;
      }
      plan.values.emplace_back("vtab", typed);
      break;
    }
  }
  // Fix is tested first, and Add is what remains when neither opc3 nor opc2 is checked.
  plan.calc = f.opc3.checked() ? BulkCalc::Fix : f.opc2.checked() ? BulkCalc::Subtract : BulkCalc::Add;
  // A fixed value is itself the result, so a checked rp is ignored with Fix.
  plan.percent = f.rp.checked() && plan.calc != BulkCalc::Fix;
  // pvenda names the target and pvendaCop the source: with "2" and an empty pvendaCop, VALOR1 is
  // copied into VALOR2.
  if (f.op11.checked() && f.op11Cop.checked())
    plan.copyFrom = "VALOR" + (f.pvendaCop.text().empty() ? std::string("1") : f.pvendaCop.text());
  plan.sql = "update produtos set " + plan.column + "=:vtab,atualiza1=:vatual where produtos.codigo=:vcod";
  // For a product that already has a barcode the statement matches no row, so it leaves atualiza1
  // alone too.
  if (plan.kind == Kind::SetTextIfEmpty) plan.sql += " and ((codbarra1='') or (codbarra1 is null))";
  return plan;
}

// Binds the same values for every product and reads nothing from the rows. Some choices write
// several columns that belong together. Whichever check fails has already set refusal when ok
// turns false.
static std::optional<Plan> columnPlan(TFormproduto& f, std::string& refusal) {
  Plan plan;
  plan.valueRun = false;
  const auto number = [&](forms::Edit& e, const char* field, int places) -> bool {
    const std::optional<Decimal> d = Decimal::parse(core::login::trimmed(e.text()));
    if (!d) refusal = invalidNumber(field);
    if (d) plan.values.emplace_back("vcpo", d->rescaled(places));
    return d.has_value();
  };
  const auto text = [&](forms::Edit& e, const char* field, std::size_t longest) -> bool {
    const std::string t = core::login::trimmed(e.text());
    if (t.size() > longest)
      refusal = "Valor inválido em " + std::string(field) + ": até " + std::to_string(longest) + " caracteres.";
    else
      plan.values.emplace_back("vcpo", t);
    return t.size() <= longest;
  };
  // A lookup with nothing chosen is bound as an empty Value, which keeps kNoKey from being stored
  // as a code. isNull goes first so that toInt64 sees only a real key.
  const auto key = [](forms::DBLookupComboBox& b) {
    return db::isNull(b.keyValue()) || db::toInt64(b.keyValue()) == TFormproduto::kNoKey ? db::Value()
                                                                                            : b.keyValue();
  };
  bool ok = true;
  std::string set;
  if (f.rmm.checked()) {
    set = "margemmini=:vcpo";
    ok = number(f.vl2, "MargM", 2);
  } else if (f.rcf.checked()) {
    set = "classificacaofiscal=:vcpo";
    ok = text(f.vl3, "C.F.", 13);
  } else if (f.ricmsnf.checked()) {
    set = "icmsnf=:vcpo";
    ok = number(f.vl4, "ICMS NF", 2);
  } else if (f.ricmscup.checked()) {
    set = "icmscupom=:vcpo";
    const std::optional<std::int64_t> n = core::wholeNumber(core::login::trimmed(f.vl5.text()));
    // This column takes a whole number, which neither helper handles, so the branch sets both the
    // value and the refusal itself.
    ok = n.has_value();
    if (ok) plan.values.emplace_back("vcpo", *n);
    else refusal = invalidNumber("ICMS Cupom");
  } else if (f.rsittrib.checked()) {
    set = "tributo=:vcpo,codsto=:vo,codstt=:vt,codgenero=:vcso";
    // One character of the first lookup and two of the second: texts beginning with "1" and "60"
    // give "160". The keys go along in the same statement so that the codes and the composed text
    // agree.
    plan.values = {{"vcpo", f.vl6o.text().substr(0, 1) + f.vl6t.text().substr(0, 2)},
                   {"vo", key(f.vl6o)},
                   {"vt", key(f.vl6t)},
                   {"vcso", key(f.dbcsosn)}};
  } else if (f.rsiva.checked()) {
    set = "ivasb=:vcpo";
    ok = number(f.vl7, "IVA/SB", 4);
  } else if (f.rsetor.checked()) {
    set = "setor=:vcpo";
    ok = text(f.vl8, "Setor", 5);
  } else if (f.rreducao.checked()) {
    set = "valorbasern=:vcpo";
    ok = number(f.vl9, "Redução", 4);
  } else {
    // Reached when none of the radios above is checked, so a new choice needs its own test before
    // this branch.
    set = "codstpis=:vcpo,codstcofins=:vcof";
    plan.values = {{"vcpo", key(f.vlt10p)}, {"vcof", key(f.vlt10c)}};
  }
  if (!ok) return std::nullopt;
  plan.sql = "update produtos set " + set + " where produtos.codigo=:vcod";
  return plan;
}

void TFormproduto::BitBtn27Click() {
  auto& dialogs = session.app.dialogs();
  if (!mayUsePricesPage()) return;
  std::string refusal;
  const std::optional<Plan> plan = rvl.checked() ? valuePlan(*this, refusal) : columnPlan(*this, refusal);
  if (!plan) {
    dialogs.message(refusal);
    return;
  }
  // Only the value run reads vl1, hence the first test. The comparison is made on the trimmed
  // text, not on the parsed number.
  if (plan->valueRun && core::login::trimmed(vl1.text()) == "0" && core::login::trimmed(edtxt.text()).empty() &&
      !dialogs.confirm("Valor está 0 deseja realmente continuar ?"))
    return;
  // If the post fails, postProduct has already shown the error, and no listed product has been
  // touched.
  if (!postProduct(PostFailure::Shown)) return;

  // Rebuilds the list from the filter lookups as they stand now, whatever search was on screen
  // before.
  abreqpro();
  struct Row {
    std::int64_t code;
    std::string barcode2, ncm;
  };
  // The run walks this copy rather than qproduto, so the writes do not depend on the dataset's
  // cursor. An inactive list leaves it empty and the loop does nothing.
  std::vector<Row> rows;
  if (qproduto.active()) {
    qproduto.disableControls();
    for (qproduto.first(); !qproduto.eof(); qproduto.next())
      rows.push_back({qproduto.fieldByName("CODIGO").asInt64(), qproduto.fieldByName("CODBARRA2").asString(),
                      qproduto.fieldByName("CLASSIFICACAOFISCAL").asString()});
    qproduto.enableControls();
  }
  prog1.setRange(0, static_cast<int>(rows.size()));
  prog1.setPosition(0);
  const std::string from = cb1.text(), to = cb2.text();
  const std::string ncm = core::DigitsOnly(edclafis.text());
  db::Transaction& tr = dm().IB_TVKTAB;
  int count = 0, updated = 0, skipped = 0;
  std::string stopped;
  for (const Row& row : rows) {
    // Counted before the filters, so the bar reaches its end even when rows are passed over.
    lprog1.setCaption(kProgress + std::to_string(++count));
    prog1.setPosition(count);
    // Text order, both ends included: between "100" and "200" the code "1500" is inside. An empty
    // cb1 turns the range off.
    if (!from.empty() && (row.barcode2 < from || row.barcode2 > to)) continue;
    // Punctuation is ignored on both sides, so "1234.56.78" equals "12345678"; a shorter number
    // does not match as a prefix.
    if (!ncm.empty() && core::DigitsOnly(row.ncm) != ncm) continue;
    const std::string c = std::to_string(row.code);
    // Each pass is one attempt at the same product; a break moves on from it, and continue tries
    // it again.
    for (;;) {
      try {
        // Declared inside the try so that it is destroyed before the catch body runs: the
        // product's writes are already undone while the question is on screen.
        db::Savepoint unit(tr);
        // A fresh copy for each attempt; adding to the plan's own values would pile up vcod and
        // vtab from one product to the next.
        db::NamedValues values = plan->values;
        values.emplace_back("vcod", row.code);
        if (plan->valueRun) {
          values.emplace_back("vatual", today());
          if (plan->kind == Kind::Calc) {
            const std::string source = plan->copyFrom.empty() ? plan->column : plan->copyFrom;
            const db::Value current = db::selectValue(
                tr, "select " + source + " from produtos where codigo=:c", {{"c", row.code}});
            // A null column enters the calculation as Decimal().
            const Decimal v = db::isNull(current) ? Decimal() : db::toDecimal(current, plan->places);
            // A copy ignores x, calc and percent and is only brought to the target's places, so a
            // VALOR1 with four places loses two on its way to VALOR2.
            values.emplace_back("vtab", plan->copyFrom.empty() ? bulkValue(v, plan->x, plan->calc, plan->percent,
                                                                           plan->places)
                                                               : v.rescaled(plan->places));
          }
        }
        db::execute(tr, plan->sql, values);
        // Runs after the update because it works from the column just written, and before the
        // release so that its failure takes the update back too.
        if (plan->valueRun)
          registrations::atucusto(session, row.code, "n",
                                  CostWindow{&testeque, op11.checked(), &regbloq, /*inCallerUnit=*/true});
        unit.release();
        // Clears the "Bloq." notice that an earlier failed attempt may have left.
        regbloq.setCaption("");
        ++updated;
        break;
      } catch (const db::DbError& e) {
        // Tested before anything else: with the connection gone neither a retry nor the commit
        // below can work, so the error leaves the handler.
        if (e.isConnectionLost()) throw;
        if (!e.isLockConflict()) {
          stopped = "Item n." + c + " não pôde ser atualizado: " + e.what();
          break;
        }
        regbloq.setCaption("Bloq. " + c);
        if (dialogs.confirm("Item n." + c + " com problema pra atualizar, tentar novamente ?")) continue;
        ++skipped;
        break;
      }
    }
    // The break in the catch leaves only the retry loop; this one ends the run, and the products
    // finished before it still reach the commit.
    if (!stopped.empty()) break;
  }
  tr.commitRetaining();
  // Products passed over by the barcode or classification filter appear in neither count.
  if (!stopped.empty())
    dialogs.message(stopped + "\n" + std::to_string(updated) + " produtos atualizados; os seguintes ficaram como estavam.");
  else if (skipped > 0)
    dialogs.message("Produtos atualizados !!\n" + std::to_string(skipped) +
                    " produtos em uso por outro usuário não foram atualizados.");
  else
    dialogs.message("Produtos atualizados !!");
  lprog1.setCaption(kProgress);
  // Searches again so that the list shows the values just written.
  abreqpro();
  prog1.setPosition(0);
}

}  // namespace lumenar::registrations
