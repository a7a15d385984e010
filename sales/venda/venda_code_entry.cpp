// Code entry: a code typed or scanned into the order becomes a line, or is
// added to the line of the same product and letter; the products window (F4)
// as the other way in; and the "Tabela" price of the line being edited.
//
// A code is read as a whole number first, so nothing typed reaches the
// statements but as a bound value. A scale label sets the quantity
// multiplier for its own line only: it is back at 0 after every code.
#include <array>

#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "core/login/login_text.h"
#include "core/state.h"
#include "platform/base/datetime.h"
#include "platform/base/integer_text.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/document/quote_document.h"
#include "sales/state.h"
#include "sales/totals/order_money.h"
#include "sales/venda/code_entry.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {
namespace {

constexpr const char* kBadCode = "Código do produto inválido: digite somente números.";
constexpr const char* kNotFound = "Código não localizado. Tentar novamente !!";
constexpr const char* kNoLabelValue = "Etiqueta de balança sem valor ou produto sem preço na tabela 1";
constexpr const char* kAlreadyChosen = "Produto já escolhido, adicionar a quantidade ?";
constexpr const char* kBadNumber = "Valor inválido: digite um número maior que zero.";
constexpr const char* kNoOperation = "Defina Venda ou Orçamento !!";

// The exact internal code comes before a barcode or supplier code that
// happens to read the same. The code is compared as a text of its own
// length (up to the 19 digits of a whole number), longer than the columns.
// Each product comes with the order's line of it under the same letter, if
// there is one (the oldest of several), so a rescan adds to that line
// without a second look-up.
constexpr const char* kProductAndLine =
    "select produtos.*,grupopro.comissao comgpo,linha.codigo linhacodigo,linha.qtde linhaqtde,"
    "linha.unitario linhaunitario from produtos left join grupopro on grupopro.codigo=produtos.grupo left join "
    "itensorca linha on linha.produto=produtos.codigo and linha.orcamento=:vorca and linha.vd=:vvd ";
const std::string kLookup = std::string(kProductAndLine) +
                            "where produtos.codbarra1=cast(:vcodb as varchar(20)) or produtos.codbarra2=cast(:vcodb as "
                            "varchar(20)) or produtos.codbarra3=cast(:vcodb as varchar(20)) or "
                            "produtos.codbarra4=cast(:vcodb as varchar(20)) or produtos.codigo=:vcod or "
                            "produtos.codfabrica=cast(:vcodb as varchar(20)) or produtos.codbarra1=:vcodb2 "
                            "order by case when produtos.codigo=:vcod then 0 else 1 end, linha.codigo";
const std::string kLookupInternal = std::string(kProductAndLine) + "where produtos.codigo=:vcod order by linha.codigo";
constexpr const char* kInsert =
    "insert into itensorca (produto,qtde,desconto,orcamento,unitario,ree,vd,total,cc,nat,apl,vencto,qts,empresa,"
    "dtentrega,comissao,qt1,qt2) values  (:vproduto,:vqtde,:vdesconto,:vorcamento,:vunitario,:vree,:vvd,:vtotal,:vcc,"
    ":vnat,:vapl,:vvencto, :vqts,:vempre,:dtvent,:vcomi,:vqt1,:vqt2)";
// A rescan adds to the quantity only: the line keeps its price, discount,
// delivery mark and letter.
constexpr const char* kAddQuantity = "update itensorca set qtde=:vqtde,total=:vtotal where itensorca.codigo=:vcoditens";

// A number asked in an input box: nothing when the user cancels, or (with a
// message) when the answer is not a number above 0.
std::optional<Decimal> askNumber(forms::Dialogs& dialogs, std::string_view caption, std::string_view prompt,
                                 std::string answer) {
  if (!dialogs.inputQuery(caption, prompt, answer)) return std::nullopt;
  const std::optional<Decimal> n = Decimal::parse(answer);
  if (!n || *n <= Decimal()) {
    dialogs.message(kBadNumber);
    return std::nullopt;
  }
  return n;
}

struct Measures {
  Decimal first, second, quantity;
};
// Area or volume products: the two measures and the quantity they give.
std::optional<Measures> askMeasures(forms::Dialogs& dialogs) {
  constexpr const char* caption = "Quantidade por M2";
  const std::optional<Decimal> first = askNumber(dialogs, caption, "Medida 1", "");
  if (!first) return std::nullopt;
  const std::optional<Decimal> second = askNumber(dialogs, caption, "Medida 2", "");
  if (!second) return std::nullopt;
  const Decimal area = (*first * *second).rescaled(3);
  const std::optional<Decimal> quantity = askNumber(dialogs, caption, "Quantidade", db::toText(db::Value{area}));
  if (!quantity) return std::nullopt;
  return Measures{*first, *second, *quantity};
}

bool isLineLetter(std::string_view vo) {
  return vo == vo::kVenda || vo == vo::kOrcamento || vo == vo::kDevolucao || vo == vo::kBonificacao || vo == vo::kTroca;
}

}  // namespace

