// The page "Alterar Preços": its right (O022), the filtered list the price
// operations run over (abreqpro) and the restore of prices from a backup
// copy of the database, which is opened with the configured credentials and
// only read.
#include <set>

#include "core/data/backup_open.h"
#include "core/data/conexao.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/costs/atucusto.h"
#include "registrations/products/formproduto.h"
#include "registrations/products/product_search.h"

namespace lumenar::registrations {
namespace {

// The columns the restore copies, each into the parameter of its update.
constexpr std::pair<const char*, const char*> kRestored[] = {
    {"PRECOTABELA", "vtab"},   {"DESC1", "vdesc1"},  {"DESC2", "vdesc2"},        {"DESC3", "vdesc3"},
    {"DESC4", "vdesc4"},       {"DESC5", "vdesc5"},  {"DESC6", "vdesc6"},        {"DESC7", "vdesc7"},
    {"ICMRET", "vicmret"},     {"FRETE", "vfrete"},  {"FINANCEIRORS", "vfinrs"}, {"FINANCEIROPE", "vfinpe"},
    {"ENCCOMISSAO", "vencom"}, {"MARGEM1", "vmar1"}, {"MARGEM2", "vmar2"},       {"MARGEM3", "vmar3"},
    {"MARGEM4", "vmar4"},      {"MARGEM5", "vmar5"}, {"MARGEM6", "vmar6"},       {"CUSTO", "vcus"},
    {"IPI", "vipi"},           {"VALOR1", "vval1"},  {"VALOR2", "vval2"},        {"VALOR3", "vval3"},
    {"VALOR4", "vval4"},       {"VALOR5", "vval5"},  {"VALOR6", "vval6"},        {"CLASSIFICACAOFISCAL", "vclasf"},
    {"CTR5", "vctr5"}};

constexpr const char* kRestore =
    "update produtos set precotabela=:vtab,desc1=:vdesc1,desc2=:vdesc2,desc3=:vdesc3,desc4=:vdesc4,desc5=:vdesc5,"
    "desc6=:vdesc6,desc7=:vdesc7,icmret=:vicmret,frete=:vfrete,financeirors=:vfinrs,financeirope=:vfinpe,"
    "enccomissao=:vencom,margem1=:vmar1,margem2=:vmar2,margem3=:vmar3,margem4=:vmar4,margem5=:vmar5,margem6=:vmar6,"
    "custo=:vcus,ipi=:vipi,valor1=:vval1,valor2=:vval2,valor3=:vval3,valor4=:vval4,valor5=:vval5,valor6=:vval6,"
    "CLASSIFICACAOFISCAL=:vclasf,ctr5=:vctr5 where produtos.codigo=:vcod";

std::string backupSelect() {
  std::string columns;
  for (const auto& [column, param] : kRestored) columns += (columns.empty() ? "" : ",") + std::string(column);
  return "select " + columns + " from produtos where produtos.codigo=:vcod";
}

std::string restoredText(int missing) {
  std::string text = "Preços restaurados !!";
  if (missing == 1) text += "\n1 produto da lista não está no backup e ficou como estava.";
  if (missing > 1)
    text += "\n" + std::to_string(missing) + " produtos da lista não estão no backup e ficaram como estavam.";
  return text;
}

}  // namespace

// A user without O022 'N' works on the page; the others go back to the list
// before anything is loaded.
bool TFormproduto::pricesPageAllowed() {
  if (frameproduto.activePageIndex() != kAlterarPrecos || mayUsePricesPage()) return true;
  frameproduto.setActivePageIndex(kControle);
  return false;
}

// The page's right, which its runs (the price run, the price-list import and
// the restore) take as they start: every value but 'N'.
bool TFormproduto::mayUsePricesPage() {
  if (userFlag("O022") != "N") return true;
  session.app.dialogs().message("Acesso não permitido. Acesso 22");
  return false;
}

void TFormproduto::abreqpro() {
  ProductSearch list;
  list.sql = kProductListBase;
  const std::tuple<forms::DBLookupComboBox*, const char*, const char*> filters[] = {
      {&vdbmarca, " and produtos.marca=:vmarca", "vmarca"},
      {&vdbgrupo, " and produtos.grupo=:vgrupo", "vgrupo"},
      {&vdbsubgrupo, " and produtos.subgrupo=:vsub", "vsub"},
      {&vdbfornece, " and produtos.fornecedor=:vfornece", "vfornece"},
      {&vdbcontrole, " and produtos.controle=:vcont", "vcont"}};
  for (const auto& [box, condition, param] : filters) {
    if (box->text().empty()) continue;
    list.sql += condition;
    list.params.emplace_back(param, box->keyValue());
  }
  runSearch(list);
}

void TFormproduto::BitBtn15Click() {
  for (forms::DBLookupComboBox* box : {&vdbfornece, &vdbmarca, &vdbgrupo, &vdbsubgrupo, &vdbcontrole})
    box->setKeyValue(kNoKey);
}

void TFormproduto::BitBtn16Click() {
  const std::string file =
      session.app.dialogs().openFile("Banco de dados|*.gdb;*.fdb|Todos|*.*", {}, "Localizar arquivo de backup");
  if (!file.empty()) edbk.setText(file);
}

bool TFormproduto::openBackup(const std::string& path) {
  if (const std::optional<std::string> refusal = core::openBackupDatabase(dm().bkdb, path)) {
    session.app.dialogs().message(*refusal);
    return false;
  }
  return true;
}

// A backup of another system or of an old version may lack a column: then
// nothing is restored at all.
bool TFormproduto::backupHasPriceColumns() {
  db::Query columns(dm().bktr, "bkcolumns");
  columns.setSql("select trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name='PRODUTOS'");
  columns.open();
  std::set<std::string> present;
  for (; !columns.eof(); columns.next()) present.insert(columns.fields().front()->asString());
  std::string missing;
  for (const auto& [column, param] : kRestored)
    if (!present.count(column)) missing += (missing.empty() ? "" : ", ") + std::string(column);
  if (missing.empty()) return true;
  session.app.dialogs().message("O backup não tem as colunas de preços " + missing +
                                " dos produtos: nada foi restaurado.");
  return false;
}

// Each listed product takes its prices and cost chain from its row in the
// backup; a product the backup lacks is left as it is and counted.
void TFormproduto::BitBtn13Click() {
  if (edbk.text().empty()) {
    session.app.dialogs().message("Defina o local do backup");
    return;
  }
  if (!mayUsePricesPage()) return;
  if (!openBackup(edbk.text()) || !backupHasPriceColumns()) return;
  abreqpro();
  const std::vector<std::int64_t> codes = listedCodes();
  prog1.setRange(0, static_cast<int>(codes.size()));
  bkrest.close();
  bkrest.setSql(backupSelect());
  int row = 0;
  int missing = 0;
  for (const std::int64_t code : codes) {
    bkrest.close();
    bkrest.paramByName("vcod").setAsInteger(code);
    bkrest.open();
    prog1.setPosition(++row);
    if (bkrest.isEmpty()) {
      ++missing;
      continue;
    }
    db::NamedValues values{{"vcod", code}};
    for (const auto& [column, param] : kRestored) values.emplace_back(param, bkrest.fieldByName(column).value());
    writeProduct(session, code, &regbloq, [&] { dm().sele.run(kRestore, values); });
  }
  bkrest.close();
  if (qproduto.active()) qproduto.refresh();
  session.app.dialogs().message(restoredText(missing));
  prog1.setPosition(0);
  edbk.clear();
}

}  // namespace lumenar::registrations
