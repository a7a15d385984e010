/*
 * Prints the clients window's histories, sheets, listings and labels, and writes the e-mail list
 * file. The constructor builds the buttons and order boxes on the form's pages and ties them to
 * the print methods; historico and pendencia are reached through form.later instead. A print
 * typically asks its questions, opens or picks a query, and passes it in a ClientLayoutPrint to a
 * layout hook in Session::reports, while consumo builds its own report for previewReport.
 * historico and pendencia share form.penditens, so each run replaces the rows of the one before.
 * parsePeriod and commercialFigures are plain calculations that touch neither window nor database.
 */
#include "registrations/clients/cliente_prints.h"

#include <filesystem>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/state.h"
#include "finance/receipts/receipt_layouts.h"
#include "platform/base/codepage.h"
#include "platform/base/file_write.h"
#include "platform/base/number_format.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/report/data.h"
#include "platform/report/preview/preview.h"
#include "registrations/clients/cliente_layout.h"
#include "registrations/clients/formcliente.h"
#include "registrations/clients/tipoend.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kBadPeriod = "Formato inválido da data, o correto é DD/MM/AAAA";
constexpr const char* kSheetMask = "##,###,##0.00;-##,###,##0.00;0.00";
// Ends inside an open where, so callers append further conditions starting with "and", then their
// own order by. Both joins are inner: a line whose product or brand is not found drops out.
constexpr const char* kItemsSelect =
    "select itenspedido.*,produtos.nome npro,produtos.unidade,marca.nome nmarca,produtos.codfabrica from "
    "itenspedido,produtos,marca where itenspedido.produto=produtos.codigo and produtos.marca=marca.codigo ";

// Each choice of "Ordem de impressão" is one fixed clause.
struct Order {
  const char* caption;
  const char* clause;
};
// The clauses go into the SQL as they stand, so they must name tables that kItemsSelect joins. The
// first entry is also the default choice.
constexpr Order kHistoryOrders[] = {
    {"Pedido de venda", "itenspedido.pedido,produtos.nome"},
    {"Nome do produto", "produtos.nome,itenspedido.pedido"},
    {"Data de venda", "itenspedido.datavenda,produtos.nome"},
    {"Código do Produto", "itenspedido.produto,itenspedido.pedido"},
    {"Código de Fabrica", "produtos.codfabrica,itenspedido.pedido"},
    {"Grupo de Produtos", "produtos.grupo,produtos.nome,itenspedido.pedido"},
    {"Marca de Produtos", "marca.nome,produtos.nome,itenspedido.pedido"}};
// Positions matter here: pendencia treats index 0 as a period of issue dates and index 2 as
// grouping by order number. Moving or inserting an entry means changing those tests too.
constexpr Order kPendingOrders[] = {{"Data de Emissão", "contarec.emissao,contarec.pedido"},
                                    {"Data de Vecimento", "contarec.vencto,contarec.pedido"},
                                    {"Pedido de venda", "contarec.pedido,contarec.emissao"}};

// Turns the text shown in a combo box into a table position, so that the SQL receives a clause
// from the table and not the box's text. A caption that is not in the table falls back to 0, the
// first order.
template <std::size_t N>
int orderIndex(const Order (&orders)[N], const std::string& caption) {
  for (std::size_t i = 0; i < N; ++i)
    if (caption == orders[i].caption) return static_cast<int>(i);
  return 0;
}

std::string money(const Decimal& d) { return formatWithMask(kSheetMask, d); }

}  // namespace

// Reads by fixed positions: in "01/02/2024 a 29/02/2024" the first date takes characters 0 to 9
// and the second 13 to 22, which gives the minimum of 23. The three characters between them are
// not checked, and text after the second date is ignored. Equal dates make a valid one-day period.
std::optional<Period> parsePeriod(std::string_view answer) {
  if (answer.size() < 23) return std::nullopt;
  const std::optional<Date> first = parseBr(answer.substr(0, 10));
  const std::optional<Date> last = parseBr(answer.substr(13, 10));
  if (!first || !last || *last < *first) return std::nullopt;
  return Period{*first, *last};
}