void TFormvenda::pesqcodEnter() { vdaporcod(); }

void TFormvenda::vdaporcod() {
  const bool here = visible();
  const std::string code =
      core::login::trimmed(here ? pesqpro.text() : (sales.balcao.showing ? sales.balcao.codbar : std::string()));
  const bool keep = !code.empty() && headerCode() != 0 && !enterCode(code);
  sales.vmultqtde = Decimal();
  if (!keep) {
    endCodeEntry();
  } else if (here) {
    pesqpro.setFocus();
    pesqpro.selectAll();
  }
}

bool TFormvenda::enterCode(const std::string& code) {
  core::Tconexao& dm = session.conexao;
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::optional<std::int64_t> number = readDigits(code);
  if (!number) {
    dialogs.message(kBadCode);
    return false;
  }
  voidNetValue();
  db::DataSet& h = header();

  const std::string vo = h.fieldByName("VO").asString();
  // A line being edited is stored before the order's lines are looked at.
  core::postPending(dm.itensorcamento);
  qprodutos.close();
  if (systemSwitch("O037") == "S") {
    qprodutos.setSql(kLookupInternal);
  } else {
    qprodutos.setSql(kLookup);
    qprodutos.paramByName("vcodb").setAsString(code);
    qprodutos.paramByName("vcodb2").setAsString(code.substr(0, 7));
  }
  qprodutos.paramByName("vcod").setAsInteger(*number);
  qprodutos.paramByName("vorca").setAsInteger(headerCode());
  qprodutos.paramByName("vvd").setAsString(vo);
  qprodutos.open();
  if (qprodutos.isEmpty()) return !dialogs.confirm(kNotFound);

  db::Query& p = qprodutos;
  ProductCodes codes;
  codes.codigo = p["CODIGO"].asInt64();
  static constexpr std::array<const char*, 4> kBarcodes = {"CODBARRA1", "CODBARRA2", "CODBARRA3", "CODBARRA4"};
  for (std::size_t i = 0; i < kBarcodes.size(); ++i) codes.codbarra[i] = p[kBarcodes[i]].asString();
  codes.codfabrica = p["CODFABRICA"].asString();
  if (!codeNamesProduct(code, codes)) {
    if (session.products.pickProduct)
      session.products.pickProduct({.code = 0, .supplierCode = code});
    else
      dialogs.message(core::kWindowNotAvailable);
    return true;
  }

  std::array<Decimal, 6> valor;
  static constexpr std::array<const char*, 6> kPrices = {"VALOR1", "VALOR2", "VALOR3", "VALOR4", "VALOR5", "VALOR6"};
  for (std::size_t t = 0; t < kPrices.size(); ++t) valor[t] = p[kPrices[t]].asDecimal();
  const LabelKind kind = labelKind(code, p["CTR11"].asString(), p["CTR12"].asString());
  std::optional<ScaleLabel> label;
  if (kind != LabelKind::None) {
    label = readScaleLabel(code, kind, valor[0]);
    if (!label) {
      dialogs.message(kNoLabelValue);
      return true;
    }
    sales.vmultqtde = label->quantity;
  }

  // The line of the same product and letter, if the order has one.
  const bool hasLine = !p["LINHACODIGO"].isNull();
  bool merge = false;
  if (hasLine) merge = systemSwitch("O025") != "N" || dialogs.confirm(kAlreadyChosen);
  const Decimal before = merge ? p["LINHAQTDE"].asDecimal() : Decimal();

  Decimal quantity;
  Decimal qt2 = Decimal::fromInt(1);
  const std::string name = p["NOME"].asString();
  if (p["CTR6"].asString() == "S") {
    const std::optional<Measures> m = askMeasures(dialogs);
    if (!m) return true;
    quantity = m->quantity;
    qt2 = m->second;
  } else if (label) {
    quantity = label->quantity;
  } else if (systemSwitch("O038") == "S") {
    const std::optional<Decimal> typed = askNumber(dialogs, name, "Qtde", "1");
    if (!typed) return true;
    quantity = *typed;
  } else {
    quantity = Decimal::fromInt(1) + sales.vmultqtde;
  }
  quantity = (before + quantity).rescaled(3);

  if (merge) {
    // The line keeps its total with its quantity: a document left before F5
    // (the counter's Esc, closing the window) is stored whole.
    dm.sele.run(kAddQuantity, {{"vqtde", quantity},
                               {"vtotal", lineTotal(p["LINHAUNITARIO"].asDecimal(), quantity)},
                               {"vcoditens", p["LINHACODIGO"].asInt64()}});
  } else {
    const std::optional<Decimal> unit = tablePrice(listatabela.text(), valor, label ? label->unit1 : valor[0]);
    dm.sele.run(kInsert, {{"vproduto", codes.codigo},
                          {"vqtde", quantity},
                          {"vdesconto", Decimal()},
                          {"vorcamento", headerCode()},
                          {"vunitario", unit ? db::Value{roundTo(*unit, kWorkingPlaces)} : db::Value{}},
                          {"vree", std::string(systemSwitch("O061") == "S" ? ree::kEntrega : ree::kRetirado)},
                          {"vvd", vo},
                          {"vtotal", unit ? lineTotal(roundTo(*unit, kWorkingPlaces), quantity) : Decimal()},
                          {"vcc", h.fieldByName("GRUPO").value()},
                          {"vnat", h.fieldByName("CONTA").value()},
                          {"vapl", h.fieldByName("SUBGRUPO").value()},
                          {"vvencto", today()},
                          {"vqts", Decimal()},
                          {"vempre", lineCompany()},
                          {"dtvent", today()},
                          {"vcomi", p["COMGPO"].asDecimal().rescaled(kMoneyPlaces)},
                          {"vqt1", Decimal()},
                          {"vqt2", qt2.rescaled(3)}});
  }
  return true;
}

