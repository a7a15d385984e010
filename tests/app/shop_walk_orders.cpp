// The walk's actions on a sale's life after the counter, as the clerk takes
// them from the menu: the documents desk's "Cancelar" of a whole order and its
// order tools (marks, invoice numbers, a typed coupon, the company, values),
// the cash window shown again, the payment conditions edited and back or
// deleted under the titles that carry them, and the staff's commission
// updated on their sales.
#include "core/conditions/condpag.h"
#include "core/funcoes/password_box.h"
#include "core/staff/colabora.h"
#include "core/tables/tabela.h"
#include "finance/cash/formcaixa.h"
#include "invoices/formdoc.h"
#include "platform/base/codepage.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/db/statement.h"
#include "sales/locacao/formlocacao.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/venda/formvenda.h"
#include "tests/app/shop_walk_fiscal.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {
namespace {

// A sale as the clerk finds it on the desk: mostly any, now and then one
// with a fiscal document (the desk must refuse what its document forbids).
std::int64_t someOrder(Clerk& c) {
  // Now and then the sale a clerk built a coupon of at the SAT window and
  // has not sent yet.
  if (const std::vector<std::int64_t> built = salesBuiltNotSent(c); !built.empty() && c.rng.chance(25))
    return c.rng.pick(built);
  const std::string documented =
      c.rng.chance(30) ? " and (coalesce(cupom, 0) <> 0 or coalesce(nota, 0) <> 0 or chavenfe is not null)" : "";
  std::int64_t n = count(c, "select count(distinct pedido) from contarec where pedido > 1" + documented);
  if (n == 0 && !documented.empty()) return someOrder(c);
  if (n == 0) return 0;
  return count(c, "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(n))) +
                      " distinct pedido from contarec where pedido > 1" + documented + " order by pedido");
}

// "Documentos", the steps, and the desk left as the clerk found it: the
// order box emptied, the situation chosen again (the desk keeps both for
// its next showing).
void onDesk(Clerk& c, const std::function<void(invoices::TFormdoc&)>& steps) {
  fromMenu<invoices::TFormdoc>(c, &core::Tmenu1::bt9, "TFormdoc", [&](invoices::TFormdoc& d) {
    forms::RadioButton* situation = d.oppend.checked() ? &d.oppend : d.opquit.checked() ? &d.opquit : &d.opgeral;
    steps(d);
    d.pgdoc.userSelectPage(d.tspedidos);
    retype(d.edpedido, "");
    situation->userClick();
  });
}

// "Documentos", "Geral", the order's number, "Pesquisar".
bool listOrder(Clerk& c, invoices::TFormdoc& d, std::int64_t pedido) {
  d.opgeral.userClick();
  d.radioPed.userClick();
  retype(d.edpedido, std::to_string(pedido));
  d.btnpesqDOC.userClick();
  if (d.qcontarec.active() && !d.qcontarec.isEmpty()) return true;
  c.decline("a venda " + std::to_string(pedido) + " não está na lista da mesa");
  return false;
}

// "Selecionados": the marks this terminal left on other orders, each order
// unmarked with a double click (a clerk now and then forgets to).
void unmarkOthers(Clerk& c, invoices::TFormdoc& d, std::int64_t pedido) {
  if (c.rng.chance(15)) return;
  for (int tries = 0; tries < 20; ++tries) {
    d.btnselec.userClick();
    if (!d.qcontarec.active()) return;
    int other = -1;
    for (d.qcontarec.first(); !d.qcontarec.eof() && other < 0; d.qcontarec.next())
      if (d.qcontarec.fieldByName("PEDIDO").asInt64() != pedido) other = d.qcontarec.recNo() - 1;
    if (other < 0) return;
    d.DBGrid1.userDblClickRow(other);
  }
}

// An order the desk would not cancel is unmarked again (its titles still
// listed and marked here: a double click), unless the clerk forgets.
void unmarkRefused(Clerk& c, invoices::TFormdoc& d, std::int64_t pedido) {
  if (c.rng.chance(10) || count(c, "select count(*) from contarec where pedido=:p and selecionai=:t",
                                {{"p", pedido}, {"t", std::int64_t{terminalNo(c)}}}) == 0)
    return;
  if (listOrder(c, d, pedido)) d.DBGrid1.userDblClickRow(0);
}

// The rows of the order's titles and lines, before a step may take them.
// "Documentos": the order found, its titles marked (double click), "Pedido",
// "Cancelar", a motive (or none), "Ok".
void cancelOrder(Clerk& c) {
  const std::int64_t pedido = someOrder(c);
  if (pedido == 0) return c.decline("nenhuma venda");
  SaleRows was = saleRows(c, pedido);
  onDesk(c, [&](invoices::TFormdoc& d) {
    unmarkOthers(c, d, pedido);
    if (!listOrder(c, d, pedido)) return;
    const bool marked = d.qcontarec.fieldByName("SELECIONAI").asInt64() != 0;
    d.DBGrid1.userDblClickRow(c.rng.below(d.qcontarec.recordCount()));  // the whole order
    if (marked && d.qcontarec.fieldByName("SELECIONAI").asInt64() == 0)
      d.DBGrid1.userDblClickRow(d.qcontarec.recNo() - 1);  // it was marked: marked again
    d.pgopdoc.userSelectPage(d.tsopped);
    d.BitBtn5.userClick();  // "Cancelar"
    if (!d.gpcance.visible()) {
      c.did("cancelar a venda " + std::to_string(pedido) + ": recusado");
      return unmarkRefused(c, d, pedido);
    }
    // "Cancelar" lists the titles this terminal marked: the sale it shows is
    // the one cancelled (an order marked earlier and left marked, say).
    if (const std::int64_t shown = d.qcontarec.fieldByName("PEDIDO").asInt64(); shown != pedido) {
      c.did("a mesa mostra a venda " + std::to_string(shown) + ", marcada antes");
      was = saleRows(c, shown);
    }
    const bool motive = c.rng.chance(85) && pickAny(c.rng, d.dbmotivocancela);
    c.did("cancelar a venda " + std::to_string(pedido) + (motive ? ", motivo " + d.dbmotivocancela.text() : ", sem motivo"));
    d.BitBtn22.userClick();  // "Ok"
    if (d.gpcance.visible()) d.BitBtn23.userClick();  // "Sair"
    unmarkRefused(c, d, pedido);
  });
  saleGone(c, was, "cancelado");
}

// The desk's tools on an order found: "Selec.Geral", "SemNFe", the coupon
// typed on "Documento" (a number, none, letters, another sale's), its
// company, "Atualizar Valores".
void orderTools(Clerk& c) {
  const std::int64_t pedido = someOrder(c);
  if (pedido == 0) return c.decline("nenhuma venda");
  onDesk(c, [&](invoices::TFormdoc& d) {
    if (!listOrder(c, d, pedido)) return;
    const std::string sale = "venda " + std::to_string(pedido);
    // The coupon typed comes twice as often: it is the tool that changes a sale's titles.
    switch (const int tool = c.rng.below(6); tool == 5 ? 2 : tool) {
      case 0:
        c.answer("", c.rng.chance(80));
        c.did("Selec.Geral na " + sale);
        d.BitBtn32.userClick();
        if (c.rng.chance(80)) d.BitBtn32.userClick();  // and back
        break;
      case 1:
        c.answer("", true);
        d.pgopdoc.userSelectPage(d.tsopnota);
        c.did("SemNFe na " + sale);
        d.BitBtn3.userClick();
        break;
      case 2: {
        d.DBGrid1.userSelectRow(c.rng.below(d.qcontarec.recordCount()));
        const std::int64_t other = count(c, "select coalesce(max(cupom), 0) from contarec where pedido<>:p", {{"p", pedido}});
        static const char* const kKinds[] = {"um número", "nenhum", "letras", "o de outra venda"};
        const int kind = c.rng.chance(40) ? 0 : c.rng.below(4);
        const std::string typed = kind == 0   ? std::to_string(100000 + c.rng.below(900000))
                                  : kind == 1 ? "0"
                                  : kind == 2 ? "12a"
                                              : std::to_string(other);
        c.did("cupom " + std::string(kKinds[kind]) + " \"" + typed + "\" na " + sale);
        d.pgdoc.userSelectPage(d.tsdocumento);
        d.dbcupom.setFocus();
        d.dbcupom.userSetText(typed);
        d.pgdoc.userSelectPage(d.tspedidos);
        break;
      }
      case 3:
        d.pgdoc.userSelectPage(d.tsdocumento);
        d.dbempresadoc.setFocus();
        if (!pickAny(c.rng, d.dbempresadoc)) return c.decline("nenhuma empresa oferecida");
        c.did("empresa " + d.dbempresadoc.text() + " na " + sale);
        d.pgdoc.userSelectPage(d.tspedidos);
        break;
      default:
        d.pgopdoc.userSelectPage(d.tsopped);
        c.did("Atualizar Valores na " + sale);
        d.btnatvalor.userClick();
        break;
    }
  });
}

// "Caixa" with a receipt taken; shown again, its pages visited, "Sair"
// (each showing starts from the window's defaults: no list or search of the
// last one); shown once more and a receipt taken there too.
void reopenCash(Clerk& c) {
  receive(c, 1 + c.rng.below(2), 1);
  if (c.declined() || c.isBroken()) return;
  fromMenu<finance::TFormcaixa>(c, &core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& cx) {
    for (int n = c.rng.below(3); n > 0; --n) cx.PageCaixa.userSelectPage(c.rng.below(4));
    cx.PageCaixa.userSelectPage(cx.tsreceber);
    cx.BitBtn28.userClick();  // "Sair"
  });
  c.did("caixa aberto de novo");
  receive(c, 1, 1);
}

