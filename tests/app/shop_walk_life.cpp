// The walk's actions on the roads of a sale's life the counter and the
// order window leave aside, as the clerk takes them from the menu: the
// deliveries control (a load marked against what was invoiced, the
// difference reloaded into a new quote, the load's titles settled), the
// service orders (a new or open order filled in and finalized into
// titles), the handheld's files brought back (orders, items, notes and
// clients, as the device writes them), and a quote confirmed at the counter.
#include <filesystem>
#include <map>
#include <optional>

#include "core/settings/configura.h"
#include "core/state.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/db/statement.h"
#include "registrations/clients/formcliente.h"
#include "registrations/products/formproduto.h"
#include "sales/balcao/formbalcao.h"
#include "sales/entrega/formentrega.h"
#include "sales/locacao/formlocacao.h"
#include "sales/os/formos.h"
#include "sales/pendentes/frmpendentes.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {
namespace {

using Half = sales::TFormentrega::Half;

// A row of a query at random ("select first 1 skip n ..."), 0 when none.
std::int64_t anyOf(Clerk& c, const std::string& countSql, const std::string& rowSql, const db::NamedValues& params = {}) {
  const std::int64_t n = count(c, countSql, params);
  if (n == 0) return 0;
  return count(c, "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(n))) + " " + rowSql, params);
}

std::string clientName(Clerk& c, std::int64_t client) {
  return db::toText(db::selectValue(c.w.tr(), "select nome from clientes where codigo=:c", {{"c", client}}));
}

// A half's search as the clerk types it: a part of the client's name, the
// document's number (alone or as a range), or now and then what is no
// number at all ("12a", "-5", a range backwards).
void search(Clerk& c, Half& h, bool pedido, std::int64_t number, const std::string& client) {
  (pedido ? h.rbpedido : h.rborcamento).userClick();
  const int roll = c.rng.below(100);
  std::string name, from, to;
  if ((roll < 35 || number == 0) && !client.empty()) {
    name = client.substr(0, std::min<std::size_t>(client.size(), 3 + static_cast<std::size_t>(c.rng.below(6))));
  } else if (roll < 88) {
    from = std::to_string(number);
    to = c.rng.chance(50) ? "" : std::to_string(number + c.rng.below(3));
  } else {
    static const char* const kBad[] = {"12a", "-5", " ", "1 or 1=1"};
    from = kBad[c.rng.below(4)];
    to = c.rng.chance(50) ? "" : std::to_string(number);
  }
  retype(h.ednome, name);
  retype(h.edde, from);
  retype(h.edate, to);
  c.did(std::string(pedido ? "pedidos" : "orçamentos") + (name.empty() ? " de \"" + from + "\" a \"" + to + "\""
                                                                       : " de \"" + name + "\""));
  h.localizar.userClick();
}

// The document's row double-clicked (its mark toggled), when the list shows it.
bool mark(Clerk& c, Half& h, std::int64_t number) {
  if (!h.lista.active() || h.lista.isEmpty() || !h.lista.locate("PEDIDO", db::Value{number})) return false;
  h.gridlista.userDblClickRow(h.lista.recNo() - 1);
  c.did("marcou " + std::to_string(number));
  return true;
}

// A quote with lines (what goes on the truck), and its client's sale with lines.
std::int64_t someQuote(Clerk& c) {
  const std::string of = "from orcamento o where coalesce(o.vo, '') <> 'C' and exists (select 1 from itensorca i "
                         "where i.orcamento=o.codigo)";
  return anyOf(c, "select count(*) " + of, "o.codigo " + of + " order by o.codigo");
}
std::int64_t someSaleOf(Clerk& c, std::int64_t client) {
  const std::string of = "from contarec r where r.pedido > 1 and r.codcli=:c and exists (select 1 from itenspedido i "
                         "where i.pedido=r.pedido)";
  return anyOf(c, "select count(distinct r.pedido) " + of, "distinct r.pedido " + of + " order by 1", {{"c", client}});
}

// What "Recarrega" reloads, by the walk's own reading of the marked lines'
// kinds: per product, the goods the loaded lines take out of the shop (a
// sale, a quote's line, an exchange, a gift; a return comes back on the
// truck and a suppressed line is not loaded) less those of the invoiced lines.
std::map<std::int64_t, Decimal> goodsToReload(Clerk& c) {
  const std::string terminal = c.w.session().state.vterminal;
  std::map<std::int64_t, Decimal> goods;
  for (const auto& [mark, sign] : {std::pair{"C-" + terminal, 1}, std::pair{"P-" + terminal, -1}})
    for (const char* table : {"itenspedido", "itensorca"}) {
      db::Query q(c.w.tr(), "walkcarga");
      q.setSql(std::string("select produto, vd, qtde from ") + table + " where seleciona=:m and produto is not null");
      q.setParam("m", mark);
      for (q.open(); !q.eof(); q.next()) {
        const std::string vd = q.fieldByName("VD").asString();
        if (vd != "V" && vd != "O" && vd != "T" && vd != "B") continue;
        const Decimal qtde = q.fieldByName("QTDE").isNull() ? Decimal() : q.fieldByName("QTDE").asDecimal();
        goods[q.fieldByName("PRODUTO").asInt64()] += sign > 0 ? qtde : -qtde;
      }
    }
  for (auto it = goods.begin(); it != goods.end();) it = it->second.isZero() ? goods.erase(it) : std::next(it);
  return goods;
}

std::string goodsText(const std::map<std::int64_t, Decimal>& goods) {
  std::string text;
  for (const auto& [produto, qtde] : goods)
    text += (text.empty() ? "" : " ") + std::to_string(produto) + "x" + qtde.rescaled(3).formatBr(3);
  return text.empty() ? "nada" : text;
}

// "Controle de entrega": a quote (now and then a sale) loaded on the left,
// the client's sale (or nothing, or "Selecionar" on all listed) invoiced on
// the right, then "Listagem" of their conference or "Recarrega" of what
// was loaded and not invoiced into a new quote.
void deliveryReload(Clerk& c) {
  const bool loadSale = c.rng.chance(15);
  std::int64_t load = loadSale ? anyOf(c, "select count(distinct pedido) from itenspedido where pedido > 1",
                                       "distinct pedido from itenspedido where pedido > 1 order by 1")
                               : someQuote(c);
  if (load == 0) return c.decline("nada a carregar");
  const std::int64_t client =
      count(c, loadSale ? "select first 1 codcli from contarec where pedido=:p" : "select codcli from orcamento where codigo=:p",
            {{"p", load}});
  const std::int64_t invoice = c.rng.chance(75) ? someSaleOf(c, client) : 0;
  const std::int64_t quotesBefore = count(c, "select coalesce(max(codigo), 0) from orcamento");
  std::optional<std::map<std::int64_t, Decimal>> expected;
  fromTables<sales::TFormentrega>(c, "Itensdeentrega1", sales::TFormentrega::kFormName, [&](sales::TFormentrega& w) {
    search(c, w.carrega, loadSale, load, clientName(c, client));
    mark(c, w.carrega, load);
    if (invoice != 0 || c.rng.chance(30)) {
      search(c, w.fatura, c.rng.chance(90), invoice, clientName(c, client));
      if (c.rng.chance(15)) {
        c.did("Selecionar");
        w.selecionar.userClick();
      } else {
        mark(c, w.fatura, invoice);
      }
    }
    if (c.rng.chance(20)) {
      c.did("Listagem");
      w.listagem.userClick();
    } else {
      expected = goodsToReload(c);
      c.did("Recarrega");
      w.recarrega.userClick();
    }
  });
  const std::int64_t reloaded =
      count(c, "select coalesce(max(codigo), 0) from orcamento where codigo > :b", {{"b", quotesBefore}});
  if (reloaded != 0) {
    c.did("orçamento " + std::to_string(reloaded) + " recarregado");
    // The new quote holds what was loaded and not invoiced, each line by its kind.
    std::map<std::int64_t, Decimal> quoted;
    db::Query q(c.w.tr(), "walkrecarga");
    q.setSql("select produto, qtde from itensorca where orcamento=:o");
    q.setParam("o", reloaded);
    for (q.open(); !q.eof(); q.next())
      quoted[q.fieldByName("PRODUTO").asInt64()] += q.fieldByName("QTDE").isNull() ? Decimal() : q.fieldByName("QTDE").asDecimal();
    if (expected && goodsText(quoted) != goodsText(*expected))
      c.fault("o orçamento " + std::to_string(reloaded) + " recarregou " + goodsText(quoted) +
              " onde a carga levou e não faturou " + goodsText(*expected));
  }
  std::error_code ec;
  std::filesystem::remove(mapPath("c:\\erros1.txt"), ec);
}

// "Controle de entrega": a sale with open titles loaded (now and then on
// "Orçamento", which cannot be settled), "Quitar": the load's titles settled.
void deliverySettle(Clerk& c) {
  const std::string of = "from contarec where pedido > 1 and baixa is null";
  const std::int64_t sale = anyOf(c, "select count(distinct pedido) " + of, "distinct pedido " + of + " order by 1");
  if (sale == 0) return c.decline("nenhuma venda com títulos em aberto");
  const std::int64_t client = count(c, "select first 1 codcli from contarec where pedido=:p", {{"p", sale}});
  fromTables<sales::TFormentrega>(c, "Itensdeentrega1", sales::TFormentrega::kFormName, [&](sales::TFormentrega& w) {
    const bool quotes = c.rng.chance(10);
    search(c, w.carrega, !quotes, sale, clientName(c, client));
    mark(c, w.carrega, sale);
    c.did("Quitar");
    w.quitar.userClick();
  });
  // The load comes back paid as the delivery's own settlement says: the
  // titles are settled by compensation, no money through the cash desk.
  c.settlesWithoutMoney("entregas: Quitar da carga");
}

// "Tabelas", "Configuração do sistema": "031-Usar Formulário de Assistencia
// técnica/Serviços" ticked and saved, as a shop that takes service orders has it.
void serviceOrdersOn(Clerk& c) {
  if (db::toText(db::selectValue(c.w.tr(), "select first 1 coalesce(o031, 'N') from configura")) == "S") return;
  fromTables<core::TFormconfigura>(c, "Niveldeacesso1", "TFormconfigura", [&](core::TFormconfigura& f) {
    forms::Control* box = f.switchControl("O031");
    if (!box) return c.broken("a configuração não mostra a opção 031");
    f.pgconfig.userSelectPage(f.tsconfig1);
    box->userClick();
    c.did("configuração: 031 (assistência técnica) marcada");
    f.btnok1.userClick();
  });
}

}  // namespace

void pickClient(Clerk& c) {
  whenOpened<registrations::TFormcliente>(c, "TFormcliente", [&](registrations::TFormcliente& f) {
    const std::string name = clientName(c, anyCode(c, "clientes"));
    retype(f.editpesquisa, name.substr(0, std::min<std::size_t>(name.size(), 4)));
    f.btnpesquisar.userClick();
    const std::size_t listed = f.listedCodes().size();
    if (listed == 0 || c.rng.chance(5)) return c.did("nenhum cliente escolhido");
    f.dbcliente.userDblClickRow(c.rng.below(static_cast<int>(listed)));
  });
}

namespace {

// Money typed in a column of the service order on the screen (one new, the
// first saved in the step).
void serviceOrderTyped(Clerk& c, const char* column, const Typed& typed, std::string_view takes = {}) {
  const db::NamedValues order = {{"c", c.w.session().conexao.assistenciatec.fieldByName("CODIGO").asInt64()},
                                 {"m", count(c, "select coalesce(max(codigo), 0) from assistencia")}};
  c.typedInto(std::string("assistencia.") + column, typed,
              storedBy(std::string("select first 1 ") + column +
                           " from assistencia where codigo=:c or (:c=0 and codigo > :m) order by codigo",
                       order),
              takes);
}

// A box of the order typed over, then left (the box's exit takes it).
void typeInto(Clerk& c, forms::Control& box, const std::string& text, forms::Control& next) {
  retype(box, text);
  if (!next.setFocus()) c.did("o campo seguinte não recebeu o foco");
}

// The service order as the clerk fills it: client and product picked,
// technician, labour and parts typed (bad input now and then), the
// condition that plans the instalments (now and then an instalment typed
// over by hand), "Salvar", "Finalizar".
void fillServiceOrder(Clerk& c, sales::TFormos& w, bool fresh) {
  w.paginas.userSelectPage(w.tsdatas);
  if (fresh || c.rng.chance(20)) {
    pickClient(c);
    w.btcliente.userClick();
  }
  if (fresh || c.rng.chance(20)) {
    pickProduct(c);
    w.btproduto.userClick();
  }
  if (c.rng.chance(80)) pickAny(c.rng, w.dbtecnico);
  c.did("OS: cliente \"" + w.nclios.text() + "\", produto \"" + w.nproos.text() + "\", técnico " + w.dbtecnico.text());
  w.paginas.userSelectPage(w.tsservicos);
  if (fresh || c.rng.chance(60)) {
    const Typed mo = typeAmount(c.rng, Decimal::fromInt(20 + c.rng.below(300)), 25);
    const Typed pc = typeAmount(c.rng, Decimal::fromInt(c.rng.below(200)), 25);
    // Zero or more, as the order says: parts alone need no labour, labour alone no parts.
    serviceOrderTyped(c, "VALORMO", mo, "zero");
    serviceOrderTyped(c, "VALORPECA", pc, "zero");
    typeInto(c, *w.valormo, mo.text, *w.valorpeca);
    typeInto(c, *w.valorpeca, pc.text, w.dbpagto);
    c.did(std::string("mão de obra ") + mo.kind + " \"" + mo.text + "\", peças " + pc.kind + " \"" + pc.text + "\"");
  }
  if (fresh || c.rng.chance(50)) {
    w.dbpagto.setFocus();
    if (pickAny(c.rng, w.dbpagto)) c.did("condição " + w.dbpagto.text());
    w.dbobs.setFocus();
  }
  if (c.rng.chance(10)) {
    forms::Control* v01 = w.findControl("dbV01");
    if (v01) {
      const Typed v = typeAmount(c.rng, Decimal::fromInt(10 + c.rng.below(100)), 40);
      serviceOrderTyped(c, "V01", v, "zero");  // a plan may leave an instalment at zero: "Finalizar" refuses it
      typeInto(c, *v01, v.text, w.dbobs);
      c.did(std::string("parcela 1 à mão ") + v.kind + " \"" + v.text + "\"");
    }
  }
  if (c.rng.chance(30)) w.btsalvar.userClick();
  if (c.rng.chance(85)) {
    c.answer("Finalizar OS", c.rng.chance(90));
    c.did("Finalizar");
    w.btfinalizar.userClick();
  }
}

// "Vendas", "Ordem de Serviço": "F2-Novo" (or an open order found,
// "F3-Editar"; now and then a finalized one, which must stay as it is),
// the order filled in and finalized.
void serviceOrder(Clerk& c) {
  serviceOrdersOn(c);
  if (c.isBroken()) return;
  const std::int64_t before = count(c, "select coalesce(max(codigo), 0) from contarec");
  bool fresh = true;
  whenOpened<sales::TFormos>(c, "TFormos", [&](sales::TFormos& w) { fillServiceOrder(c, w, fresh); });
  fromMenu<sales::TFrmpendentes>(c, &core::Tmenu1::bt1, "TFrmpendentes", [&](sales::TFrmpendentes& hub) {
    if (!hub.voservico.checked() && !hub.voservico.userClick())
      return c.decline("o pendente não oferece a ordem de serviço (a opção 031 desligada)");
    const bool edit = c.rng.chance(45) && count(c, "select count(*) from assistencia") > 0;
    if (!edit) {
      c.did("OS nova");
      hub.BitBtn3.userClick();  // "F2-Novo"
      return;
    }
    retype(hub.Edit1, "");
    retype(hub.cpopesos, "");
    hub.btnpesquisa.userClick();
    const std::vector<ListRow> listed = hub.orcaos.active() ? rowsOf(hub.orcaos, {}) : std::vector<ListRow>{};
    if (listed.empty()) return c.decline("nenhuma OS na lista");
    const std::int64_t order = c.rng.pick(listed).codigo;
    hub.orcaos.locate("CODIGO", db::Value{order});
    fresh = false;
    c.did("OS " + std::to_string(order) + " (" +
          db::toText(db::selectValue(c.w.tr(), "select coalesce(finalizado, 'N') from assistencia where codigo=:c",
                                     {{"c", order}})) + ")");
    hub.BitBtn4.userClick();  // "F3-Editar"
  });
  // A service order's titles are born with the technician's commission
  // settled ("Q"): the pay-off never pays a service; the book takes them.
  if (count(c, "select count(*) from contarec where codigo > :b", {{"b", before}}) > 0) c.setsCommission();
}

// The handheld's files in the folder the clerk types: orders ("arqped.txt")
// with their items ("arqipe.txt") and notes ("arqrec.txt"), a client or two
// ("arqcli.txt", one now and then new, with the accents the device writes in
// WIN1252), each line at its column. Now and then an order the device sent
// before (its number again), a line the device never writes (a product no
// shop has, a price or quantity negative, zero or in letters, a date that
// is no date, a condition missing), no orders file at all; the files sent
// twice.
struct PalmFiles {
  std::vector<std::string> clients, orders, items, notes;
  // The price and quantity each line carries, by product.
  std::map<std::int64_t, std::vector<std::pair<Typed, Typed>>> typed;
  std::vector<std::pair<std::int64_t, std::string>> newClients;  // as the device's clerk typed them
  std::string what;
};

// A number as the device writes it: right-aligned in its width, a comma for decimals.
std::string rightAligned(const std::string& text, int width) {
  return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), ' ') + text;
}