// Works in one pass, but needs the titles newest first, because the last purchase is taken from
// the front. An empty list leaves the dates unset and the counts at zero.
CommercialFigures commercialFigures(const std::vector<SheetTitle>& titles, Date now) {
  CommercialFigures f;
  const Date epoch = makeDate(1900, 1, 1);
  bool anyLargest = false;
  for (const SheetTitle& t : titles) {
    // A payment date of 01/01/1900 or earlier counts as not paid, just like a missing one.
    const bool paid = t.baixa && *t.baixa > epoch;
    // Delay is measured on paid titles alone. Two titles paid 3 and 8 days late give lateTitles 2
    // and lateDays 11, and averageDelay then returns 5 by integer division.
    if (paid && *t.baixa > t.vencto) {
      ++f.lateTitles;
      f.lateDays += daysBetween(t.vencto, *t.baixa);
    }
    if (!paid) {
      f.open += t.valor;
      // Overdue is a part of open, not an addition to it. A title due on the day passed as now is
      // not overdue yet.
      if (t.vencto < now) f.overdue += t.valor;
    }
    // The flag lets the first title set the figures whatever its value is. The strict comparison
    // keeps the earlier entry on a tie, which is the newer title.
    if (!anyLargest || t.valor > f.largest) {
      anyLargest = true;
      f.largest = t.valor;
      f.largestDate = t.emissao;
      f.largestCondition = t.npagto;
    }
  }
  if (!titles.empty()) {
    const SheetTitle& newest = titles.front();
    f.lastDate = newest.emissao;
    f.lastCondition = newest.npagto;
    // A purchase may be split into several titles, so those with the newest one's order number are
    // added up: three instalments of 100.00 on one order give a last purchase of 300.00.
    for (const SheetTitle& t : titles)
      if (t.pedido == newest.pedido) f.lastPurchase += t.valor;
  }
  return f;
}

