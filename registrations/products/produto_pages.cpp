// The consultation pages of the products window: the product's sales,
// purchases, purchase quotes, stock per company, reservations, the open
// sale's client purchases and its links. Each query is opened for the
// product loaded when its page is shown; the user's rights may refuse a page.
// Page 8's balances are computed for the grid: EMPRESA.SALDO is shared by
// every terminal and is not written here.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/funcoes/stock_balance_preview.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/products/formproduto.h"

namespace lumenar::registrations {
namespace {

// The text ends in "where ", so it is not a complete statement: whoever uses it must append at
// least one condition before any order clause. The joins are inner ones, so a sale line whose
// client, seller or company has no row is left out of the result.
constexpr const char* kSalesBase =
    "select itenspedido.*,clientes.nome ncli,vendedor.nome nvende,produtos.codigo codpro,produtos.nome nproduto,"
    "empresa.nome nemp from itenspedido join produtos on itenspedido.produto = produtos.codigo join clientes on "
    "itenspedido.codcli = clientes.codigo join vendedor on itenspedido.vendedor = vendedor.cod join empresa on "
    "itenspedido.empresa = empresa.codigo where ";
// Appended right after a condition, so the leading space is needed. The newest sale comes first,
// and lines of the same date are ordered by the highest order number.
constexpr const char* kSalesOrder = " order by itenspedido.datavenda desc,itenspedido.pedido desc,clientes.nome";

// CNF: sale lines with an invoice or coupon (outputs less returns) plus
// purchase lines with an invoice; SNF the same without.
std::string stockByInvoice() {
  // Builds one balance as two correlated subqueries added together, with the caller's tests
  // deciding which lines count. Sales of type V, T, B and O subtract, D adds back and other types
  // count 0; purchase lines add only when their type is C. With 10 bought, 5 sold and 2 returned
  // the sum is -5 + 2 + 10 = 7. The coalesce keeps a side without lines at 0, since a null there
  // would make the whole sum null. A :vemp of 0 switches the company test off.
  const auto part = [](const char* saleTest, const char* purchaseTest) {
    return std::string(
               "(select coalesce(sum(case when i.vd in ('V','T','B','O') then -i.qtde when i.vd='D' then i.qtde else 0 "
               "end),0) from itenspedido i where i.produto=produtos.codigo and ") +
           saleTest +
           " and (cast(:vemp as integer)=0 or i.empresa=:vemp))+(select coalesce(sum(c.qtde),0) from itenscompra c "
           "where c.produto=produtos.codigo and c.vd='C' and " +
           purchaseTest + " and (cast(:vemp as integer)=0 or c.empresa=:vemp))";
  };
  // The paired tests cannot both hold for one line, so no quantity is counted in both CNF and SNF.
  // A null invoice or coupon number is taken as 0, which puts the line under SNF.
  return "select produtos.codigo,produtos.nome npro,marca.nome nmarca," +
         part("coalesce(i.nota,0)+coalesce(i.cupom,0)>0", "coalesce(c.nota,0)>0") + " cnf," +
         part("coalesce(i.nota,0)+coalesce(i.cupom,0)=0", "coalesce(c.nota,0)=0") +
         " snf from produtos left join marca on produtos.marca=marca.codigo where produtos.codigo=:vpro";
}

// Replaces the grid's whole column set, in the order of the list. That order matters beyond looks,
// because openConsultationPage later changes a column of the link grids by its position.
void columns(forms::DBGrid& grid, db::DataSource& source, std::initializer_list<std::pair<const char*, const char*>> list) {
  std::vector<forms::GridColumn> out;
  for (const auto& [field, title] : list) {
    forms::GridColumn c;
    c.fieldName = field;
    c.title = title;
    c.width = 80;
    out.push_back(std::move(c));
  }
  grid.setDataSource(&source);
  grid.setColumns(std::move(out));
}

}  // namespace

// Lays out the grids and wires the handlers without opening any query; the rows come later from
// openConsultationPage and the click handlers.
void TFormproduto::designConsultationPages() {
  columns(pesqpedido, dpesq_ped,
          {{"PEDIDO", "Pedido"}, {"DATAVENDA", "Dt Venda"}, {"DTENTREGA", "Dta.Entrega"}, {"VD", "T.Vda"},
           {"QTDE", "Qtde"}, {"UNITARIO", "Unitário"}, {"TOTAL", "Total"}, {"ITEMVLCOMPRA", "Vl.Tot.Compra"},
           {"NOTA", "N.Fiscal"}, {"CUPOM", "Cupom"}, {"NCLI", "Cliente"}, {"NVENDE", "Vendedor"}, {"SERIE", "Série"},
           {"LOTE", "Lote"}, {"NPRODUTO", "Produto"}, {"NEMP", "Estoque Empresa"}});
  pesqpedido.setBounds(4, 30, 810, 300);
  laviso.setBounds(4, 336, 400, 14);
  laviso.setFontColor(forms::clRed);
  const std::pair<forms::Edit*, const char*> boxes[] = {{&edserie, "Série"}, {&edlote, "Lote"}};
  int left = 4;
  // Each label and box pair takes 150 pixels: the first label stands at 4 with its box at 42, the
  // second at 154 with its box at 192. The loop leaves left at 304, which is where the search
  // button goes, so a further pair in the list moves the button along.
  for (const auto& [box, caption] : boxes) {
    auto& label = tsvendas.add<forms::Label>("l" + box->name());
    label.setCaption(caption);
    label.setBounds(left, 7, 36, 14);
    box->setBounds(left + 38, 4, 100, 21);
    left += 150;
  }
  BitBtn19.setCaption("Localizar");
  BitBtn19.setBounds(left, 2, 86, 24);
  columns(gridcompras, dqcpa,
          {{"PEDIDO", "Pedido"}, {"DATACOMPRA", "Dt Compra"}, {"DTENTREGA", "Dta.Entrega"}, {"VD", "Comp/Pend"},
           {"QTDE", "Qtde"}, {"UNITARIO", "Unitário"}, {"NOTA", "N.Fiscal"}, {"TOTAL", "Total"},
           {"NFOR", "Fornecedor"}, {"NCOMPRA", "Comprador"}, {"NPRODUTO", "Produto"}, {"NEMP", "Empresa"}});
  columns(gridorccompra, dcompra,
          {{"ORCAMENTO", "Orç."}, {"DTENTREGA", "Dt Entrega"}, {"QTDE", "Qtde"}, {"UNITARIO", "Vl. Unitário"},
           {"VD", "C/O"}, {"NPRODUTO", "Produto"}, {"NMARCA", "Marca"}, {"NFOR", "Fornecedor"}});
  columns(gridsaldos, dsaldos, {{"NOME", "Filial"}, {"SALDO", "Quantidade"}});
  gridsaldos.setBounds(4, 4, 300, 320);
  columns(gridcent, dcent,
          {{"CODIGO", "Código"}, {"NPRO", "Descrição"}, {"NMARCA", "Marca"}, {"CNF", "C/Entrada"}, {"SNF", "S/Entrada"}});
  gridcent.setBounds(310, 34, 500, 290);
  nfempresa.setBounds(310, 4, 220, 21);
  nfempresa.setListSource(&dnempresas);
  nfempresa.setKeyField("CODIGO");
  nfempresa.setListField("NOME");
  BitBtn1.setCaption("Verificar");
  BitBtn1.setBounds(536, 2, 86, 24);
  columns(gridreservas, dreservas,
          {{"ORCAMENTO", "Orçamento"}, {"NCLI", "Cliente"}, {"FONE", "Fone Cliente"}, {"QTDE", "Qtde"},
           {"NVENDE", "Vendedor"}, {"DTORCA", "Dt Reserva"}});
  columns(gridvdacliente, dvdacliped,
          {{"PEDIDO", "Pedido"}, {"DATAVENDA", "Dt Venda"}, {"VD", "T.Vda"}, {"QTDE", "Qtde"}, {"UNITARIO", "Unitário"},
           {"TOTAL", "Total"}, {"NOTA", "N.Fiscal"}, {"NPRODUTO", "Produto"}, {"NCLI", "Cliente"},
           {"NVENDE", "Vendedor"}, {"NEMP", "Estoque Empresa"}});
  // Both grids read the same source, so the single vinculo query serves both link pages. The last
  // column, CUSTO at index 7, is swapped by openConsultationPage according to the user's right;
  // inserting or moving a column before it means changing that index too.
  for (forms::DBGrid* g : {&gridvp, &gridvs})
    columns(*g, dvinculo,
            {{"SECUNDARIO", "Cód. S"}, {"NSECUNDARIO", "Vínculo"}, {"NMARCA", "Marca"}, {"QTDE", "Qtde"},
             {"CODFABRICA", "Cod.Original"}, {"ESTOQUE", "Estoque"}, {"VALOR1", "Tabela1"}, {"CUSTO", "Custo"}});
  lprincipal.setBounds(4, 336, 500, 14);
  lprincipal.setFontBold(true);
  BitBtn19.OnClick = [this] { BitBtn19Click(); };
  BitBtn1.OnClick = [this] { BitBtn1Click(); };
  pesqpedido.OnTitleClick = [this](const forms::GridColumn& c) { pesqpedidoTitleClick(c); };
}

// The sales of the product loaded, with the user's own-sales rule (O060 "2").
void TFormproduto::openSales(const std::string& order) {
  // The condition and its values grow together: each optional clause adds its parameter in the
  // same branch, so the binding loop never names a parameter that the statement lacks. The typed
  // series and lot are bound as values and do not become part of the SQL text.
  std::string where = "itenspedido.produto=:vcod";
  db::NamedValues params{{"vcod", loadedCode_}};
  if (edserie.text() != "") {
    where += " and itenspedido.serie=:vserie";
    params.emplace_back("vserie", edserie.text());
  }
  if (edlote.text() != "") {
    where += " and itenspedido.lote=:vlote";
    params.emplace_back("vlote", edlote.text());
  }
  // The restriction is applied here and not when the page opens, so a new search or a sort by
  // column title, which both come through this method, keeps it as well.
  if (userFlag("O060") == "2") {
    where += " and itenspedido.vendedor=:vvend";
    params.emplace_back("vvend", session.state.authenticatedUserCode);
    laviso.setCaption("Está sendo exibido somente as vendas do usuário");
  } else {
    laviso.setCaption("");
  }
  pesq_ped.close();
  // The statement has to be set before the loop, since the parameters are looked up by the names
  // in its text. The order clause is joined in as plain SQL, so callers must pass only text built
  // from constants.
  pesq_ped.setSql(kSalesBase + where + order);
  for (const auto& [name, value] : params) pesq_ped.paramByName(name).setValue(value);
  pesq_ped.open();
}

// Returns false only through refuse, which has by then moved the user to the kControle page. True
// means that the page stays shown, not that it has rows: the purchase quotes page returns true
// even when the right is missing or its query fails. Pages without a case need no query and are
// accepted as they are.
bool TFormproduto::openConsultationPage(int page) {
  auto& dialogs = session.app.dialogs();
  const auto refuse = [&](const char* text) {
    dialogs.message(text);
    frameproduto.setActivePageIndex(kControle);
    return false;
  };
  const std::int64_t code = loadedCode_;
  switch (page) {
    case kVendas: {
      const std::string right = userFlag("O060");
      // Only the two known values open the page; a blank or any other value is refused. The
      // difference between "1" and "2" is then handled in openSales.
      if (right != "1" && right != "2")
        return refuse("Acesso não permitido pra esse usuário, verifique a opção 60 do perfil");
      // The boxes are emptied before openSales because it reads them; otherwise a series or lot
      // typed for an earlier product would filter this one's sales.
      edserie.clear();
      edlote.clear();
      openSales(kSalesOrder);
      return true;
    }
    case kCompras:
      if (userFlag("O048") != "S") return refuse("Acesso não permitido. Opção 48 da config. do usuário");
      qcpa.close();
      // The left joins keep a purchase line in the list even when its supplier, buyer or company
      // has no row; those names are then null.
      qcpa.setSql(
          "select itenscompra.*,produtos.nome nproduto,fornecedor.nome nfor,vendedor.nome ncompra,empresa.nome nemp "
          "from itenscompra join produtos on itenscompra.produto=produtos.codigo left join fornecedor on "
          "itenscompra.fornecedor=fornecedor.codigo left join vendedor on itenscompra.comprador=vendedor.cod left join "
          "empresa on itenscompra.empresa=empresa.codigo where itenscompra.produto=:vcod order by "
          "itenscompra.datacompra desc,fornecedor.nome");
      qcpa.paramByName("vcod").setAsInteger(code);
      qcpa.open();
      return true;
    case kOrcCompra:
      // Closed before the right is tested, so a user without it does not see rows left from an
      // earlier opening. Unlike the other refusals, this one leaves the page selected and empty.
      compra.close();
      if (userFlag("O088") != "S") {
        dialogs.message("Não autorizado essa consulta, verifique a apção 88 do perfil");
        return true;
      }
      try {
        // The supplier shown is the one registered on the product, not one taken from the quote
        // line.
        compra.setSql(
            "select itensorca.*,produtos.nome nproduto,marca.nome nmarca,fornecedor.nome nfor from itensorca join "
            "produtos on itensorca.produto=produtos.codigo left join marca on produtos.marca=marca.codigo left join "
            "fornecedor on produtos.fornecedor=fornecedor.codigo where itensorca.produto=:vpro and itensorca.vd in "
            "('C','S') order by itensorca.codigo");
        compra.paramByName("vpro").setAsInteger(code);
        compra.open();
      } catch (const db::DbError& e) {
        // A lost connection is passed on to the caller, as it concerns more than this page. Other
        // database errors end in a message here.
        if (e.isConnectionLost()) throw;
        dialogs.message("Problemas ao localizar registros");
      }
      return true;
    case kDistrib: {
      // Each company's balance, computed for the grid; the recount of all
      // companies still writes the product's ESTOQUE.
      db::Transaction& tr = dm().IB_TVKTAB;
      db::Query companies(tr, "empresas");
      companies.setSql("select codigo, nome from empresa order by nome");
      companies.open();
      // The grid needs a dataset, so the computed balances are sent back through a statement with
      // one single-row select per company, joined by union all. Two companies give the parameters
      // c0, n0, s0 and c1, n1, s1. The casts are needed because Firebird cannot infer the type of
      // a bare parameter in a select list.
      std::string sql;
      db::NamedValues params;
      int i = 0;
      for (; !companies.eof(); companies.next(), ++i) {
        const std::int64_t company = companies.fieldByName("CODIGO").asInt64();
        const std::string n = std::to_string(i);
        if (!sql.empty()) sql += " union all ";
        sql += "select cast(:c" + n + " as integer) codigo,cast(:n" + n + " as varchar(60)) nome,cast(:s" + n +
               " as numeric(18,3)) saldo from rdb$database";
        params.emplace_back("c" + n, company);
        params.emplace_back("n" + n, companies.fieldByName("NOME").asString());
        params.emplace_back("s" + n, core::stockBalance(tr, 0, static_cast<int>(company), code, today()));
      }
      saldos.close();
      // Without any company there is no statement to run, so the dataset stays closed.
      if (!sql.empty()) {
        saldos.setSql(sql);
        for (const auto& [name, value] : params) saldos.paramByName(name).setValue(value);
        saldos.open();
      }
      if (session.frmfuncoes && code != 0) session.frmfuncoes->RecalcProductStock(0, 0, code, today());
      BitBtn1Click();
      return true;
    }
    case kReservas:
      reservas.close();
      // Only quotes with rcp 'R' count as reservations. A quote whose vo is null is left out along
      // with the 'C' ones, since a comparison with null is not true in SQL.
      reservas.setSql(
          "select orcamento.codigo orcamento,orcamento.dtorca,clientes.nome ncli,clientes.fone,itensorca.qtde,"
          "vendedor.nome nvende from clientes,orcamento,itensorca,vendedor where itensorca.produto=:vprod and "
          "orcamento.codigo=itensorca.orcamento and orcamento.rcp='R' and orcamento.codcli=clientes.codigo and "
          "orcamento.vendedor=vendedor.cod and orcamento.vo<>'C' order by clientes.nome");
      reservas.paramByName("vprod").setAsInteger(code);
      reservas.open();
      return true;
    case kVdaCliente: {
      // Stays 0 unless a sale or counter sale window is visible and has a client loaded, so a
      // client left in the dataset after those windows are hidden is not used.
      std::int64_t client = 0;
      if (visible(session.sales.vendaVisible) || visible(session.sales.balcaoVisible)) {
        db::Query& c = dm().vdacliente;
        if (c.active() && !c.isEmpty()) client = c.fieldByName("CODIGO").asInt64();
      }
      vdacliped.close();
      vdacliped.setSql(std::string(kSalesBase) + "itenspedido.codcli=:vcli order by itenspedido.datavenda desc");
      vdacliped.paramByName("vcli").setAsInteger(client);
      vdacliped.open();
      return true;
    }
    case kVP:
    case kVS: {
      // On kVP the loaded product is itself the main one. On kVS it is the secondary, so its main
      // product is looked up first, taking the link with the lowest code if there are several, and
      // then all links of that main are listed. With links 10 to 20 and 10 to 30, product 20 on
      // kVS gives main 10 and lists both 20 and 30. Without a link, main is 0.
      std::int64_t main = code;
      if (page == kVS) {
        const db::Value found = db::selectValue(dm().IB_TVKTAB, "select first 1 principal from vinculo where "
                                                "secundario=:c order by codigo", {{"c", code}});
        main = db::isNull(found) ? 0 : db::toInt64(found);
      }
      vinculo.close();
      vinculo.setSql(
          "select vinculo.*,marca.nome nmarca,p1.nome nprincipal,p2.nome nsecundario,p2.custo,p2.estoque,"
          "p2.codfabrica,p2.valor1,p2.valor2 from vinculo join produtos p1 on vinculo.principal=p1.codigo join "
          "produtos p2 on vinculo.secundario=p2.codigo left join marca on p2.marca=marca.codigo where "
          "vinculo.principal=:vpri order by p1.nome");
      vinculo.paramByName("vpri").setAsInteger(main);
      vinculo.open();
      const bool cost = userFlag("O001") != "N";
      for (forms::DBGrid* g : {&gridvp, &gridvs}) {
        std::vector<forms::GridColumn> cols = g->columns();
        // Both outcomes are written on each opening, so the column follows the current right
        // whatever the previous opening left there. A user whose O001 is "N" gets the second price
        // table in place of the cost.
        cols[7].fieldName = cost ? "CUSTO" : "VALOR2";
        cols[7].title = cost ? "Custo" : "Tabela 2";
        g->setColumns(std::move(cols));
      }
      // All rows share the same main product, so the name on the current row is enough for the
      // caption.
      lprincipal.setCaption(page == kVS && !vinculo.isEmpty() ? vinculo.fieldByName("NPRINCIPAL").asString() : "");
      return true;
    }
    default:
      return true;
  }
}

// Searches with the boxes as typed and returns to the default order, dropping a sort chosen by
// column title.
void TFormproduto::BitBtn19Click() { openSales(kSalesOrder); }

// Turns the clicked column into an order clause and reruns the search with the current series and
// lot. The first table gives name and date columns further sort keys for ties; a column from the
// second list sorts alone, so QTDE becomes "itenspedido.QTDE".
void TFormproduto::pesqpedidoTitleClick(const forms::GridColumn& column) {
  const std::pair<const char*, const char*> fixed[] = {
      {"NCLI", "clientes.nome,produtos.nome,itenspedido.datavenda,vendedor.nome"},
      {"NVENDE", "vendedor.nome,clientes.nome,produtos.nome,itenspedido.datavenda"},
      {"NPRODUTO", "produtos.nome,clientes.nome,itenspedido.datavenda,vendedor.nome"},
      {"DATAVENDA", "itenspedido.datavenda desc,clientes.nome,produtos.nome,vendedor.nome"}};
  std::string order;
  for (const auto& [field, clause] : fixed)
    if (column.fieldName == field) order = clause;
  // Other columns are the grid's own ITENSPEDIDO columns, never text from outside.
  if (order.empty()) {
    static constexpr const char* kOwn[] = {"PEDIDO", "DTENTREGA", "VD",   "QTDE", "UNITARIO", "TOTAL",
                                           "ITEMVLCOMPRA", "NOTA", "CUPOM", "SERIE", "LOTE"};
    for (const char* own : kOwn)
      if (column.fieldName == own) order = std::string("itenspedido.") + own;
  }
  // Reached by a column in neither list, such as NEMP, which then gets the newest sales first.
  if (order.empty()) order = "itenspedido.datavenda desc,itenspedido.pedido desc";
  openSales(" order by " + order);
}

void TFormproduto::BitBtn1Click() {
  cent.close();
  cent.setSql(stockByInvoice());
  cent.paramByName("vpro").setAsInteger(loadedCode_);
  // No company chosen in the box becomes 0, which the statement reads as all companies together.
  // Opening the kDistrib page runs this method too, so the box's current choice applies there
  // without a click.
  const db::Value& company = nfempresa.keyValue();
  cent.paramByName("vemp").setAsInteger(db::isNull(company) ? 0 : db::toInt64(company));
  cent.open();
}

}  // namespace lumenar::registrations