// "Condições pagto": a condition's name changed and saved, then back; or a
// condition deleted (a new one made first when few are left), the titles
// that carry it moved to the code typed (none, letters, its own, another).
void conditions(Clerk& c) {
  fromTables<core::TFormcondpag>(c, "CFOP1", "TFormcondpag", [&](core::TFormcondpag& w) {
    db::DataSet& cond = c.w.session().conexao.Condpagto;
    if (!cond.active() || cond.isEmpty()) return c.decline("nenhuma condição");
    cond.setRecNo(1 + c.rng.below(cond.recordCount()));
    const std::int64_t code = cond.fieldByName("CODIGO").asInt64();
    const std::string name = cond.fieldByName("NOME").asString();
    if (c.rng.chance(60)) {
      auto* box = dynamic_cast<forms::Edit*>(w.fieldControl("NOME"));
      if (!box) return c.broken("a condição não mostra o nome");
      w.bteditar.userClick();
      retype(*box, name.substr(0, 40) + " (walk)");
      w.btsalvar1.userClick();
      w.bteditar.userClick();
      retype(*box, name);
      w.btsalvar1.userClick();
      return c.did("condição " + std::to_string(code) + " renomeada e de volta");
    }
    if (cond.recordCount() <= 4) {
      w.btnovo.userClick();
      if (auto* box = dynamic_cast<forms::Edit*>(w.fieldControl("NOME"))) retype(*box, "Condição da walk");
      w.btsalvar1.userClick();
      return c.did("nova condição copiada da " + std::to_string(code));
    }
    const std::int64_t other = count(c, "select first 1 codigo from condpagto where codigo<>:c order by codigo", {{"c", code}});
    static const char* const kTyped[] = {"", "abc", nullptr, nullptr, nullptr};
    const int kind = c.rng.below(5);
    const std::string typed = kTyped[kind] ? kTyped[kind] : kind == 2 ? std::to_string(code) : std::to_string(other);
    c.answer("Deseja realmente excluir", true);
    c.type("Nova condição de pagto p/os lançamentos", typed);
    c.did("excluir a condição " + std::to_string(code) + " (" + std::to_string(count(
              c, "select count(*) from contarec where condpagto=:c", {{"c", code}})) + " títulos), nova \"" + typed + "\"");
    w.pgportador.setActivePage(&w.tsportador1);
    w.framecondpagto.userSelectPage(w.tscontroles);
    w.btexcluir.userClick();
  });
}