// Members are initialised in the order the header declares them. The two tab sheets must stay
// declared before the buttons, labels and boxes that take them as parent.
ClientePrints::ClientePrints(TFormcliente& f)
    : form(f),
      btficha(f.tscontrole, "btficha"),
      btlistagem(f.tscontrole, "btlistagem"),
      btmala(f.tscontrole, "btmala"),
      btetiqueta(f.tscontrole, "btetiqueta"),
      tsetiquetas(f.Pagesql, "tsetiquetas"),
      tsordem(f.Pagesql, "tsordem"),
      btconsumo(tsetiquetas, "btconsumo"),
      btfichavendas(tsetiquetas, "btfichavendas"),
      btmalaetq(tsetiquetas, "btmalaetq"),
      lordhist(tsordem, "lordhist"),
      lordpend(tsordem, "lordpend"),
      ordhist(tsordem, "ordhist"),
      ordpend(tsordem, "ordpend"),
      qficha(f.session.conexao.IB_TVKTAB, "qficha") {
  const std::tuple<forms::Button*, const char*, const char*> buttons[] = {
      {&btficha, "Ficha Cad", "Imprime a ficha cadastral do cliente"},
      {&btlistagem, "Listagem", "Listagem geral de clientes"},
      {&btmala, "MalaDireta", "Imprime etiquetas para pala direta"},
      {&btetiqueta, "Etiqueta", "Imprime etiqueta de todos os clientes"}};
  // The four buttons share one row, 84 wide with a step of 90, so they stand at 364, 454, 544 and
  // 634.
  int left = 364;
  for (const auto& [button, caption, hint] : buttons) {
    button->setCaption(caption);
    button->setHint(hint);
    button->setBounds(left, 316, 84, 30);
    left += 90;
  }
  tsetiquetas.setCaption("Etiquetas");
  int top = 8;
  for (auto [button, caption] : {std::pair{&btconsumo, "Consumo"}, std::pair{&btfichavendas, "Ficha"},
                                 std::pair{&btmalaetq, "MalaDireta"}}) {
    button->setCaption(caption);
    button->setHint("Imprime etiqueta de todos os clientes");
    button->setBounds(8, top, 110, 28);
    top += 36;
  }
  tsordem.setCaption("Ordem de impressão");
  layout::labelled(lordhist, ordhist, 8, 4, 200, "Histórico");
  layout::labelled(lordpend, ordpend, 8, 46, 200, "Pendência");
  // The boxes are filled from the same tables that orderIndex searches, so a caption changed there
  // stays in step. The drop-down list style keeps the user to these captions.
  for (auto [box, orders, count] : {std::tuple{&ordhist, &kHistoryOrders[0], std::size(kHistoryOrders)},
                                    std::tuple{&ordpend, &kPendingOrders[0], std::size(kPendingOrders)}}) {
    box->setStyle(forms::ComboStyle::DropDownList);
    for (std::size_t i = 0; i < count; ++i) box->items().add(orders[i].caption);
    box->setItemIndex(0);
  }
  qficha.setSql("select clientes.* from clientes where codigo=:vcod");
  // Held as a replaceable function so that consumo can run without opening a preview window.
  previewReport = [this](report::Report& r) { report::preview::preview(form.session.app, r, true, "Consumo"); };

  // The handlers capture this object's address, so it has to stay alive and in place for as long
  // as the form can call them.
  btficha.OnClick = [this] { fichaCad(); };
  btlistagem.OnClick = [this] { listagem(); };
  btmala.OnClick = [this] { malaDireta(); };
  btetiqueta.OnClick = [this] { form.Pagesql.setActivePage(&tsetiquetas); };
  btconsumo.OnClick = [this] { consumo(); };
  btfichavendas.OnClick = [this] { fichaVendas(); };
  btmalaetq.OnClick = [this] { malaEtiquetas(); };
  f.later.historico = [this] { historico(); };
  f.later.pendencia = [this] { pendencia(); };
}

// Gives an empty string both when no logo is configured and when the mapped file does not exist,
// so a layout is not handed the path of an absent file.
std::string ClientePrints::logo() const {
  const std::string& path = form.session.state.vlogo;
  if (path.empty()) return {};
  const std::filesystem::path file = mapPath(path);
  return std::filesystem::exists(file) ? file.string() : std::string();
}

// The suggested answer runs from 01/01/1900 to today and already has the layout parsePeriod
// expects. A rejected answer shows the message and returns nothing, which the callers take as a
// reason to stop before touching their queries.
std::optional<Period> ClientePrints::askPeriod() {
  forms::Dialogs& dialogs = form.session.app.dialogs();
  const std::string answer = dialogs.inputBox("Período DD/MM/AAAA", "Data", "01/01/1900 a " + toBr(today()));
  std::optional<Period> p = parsePeriod(answer);
  if (!p) dialogs.message(kBadPeriod);
  return p;
}

void ClientePrints::historico() {
  core::Session& s = form.session;
  // Permission, layout and client are checked before the period is asked, so the user is not
  // questioned for a print that cannot be made.
  if (form.userFlag("O036") != "S") return s.app.dialogs().message("Opção não permitida");
  if (!core::windowAvailable(s, static_cast<bool>(s.reports.itenspedpend))) return;
  const std::int64_t code = form.listedCode();
  if (code == 0) return;
  const std::optional<Period> period = askPeriod();
  if (!period) return;
  db::Query& q = form.penditens;
  // The query is closed before its SQL changes because an earlier history or pending print may
  // have left it open with other text and parameters.
  q.close();
  q.setSql(std::string(kItemsSelect) +
           "and itenspedido.codcli=:vtermi and itenspedido.datavenda>=:vpi and itenspedido.datavenda<=:vpf order by " +
           kHistoryOrders[orderIndex(kHistoryOrders, ordhist.text())].clause);
  q.paramByName("vtermi").setValue(code);
  q.paramByName("vpi").setValue(period->first);
  q.paramByName("vpf").setValue(period->last);
  q.open();
  core::ClientLayoutPrint print;
  print.query = &q;
  print.source = &form.qpendeitens;
  // The heading is rebuilt from the parsed dates, not from the raw answer, so stray text after the
  // second date does not reach the paper.
  const std::string typed = toBr(period->first) + " a " + toBr(period->last);
  print.labels["tititensped"] = "Histórico dos itens dos pedidos de venda " + typed;
  print.labels["titpenditens"] = form.cliente.fieldByName("NOME").asString();
  s.reports.itenspedpend(print);
}