PalmFiles palmFiles(Clerk& c, std::int64_t seller) {
  PalmFiles f;
  const std::string day = toBr(addDays(today(), -c.rng.below(5)));
  for (int n = 1 + c.rng.below(2); n > 0; --n) {
    // Few numbers: a device numbers its orders from 1, so the same number comes again.
    const std::string number = digits(1 + c.rng.below(40), 8);
    std::int64_t client = anyCode(c, "clientes");
    if (c.rng.chance(20)) {
      client = 800000 + c.rng.below(1000);
      const std::string name = "Açougue São João " + std::to_string(client);
      f.newClients.emplace_back(client, name);
      f.clients.push_back(placed({{1, digits(client, 6)}, {8, name},
                                  {49, "Rua da Conceição 5"}, {106, "Jundiaí"}, {127, "SP"}, {177, "(11)4521-0000"},
                                  {295, digits(seller, 4)}, {302, day}, {313, "      150,00"},
                                  {477, "acougue@exemplo.com"}, {516, " "}}));
    }
    const int bad = c.rng.chance(15) ? c.rng.below(7) : -1;
    const std::string date = bad == 0 ? "31/02/2026" : day;
    const std::string cond = bad == 1 ? "" : digits(anyCode(c, "condpagto"), 4);
    Decimal total;
    std::vector<std::string> items;
    for (int k = 1 + c.rng.below(3); k > 0; --k) {
      const std::int64_t product = bad == 2 && k == 1 ? 99999999 : anyCode(c, "produtos");
      const Typed price = typeAmount(c.rng, Decimal::fromInt(1 + c.rng.below(60)), bad == 3 ? 100 : 0);
      const Typed qty = typeQuantity(c.rng, Decimal::fromInt(1 + c.rng.below(5)), 0, bad == 4 ? 100 : 0);
      if (price.value && qty.value) total += (*price.value * *qty.value).rescaled(2);
      f.typed[product].emplace_back(price, qty);
      items.push_back(placed({{1, number}, {10, std::to_string(product)}, {26, rightAligned(price.text, 8)},
                              {35, rightAligned(qty.text, 8)}}));
      f.what += " " + number + ":" + std::to_string(product) + " preço " + price.kind + " qtde " + qty.kind;
    }
    f.orders.push_back(placed({{1, number}, {10, date}, {21, digits(client, 6)}, {49, digits(seller, 6)},
                               {56, bad == 5 ? "  abc,00" : rightAligned(total.formatBr(2, false), 8)}, {69, cond}}));
    f.items.insert(f.items.end(), items.begin(), items.end());
    if (c.rng.chance(50)) f.notes.push_back(placed({{1, number}, {10, "Entregar pela manhã, à tarde não há ninguém"}}));
    if (bad == 6) f.items.push_back(placed({{1, digits(99999990, 8)}, {10, "1"}, {26, "    1,00"}, {35, "       1"}}));
    if (bad >= 0) f.what += " (linha ruim " + std::to_string(bad) + ")";
  }
  return f;
}

void writeLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  writeFileAtomically(file, bytes);
}

// "Tabelas", "PalmTop", "Importar": the folder of the device's files,
// "Sincronizar" as it stands (or changed), "Importar" (and again, as a
// clerk unsure the first one took does).
void palmImport(Clerk& c) {
  const std::int64_t seller = anyCode(c, "vendedor", "cod");
  if (seller == 0) return c.decline("nenhum vendedor");
  const PalmFiles f = palmFiles(c, seller);
  const std::filesystem::path folder = mapPath("c:\\palm");
  std::filesystem::create_directories(folder);
  const bool noOrders = c.rng.chance(5);
  if (!noOrders) writeLines(folder / "arqped.txt", f.orders);
  writeLines(folder / "arqipe.txt", f.items);
  writeLines(folder / "arqrec.txt", f.notes);
  writeLines(folder / "arqcli.txt", f.clients);
  // A product the files name once: its line, if the import took it, is the one new in the step.
  const std::int64_t lastLine = count(c, "select coalesce(max(codigo), 0) from itensorca");
  for (const auto& [product, lines] : f.typed) {
    if (lines.size() != 1) continue;
    const db::NamedValues added = {{"m", lastLine}, {"p", product}};
    // A unit price keeps four places, as every price of a line does.
    c.typedInto("preço do item do palm (itensorca.UNITARIO)", lines.front().first,
                storedBy("select first 1 unitario from itensorca where codigo > :m and produto=:p order by codigo", added),
                "quatro casas");
    c.typedInto("quantidade do item do palm (itensorca.QTDE)", lines.front().second,
                storedBy("select first 1 qtde from itensorca where codigo > :m and produto=:p order by codigo", added));
  }
  bool synced = false;
  fromTables<sales::TFormlocacao>(c, "Importar1", sales::TFormlocacao::kFormName, [&](sales::TFormlocacao& w) {
    retype(w.local, "c:\\palm");
    if (c.rng.chance(20)) w.opimp01.userClick();
    synced = w.opimp01.checked();
    c.did("importar do palm, vendedor " + std::to_string(seller) + (noOrders ? ", sem arqped.txt" : "") +
          (synced ? "" : ", sem sincronizar os clientes") + ":" + f.what);
    w.btim.userClick();
    if (c.rng.chance(25)) {
      c.did("e de novo");
      w.btim.userClick();
    }
  });
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  // The device writes its text in WIN1252: a client it sent is stored with
  // the name it typed, accents and all.
  if (!synced) return;
  for (const auto& [code, name] : f.newClients) {
    const db::Value stored = db::selectValue(c.w.tr(), "select nome from clientes where codigo=:c", {{"c", code}});
    if (!db::isNull(stored) && db::toText(stored) != name)
      c.fault("o cliente " + std::to_string(code) + " do palm ficou \"" + db::toText(stored) + "\", não \"" + name + "\"");
  }
}

