/*
 * Checks a CT-e already read into a CteDocument against the database and turns it into a payable.
 * cteRefusal tells whether the document concerns the company, the supplier lookups and
 * registerCarrier settle whom it is owed to, duplicateCte finds an earlier entry, and
 * writeCtePayable stores the payable and the document's key. The functions share no state but the
 * caller's transaction, and none commits, so the caller must end the unit. They don't call one
 * another: writeCtePayable trusts that the checks were made before it.
 */
#include "finance/payables/cte_import.h"

#include "finance/titles/entered_documents.h"
#include "finance/titles/payable_writer.h"
#include "finance/titles/purchase_number.h"
#include "platform/base/codepage.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

// The min() queries below give one row even when nothing matches, with null in it; this turns that
// null into "not found".
std::optional<std::int64_t> code(const db::Value& v) {
  return db::isNull(v) ? std::nullopt : std::optional<std::int64_t>(db::toInt64(v));
}

std::string digitsOf(const std::string& text) {
  std::string d;
  for (char c : text)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

}  // namespace

std::string cteRefusal(db::Transaction& tr, const CteDocument& cte, std::int64_t empresa) {
  const std::string refused = "CT-e não importado: ", nothing = ". Nada foi gravado.";
  // A document without a status, as one read without its protocol, passes this check; one with a
  // status passes only with 100 or 150.
  if (cte.status && *cte.status != "100" && *cte.status != "150")
    return refused + "o CT-e não está autorizado (situação " + *cte.status +
           (cte.statusText ? " - " + *cte.statusText : std::string()) + ")" + nothing;
  // Tested before the comparison, so that a missing taker gets its own message rather than one
  // naming an empty number.
  if (cte.takerTaxId.empty())
    return refused + "o arquivo não diz quem é o tomador do serviço (toma3 ou toma4)" + nothing;
  const db::Value name = db::selectValue(tr, "select nome from empresa where codigo=:vcod", {{"vcod", empresa}});
  const std::string company =
      std::to_string(empresa) + (db::isNull(name) ? std::string() : " (" + db::toText(name) + ")");
  // Compared by digits alone, since the stored number may be masked: "12.345.678/0001-95" becomes
  // "12345678000195", the form the reader gives.
  const std::string companyDigits =
      digitsOf(db::toText(db::selectValue(tr, "select cnpj from empresa where codigo=:vcod", {{"vcod", empresa}})));
  if (companyDigits.empty())
    return refused + "a empresa " + company + " não tem CNPJ cadastrado para conferir o tomador do serviço" + nothing;
  if (cte.takerTaxId != companyDigits)
    return refused + "o tomador do serviço é o " + cte.takerRole + ", " + (cte.takerTaxId.size() == 11 ? "CPF " : "CNPJ ") +
           maskedTaxId(cte.takerTaxId) + ", não a empresa " + company + ", CNPJ " + maskedTaxId(companyDigits) + nothing;
  return {};
}

// The SQL strips dots, slashes, hyphens and blanks from the stored column only, so pass bare
// digits; a masked number would match nothing.
std::optional<std::int64_t> supplierByTaxId(db::Transaction& tr, const std::string& digits) {
  return code(db::selectValue(
      tr,
      "select min(codigo) from fornecedor where replace(replace(replace(replace(cnpj, '.', ''), '/', ''), '-', ''), "
      "' ', '')=:vdigitos",
      {{"vdigitos", digits}}));
}

std::optional<std::int64_t> catchAllSupplier(db::Transaction& tr) {
  return code(db::selectValue(tr, "select min(codigo) from fornecedor where upper(nome) like '%DIVERSO%'"));
}

std::optional<std::int64_t> duplicateCte(db::Transaction& tr, std::optional<std::int64_t> supplier,
                                         const CteDocument& cte) {
  // The key comes first and needs no supplier: the same document is found even when it was entered
  // under the catch-all one. Number and date are compared only within one supplier, since
  // different carriers may use the same number.
  if (const std::optional<EnteredDocument> entered = enteredDocument(tr, cte.key)) return entered->pedido;
  if (!supplier) return std::nullopt;
  return code(db::selectValue(
      tr, "select first 1 pedido from contapag where codcli=:vcli and nota=:vnota and emissao=:vemi order by codigo",
      {{"vcli", *supplier}, {"vnota", cte.number}, {"vemi", cte.issued}}));
}

// The tax number is stored masked, which supplierByTaxId allows for by stripping it. The logra
// column gets the start of the street, three characters at most: "Rua das Flores" gives "Rua".
std::int64_t registerCarrier(db::Transaction& tr, const CteDocument& cte, std::int64_t buyer) {
  return db::toInt64(db::executeReturning(
      tr,
      "insert into fornecedor (nome, endereco, bairro, cidade, estado, cep, fone, comprador, cnpj, ie, logra, numero, "
      "cadastro) values (:nome, :endereco, :bairro, :cidade, :estado, :cep, :fone, :comprador, :cnpj, :ie, :logra, "
      ":numero, :cadastro) returning codigo",
      {{"nome", db::storedLine(cte.name, 50)},
       {"endereco", db::storedLine(cte.street, 50)},
       {"bairro", db::storedLine(cte.district, 30)},
       {"cidade", db::storedLine(cte.city, 30)},
       {"estado", db::storedLine(cte.uf, 2)},
       {"cep", db::storedLine(cte.cep, 10)},
       {"fone", db::storedLine(cte.phone, 50)},
       {"comprador", buyer},
       {"cnpj", maskedTaxId(cte.taxId)},
       {"ie", db::storedLine(cte.ie, 20)},
       {"logra", db::storedLine(cte.street, 3)},
       {"numero", db::storedLine(cte.streetNumber, 5)},
       {"cadastro", today()}}));
}

CtePayable writeCtePayable(db::Transaction& tr, const CteDocument& cte, std::int64_t supplier,
                           const CteClassification& c) {
  Payable p;
  p.pedido = newPurchaseNumber(tr);
  p.parcela = "01/01";
  p.codcli = supplier;
  p.nome = db::toText(db::storedLine(cte.name, 50));
  // The document gives no due date to the reader, so the payable falls due on the day of issue.
  p.emissao = p.vencto = cte.issued;
  // The reader admits no more than two decimals, so for its documents this only evens out the
  // scale: 150 becomes 150.00.
  p.valor = cte.total.rescaled(2, Decimal::Rounding::HalfEven);
  p.nota = cte.number;
  p.grupocta = c.grupocta;
  p.ctagrupo = c.ctagrupo;
  p.subctagpo = c.subctagpo;
  p.bancocart = c.bancocart;
  p.cartbanco = c.cartbanco;
  p.vendedor = c.vendedor;
  p.empresa = c.empresa;
  p.condpagto = c.condpagto;
  // Key and payable go into the same transaction under the same purchase number, so a rollback by
  // the caller removes both and the document can be imported again.
  recordEnteredDocument(tr, cte.key, kCteModel, p.pedido, std::nullopt, today());
  return {p.pedido, insertPayable(tr, p)};
}

}  // namespace lumenar::finance