// Prints unpaid titles either of the chosen client or of the logged-in seller. The client's
// version goes on to a second print with the items of those titles' orders; the seller's ends
// after the titles.
void ClientePrints::pendencia() {
  core::Session& s = form.session;
  forms::Dialogs& dialogs = s.app.dialogs();
  if (form.userFlag("O036") != "S") return dialogs.message("Opção não permitida");
  if (!core::windowAvailable(s, s.reports.pendencia && s.reports.fichacobra && s.reports.itenspedpend)) return;
  const std::int64_t code = form.listedCode();
  const std::optional<Period> period = askPeriod();
  if (!period) return;
  // With no client listed the question is skipped and the seller's version is printed.
  const bool oneClient = code != 0 && dialogs.confirm("Imprimir só do cliente escolhido ?");
  // The functions window may not exist, and its user query may be closed or empty; the seller code
  // is then 0 and the name empty.
  db::Query* user = s.frmfuncoes ? &s.frmfuncoes->fusuario : nullptr;
  const bool known = user && user->active() && !user->isEmpty();
  const std::int64_t userCode = known ? user->fieldByName("COD").asInt64() : 0;
  const std::string userName = known ? user->fieldByName("NOME").asString() : std::string();
  const int order = orderIndex(kPendingOrders, ordpend.text());
  // Both conditions use the same parameter name, vwho, so bind can fill either one by choosing the
  // value alone.
  const std::string condition = oneClient ? " and contarec.codcli=:vwho" : " and contarec.vendedor=:vwho";
  // The order chosen also decides which date the period limits: issue date for the first choice,
  // due date for the other two, including the order by sales order.
  const std::string periodPiece = order == 0 ? "contarec.emissao>=:vperi and contarec.emissao<=:vperf"
                                             : "contarec.vencto>=:vperi and contarec.vencto<=:vperf";
  // Used twice, as the body of the titles query and inside the items' subselect, so both prints
  // cover the same set of titles. A condition added here changes both.
  const std::string where =
      " from contarec,banco,carteira,condpagto,vendedor,empresa,clientes where contarec.codcli=clientes.codigo and "
      "contarec.bancocart=banco.codigo and contarec.empresa=empresa.codigo and contarec.cartbanco=carteira.codigo "
      "and contarec.condpagto=condpagto.codigo and condpagto.receita='S' " +
      condition + " and contarec.baixa is null and contarec.vendedor=vendedor.cod and " + periodPiece;
  // Both queries contain the whole where text and therefore the same three parameters. It must be
  // called after setSql and before open.
  const auto bind = [&](db::Query& q) {
    q.paramByName("vwho").setValue(oneClient ? code : userCode);
    q.paramByName("vperi").setValue(period->first);
    q.paramByName("vperf").setValue(period->last);
  };
  db::Query& p = form.pendencia;
  p.close();
  p.setSql("select contarec.*,banco.nome nbco,carteira.nome ncar,condpagto.nome npagto,vendedor.nome nvende,"
           "condpagto.juros,empresa.juros jurosemp ,clientes.*" +
           where + " order by " + kPendingOrders[order].clause);
  bind(p);
  p.open();

  core::ClientLayoutPrint titles;
  titles.query = &p;
  titles.source = &form.qpendencia;
  titles.vpendcli = oneClient ? "s" : "n";
  titles.labels["lpendcli"] = oneClient ? "Vendedor" : "Cliente";
  // The column shows what the heading does not: the seller on one client's print, the client on a
  // seller's print.
  titles.fields["dbpendcli"] = oneClient ? "NVENDE" : "NOME";
  const std::string heading = oneClient ? std::to_string(code) + " " + form.cliente.fieldByName("NOME").asString()
                                        : "Vendas pendentes do Vendedor: " + userName;
  titles.labels["titpend"] = heading;
  titles.labels["tititensped"] = "Itens dos pedidos de venda pendentes";
  titles.labels["titpenditens"] = heading;
  if (!oneClient) {
    s.reports.pendencia(titles);
    return;
  }
  if (dialogs.confirm("Imprimir no formato de ficha de cobrança ?"))
    s.reports.fichacobra(titles);
  else
    s.reports.pendencia(titles);

  // The items of the listed titles' orders, by order number: this terminal's
  // marks on the documents desk and the receivables stay as they are.
  db::Query& items = form.penditens;
  items.close();
  items.setSql(std::string(kItemsSelect) + "and itenspedido.pedido in (select contarec.pedido" + where +
               ") order by " +
               (order == 2 ? "itenspedido.pedido,itenspedido.datavenda,produtos.nome"
                           : "itenspedido.datavenda,produtos.nome"));
  bind(items);
  items.open();
  // Starts as a copy of the titles' print, so the headings set above carry over; the query,
  // source, paper height and grouping are then replaced.
  core::ClientLayoutPrint lines = titles;
  lines.query = &items;
  lines.source = &form.qpendeitens;
  lines.paperHeightMm = 137;
  // The group field must be the first column of the order by above, or rows of one group would be
  // scattered. Order 2 sorts and groups by PEDIDO, the others by DATAVENDA.
  lines.groupField = order == 2 ? "PEDIDO" : "DATAVENDA";
  s.reports.itenspedpend(lines);
}

