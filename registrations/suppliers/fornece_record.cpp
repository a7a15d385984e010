// The record's handlers: a new supplier, editing, the CNPJ/CPF check with its
// mask, the city's IBGE code, and deletion with the products handed to
// another supplier.
#include "core/data/conexao.h"
#include "core/layout/whole_number_edit.h"
#include "core/routines/text_routines.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/clients/cpf_cnpj.h"
#include "registrations/record_edit.h"
#include "registrations/suppliers/fornece.h"

namespace lumenar::registrations {
namespace {

// Binds the code to the parameter named vcod, so each statement passed in must use :vcod and
// return a single number.
std::int64_t count(db::Transaction& tr, std::string_view sql, std::int64_t code) {
  return db::toInt64(db::selectValue(tr, sql, {{"vcod", code}}));
}

}  // namespace

// The row is written at once, so it has its code while the user fills it in.
void TFormfornece::btnovoClick() {
  // When postSupplier returns false, nothing is inserted and the user stays on the current
  // supplier.
  if (!postSupplier()) return;
  db::DataSet& f = supplier();
  if (!f.active()) f.open();
  f.insert();
  // The row is posted with this placeholder, which stays as the supplier's name until the user
  // types another.
  f.fieldByName("NOME").setAsString("Diverso");
  f.post();
  // CODIGO is not assigned in this method, so it is read only after the post; the list and the
  // reloaded record are both keyed on it.
  const std::int64_t code = f.fieldByName("CODIGO").asInt64();
  listByCode(code);
  reloadSupplier(code);
  f.edit();
  framefornece.setActivePageIndex(kRegistro);
  if (forms::Control* name = findControl("dbNOME")) name->setFocus();
}

void TFormfornece::bteditarClick() {
  if (!loadListed()) return;
  framefornece.setActivePageIndex(kRegistro);
  if (forms::Control* name = findControl("dbNOME")) name->setFocus();
}

// Strips the document to its digits, recomputes the check digits from all but the last two and
// compares the whole number. A match is stored with its mask; a mismatch either brings the user
// back to the field or empties it.
void TFormfornece::lcnpjExit() {
  db::DataSet& f = supplier();
  if (!f.active() || f.isEmpty() || !postSupplier()) return;
  const std::string digits = core::DigitsOnly(f.fieldByName("CNPJ").asString());
  if (digits.empty()) return;
  // A 14-digit CNPJ leaves a base of 12 and an 11-digit CPF one of 9. A single digit gives an
  // empty base, because size() - 2 would wrap around to a huge unsigned value.
  const std::string base = digits.substr(0, digits.size() < 2 ? 0 : digits.size() - 2);
  // This only picks the word in the question below. A base of 10 or more means at least 12 digits,
  // the same split as the size() > 11 test that picks the mask.
  const bool cnpj = base.size() >= 10;
  forms::Dialogs& dialogs = session.app.dialogs();
  if (core::CpfCnpjCheckDigits(base, [&](const std::string& text) { dialogs.message(text); }) != digits) {
    if (dialogs.confirm(std::string(cnpj ? "CNPJ" : "CPF") + " inválido !!! Digitar novamente ?")) {
      // The focus is set through post() because this handler runs while the focus is leaving the
      // field; set directly, it could be overridden by the change still in progress.
      session.app.post([this] { lcnpj.setFocus(); });
      return;
    }
    f.edit();
    f.fieldByName("CNPJ").setAsString("");
    f.post();
    session.app.post([this] {
      if (forms::Control* ie = findControl("dbIE")) ie->setFocus();
    });
    return;
  }
  const std::string formatted = formatCpfCnpj(digits, digits.size() > 11);
  // A number already stored with its mask ends here, so leaving the field unchanged does not write
  // the row again.
  if (formatted == f.fieldByName("CNPJ").asString()) return;
  f.edit();
  f.fieldByName("CNPJ").setAsString(formatted);
  f.post();
}

// Looks the supplier's city up by name in cidades, whose OBS column supplies the code stored in
// IBGEFOR.
void TFormfornece::DBLookupComboBox9Exit() {
  db::DataSet& f = supplier();
  if (!f.active() || f.isEmpty()) return;
  const std::string name = f.fieldByName("CIDADE").asString();
  std::string code;
  if (!name.empty() && cidades.active() && cidades.locate("NOME", db::Value{name}))
    code = trimmed(cidades.fieldByName("OBS").asString());
  editing(f);
  // Written even when the lookup found nothing, so the code of a previously chosen city does not
  // stay beside the new one.
  f.fieldByName("IBGEFOR").setAsString(code);
  if (!postSupplier()) return;
  if (code.empty()) session.app.dialogs().message("Sem código do IBGE");
}

// Asks for the supplier that takes over the products. An empty result means the user cancelled or
// the code was refused, and btexcluirClick then deletes nothing.
std::optional<std::int64_t> TFormfornece::replacementFor(std::int64_t deleted, const std::string& name) {
  forms::Dialogs& dialogs = session.app.dialogs();
  std::string typed = "1";
  if (!dialogs.inputQuery("Informe um novo fornecedor para os itens do fornecedor " + name, "Código", typed))
    return std::nullopt;
  const std::optional<std::int64_t> code = core::wholeNumber(typed);
  if (!code) {
    dialogs.message("Código inválido: digite somente números. O fornecedor não foi excluído.");
    return std::nullopt;
  }
  // The supplier being deleted still has its row at this point, so the existence check below would
  // accept its own code; this test has to refuse it.
  if (*code == deleted) {
    dialogs.message("Informe outro fornecedor: os itens não podem ficar com o fornecedor excluído.");
    return std::nullopt;
  }
  if (count(dm().IB_TVKTAB, "select count(*) from fornecedor where codigo=:vcod", *code) == 0) {
    dialogs.message("Código informado não existe, fornecedor não será excluído");
    return std::nullopt;
  }
  return code;
}

// Checks the permission, then the uses, then asks for confirmation and a replacement; the database
// is changed only in deleteSupplier, so leaving at any earlier step keeps the supplier and its
// products as they were.
void TFormfornece::btexcluirClick() {
  if (!userMay("O002") || !loadListed()) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  db::Transaction& tr = dm().IB_TVKTAB;
  // Code and name are copied out now because deleteSupplier closes the dataset they come from.
  const std::int64_t code = supplier().fieldByName("CODIGO").asInt64();
  const std::string name = supplier().fieldByName("NOME").asString();
  // Purchases and payables keep the supplier's code: a supplier they name stays.
  const std::int64_t uses =
      count(tr, "select count(*) from itenscompra where fornecedor=:vcod", code) +
      count(tr, "select count(*) from contapag where codcli=:vcod", code) +
      count(tr, "select count(*) from orcamento where codcli=:vcod and coalesce(vo,'')='C'", code);
  if (uses > 0) {
    dialogs.message("Fornecedor com " + std::to_string(uses) +
                    " lançamento(s) de compras ou contas a pagar não pode ser excluído.");
    return;
  }
  if (!dialogs.confirm("Deseja realmente excluir esse item ?")) return;
  const std::optional<std::int64_t> replacement = replacementFor(code, name);
  if (!replacement || !deleteSupplier(code, *replacement)) return;
  // The deleted row can no longer be shown, so the list and the record move to the supplier that
  // received the products.
  listByCode(*replacement);
  reloadSupplier(*replacement);
}

// Moves the products and deletes the supplier as one unit under a savepoint, released only after
// both statements succeed. Returns false on a lock conflict, after telling the user; other
// database errors go on to the caller.
bool TFormfornece::deleteSupplier(std::int64_t code, std::int64_t replacement) {
  db::Transaction& tr = dm().IB_TVKTAB;
  try {
    db::Savepoint all(tr, "EXCLUI_FORNECEDOR");
    // The products move before the row is deleted, so that none of them names a supplier that is
    // gone.
    db::execute(tr, "update produtos set produtos.fornecedor=:vfor where produtos.fornecedor=:vfora",
                {{"vfor", replacement}, {"vfora", code}});
    db::execute(tr, "delete from fornecedor where codigo=:vcod", {{"vcod", code}});
    all.release();
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    session.app.dialogs().message("Registro em uso por outro usuário. Tente novamente.");
    return false;
  }
  // The dataset still stands on the deleted row; btexcluirClick loads the replacement into it
  // afterwards.
  supplier().close();
  tr.commitRetaining();
  return true;
}

}  // namespace lumenar::registrations
