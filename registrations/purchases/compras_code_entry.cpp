// Code entry: a code or barcode typed or scanned into the purchase becomes a
// line at the product's cost, or adds to the line of the same product; and
// the products window as the other way in.
//
// The trimmed text is bound as a barcode and, only when it is a whole number,
// as a code, so nothing typed reaches a statement but as a bound value and no
// text gives a conversion error. Among the products found the first match of
// the order below wins, the lowest code on a tie.
#include <algorithm>
#include <optional>

#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "core/state.h"
#include "platform/base/integer_text.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/purchases/frmcompras.h"
#include "registrations/purchases/purchase_lines.h"
#include "registrations/record_edit.h"
#include "sales/document/quote_document.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kNotFound = "Código não localizado. Tentar novamente !!";
constexpr const char* kAlreadyChosen = "Produto já escolhido, adicionar a quantidade ?";
constexpr const char* kBadNumber = "Quantidade inválida: digite um número maior que zero.";
constexpr std::size_t kLongestCode = 60;

constexpr const char* kLookup =
    "select codigo, nome, custo, qtembala, codbarra1, codbarra2, codbarra3 from produtos where "
    "produtos.codbarra1=cast(:vcodb as varchar(60)) or produtos.codbarra2=cast(:vcodb as varchar(60)) or "
    "produtos.codbarra3=cast(:vcodb as varchar(60)) or produtos.codigo=:vcodc order by codigo";
constexpr const char* kSameProduct =
    "select codigo from itensorca where produto=:vprod and itensorca.orcamento=:vorca order by codigo";
constexpr const char* kInsert =
    "insert into itensorca (produto,qtde,desconto,orcamento,unitario,ree,vd,total,cc,nat,apl,vencto,qts,empresa,"
    "dtentrega,comissao) values  (:vproduto,:vqtde,:vdesconto,:vorcamento,:vunitario,:vree,:vvd,:vtotal,:vcc,:vnat,"
    ":vapl,:vvencto, :vqts,:vempre,:dtvent,:vcomi)";
constexpr const char* kAddQuantity = "update itensorca set qtde=qtde+:vqtde where itensorca.codigo=:vcoditens";

struct Found {
  std::int64_t codigo = 0;
  std::string nome;
  Decimal custo, qtembala;
};

// The rank of a product's match: CODBARRA1 (with O026 "S"), CODBARRA2,
// CODBARRA3, then the code; nothing when it does not match.
std::optional<int> matchRank(db::Query& p, const std::string& code, std::optional<std::int64_t> number, bool barra1) {
  if (barra1 && p["CODBARRA1"].asString() == code) return 0;
  if (p["CODBARRA2"].asString() == code) return 1;
  if (p["CODBARRA3"].asString() == code) return 2;
  if (number && p["CODIGO"].asInt64() == *number) return 3;
  return std::nullopt;
}

}  // namespace

void TFrmcompras::pesqcodEnter() {
  const std::string code = trimmed(pesqpro.text());
  if (!code.empty() && headerCode() != 0 && !enterCode(code)) {
    pesqpro.setFocus();
    return;
  }
  endCodeEntry();
}

bool TFrmcompras::enterCode(const std::string& code) {
  core::Tconexao& dm = session.conexao;
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::optional<std::int64_t> number = readDigits(code);
  std::optional<Found> best;
  if (code.size() <= kLongestCode) {
    db::Query q(dm.IB_TVKTAB, "comprapro");
    q.setSql(kLookup);
    q.paramByName("vcodb").setAsString(code);
    // A code that is no whole number names no product by CODIGO.
    q.paramByName("vcodc").setValue(number ? db::Value{*number} : db::Value{});
    q.open();
    const bool barra1 = systemSwitch("O026") == "S";
    int bestRank = 99;
    for (; !q.eof(); q.next())
      if (const std::optional<int> rank = matchRank(q, code, number, barra1); rank && *rank < bestRank) {
        bestRank = *rank;
        best = Found{q["CODIGO"].asInt64(), q["NOME"].asString(), q["CUSTO"].asDecimal(), q["QTEMBALA"].asDecimal()};
      }
  }
  if (!best) {
    dialogs.confirm(kNotFound);
    core::postPending(line());
    return true;
  }

  const std::int64_t purchase = headerCode();
  const db::Value first =
      db::selectValue(dm.IB_TVKTAB, kSameProduct, {{"vprod", best->codigo}, {"vorca", purchase}});
  const bool chosen = !db::isNull(first);
  const std::int64_t existing = chosen ? db::toInt64(first) : 0;
  bool add = false;
  std::string caption = "Quantidade (Emb." + db::toText(db::Value{best->qtembala}) + ")";
  std::string prompt = best->nome;
  if (chosen) {
    add = dialogs.confirm(kAlreadyChosen);
    caption = "Informe a qtde";
    prompt = "Qtde";
  }
  std::string answer = "1";
  if (!dialogs.inputQuery(caption, prompt, answer)) return false;
  const std::optional<Decimal> quantity = Decimal::parse(trimmed(answer));
  if (!quantity || *quantity <= Decimal()) {
    dialogs.message(kBadNumber);
    return false;
  }
  if (core::moreThanThreePlaces(*quantity)) {
    dialogs.message(core::kQuantityTooManyPlaces);
    return false;
  }
  const Decimal qtde = quantity->rescaled(3);
  if (add) {
    db::execute(dm.IB_TVKTAB, kAddQuantity, {{"vqtde", qtde}, {"vcoditens", existing}});
  } else {
    db::DataSet& h = header();
    const Decimal unit = packagePrice(best->custo, best->qtembala, systemSwitch("O047") == "S");
    const Date now = today();
    db::execute(dm.IB_TVKTAB, kInsert,
                {{"vproduto", best->codigo},
                 {"vqtde", qtde},
                 {"vdesconto", Decimal::fromScaled(0, 2)},
                 {"vorcamento", purchase},
                 {"vunitario", unit.rescaled(4)},
                 {"vree", std::string(systemSwitch("O061") == "S" ? sales::ree::kEntrega : sales::ree::kRetirado)},
                 {"vvd", std::string(sales::vo::kCompra)},
                 {"vtotal", unit.rescaled(2)},
                 {"vcc", h.fieldByName("GRUPO").value()},
                 {"vnat", h.fieldByName("CONTA").value()},
                 {"vapl", h.fieldByName("SUBGRUPO").value()},
                 {"vvencto", now},
                 {"vqts", Decimal::fromScaled(0, 3)},
                 {"vempre", h.fieldByName("EMPRESA").value()},
                 {"dtvent", now},
                 {"vcomi", Decimal::fromScaled(0, 2)}});
  }
  core::postPending(line());
  return true;
}

// The last step of code entry: the box is emptied for the next code and the
// lists are read again.
void TFrmcompras::endCodeEntry() {
  pesqpro.clear();
  pesqpro.setFocus();
  db::DataSet& l = line();
  core::postPending(l);
  if (l.active()) l.reopen();
  reopenItems();
}

void TFrmcompras::btprodutosClick() {
  if (headerCode() == 0) return;
  core::postPending(line());
  // The products window writes the pick itself (a 'C' line) while this window shows.
  if (!core::openWindow(session, session.menuWindows.produtos)) return;
  zeroNet();
  reopenItems();
}

// The next "Total" works the net total out afresh.
void TFrmcompras::zeroNet() {
  if (headerCode() == 0) return;
  editHeader();
  header().fieldByName("DESCONTO").setAsInteger(0);
  header().fieldByName("TOTALLIQ").setAsInteger(0);
}

}  // namespace lumenar::registrations
