// The reads of a coupon's sale.
#include "sat/window/coupon_sale.h"

#include "platform/db/field.h"
#include "platform/db/query.h"

namespace lumenar::sat {
namespace {

Decimal dec(db::Query& q, std::string_view campo) {
  db::Field& f = q.fieldByName(campo);
  return f.isNull() ? Decimal() : f.asDecimal();
}
std::int64_t inteiro(db::Query& q, std::string_view campo) {
  db::Field& f = q.fieldByName(campo);
  return f.isNull() ? 0 : f.asDecimal().rescaled(0).raw();
}
std::string texto(db::Query& q, std::string_view campo) { return q.fieldByName(campo).asString(); }

bool porMarcas(const SelecaoCupom& s) { return s.origem == SelecaoCupom::Origem::MarcasDoTerminal; }

void filtrar(db::Query& q, const SelecaoCupom& s) {
  q.setParam("n", s.numero);
  if (!porMarcas(s)) q.setParam("e", s.empresa);
}

char chaveAssinatura(db::Transaction& tr, const std::string& vterminal) {
  // The terminal's own row, named exactly: "contains" would take another
  // terminal whose name holds this one ("1-Caixa" in "11-Caixa").
  db::Query q(tr, "terminalSat");
  q.setSql("select first 1 codoficial from cancelamotivo where tipo = 'Ter' and nome = :nome order by nome");
  q.setParam("nome", vterminal);
  q.open();
  const std::string codigo = q.isEmpty() ? std::string() : texto(q, "CODOFICIAL");
  return codigo.empty() ? '\0' : codigo[0];
}

void lerContas(db::Transaction& tr, const SelecaoCupom& s, VendaCupom& venda) {
  db::Query q(tr, "pedido");
  q.setSql(std::string(
               "select r.codigo, r.pedido, r.empresa, r.codcli, r.vendedor, r.cupom, r.valor, r.obs, "
               "c.nome clinome, c.cpf, c.logra, c.endereco, c.numero, c.bairro, c.cidade, c.estado, "
               "p.nome condnome, p.formapagto, p.nasstributo, p.nasstributo1, p.nasstributo2, p.operacaofiscal, "
               "p.operacaofiscalt, p.operacaofiscalt1, p.operacaofiscalt2, p.operacaofiscalfora, "
               "p.operacaofiscalforat, p.operacaofiscalforat1, p.operacaofiscalforat2 "
               "from contarec r join clientes c on c.codigo = r.codcli join condpagto p on p.codigo = r.condpagto "
               "where ") +
           (porMarcas(s) ? "r.selecionai = :n" : "r.pedido = :n and r.empresa = :e") + " order by r.vencto, r.codigo");
  filtrar(q, s);
  q.open();
  for (q.first(); !q.eof(); q.next()) {
    ContaCupom conta;
    conta.codigo = inteiro(q, "CODIGO");
    conta.pedido = inteiro(q, "PEDIDO");
    conta.empresa = inteiro(q, "EMPRESA");
    conta.codcli = inteiro(q, "CODCLI");
    conta.vendedor = inteiro(q, "VENDEDOR");
    conta.cupom = inteiro(q, "CUPOM");
    conta.valor = dec(q, "VALOR");
    conta.obs = texto(q, "OBS");
    conta.condicao = texto(q, "CONDNOME");
    conta.formapagto = texto(q, "FORMAPAGTO");
    if (venda.contas.empty()) {
      venda.cliente = {texto(q, "CLINOME"), texto(q, "CPF"),    texto(q, "LOGRA"),  texto(q, "ENDERECO"),
                       texto(q, "NUMERO"),  texto(q, "BAIRRO"), texto(q, "CIDADE"), texto(q, "ESTADO")};
      venda.condicao = {texto(q, "FORMAPAGTO"),           texto(q, "NASSTRIBUTO"),
                        texto(q, "NASSTRIBUTO1"),         texto(q, "NASSTRIBUTO2"),
                        texto(q, "OPERACAOFISCAL"),       texto(q, "OPERACAOFISCALT"),
                        texto(q, "OPERACAOFISCALT1"),     texto(q, "OPERACAOFISCALT2"),
                        texto(q, "OPERACAOFISCALFORA"),   texto(q, "OPERACAOFISCALFORAT"),
                        texto(q, "OPERACAOFISCALFORAT1"), texto(q, "OPERACAOFISCALFORAT2")};
    }
    venda.contas.push_back(std::move(conta));
  }
}

void lerEmpresa(db::Transaction& tr, std::int64_t codigo, VendaCupom& venda) {
  db::Query q(tr, "empresa");
  q.setSql(
      "select nome, estado, cnpj, ie, iest, cpfcontador, cnpjsh2, assinatura, assinatura2, versaolcad, icmsaproveita, "
      "pis, cofins, regimetrib from empresa where codigo = :e");
  q.setParam("e", codigo);
  q.open();
  if (q.isEmpty()) return;
  venda.empresa = EmpresaCupom{texto(q, "NOME"),        texto(q, "ESTADO"),      texto(q, "CNPJ"),
                               texto(q, "IE"),          texto(q, "IEST"),        texto(q, "CPFCONTADOR"),
                               texto(q, "CNPJSH2"),     texto(q, "ASSINATURA"),  texto(q, "ASSINATURA2"),
                               texto(q, "VERSAOLCAD"),  texto(q, "REGIMETRIB"),  dec(q, "ICMSAPROVEITA"),
                               dec(q, "PIS"),           dec(q, "COFINS")};
}

void lerItens(db::Transaction& tr, const SelecaoCupom& s, VendaCupom& venda) {
  db::Query q(tr, "itens");
  // A product without a genre row still goes: its CSOSN is simply empty.
  q.setSql(std::string("select i.codigo, i.produto, i.qtde, i.unitario, i.total, i.vd, pr.codbarra1, pr.nome, "
                       "pr.classificacaofiscal, pr.cest, pr.unidade, pr.tributo, pr.icmssat, pr.icmsnf, pr.precomedio, "
                       "pr.vlpis, pr.vlcofins, "
                       "g.nome ncsosn, ps.nome npis from itenspedido i join produtos pr on pr.codigo = i.produto "
                       "left join cancelamotivo g on g.codigo = pr.codgenero "
                       "left join cancelamotivo ps on ps.codigo = pr.codstpis where ") +
           (porMarcas(s) ? "i.selecionai = :n" : "i.pedido = :n and i.empresa = :e") + " order by i.produto, i.codigo");
  filtrar(q, s);
  q.open();
  for (q.first(); !q.eof(); q.next()) {
    ItemCupom item;
    item.codigo = inteiro(q, "CODIGO");
    item.produto = inteiro(q, "PRODUTO");
    item.qtde = dec(q, "QTDE");
    item.unitario = dec(q, "UNITARIO");
    item.total = dec(q, "TOTAL");
    item.icmssat = dec(q, "ICMSSAT");
    item.icmsnf = dec(q, "ICMSNF");
    item.precomedio = dec(q, "PRECOMEDIO");
    item.vlpis = dec(q, "VLPIS");
    item.vlcofins = dec(q, "VLCOFINS");
    item.vd = texto(q, "VD");
    item.codbarra = texto(q, "CODBARRA1");
    item.nome = texto(q, "NOME");
    item.ncm = texto(q, "CLASSIFICACAOFISCAL");
    item.cest = texto(q, "CEST");
    item.unidade = texto(q, "UNIDADE");
    item.tributo = texto(q, "TRIBUTO");
    item.ncsosn = texto(q, "NCSOSN");
    item.npis = texto(q, "NPIS");
    venda.itens.push_back(std::move(item));
  }
}

}  // namespace

VendaCupom lerVendaCupom(db::Transaction& tr, const SelecaoCupom& selecao, const std::string& vterminal) {
  VendaCupom venda;
  venda.chaveAssinatura = chaveAssinatura(tr, vterminal);
  lerContas(tr, selecao, venda);
  if (venda.contas.empty()) return venda;
  lerEmpresa(tr, venda.contas.front().empresa, venda);
  lerItens(tr, selecao, venda);
  return venda;
}

}  // namespace lumenar::sat