// "Vendas", "F5-Venda balcão", a quote found, "F3-Editar": the counter
// shows it; "Vendas" chosen over "Orçamento" (or not), a line rung up now
// and then, the condition now and then changed, "F5-Total", F6, F9.
void counterQuote(Clerk& c) {
  counterDialogs(c);
  const std::int64_t before = count(c, "select coalesce(max(codigo), 0) from contarec");
  std::int64_t quote = 0;
  Decimal net;
  bool finished = false;
  whenOpened<sales::TFormbalcao>(c, "TFormbalcao", [&](sales::TFormbalcao& b) {
    const CounterStart start = counterStart(b);
    if (c.rng.chance(85)) b.tpoper.userSelect(0);  // "Vendas"
    std::string lines;
    if (c.rng.chance(30) && b.codbar.setFocus()) {
      const std::string code = ringUp(c);
      b.codbar.setText(code);
      b.userKeyDown(forms::VK_RETURN);
      lines = ", mais " + code;
    }
    // A quote may carry no condition (or one the client may not use): the clerk chooses one.
    if (b.dbcondpagto.text().empty() || c.rng.chance(30)) pickAny(c.rng, b.dbcondpagto);
    c.did("orçamento " + std::to_string(quote) + " no balcão (" + (b.tpoper.itemIndex() == 0 ? "venda" : "orçamento") +
          ")" + lines + ", condição " + b.dbcondpagto.text());
    b.bttotal.userClick();  // "F5-Total"
    noDiscountUntyped(c, b, start, "o orçamento " + b.norca.text());
    net = Decimal::parse(b.DBEdit4.text()).value_or(Decimal());
    finished = b.userKeyDown(forms::VK_F6);
    b.userKeyDown(forms::VK_F9);
  });
  fromMenu<sales::TFrmpendentes>(c, &core::Tmenu1::bt1, "TFrmpendentes", [&](sales::TFrmpendentes& hub) {
    if (!hub.vbalcao.checked() && !hub.vbalcao.userClick()) return c.broken("o pendente não oferece o balcão");
    retype(hub.Edit1, "");
    if (const std::int64_t picked = editPendingQuote(c, hub)) quote = picked;
  });
  counterReceipt(c, before, net, finished);
}

}  // namespace

std::vector<ActionImpl> lifeActions() {
  return {
      {"entregas: carregar e recarregar", deliveryReload},
      {"entregas: quitar a carga", deliverySettle},
      {"os: ordem de serviço", serviceOrder},
      {"palm: importar", palmImport},
      {"balcão: confirmar orçamento", counterQuote},
  };
}

}  // namespace lumenar::app::walk
