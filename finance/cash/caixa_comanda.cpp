// The comanda pages of the cash desk ("Itens", "Produtos"): the item panel,
// the product pick list typed by name, the include, change and deletion of
// items, and the release slip with its "Recibo" and "Imprimir".
#include <filesystem>

#include "core/data/conexao.h"
#include "core/state.h"
#include "core/routines/text_routines.h"
#include "finance/cash/cash_state.h"
#include "finance/cash/comanda.h"
#include "finance/cash/formcaixa.h"
#include "finance/cash/labelled_box.h"
#include "finance/cash/release_slip.h"
#include "finance/cash/settle_common.h"
#include "finance/titles/terminal_marks.h"
#include "platform/base/codepage.h"
#include "platform/base/file_write.h"
#include "platform/base/number_format.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {
namespace {

// Runs the item side of a selected order: product picking, the item panel, the three writes and
// the printout. The panel's opener sets cash.vmodoitem, which later sends OK to incluir or
// alterar, while cash.vcustoitem carries the picked product's cost into an include. The writes go
// through comandaUnit, and a successful one is followed by rereading the items, then the
// receivables, then the selected total. Printing takes either the release slip, sent to a queue or
// a file, or the account closing preview, as user flag O055 decides.
constexpr int kItemsPage = 4, kProductsPage = 5;
constexpr const char* kNoOwner =
    "Não está definido o Cliente/Ficha, esse lançamento deverá ser feito como sistema Pedido de Venda/Venda Direta";
constexpr const char* kProductsSql =
    "select produtos.*,marca.nome nmarca,grupopro.nome ngpo,grupopro.comissao comgpo,fornecedor.nome nfor from "
    "produtos left join marca on produtos.marca=marca.codigo left join grupopro on produtos.grupo=grupopro.codigo left "
    "join fornecedor on produtos.fornecedor=fornecedor.codigo ";

// Gives no value for text that does not parse and also for zero, so a quantity of 0 is turned down
// like an unreadable one. The unit value is parsed without this helper, so 0 is accepted there.
std::optional<Decimal> typed(const forms::Edit& box) {
  const std::optional<Decimal> v = Decimal::parse(box.text());
  if (!v || v->isZero()) return std::nullopt;
  return v;
}

}  // namespace

void TFormcaixa::designComanda() {
  griditens.setBounds(2, 30, 676, 300);
  griditens.setDataSource(&ditens);
  griditens.setRowSelect(true);
  for (const auto& [field, title, width] : std::initializer_list<std::tuple<const char*, const char*, int>>{
           {"CODIGO", "Cód.", 60}, {"NOME", "Produto", 250}, {"VD", "Tipo", 36}, {"QTDE", "Qtde", 60},
           {"UNITARIO", "Unitário", 80}, {"TOTAL", "Total", 80}, {"NVENDE", "Vendedor", 100}})
    griditens.addColumn(field, title, width);
  placeBox(ltotalitens, "Total R$", edtotalitens, 4, 336, 120);
  edtotalitens.setReadOnly(true);
  const std::pair<forms::BitBtn*, const char*> buttons[] = {{&BitBtn31, "Excluir"},  {&BitBtn44, "Inc.Pedido"},
                                                            {&BitBtn48, "Editar"},   {&BitBtn45, "Imprimir"},
                                                            {&BitBtn49, "Sair"}};
  int top = 30;
  for (const auto& [b, caption] : buttons) {
    b->setCaption(caption);
    b->setBounds(686, top, 100, 25);
    // A step of 27 over a height of 25 leaves 2 between buttons: the five tops are 30, 57, 84, 111
    // and 138.
    top += 27;
  }
  panelitem.setCaption("Inserir item");
  panelitem.setBounds(150, 216, 420, 110);
  placeBox(ledcodigo, "Código produto-F4", edcodigo, 8, 16, 110);
  placeBox(lqtdeprod, "Quantidade", qtdeprod, 124, 16, 80);
  placeBox(ledvalor, "Valor", edvalor, 210, 16, 90);
  lbproduto.setBounds(8, 58, 300, 16);
  btnokcx.setCaption("OK-F6");
  btnokcx.setBounds(310, 30, 100, 25);
  BitBtn47.setCaption("Sair");
  BitBtn47.setBounds(310, 60, 100, 25);
  // The panel starts hidden; BitBtn44Click and BitBtn48Click show it after setting the mode that
  // OK depends on.
  panelitem.setVisible(false);

  gridproduto.setBounds(2, 24, 676, 340);
  gridproduto.setDataSource(&dqproduto);
  gridproduto.setRowSelect(true);
  gridproduto.addColumn("CODIGO", "Cód.", 70);
  gridproduto.addColumn("NOME", "Produto", 400);
  gridproduto.addColumn("VALOR1", "Unitário", 90).displayFormat = "#,###,##0.00";
  lpesq.setBounds(4, 4, 400, 16);
  // Only the text is set here. The query is opened by showProducts or by the first key typed on
  // the list.
  qproduto.setSql(std::string(kProductsSql) + "where produtos.codigo=1 ");
}