// "Colaboradores": a seller, "Atualizar comissão" from the date shown.
void staffCommission(Clerk& c) {
  fromTables<core::TFormcolabora>(c, "Colaboradores1", "TFormcolabora", [&](core::TFormcolabora& w) {
    db::DataSet& staff = c.w.session().conexao.colabora;
    if (!staff.active() || staff.isEmpty()) return c.decline("nenhum colaborador");
    w.gridcolabora.userSelectRow(c.rng.below(staff.recordCount()));
    w.vdtini.setDate(addDays(today(), -c.rng.below(90)));
    c.answer("Deseja atualizar a comissão", c.rng.chance(80));
    c.did("atualizar a comissão de " + staff.fieldByName("NOME").asString() + " desde " + toBr(w.vdtini.date()));
    w.btatcomis.userClick();
  });
}

// "Vendas", "Pedido", a quote's number, "Pesquisar", "F3-Editar": the order
// window shown (and shown again after the condition's window now and then),
// its condition changed and back or left changed, "F5", "F6" with the
// password asked typed as the user's own.
void confirmQuote(Clerk& c) {
  std::int64_t quote = 0;
  const std::int64_t before = count(c, "select coalesce(max(codigo), 0) from contarec");
  c.w.application.setModalHandler("PasswordInputBox", [&c](forms::Form& f) {
    auto& box = dynamic_cast<core::PasswordBox&>(f);
    box.entry.userType(c.rng.chance(85) ? c.password() : "errada");
    box.confirmar.userClick();
  });
  c.opened("PasswordInputBox");
  c.answer("", true);
  whenOpened<sales::TFormvenda>(c, "TFormvenda", [&](sales::TFormvenda& v) {
    // Ctrl+F3 closes the order: one without a client or seller is deleted
    // (the program asks first), any other keeps what was typed.
    if (c.rng.chance(10)) {
      c.did("Ctrl+F3");
      v.userKeyDown(forms::VK_F3, forms::kCtrl);
      return;
    }
    if (c.rng.chance(90)) {  // the price table, as the order asks
      retype(v.listatabela, c.rng.chance(90) ? "1" : "x");
      v.pesqpro.setFocus();
    }
    const std::string was = v.dbnpagto.text();
    if (c.rng.chance(50) && pickAny(c.rng, v.dbnpagto)) {
      c.did("condição " + v.dbnpagto.text());
      if (c.rng.chance(50)) {
        v.dbnpagto.userSelectText(was);
        c.did("e de volta a " + was);
      }
    }
    v.userKeyDown(forms::VK_F5);
    const bool button = c.rng.chance(30);  // the "F6" button or its key
    c.did(std::string(button ? "botão F6" : "F6") + " no orçamento " + std::to_string(quote));
    if (button)
      v.btf6.userClick();
    else
      v.userKeyDown(forms::VK_F6);
  });
  fromMenu<sales::TFrmpendentes>(c, &core::Tmenu1::bt1, "TFrmpendentes", [&](sales::TFrmpendentes& hub) {
    if (!hub.vpedido.checked()) hub.vpedido.userClick();
    if (c.rng.chance(10)) {
      // "F2-Novo" shows the order window without waiting: Ctrl+F3 there
      // closes it, deleting the order that has no client yet.
      c.did("F2-Novo, Ctrl+F3");
      hub.BitBtn3.userClick();
      if (auto* v = dynamic_cast<sales::TFormvenda*>(c.w.application.findForm("TFormvenda")); v && v->visible())
        v->userKeyDown(forms::VK_F3, forms::kCtrl);
      return;
    }
    if (const std::int64_t picked = editPendingQuote(c, hub, true)) quote = picked;
  });
  const std::int64_t sale =
      count(c, "select coalesce(max(pedido), 0) from contarec where codigo > :b", {{"b", before}});
  if (sale == 0) return;
  // The order window posts titles and no cash: a title it settles at once
  // (the shop's switch for a due date of today) holds no money.
  c.settlesWithoutMoney("a venda confirmada na janela de pedidos, baixada na emissão");
  c.did("venda " + std::to_string(sale));
}