// The company of a new line: the order's, or the one logged in when the order has none.
std::int64_t TFormvenda::lineCompany() {
  const std::int64_t own = header().fieldByName("EMPRESA").asInt64();
  if (own > 0) return own;
  if (session.state.loginCompanyCode > 0) return session.state.loginCompanyCode;
  db::DataSet& company = session.conexao.empresa;
  return company.active() && !company.isEmpty() ? company.fieldByName("CODIGO").asInt64() : 0;
}

void TFormvenda::btprodutosClick() {
  sales.vescolheitem = "n";
  if (headerCode() == 0 || !isLineLetter(header().fieldByName("VO").asString())) {
    session.app.dialogs().message(kNoOperation);
    return;
  }
  if (session.products.pickProduct)
    session.products.pickProduct({});
  else
    session.app.dialogs().message(core::kWindowNotAvailable);
  editHeader();
  header().fieldByName("TOTALLIQ").setAsInteger(0);
  header().post();
}

// The line being edited takes its product's price on the table the list shows
// (0 for a text that names no table).
void TFormvenda::bttabelaClick() {
  if (!editLine()) return;
  db::DataSet& line = session.conexao.itensorcamento;
  const std::string listed = listatabela.text();
  Decimal price;
  if (listed.size() == 1 && listed[0] >= '1' && listed[0] <= '6') price = lineProduct("valor" + listed);
  line.fieldByName("UNITARIO").setAsDecimal(roundTo(price, kWorkingPlaces));
  line.fieldByName("TOTAL").setAsDecimal(roundTo(price * line.fieldByName("QTDE").asDecimal(), kMoneyPlaces));
  line.post();
}

}  // namespace lumenar::sales