// The first answer picks the sheet. The commercial one needs a listed client and stops without
// one; the plain one can also print the whole list.
void ClientePrints::fichaCad() {
  core::Session& s = form.session;
  forms::Dialogs& dialogs = s.app.dialogs();
  const std::int64_t code = form.listedCode();
  if (dialogs.confirm("Imprimir dados Comerciais do cliente ?")) {
    if (!core::windowAvailable(s, static_cast<bool>(s.reports.fichaclif)) || code == 0) return;
    qficha.close();
    qficha.paramByName("vcod").setValue(code);
    qficha.open();
    db::Query& titles = form.pedido;
    titles.close();
    titles.paramByName("vcod").setValue(code);
    titles.open();
    // The rows are copied out so that commercialFigures can work without a query. Their order is
    // kept, so form.pedido must deliver the newest title first.
    std::vector<SheetTitle> rows;
    for (titles.first(); !titles.eof(); titles.next()) {
      SheetTitle t;
      t.emissao = titles.fieldByName("EMISSAO").asDate();
      t.vencto = titles.fieldByName("VENCTO").asDate();
      // A null payment date stays unset, which marks the title as open.
      if (!titles.fieldByName("BAIXA").isNull()) t.baixa = titles.fieldByName("BAIXA").asDate();
      t.valor = titles.fieldByName("VALOR").asDecimal();
      t.pedido = titles.fieldByName("PEDIDO").asInt64();
      t.npagto = titles.fieldByName("NPAGTO").asString();
      rows.push_back(std::move(t));
    }
    // The loop leaves the query at its end, so it is put back on the first row.
    titles.first();
    const CommercialFigures fig = commercialFigures(rows, today());
    // An unset date becomes empty text, so a client without titles still gets a sheet, with these
    // two lines holding just spaces.
    const auto dated = [](const std::optional<Date>& d, const std::string& condition) {
      return (d ? toBr(*d) : std::string()) + "     " + condition;
    };
    core::ClientLayoutPrint sheet;
    sheet.query = &qficha;
    sheet.source = &dqficha;
    const db::Field& cadastro = qficha.fieldByName("CADASTRO");
    sheet.labels = {{"ldtcadastro", cadastro.isNull() ? std::string() : toBr(cadastro.asDate())},
                    {"lultimacompra", money(fig.lastPurchase)},
                    {"ldtucompra", dated(fig.lastDate, fig.lastCondition)},
                    {"lmaiorfatura", money(fig.largest)},
                    {"ldtmfatura", dated(fig.largestDate, fig.largestCondition)},
                    {"llimite", money(qficha.fieldByName("CREDITO").asDecimal())},
                    {"lvaloracumulado", money(fig.open)},
                    {"lvaloratraso", money(fig.overdue)},
                    {"lcondpagto", fig.lastCondition},
                    {"ldiasatraso", std::to_string(fig.averageDelay())}};
    sheet.logo = logo();
    s.reports.fichaclif(sheet);
    return;
  }
  if (!core::windowAvailable(s, static_cast<bool>(s.reports.fichacli))) return;
  core::ClientLayoutPrint sheet;
  // With no client listed, or when the user declines, the sheet walks the window's current list
  // instead of the single row in qficha.
  if (code != 0 && dialogs.confirm("Imprimir somente a ficha do cliente selecionado ?")) {
    qficha.close();
    qficha.paramByName("vcod").setValue(code);
    qficha.open();
    sheet.query = &qficha;
    sheet.source = &dqficha;
  } else {
    sheet.query = &form.cliente;
    sheet.source = &form.dcliente;
  }
  s.reports.fichacli(sheet);
}