void TFormcaixa::connectComanda() {
  // Turns a member handler into a callback that runs inside application().guarded. The handler
  // pointer is captured by value because the callbacks live on after this method returns; they
  // also hold this, so the form must outlive them.
  const auto guarded = [this](void (TFormcaixa::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  BitBtn44.OnClick = guarded(&TFormcaixa::BitBtn44Click);
  BitBtn48.OnClick = guarded(&TFormcaixa::BitBtn48Click);
  btnokcx.OnClick = guarded(&TFormcaixa::btnokcxClick);
  BitBtn31.OnClick = guarded(&TFormcaixa::BitBtn31Click);
  BitBtn45.OnClick = guarded(&TFormcaixa::BitBtn45Click);
  BitBtn47.OnClick = [this] { panelitem.setVisible(false); };
  BitBtn49.OnClick = [this] { PageCaixa.setActivePageIndex(0); };
  edcodigo.OnExit = guarded(&TFormcaixa::edcodigoExit);
  ledcodigo.OnClick = [this] { PageCaixa.setActivePageIndex(kProductsPage); };
  gridproduto.OnKeyPress = [this](char32_t& key) { application().guarded([&] { produtosKeyPress(key); }); };
  // Both boxes share one handler: Enter goes back to the quantity while that is empty and
  // otherwise on to OK. An empty value box does not stop it here, since incluir and alterar check
  // the value themselves.
  qtdeprod.OnKeyPress = edvalor.OnKeyPress = [this](char32_t& key) {
    if (key != U'\r') return;
    key = 0;
    if (qtdeprod.text().empty())
      qtdeprod.setFocus();
    else
      btnokcx.setFocus();
  };
  F4.setShortCut("F4");
  F4.OnExecute = [this] { PageCaixa.setActivePageIndex(kProductsPage); };
  F6.setShortCut("F6");
  F6.OnExecute = guarded(&TFormcaixa::btnokcxClick);
  F8.setShortCut("F8");
  F8.OnExecute = [this] { panelitem.setVisible(false); };
  // implibera reaches the printer queues through these two members and checks each before calling
  // it: without printQueues it works with an empty queue list, and without rawJob the queue branch
  // sends nothing.
  printQueues = [] { return systemPrintQueues(); };
  rawJob = [](const std::string& queue, std::string_view bytes) { sendRawJob(queue, bytes); };
}

// Restarts the list on product code 1 instead of loading the whole table. The typed prefix is kept
// in cash.vpesqproduto and shown in the caption, so the next key extends it.
void TFormcaixa::showProducts() {
  qproduto.close();
  qproduto.setSql(std::string(kProductsSql) + "where produtos.codigo=1 ");
  qproduto.open();
  lpesq.setCaption(cash.vpesqproduto);
  if (visible()) gridproduto.setFocus();
}

// Typing on "Produtos": letters narrow the list to the names that start with
// them (a bound prefix), Backspace drops the last, Enter or Esc takes the
// current product into the item panel.
void TFormcaixa::produtosKeyPress(char32_t& key) {
  if (key == U'\r' || key == 27) {
    key = 0;
    PageCaixa.setActivePageIndex(kItemsPage);
    // When the search found nothing the page still changes, but the panel keeps the code, value
    // and name it already had.
    if (qproduto.active() && !qproduto.isEmpty()) {
      edcodigo.setText(qproduto.fieldByName("CODIGO").asString());
      edvalor.setText(formatWithMask("#######0.00;-######0.00;0.00", qproduto.fieldByName("VALOR1").asDecimal()));
      lbproduto.setCaption(qproduto.fieldByName("NOME").asString());
      // An empty cost is stored as 0, because incluir passes cash.vcustoitem on as a plain
      // Decimal.
      cash.vcustoitem = qproduto.fieldByName("CUSTO").isNull() ? Decimal() : qproduto.fieldByName("CUSTO").asDecimal();
    }
    if (visible()) qtdeprod.setFocus();
    return;
  }
  if (key == 8) {
    // Cuts by characters, not bytes: "PÃ" is three bytes but two characters, so Backspace leaves
    // "P" and no broken half letter. The test for empty keeps the length from becoming -1.
    if (!cash.vpesqproduto.empty())
      cash.vpesqproduto = utf8Substr(cash.vpesqproduto, 0, utf8Length(cash.vpesqproduto) - 1);
  } else if (key >= 32) {
    // Other control keys below 32 add nothing to the prefix, though the query below still runs
    // again with the same letters.
    appendCodePoint(cash.vpesqproduto, key);
  }
  key = 0;
  lpesq.setCaption(cash.vpesqproduto);
  qproduto.close();
  // Name and prefix are both upper-cased, so typing "caf" also finds "Café".
  qproduto.setSql(std::string(kProductsSql) + "where upper(produtos.nome) starting with :vnome order by produtos.nome");
  qproduto.setParam("vnome", utf8ToUpper(cash.vpesqproduto));
  qproduto.open();
}

// Fills name, cost and value for a code typed by hand, the counterpart of picking it in
// produtosKeyPress. An unknown code keeps the user on the box by giving it the focus again.
void TFormcaixa::edcodigoExit() {
  const std::string code = edcodigo.text();
  if (code.empty()) return;
  // A code equal to the pick list's current row is not looked up again, which leaves a value
  // already in edvalor untouched.
  if (qproduto.active() && !qproduto.isEmpty() && qproduto.fieldByName("CODIGO").asString() == code) return;
  std::int64_t produto = 0;
  try {
    // Text that cannot be converted leaves produto at 0, which the test after the query reports as
    // an unknown code.
    produto = db::toInt64(db::Value{code});
  } catch (const db::ConversionError&) {
  }
  db::Query q(session.conexao.IB_TVKTAB, "produto");
  q.setSql("select nome, custo, valor1 from produtos where codigo=:vcod");
  q.paramByName("vcod").setAsInteger(produto);
  q.open();
  if (produto == 0 || q.isEmpty() || q.fieldByName("NOME").asString().empty()) {
    dialogs().message("Código não cadastrado");
    if (visible()) edcodigo.setFocus();
    return;
  }
  lbproduto.setCaption(q.fieldByName("NOME").asString());
  cash.vcustoitem = q.fieldByName("CUSTO").isNull() ? Decimal() : q.fieldByName("CUSTO").asDecimal();
  edvalor.setText(formatWithMask("#,###,##0.00;-#,###,##0.00;0.00",
                                 q.fieldByName("VALOR1").isNull() ? Decimal() : q.fieldByName("VALOR1").asDecimal()));
}

// Runs work as one unit and commits it. False means a lock conflict, already reported to the user;
// other errors are passed on. A refusal by the comanda functions is no exception, so it returns
// true and the caller must look at the outcome too.
bool TFormcaixa::comandaUnit(const std::function<void()>& work) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  try {
    db::Savepoint unit(tr);
    work();
    tr.commitRetaining();
    // Told only after the commit has returned. If work or the commit throws, this line is skipped
    // and unit is still open when the stack unwinds.
    unit.endedByCommit();
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    dialogs().message("Registro em uso por outro usuário. Nada foi gravado.");
    return false;
  }
  return true;
}

void TFormcaixa::BitBtn44Click() {
  cash.vmodoitem = "i";
  panelitem.setCaption("Incluir Pedido");
  panelitem.setTop(216);
  panelitem.setVisible(true);
  for (forms::Edit* e : {&edcodigo, &qtdeprod, &edvalor}) e->clear();
  lbproduto.setCaption("");
  // Needed because BitBtn48Click disables the code box for a change.
  edcodigo.setEnabled(true);
  if (visible()) edcodigo.setFocus();
}

// Opens the panel on the current item in mode "a". The code is locked because changeComandaItem
// takes just the item's POSITENS, a quantity and a unit value; the product cannot be swapped this
// way.
void TFormcaixa::BitBtn48Click() {
  if (!itens.active() || itens.isEmpty()) return;
  cash.vmodoitem = "a";
  panelitem.setCaption("Alterar item");
  panelitem.setTop(216);
  panelitem.setVisible(true);
  edcodigo.setText(itens.fieldByName("CODIGO").asString());
  // Shows up to three decimals and no needless ones, so 2 stays a bare 2; the unit value below has
  // at least two and at most four.
  qtdeprod.setText(formatWithMask("0.###", itens.fieldByName("QTDE").asDecimal()));
  edvalor.setText(formatWithMask("0.00##", itens.fieldByName("UNITARIO").asDecimal()));
  lbproduto.setCaption(itens.fieldByName("NOME").asString());
  edcodigo.setEnabled(false);
  if (visible()) qtdeprod.setFocus();
}

// Reached from the button and from F6. Both modes need a selected receivable whose PEDIDO is above
// 0; without a mode set, nothing happens.
void TFormcaixa::btnokcxClick() {
  if (!listHasRow(qreceber) || qreceber.fieldByName("PEDIDO").asInt64() <= 0) {
    dialogs().message(kNoOwner);
    return;
  }
  if (cash.vmodoitem == "i")
    incluir();
  else if (cash.vmodoitem == "a")
    alterar();
}

// Makes its checks before comandaUnit starts, so a wrong entry writes nothing. The early returns
// leave the panel open with what was typed.
void TFormcaixa::incluir() {
  const std::optional<Decimal> qtde = typed(qtdeprod), unitario = Decimal::parse(edvalor.text());
  if (!qtde || !unitario) {
    dialogs().message("Defina Valor/Qtde");
    return;
  }
  if (!canMarkByNumber()) return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  std::int64_t produto = 0;
  try {
    produto = db::toInt64(db::Value{edcodigo.text()});
  } catch (const db::ConversionError&) {
  }
  // F6 can arrive while the code box still has the focus, before edcodigoExit has run, so the code
  // is checked here as well. A produto of 0 skips the query.
  if (produto == 0 || db::isNull(db::selectValue(tr, "select codigo from produtos where codigo=:c", {{"c", produto}}))) {
    dialogs().message("Código não cadastrado");
    return;
  }
  // The owner is read from the database by the title's CODIGO, not taken from the list's columns.
  const std::optional<ComandaOwner> owner = readComandaOwner(tr, qreceber.fieldByName("CODIGO").asInt64());
  if (!owner) {
    dialogs().message(kNoOwner);
    return;
  }
  const ComandaActor who{settle::settler(tr, session.state.authenticatedUserCode).name, session.state.vterminal,
                         terminalNo(), Timestamp{today(), timeNow()}};
  ComandaResult done;
  // The lambda fills done by reference, so it holds a result only when comandaUnit returns true.
  if (!comandaUnit([&] { done = includeComandaOrder(tr, *owner, NewItem{produto, *qtde, *unitario, cash.vcustoitem}, who); }))
    return;
  if (done.outcome == ComandaOutcome::Refused) {
    dialogs().message(done.refusal);
    return;
  }
  panelitem.setVisible(false);
  reopenItens();
  // recNo is evaluated before the list is reopened, which brings the user back to the same row.
  reopenAt(qreceber, qreceber.recNo());
  refreshSelectedTotal();
}

// Changes the current item's quantity and unit value. It needs no product or owner lookup, as the
// item is addressed by its POSITENS.
void TFormcaixa::alterar() {
  const std::optional<Decimal> qtde = typed(qtdeprod), unitario = Decimal::parse(edvalor.text());
  if (!qtde || !unitario) {
    dialogs().message("Defina Valor/Qtde");
    return;
  }
  if (!itens.active() || itens.isEmpty()) return;
  // Taken before reopenItens, so that the changed item can be made current again afterwards.
  const int row = itens.recNo();
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  ComandaResult done;
  if (!comandaUnit([&] { done = changeComandaItem(tr, itens.fieldByName("POSITENS").asInt64(), *qtde, *unitario); }))
    return;
  if (done.outcome == ComandaOutcome::Refused) {
    dialogs().message(done.refusal);
    return;
  }
  reopenItens();
  // The list may have come back empty, and a row of 0 is no position to return to.
  if (row > 0 && !itens.isEmpty()) itens.setRecNo(row);
  reopenAt(qreceber, qreceber.recNo());
  refreshSelectedTotal();
  panelitem.setVisible(false);
}

void TFormcaixa::BitBtn31Click() {
  // A row without a product name counts as nothing to delete, like a closed or empty list.
  if (!itens.active() || itens.isEmpty() || itens.fieldByName("NOME").asString().empty()) {
    dialogs().message("Não há nada pra excluir");
    return;
  }
  if (!dialogs().confirm("Realmente deseja excluir o item " + itens.fieldByName("NOME").asString())) return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const ComandaActor who{settle::settler(tr, session.state.authenticatedUserCode).name, session.state.vterminal,
                         terminalNo(), Timestamp{today(), timeNow()}};
  ComandaResult done;
  if (!comandaUnit([&] { done = deleteComandaItem(tr, itens.fieldByName("POSITENS").asInt64(), who); })) return;
  // A refusal is shown but does not return: the lists are read again either way.
  if (done.outcome == ComandaOutcome::Refused) dialogs().message(done.refusal);
  reopenItens();
  reopenAt(qreceber, qreceber.recNo());
  refreshSelectedTotal();
}

// Reads the items again first, because the slip is built from the rows in the list; BitBtn45Click
// prints them as they stand.
void TFormcaixa::btnreciboClick() {
  reopenItens();
  printItems();
}

void TFormcaixa::BitBtn45Click() { printItems(); }

void TFormcaixa::printItems() {
  // Outside a settlement the slip shows no tender of an earlier one.
  cash.tender.reset();
  if (userFlag("O055") == "S") {
    // The printer setting is kept among the cancel reasons: the row of type 'Ter' named after this
    // terminal holds it in OBS. implibera hands it to releaseSlipTarget.
    cash.vimpterminal = db::toText(db::selectValue(
        session.conexao.IB_TVKTAB,
        "select first 1 obs from cancelamotivo where tipo='Ter' and cancelamotivo.nome=:vnome order by nome",
        {{"vnome", session.state.vterminal}}));
    implibera();
    return;
  }
  if (!listHasRow(qreceber)) return;
  const std::string client = db::toText(db::selectValue(session.conexao.IB_TVKTAB,
                                                         "select nome from clientes where codigo=:c",
                                                         {{"c", qreceber.fieldByName("CODCLI").asInt64()}}));
  previewAccountClosing(client, qreceber.fieldByName("EMPRESA").asInt64());
}

// Gathers the slip from the session's company, the selected client and the open item list, then
// prints it. The target is settled first, so a refusal ends the run before anything is read.
void TFormcaixa::implibera() {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const auto target = releaseSlipTarget(cash.vimpterminal, session.state.vterminal, printQueues ? printQueues()
                                                                                                : std::vector<std::string>{});
  // The result holds either a refusal text or a PrintTarget. Returning here is what makes the
  // std::get<PrintTarget> further down sure to succeed.
  if (const std::string* refusal = std::get_if<std::string>(&target)) {
    dialogs().message(*refusal);
    return;
  }
  ReleaseSlip slip;
  slip.now = Timestamp{today(), timeNow()};
  db::Query company(tr, "empresaslip");
  company.setSql("select nome, fone from empresa where codigo=:c");
  company.paramByName("c").setAsInteger(session.state.loginCompanyCode);
  company.open();
  if (!company.isEmpty()) {
    slip.companyName = company.fieldByName("NOME").asString();
    slip.companyPhone = company.fieldByName("FONE").asString();
  }
  // Without a selected receivable the slip goes out with its client fields at their defaults.
  if (listHasRow(qreceber)) {
    slip.clientCode = qreceber.fieldByName("CODCLI").asInt64();
    db::Query c(tr, "clienteslip");
    c.setSql("select * from clientes where codigo=:c");
    c.paramByName("c").setAsInteger(slip.clientCode);
    c.open();
    if (!c.isEmpty()) {
      const auto text = [&](const char* col) { return c.fieldByName(col).asString(); };
      slip.clientName = text("NOME");
      slip.logra = text("LOGRA");
      slip.endereco = text("ENDERECO");
      slip.numero = text("NUMERO");
      slip.cep = text("CEP");
      slip.cidade = text("CIDADE");
      slip.estado = text("ESTADO");
    }
  }
  slip.searchText = pesqcod.text();
  if (itens.active())
    for (itens.first(); !itens.eof(); itens.next())
      slip.items.push_back({itens.fieldByName("NOME").asString(), itens.fieldByName("QTDE").asDecimal(),
                            itens.fieldByName("UNITARIO").asDecimal(), itens.fieldByName("TOTAL").asDecimal(),
                            itens.fieldByName("VD").asString() == "D"});
  // Must come before qsomar is read: the slip's total is the selected titles' sum, not a sum of
  // the item lines above.
  refreshSelectedTotal();
  slip.total = qsomar.fieldByName("VALORTOTAL").isNull() ? Decimal() : qsomar.fieldByName("VALORTOTAL").asDecimal();
  // The rate is set only when O081 is 'S': the settlement's own if there is a tender, otherwise
  // 10. After printItems, which clears the tender, it is therefore 10.
  if (settle::configSwitch(tr, "O081") == "S")
    slip.serviceRate = cash.tender ? cash.tender->serviceRate : Decimal::fromInt(10);
  if (cash.tender) slip.tender = SlipTender{cash.tender->received, cash.tender->change};
  const std::string bytes = releaseSlipBytes(releaseSlipLines(slip));
  const PrintTarget& where = std::get<PrintTarget>(target);
  // A failure of the queue or the file ends as a message, so the caller carries on as it would
  // after a printed slip.
  try {
    if (const PrintQueue* q = std::get_if<PrintQueue>(&where)) {
      if (rawJob) rawJob(q->name, bytes);
    } else {
      const std::filesystem::path& file = std::get<std::filesystem::path>(where);
      std::error_code ec;
      createFolders(file.parent_path(), ec);
      writeFileAtomically(file, bytes);
    }
  } catch (const std::exception& e) {
    dialogs().message(e.what());
  }
}

}  // namespace lumenar::finance
