/*
 * Builds the SQL text and bound parameters of the commission report without running anything.
 * commissionQuery picks one of three builders by basis: titles by settlement date, sale lines, or
 * titles by issue date. The side queries stand alone and read the same CommissionInput. Each
 * result carries the name of its query, the statement and the values for its placeholders, so a
 * placeholder added to a text also needs its entry in the list.
 */
#include "reports/panels/commission_query.h"
#include "finance/titles/empty_date.h"

namespace lumenar::reports {
namespace {

using B = CommissionBasis;

// A statement that starts with these columns must have contarec, clientes, vendedor, condpagto and
// carteira in its FROM.
constexpr const char* kTitleColumns =
    "SELECT contarec.*,clientes.nome nocli,clientes.fantasia nfan,vendedor.nome novend,vendedor.comissao comvd,"
    "condpagto.nome npagto,condpagto.parcelas npar,carteira.nome ncart,carteira.pgcomissao,carteira.opcao2 ";

// classColumn is pasted into the SQL as text, so it has to be a column name written in code, not a
// value typed by the user. It comes back as ntipocli: the client's class on two bases,
// clientes.fantasia on the others. The margins are cost over price less one, in percent: a cost of
// 60 on a price of 100 gives -40. A price of 0 skips the division.
std::string itemColumns(const char* classColumn) {
  return std::string("SELECT itenspedido.*,clientes.nome nocli,clientes.fantasia nfan,") + classColumn +
         " ntipocli,vendedor.nome novend,condpagto.nome npagto,condpagto.parcelas npar,produtos.nome nprod,"
         "produtos.comissao1 compr,produtos.comissao2 compr2,produtos.comissao3 compr3,grupopro.nome ngpo,"
         "grupopro.comissao gpocomi,"
         "case when itenspedido.unitario<>0 then (((itenspedido.itemvlcompra/itenspedido.unitario) -1) *100) end "
         "compricpa,"
         "case when itenspedido.unitario<>0 then (((itenspedido.custo/itenspedido.unitario) -1) *100) end compricus,"
         " produtos.comissao4 compr4,produtos.comissao5 compr5,produtos.comissao6 compr6,vendedor.comissao comvd,"
         "produtos.valor1,produtos.valor2,produtos.valor3,produtos.valor4,produtos.valor5,produtos.valor6 ";
}

std::string itemOrder(const CommissionInput& in) {
  switch (in.basis) {
    case B::GrupoProdutos:
      return "itenspedido.pedido,produtos.nome,itenspedido.datavenda,clientes.nome";
    case B::TitulosPendentesItens:
      return "cancelamotivo.nome,itenspedido.pedido,clientes.nome,itenspedido.datavenda";
    case B::DiferencaTabelas:
      // With entries on, lines stay together by order; with it off, lines of one product come
      // together across orders.
      return in.entries ? "itenspedido.pedido,produtos.nome,itenspedido.produto" : "produtos.nome,itenspedido.produto";
    default:
      return "vendedor.nome,itenspedido.datavenda,itenspedido.pedido,clientes.nome";
  }
}

LayoutQuery itemsQuery(const CommissionInput& in) {
  const bool byClass = in.basis == B::TitulosPendentesItens || in.basis == B::DiferencaTabelas;
  std::string sql = itemColumns(byClass ? "cancelamotivo.nome" : "clientes.fantasia");
  // clientes stands last in this list because the left join binds to the table just before it, and
  // its ON clause refers to clientes.
  sql += byClass ? "FROM itenspedido,vendedor,condpagto,produtos,grupopro,clientes left join cancelamotivo on "
                   "clientes.tipo=cancelamotivo.codigo "
                 : "FROM itenspedido,clientes,vendedor,condpagto,produtos,grupopro ";
  sql += "Where itenspedido.vendedor=:vvend and itenspedido.vendedor=vendedor.cod and produtos.grupo=grupopro.codigo ";
  if (byClass) sql += "and itenspedido.comissaostatus<>'Q' ";
  // Both ends of the period count. The VD tests need their parentheses: AND binds tighter than OR,
  // so a bare 'M' or 'D' would match whatever the seller and date.
  sql += "and itenspedido.codcli=clientes.codigo and itenspedido.codpagto=condpagto.codigo and "
         "condpagto.receita=:vrecpg and itenspedido.produto=produtos.codigo and itenspedido.datavenda>=:vini and "
         "itenspedido.datavenda<=:vfim and (itenspedido.VD='V' or itenspedido.VD='M' or itenspedido.VD='D') order by " +
         itemOrder(in);
  return {"qcomissao2", sql,
          {{"vrecpg", std::string("S")}, {"vvend", in.seller}, {"vini", in.from}, {"vfim", in.to}}};
}

LayoutQuery settledQuery(const CommissionInput& in) {
  std::string sql = std::string(kTitleColumns) +
                    "FROM contarec,clientes,vendedor,condpagto,carteira WHERE contarec.vendedor=vendedor.cod and "
                    "contarec.codcli=clientes.codigo and contarec.condpagto=condpagto.codigo and "
                    "condpagto.receita=:vrecpg and  (contarec.quitacomissao is null or contarec.quitacomissao='P') ";
  // vini and vfim bound the settlement date, while vdtvda is only a floor on the issue date. With
  // a March period and sales from 1 January, a title issued on 10 February and settled on 5 March
  // passes both; one issued the December before does not.
  db::NamedValues params{{"vrecpg", std::string("S")}, {"vini", in.from}, {"vfim", in.to}, {"vdtvda", in.salesFrom}};
  if (in.basis == B::DataBaixa) {
    sql += " and contarec.vendedor=:vvend";
    params.emplace_back("vvend", in.seller);
  }
  sql += " and contarec.baixa>=:vini and contarec.baixa<=:vfim and contarec.emissao>=:vdtvda and "
         "contarec.cartbanco=carteira.codigo order by contarec.baixa,contarec.pedido,clientes.nome";
  return {"qcomissao", sql, params};
}

LayoutQuery titlesQuery(const CommissionInput& in) {
  std::string sql = std::string(kTitleColumns) +
                    "FROM contarec,clientes,vendedor,condpagto,carteira WHERE    contarec.vendedor=:vvend and "
                    "contarec.vendedor=vendedor.cod and contarec.codcli=clientes.codigo and "
                    "contarec.condpagto=condpagto.codigo and condpagto.receita=:vrecpg and "
                    "(contarec.quitacomissao is null or contarec.quitacomissao='P')";
  // The name in from goes into both the text and the parameter list, so the two agree whichever is
  // used. The period tests the issue date in either case; settledOnly adds a condition on baixa
  // without moving the period to it.
  const char* from = in.settledOnly ? "vinib" : "vini";
  if (in.settledOnly) sql += " and " + finance::standingDateSql("contarec.baixa");
  sql += std::string(" and contarec.emissao>=:") + from + " and contarec.emissao<=:vfim";
  sql += " and contarec.cartbanco=carteira.codigo order by ";
  sql += in.basis == B::TipoCarteira ? "carteira.nome,contarec.emissao,clientes.nome" : "contarec.emissao,clientes.nome";
  return {"qcomissao", sql,
          {{"vrecpg", std::string("S")}, {"vvend", in.seller}, {from, in.from}, {"vfim", in.to}}};
}

}  // namespace

// ItensQuitados counts as settled and not as an item basis, so it lists titles in qcomissao, not
// sale lines.
bool settledBasis(CommissionBasis b) { return b == B::ItensQuitados || b == B::DataBaixa; }

bool itemBasis(CommissionBasis b) {
  return b == B::Itens || b == B::GrupoProdutos || b == B::TitulosPendentesItens || b == B::DiferencaTabelas;
}

LayoutQuery commissionQuery(const CommissionInput& in) {
  if (settledBasis(in.basis)) return settledQuery(in);
  if (itemBasis(in.basis)) return itemsQuery(in);
  // TipoCarteira and DataEmissao end here, as would a new basis added to neither test above.
  return titlesQuery(in);
}

LayoutQuery delinquentQuery(const CommissionInput& in) {
  // The panel's period is not used and there is no lower date limit, so old titles list too, and
  // one due on today itself is included.
  return {"inadi",
          "select contarec.*,clientes.nome,clientes.fantasia,carteira.nome ncar,carteira.opcao2 from "
          "contarec,clientes,carteira where contarec.codcli=clientes.codigo and contarec.vencto<=:vvenc and " +
              finance::emptyDateSql("contarec.baixa") + " and contarec.vendedor=:vvend and contarec.cartbanco=carteira.codigo and "
          "carteira.opcao2='S' order by contarec.cartbanco,clientes.nome",
          {{"vvend", in.seller}, {"vvenc", in.today}}};
}

LayoutQuery occurrencesQuery(const CommissionInput& in) {
  return {"locorre",
          "select ocorrencias.*,vendedor.nome nvend from ocorrencias,vendedor where "
          "ocorrencias.colaborador=vendedor.cod and ocorrencias.colaborador=:vvend and ocorrencias.data>=:vini and "
          "ocorrencias.data<=:vfim and ocorrencias.tipo='Oco' order by ocorrencias.data,ocorrencias.obs",
          {{"vvend", in.seller}, {"vini", in.from}, {"vfim", in.to}}};
}

LayoutQuery discountedTitlesQuery(const CommissionInput& in) {
  // Goes to qcomissao, which GrupoProdutos leaves free because its own lines use qcomissao2.
  // Discounts of either sign list, and the commission state is not tested.
  return {"qcomissao",
          std::string(kTitleColumns) +
              "FROM contarec,clientes,vendedor,condpagto,carteira WHERE contarec.vendedor=vendedor.cod and "
              "contarec.vendedor=:vvend and  contarec.codcli=clientes.codigo and contarec.condpagto=condpagto.codigo "
              "and  condpagto.receita=:vrecpg  and contarec.emissao>=:vini and contarec.emissao<=:vfim and  "
              "contarec.cartbanco=carteira.codigo and contarec.desconto<>0 and  contarec.desconto is not null  order "
              "by contarec.pedido,contarec.emissao,clientes.nome",
          {{"vrecpg", std::string("S")}, {"vvend", in.seller}, {"vini", in.from}, {"vfim", in.to}}};
}

// A title whose commission state is empty is not paid off either: it lists.
LayoutQuery discountsQuery(const CommissionInput& in) {
  // Only discounts below zero list: -5 does, 5 does not. The null test is needed because in SQL a
  // null compared with 'Q' is not true, even with <>. vbxi and vbxf are compared with the issue
  // date, not with baixa.
  return {"descontos",
          "select contarec.*,clientes.nome,clientes.fantasia,vendedor.nome novend,condpagto.nome npagto,"
          "cancelamotivo.nome ntipocli from contarec,vendedor,condpagto,clientes left join cancelamotivo on "
          "clientes.tipo=cancelamotivo.codigo where contarec.codcli=clientes.codigo and "
          "contarec.vendedor=vendedor.cod and contarec.condpagto=condpagto.codigo and condpagto.receita='S' and "
          "contarec.vendedor=:vvend and contarec.desconto<0 and contarec.emissao>=:vbxi and contarec.emissao<=:vbxf "
          "and (contarec.quitacomissao is null or contarec.quitacomissao<>'Q') order by "
          "cancelamotivo.nome,contarec.baixa,clientes.nome ",
          {{"vvend", in.seller}, {"vbxi", in.from}, {"vbxf", in.to}}};
}

}  // namespace lumenar::reports
