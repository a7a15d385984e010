// The operation letter of one line, given by the button under the operation
// radio: sale, quote, return (at cost for users allowed to), exchange, bonus,
// or a suppressed part of its quantity split off the line. And the stock of
// every product of the list, recounted from its movements.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/record_save.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/document/quote_document.h"
#include "sales/flags/flags.h"
#include "sales/state.h"
#include "sales/totals/order_money.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {
namespace {

constexpr const char* kBadKept = "Valor inválido: digite zero ou um número maior que zero.";
constexpr const char* kSplitLine =
    "insert into itensorca (produto,qtde,desconto,orcamento,unitario,ree,vd,total,cc,nat,apl,vencto,qts,empresa,"
    "dtentrega,comissao) values  (:vproduto,:vqtde,:vdesconto,:vorcamento,:vunitario,:vree,:vvd,:vtotal,:vcc,:vnat,"
    ":vapl,:vvencto, :vqts,:vempre,:dtvent,:vcomi)";

// Whole packages in a quantity; 0 for a product not sold in packages.
Decimal packages(const Decimal& quantity, const Decimal& perPackage) {
  return perPackage > Decimal() ? quantity.divide(perPackage, 0, Decimal::Rounding::Truncate) : Decimal();
}

}  // namespace

void TFormvenda::btdefineitemClick() {
  const std::int64_t code = currentLine();
  if (code == 0) return;
  core::Tconexao& dm = session.conexao;
  forms::Dialogs& dialogs = session.app.dialogs();
  sales.vregitem = qitensorca.recNo();
  abreitens(code);
  db::DataSet& line = dm.itensorcamento;
  line.edit();
  switch (tpoper.itemIndex()) {
    case 0: {
      const std::int64_t table =
          dm.vdacliente.active() && !dm.vdacliente.isEmpty() ? dm.vdacliente.fieldByName("TABELA").asInt64() : 0;
      if (table == 0 || line.fieldByName("UNITARIO").asDecimal().isZero())
        line.fieldByName("UNITARIO").setAsDecimal(lineProduct("valor1"));
      line.fieldByName("VD").setAsString(vo::kVenda);
      dialogs.message("Definido como Venda");
      break;
    }
    case 1:
      line.fieldByName("VD").setAsString(vo::kOrcamento);
      dialogs.message("Definido como Orçamento");
      break;
    case 2:
      line.fieldByName("VD").setAsString(vo::kDevolucao);
      dialogs.message("Definido como Devolução");
      if (userFlag("O030") == "S") {
        line.post();
        const Decimal cost = lineProduct("custo");
        dm.sele.run(
            "update itensorca set unitario=:vunit,total=:vtot where itensorca.VD='D' and itensorca.codigo=:vcodigo",
            {{"vunit", roundTo(cost, kWorkingPlaces)},
             {"vtot", roundTo(cost * line.fieldByName("QTDE").asDecimal(), kMoneyPlaces)},
             {"vcodigo", code}});
        abreitens(code);
      }
      break;
    case 3:
      line.fieldByName("VD").setAsString(vo::kTroca);
      dialogs.message("Definido como Trocas");
      break;
    case 4:
      line.fieldByName("VD").setAsString(vo::kBonificacao);
      dialogs.message("Definido como Bonificação");
      break;
    case 5: {
      std::string answer = "1";
      if (!dialogs.inputQuery("Informe a qtde existente", "Qtde", answer)) break;
      const std::optional<Decimal> kept = Decimal::parse(answer);
      if (!kept || *kept < Decimal())
        dialogs.message(kBadKept);
      else
        splitLine(kept->rescaled(3));
      break;
    }
    default:
      break;
  }
  if (line.state() == db::DataSetState::Edit && !line.modified())
    line.cancel();
  else
    core::postPending(line);
  openItems(sales.vordemitens);
  qitensorca.setRecNo(sales.vregitem);
}

// The quantity kept stays on a new line of the same letter and price; the
// rest of the line becomes its suppressed part (VD "S"). Both rows or neither.
void TFormvenda::splitLine(const Decimal& kept) {
  core::Tconexao& dm = session.conexao;
  forms::Dialogs& dialogs = session.app.dialogs();
  db::DataSet& line = dm.itensorcamento;
  const Decimal quantity = line.fieldByName("QTDE").asDecimal();
  if (quantity < kept) {
    dialogs.message("Qtde não pode ser maior que " + db::toText(db::Value{quantity}));
    return;
  }
  const Decimal perPackage = qitensorca.fieldByName("QTEMBALA").asDecimal();
  const Decimal unit = line.fieldByName("UNITARIO").asDecimal();
  {
    db::Savepoint both(dm.IB_TVKTAB);
    if (kept > Decimal()) {
      db::DataSet& h = header();
      db::execute(dm.IB_TVKTAB, kSplitLine,
                  {{"vproduto", line.fieldByName("PRODUTO").asInt64()},
                   {"vqtde", kept},
                   {"vdesconto", Decimal()},
                   {"vorcamento", headerCode()},
                   {"vunitario", unit},
                   {"vree", std::string(ree::kRetirado)},
                   {"vvd", line.fieldByName("VD").asString()},
                   {"vtotal", roundTo(kept * unit, kMoneyPlaces)},
                   {"vcc", h.fieldByName("GRUPO").value()},
                   {"vnat", h.fieldByName("CONTA").value()},
                   {"vapl", h.fieldByName("SUBGRUPO").value()},
                   {"vvencto", today()},
                   {"vqts", packages(kept, perPackage)},
                   {"vempre", line.fieldByName("EMPRESA").value()},
                   {"dtvent", today()},
                   {"vcomi", line.fieldByName("COMISSAO").value()}});
    }
    line.fieldByName("VD").setAsString(vo::kSuprimido);
    line.fieldByName("QTDE").setAsDecimal(quantity - kept);
    line.fieldByName("QTS").setAsDecimal(packages(quantity - kept, perPackage));
    line.post();
    both.release();
  }
  dm.IB_TVKTAB.commitRetaining();
  dialogs.message("Qtde suprimida");
}

// Every product of the list recounted up to tomorrow over all companies, and
// committed at once so no product row stays locked against other terminals.
void TFormvenda::btestoqueClick() {
  if (!session.frmfuncoes || !qitensorca.active()) return;
  const int row = qitensorca.recNo();
  std::vector<std::int64_t> products;
  for (qitensorca.first(); !qitensorca.eof(); qitensorca.next())
    products.push_back(qitensorca.fieldByName("PRODUTO").asInt64());
  const Date tomorrow = addDays(today(), 1);
  session.frmfuncoes->RecalcProductsStock(0, 0, products, tomorrow);
  session.conexao.IB_TVKTAB.commitRetaining();
  openItems(sales.vordemitens);
  qitensorca.setRecNo(row);
  session.app.dialogs().message("Exibição do estoque atualizado");
}

}  // namespace lumenar::sales