// "Exportar" for the app: a seller chosen (or none), the seller's file.
void appExport(Clerk& c) {
  fromTables<sales::TFormlocacao>(c, "Exportar1", sales::TFormlocacao::kFormName, [&](sales::TFormlocacao& f) {
    if (c.rng.chance(90) && !pickAny(c.rng, f.dbnvende)) return c.decline("nenhum vendedor oferecido");
    c.did("exportar para o app, vendedor " + f.dbnvende.text());
    f.btex.userClick();
    if (!f.local.text().empty()) {
      std::error_code ec;
      std::filesystem::remove(mapPath(f.local.text()), ec);
    }
  });
}

// The seller's file exported for the app now and then first; then the file
// as the app sends it back: orders ("ORC") with their
// items ("ITE") and a client or two ("CLI"); now and then one sent before
// again, a line the app never writes (letters for a quantity, a product no
// shop has), or a file that is not there.
void appImport(Clerk& c) {
  if (c.rng.chance(40)) appExport(c);
  const std::int64_t seller = anyCode(c, "vendedor", "cod");
  if (seller == 0) return c.decline("nenhum vendedor");
  const std::string today = toBr(lumenar::today()), file = "c:\\Vend" + digits(seller, 5) + ".txt";
  std::vector<std::string> lines;
  std::string what;
  // The quantities the file carries, by product: one the app never writes is letters.
  std::map<std::int64_t, std::vector<Typed>> quantities;
  for (int n = 1 + c.rng.below(2); n > 0; --n) {
    const std::string id = "W" + std::to_string(c.rng.chance(20) ? 1 : 2 + c.rng.below(1000000));
    std::int64_t client = anyCode(c, "clientes");
    if (c.rng.chance(15)) {
      client = 900000 + c.rng.below(99999);
      lines.push_back(placed({{1, "CLI"}, {5, digits(client, 10)}, {16, "Cliente do App"}, {68, "Rua A"},
                              {142, "Itu"}, {164, "SP"}, {292, digits(seller, 6)}, {299, "123.456.789-09"}}));
    }
    lines.push_back(placed({{1, "ORC"}, {5, id}, {21, today}, {32, digits(seller, 4)}, {37, digits(client, 9)},
                            {47, digits(anyCode(c, "condpagto"), 4)}, {52, today}, {63, "Pedido do app"}}));
    for (int k = 1 + c.rng.below(3); k > 0; --k) {
      const Typed q = typeQuantity(c.rng, Decimal::fromInt(1 + c.rng.below(4)), 3, 15);
      std::string qtde = q.value && *q.value > Decimal() ? digits(q.value->rescaled(3).raw(), 13) : "00000000x0000";
      static const char* const kKinds[] = {"V", "V", "V", "O", "D", "T", "B"};
      const std::int64_t product = c.rng.chance(5) ? 99999999 : anyCode(c, "produtos");
      lines.push_back(placed({{1, "ITE"}, {5, id}, {21, digits(100 + c.rng.below(9000), 9)}, {30, "5000"},
                              {35, qtde}, {49, digits(product, 10)}, {60, kKinds[c.rng.below(7)]}, {62, "app"}}));
      what += " " + id + ":" + std::to_string(product) + "x" + q.kind;
      quantities[product].push_back(q.value && *q.value > Decimal() ? q : Typed{qtde, std::nullopt, "letras"});
    }
  }
  // A product the file names once: its line, if the import took it, is the one new in the step.
  const std::int64_t lastLine = count(c, "select coalesce(max(codigo), 0) from itensorca");
  for (const auto& [product, typed] : quantities)
    if (typed.size() == 1)
      c.typedInto("QTDE do item do app (itensorca.QTDE)", typed.front(),
                  storedBy("select first 1 qtde from itensorca where codigo > :m and produto=:p order by codigo",
                           {{"m", lastLine}, {"p", product}}));
  if (c.rng.chance(95)) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    writeFileAtomically(mapPath(file), bytes);
  }
  fromTables<sales::TFormlocacao>(c, "Importar2", sales::TFormlocacao::kFormName, [&](sales::TFormlocacao& f) {
    retype(f.local, file);
    c.did("importar " + file + ":" + what);
    f.btim.userClick();
  });
  std::error_code ec;
  std::filesystem::remove(mapPath(file), ec);
}

}  // namespace