void ClientePrints::listagem() {
  core::Session& s = form.session;
  if (!core::windowAvailable(s, static_cast<bool>(s.reports.admcliente2))) return;
  const std::string order = form.listaordem.text();
  const bool grouped = order == "Cidade,Vendedor,Nome" || order == "Vendedor,Cidade,Nome";
  core::ClientLayoutPrint print;
  print.query = &form.cliente;
  print.source = &form.dcliente;
  // The two combined orders become two group fields separated by a semicolon; for a simple order
  // its own text is the field, so "Nome" groups by Nome.
  print.groupField = order == "Cidade,Vendedor,Nome"   ? "Cidade;Vendedor"
                     : order == "Vendedor,Cidade,Nome" ? "Vendedor;Cidade"
                                                       : order;
  // Just a grouped listing can be printed without detail. Heights for detail, title and total
  // bands are 14, 14, 14 when grouped and detailed, 0, 14, 14 when grouped without detail, and 14,
  // 0, 0 for a simple order.
  const bool detailed = !grouped || s.app.dialogs().confirm("Imprimir relatório detalhado ?");
  print.bandHeights["bdadm2"] = detailed ? 14 : 0;
  print.bandHeights["bdtitadm2"] = grouped ? 14 : 0;
  print.bandHeights["bdsumaadm2"] = grouped ? 14 : 0;
  std::string title = "Relatório de clientes " + form.listavendedor.text() + " " + form.cbtipocobra.text() + " " +
                      form.dbtipocli.text();
  if (form.opdtacad.checked()) title += " Dta.Cad " + toBr(form.cad1.date()) + " a " + toBr(form.cad2.date());
  print.labels["tadmcli2"] = title;
  s.reports.admcliente2(print);
}

