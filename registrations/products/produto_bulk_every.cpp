// Settings written on every product: the tax situation from the origin and
// taxation codes, the IPI framing, empty purchase and sale values, empty
// registration dates, short barcodes and the approximate tax burden per NCM
// from c:\txt1\arqimp.imp. Each is one unit; the file is checked whole first.
#include <filesystem>
#include <unordered_set>

#include "core/data/conexao.h"
#include "core/login/login_text.h"
#include "core/routines/text_routines.h"
#include "platform/base/datetime.h"
#include "platform/base/file_read.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/products/formproduto.h"
#include "registrations/products/price_list.h"
#include "registrations/products/tax_burden.h"

namespace lumenar::registrations {
namespace {

// Shared by sitTribClick, which may append the number of products left out, and codIpiClick, which
// shows it alone.
constexpr const char* kCodeUpdated = "Código atualizado";
// Compared exactly, so the same words in another case or with extra spaces are not this marker.
constexpr const char* kNoBarcode = "SEM GTIN";

// The origin row's first character and the taxation row's first two, from
// the code table; products lacking either row keep their TRIBUTO.
constexpr const char* kBothCodes =
    "exists (select 1 from cancelamotivo o where o.codigo=produtos.codsto and char_length(o.nome)>=1) and exists "
    "(select 1 from cancelamotivo t where t.codigo=produtos.codstt and char_length(t.nome)>=2)";

// A GTIN-8 or GTIN-12 whose check digit is right: shorter than 13 and still valid.
bool validShortGtin(std::string_view code) {
  // Comparing the code with its own digits refuses separators: "1234-567" has 8 characters but
  // only 7 digits, so it fails before the check digit is looked at.
  return (code.size() == 8 || code.size() == 12) && core::DigitsOnly(code) == code && core::IsValidEan13(code);
}

}  // namespace

// One statement recomputes TRIBUTO for every product with a positive code, each from its own
// CODSTO and CODSTT, not from the product on screen.
void TFormproduto::sitTribClick() {
  auto& dialogs = session.app.dialogs();
  if (!dialogs.confirm("Todas as ST dos produtos ficarão iguais ao campo selecionado ao lado. Confirma ?")) return;
  // Declared outside the unit because the closing message needs it after the lambda has returned.
  std::int64_t kept = 0;
  const bool done = bulkUnit([&] {
    db::Transaction& tr = dm().IB_TVKTAB;
    // With an origin name starting "1" and a taxation name starting "60", TRIBUTO becomes "160". A
    // subselect without a row gives null, and null joined to text is null; the condition at the
    // end keeps such products from losing the value they have.
    db::execute(tr, std::string("update produtos set produtos.tributo=(select substring(o.nome from 1 for 1) from "
                                "cancelamotivo o where o.codigo=produtos.codsto)||(select substring(t.nome from 1 for "
                                "2) from cancelamotivo t where t.codigo=produtos.codstt) where produtos.codigo>0 and ") +
                        kBothCodes);
    // The same condition negated, in the same transaction, counts exactly the products the update
    // passed over. The parentheses matter: without them "not" would apply to the first "exists"
    // alone.
    kept = db::toInt64(db::selectValue(
        tr, std::string("select count(*) from produtos where produtos.codigo>0 and not (") + kBothCodes + ")"));
  });
  // Runs after a failed unit as well, so it stands before the test of done.
  reopenCodeLists();
  if (!done) return;
  dialogs.message(kept == 0 ? std::string(kCodeUpdated)
                            : std::string(kCodeUpdated) + "; " + std::to_string(kept) +
                                  " produtos sem origem ou tributação mantiveram a Sit.Trib.");
}

void TFormproduto::codIpiClick() {
  auto& dialogs = session.app.dialogs();
  forms::Control* box = findControl("dbCODIPI");
  const std::string code = box ? core::login::trimmed(box->text()) : std::string();
  if (code.size() > 3) {
    dialogs.message("Código de enquadramento de IPI inválido: use até 3 caracteres.");
    return;
  }
  if (!dialogs.confirm("Todas os itens ficarão iguais ao campo selecionado. Confirma ?")) return;
  // There is no "where": products that already hold a different code are overwritten too.
  if (bulkUnit([&] { db::execute(dm().IB_TVKTAB, "update produtos set produtos.codipi=:v", {{"v", code}}); }))
    dialogs.message(kCodeUpdated);
}

// True fills VLCOMPRA from CUSTO, false fills VLVENDA from VALOR1. Zero and null both count as
// empty, and any other value is kept: a VLCOMPRA of 0 with a CUSTO of 12.50 becomes 12.50, while
// one of 10.00 stays.
void TFormproduto::emptyValueClick(bool purchase) {
  const char* sql = purchase ? "update produtos set produtos.vlcompra=produtos.custo where (produtos.vlcompra=0) or "
                               "(produtos.vlcompra is null)"
                             : "update produtos set produtos.vlvenda=produtos.valor1 where (produtos.vlvenda=0) or "
                               "(produtos.vlvenda is null)";
  if (bulkUnit([&] { db::execute(dm().IB_TVKTAB, sql); }))
    session.app.dialogs().message("Preços atualizados... (apenas o item atual não foi atualizado)");
}

void TFormproduto::dtCadastroClick() {
  auto& dialogs = session.app.dialogs();
  forms::Control* box = findControl("dbDTCADASTRO");
  const std::string typed = box ? core::login::trimmed(box->text()) : std::string();
  // The text is parsed before the question, so the user is never asked to confirm a date that
  // cannot be written.
  const std::optional<Date> date = parseBr(typed);
  if (!date) {
    dialogs.message("Data inválida em Dt Cadastro: digite a data como dd/mm/aaaa.");
    return;
  }
  if (!dialogs.confirm("A data " + typed + " sera cadastrada em todos os itens sem a data. Confirma ?")) return;
  if (bulkUnit([&] {
        // Only null dates are filled, so repeating the action with another date leaves the
        // products already dated as they are.
        db::execute(dm().IB_TVKTAB, "update produtos set produtos.dtcadastro=:vdata where produtos.dtcadastro is null",
                    {{"vdata", *date}});
      }))
    dialogs.message("Data atualizada");
}

// Codes shorter than 13 characters go, but for "SEM GTIN" (a product without
// barcode, as the NF-e writes it) and valid GTIN-8 and GTIN-12 codes. It
// deletes without a question: it takes the right of operation control.
void TFormproduto::BitBtn5Click() {
  if (!mayControl()) return;
  bulkUnit([&] {
    db::Transaction& tr = dm().IB_TVKTAB;
    db::Query shortCodes(tr, "shortcodes");
    // A null barcode has a null length and is not selected; an empty one has length 0, is selected
    // and ends up null.
    shortCodes.setSql("select codigo, codbarra1 from produtos where char_length(produtos.codbarra1)<13");
    shortCodes.open();
    // The codes are gathered first and the query closed, so no cursor is open on PRODUTOS while
    // its rows are updated.
    std::vector<std::int64_t> wrong;
    for (; !shortCodes.eof(); shortCodes.next()) {
      const std::string code = shortCodes.fieldByName("CODBARRA1").asString();
      // "SEM GTIN" has 8 characters, so the query does select it and it has to be spared here.
      if (code != kNoBarcode && !validShortGtin(code)) wrong.push_back(shortCodes.fieldByName("CODIGO").asInt64());
    }
    shortCodes.close();
    for (const std::int64_t c : wrong)
      db::execute(tr, "update produtos set produtos.codbarra1=null where produtos.codigo=:c", {{"c", c}});
  });
}

// Every value the import uses is checked before the unit writes any.
void TFormproduto::impostoClick() {
  auto& dialogs = session.app.dialogs();
  const std::filesystem::path path = mapPath(kTaxBurdenFile);
  if (!std::filesystem::exists(path)) {
    dialogs.message("Arquivo arqimp.imp não encontrado na pasta txt1");
    return;
  }
  struct Product {
    std::int64_t code;
    std::string ncm, tributo;
  };
  std::vector<Product> products;
  // Holds each NCM once, however many products share it; the file is read against this set.
  std::unordered_set<std::string> ncms;
  db::Query all(dm().IB_TVKTAB, "impostos");
  all.setSql("select codigo, classificacaofiscal, tributo from produtos where codigo>0 order by classificacaofiscal");
  for (all.open(); !all.eof(); all.next()) {
    // Only the digits are kept, so "8471.30.12" and "84713012" become the same key.
    products.push_back({all.fieldByName("CODIGO").asInt64(),
                        core::DigitsOnly(all.fieldByName("CLASSIFICACAOFISCAL").asString()),
                        all.fieldByName("TRIBUTO").asString()});
    if (products.back().ncm.size() == 8) ncms.insert(products.back().ncm);
  }
  all.close();
  // Optional so that it can be built inside the try and still be used after it. A failed read
  // arrives as an exception, a fault in the content through problem(); both end the import before
  // any write.
  std::optional<TaxBurdenFile> file;
  try {
    file.emplace(path, ncms);
  } catch (const FileReadError& e) {
    dialogs.message(std::string(e.what()) + " Nada foi alterado.");
    return;
  }
  if (!file->problem().empty()) {
    dialogs.message(file->problem());
    return;
  }
  struct Rate {
    std::int64_t code;
    Decimal rate;
  };
  std::vector<Rate> rates;
  std::int64_t without = 0;
  for (const Product& p : products) {
    // An NCM without exactly 8 digits is not looked up: its product counts as without a line, like
    // one whose NCM the file lacks, and keeps its current rate.
    const TaxBurdenLine* at = p.ncm.size() == 8 ? file->lineOf(p.ncm) : nullptr;
    if (!at) {
      ++without;
      continue;
    }
    // The origin comes from the product's TRIBUTO, the column sitTribClick rewrites. One line with
    // unreadable rates stops the whole import, not just its product.
    const std::optional<Decimal> rate = burdenRate(at->text, nationalOrigin(p.tributo));
    if (!rate) {
      dialogs.message("Arquivo arqimp.imp, linha " + std::to_string(at->number) +
                      ": taxas fora do formato 00,00 nas colunas 33-37 e 41-45. Nada foi alterado.");
      return;
    }
    rates.push_back({p.code, *rate});
  }
  // With no rate there is nothing to write, so the unit and the progress bar are never started.
  if (rates.empty()) {
    dialogs.message("Nenhum produto tem linha no arquivo arqimp.imp (" + std::to_string(without) +
                    " sem linha). Nada foi alterado.");
    return;
  }
  linha.setVisible(true);
  // The range ends at the number of rates, not of products: of 10 products with 3 lacking a line,
  // the bar runs to 7.
  pro2.setRange(0, static_cast<int>(rates.size()));
  const bool done = bulkUnit([&] {
    int n = 0;
    for (const Rate& r : rates) {
      linha.setCaption(std::to_string(++n) + "/" + std::to_string(rates.size()));
      pro2.setPosition(n);
      // PRECOMEDIO is the column that receives the tax percentage here. An error on any row undoes
      // the rows before it, and the success message is then not shown.
      db::execute(dm().IB_TVKTAB, "update produtos set produtos.precomedio=:vper where produtos.codigo=:c",
                  {{"vper", r.rate}, {"c", r.code}});
    }
  });
  linha.setCaption("");
  linha.setVisible(false);
  pro2.setPosition(0);
  if (done)
    dialogs.message("Percentual de impostos atualizado em " + std::to_string(rates.size()) + " produtos; " +
                    std::to_string(without) + " sem linha no arquivo.");
}

}  // namespace lumenar::registrations