std::int64_t editPendingQuote(Clerk& c, sales::TFrmpendentes& hub, bool releasedFirst) {
  retype(hub.cpopesos, "");
  hub.btnpesquisa.userClick();
  const std::vector<ListRow> listed =
      hub.qorcamento.active() ? rowsOf(hub.qorcamento, {"LIBERADO"}) : std::vector<ListRow>{};
  if (listed.empty()) {
    c.decline("nenhum orçamento na lista");
    return 0;
  }
  // An approver's release lets the credit checks pass: the clerk mostly
  // confirms a released quote when there is one.
  std::vector<ListRow> released;
  for (const ListRow& r : listed)
    if (r.text("LIBERADO").starts_with("Lib.")) released.push_back(r);
  const std::int64_t quote = c.rng.pick(releasedFirst && !released.empty() && c.rng.chance(60) ? released : listed).codigo;
  hub.qorcamento.locate("CODIGO", db::Value{quote});
  hub.BitBtn4.userClick();  // "F3-Editar"
  return quote;
}

std::vector<ActionImpl> orderActions() {
  return {
      {"documentos: cancelar pedido", cancelOrder},
      {"documentos: ferramentas do pedido", orderTools},
      {"caixa: abrir de novo", reopenCash},
      {"condições: editar e voltar, excluir", conditions},
      {"colaboradores: atualizar comissão", staffCommission},
      {"vendas: confirmar orçamento na janela de pedidos", confirmQuote},
      {"venda externa: exportar e importar do app", appImport},
  };
}

}  // namespace lumenar::app::walk