std::string ClientePrints::writeEmailList() {
  core::Tconexao& dm = form.session.conexao;
  // Company 0 stands in when no company row is loaded, so the folder becomes txt0.
  const std::int64_t company = dm.empresa.active() && !dm.empresa.isEmpty() ? dm.empresa.fieldByName("CODIGO").asInt64() : 0;
  const std::filesystem::path file = mapPath("c:\\txt" + std::to_string(company) + "\\emailcli.txt");
  createFolders(file.parent_path());
  std::string out;
  db::Query& list = form.cliente;
  if (list.active()) {
    // The loop moves the window's own list, so the row number is kept and restored for the user.
    const int row = list.recNo();
    for (; !list.eof(); list.next()) {
      const std::string line = list.fieldByName("EMAIL").asString() + ";" + list.fieldByName("EMAIL2").asString() +
                               ";" + list.fieldByName("EMAIL3").asString();
      // Two of the characters are the separators, so a line needs at least three characters of
      // addresses. A client with no e-mail gives ";;", length 2, and is left out.
      if (utf8Length(line) > 4) out += utf8ToWin1252(line) + "\r\n";
    }
    list.setRecNo(row);
  }
  // Runs even when the list is closed, which leaves an empty file in place of the previous one.
  writeFileAtomically(file, out);
  return file.string();
}

void ClientePrints::malaDireta() {
  core::Session& s = form.session;
  forms::Dialogs& dialogs = s.app.dialogs();
  if (dialogs.confirm("Só criar lista de email ?")) {
    const std::string file = writeEmailList();
    dialogs.message("Criado na pasta " + file);
    return;
  }
  const bool continuous = form.tipoform.checked();
  if (!core::windowAvailable(s, static_cast<bool>(continuous ? s.reports.maladiretac : s.reports.maladireta))) return;
  core::ClientLayoutPrint print;
  print.query = &form.cliente;
  print.source = &form.dcliente;
  print.fields = tipoendFields(form.vtipoend.text());
  if (continuous) {
    // Continuous paper is one long page of 35 mm for each listed client, so 12 clients give 420
    // mm. The list goes back to its first row so that the labels fill that length from the start.
    print.paperHeightMm = 35 * static_cast<int>(form.listedCodes().size());
    if (form.cliente.active()) form.cliente.first();
    s.reports.maladiretac(print);
  } else {
    s.reports.maladireta(print);
  }
}

// Builds the card from the company name, the regulation text and the logo, then lets it walk the
// listed clients under the data name "dcliente".
void ClientePrints::consumo() {
  core::Session& s = form.session;
  core::Tconexao& dm = s.conexao;
  db::Query& codes = dm.motivo2;
  codes.close();
  codes.setSql("select * from cancelamotivo where cancelamotivo.tipo=:t");
  codes.paramByName("t").setValue(std::string("Msc"));
  codes.open();
  std::string regulamento;
  for (codes.first(); !codes.eof(); codes.next()) {
    // The line break goes in before a row once there is text, so the result has no break at its
    // start.
    if (!regulamento.empty()) regulamento += "\n";
    regulamento += codes.fieldByName("OBS").asString();
  }
  const std::string company = dm.empresa.active() && !dm.empresa.isEmpty() ? dm.empresa.fieldByName("NOME").asString() : "";
  report::Report card = finance::consumoReport(company, regulamento, logo());
  // The card and its data are locals, so previewReport must be done with both by the time it
  // returns.
  report::DbData clients(form.cliente);
  card.setData("dcliente", clients);
  previewReport(card);
}

void ClientePrints::fichaVendas() {
  core::Session& s = form.session;
  core::ClientLayoutPrint print;
  print.query = &form.cliente;
  print.source = &form.dcliente;
  print.logo = logo();
  // The hook goes to callWindow directly, without the windowAvailable test the other prints make
  // first.
  core::callWindow(s, s.reports.FichaVendas, print);
}

// Uses the sheet labels even when the continuous form is ticked; malaDireta is the one that looks
// at that choice.
void ClientePrints::malaEtiquetas() {
  core::Session& s = form.session;
  core::ClientLayoutPrint print;
  print.query = &form.cliente;
  print.source = &form.dcliente;
  print.fields = tipoendFields(form.vtipoend.text());
  core::callWindow(s, s.reports.maladireta, print);
}

}  // namespace lumenar::registrations
