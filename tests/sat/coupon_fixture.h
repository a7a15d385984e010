#pragma once
// A sale to make a coupon of, over the SAT window's fixture: company 1 of
// São Paulo with its signature and rates (normal regime), a second company
// (Simples Nacional), the terminal rows "01-Caixa" (signature key 1) and
// "11-Caixa" (key 2), a CSOSN row and the PIS rows, two clients, a cash
// payment condition and products of each tax kind. venda() writes an order's receivables and lines; the coupon
// dictionary is copied where the window looks for it.
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <string>
#include <vector>

#include "tests/sat/window_fixture.h"

namespace lumenar::sat::test {

// The text of an XPath expression over the XML (libxml2, independent of the
// coupon's writer); "" when the XML does not parse.
inline std::string xpath(const std::string& xml, const std::string& expressao) {
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "cupom.xml", nullptr, XML_PARSE_NONET);
  if (doc == nullptr) return "";
  xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
  const std::string completa = "string(" + expressao + ")";
  xmlXPathObjectPtr r = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(completa.c_str()), ctx);
  std::string texto = r && r->stringval ? reinterpret_cast<const char*>(r->stringval) : "";
  xmlXPathFreeObject(r);
  xmlXPathFreeContext(ctx);
  xmlFreeDoc(doc);
  return texto;
}

// A line of an order: product, quantity, unit price, VD.
struct Linha {
  std::int64_t produto;
  const char* qtde;
  const char* unitario;
  const char* vd = "V";
};

// The coupon dictionaries, copied where the window looks for them.
inline void copiarDicionarios() {
  for (const char* versao : {"ve0006", "ve0007", "ve0008"}) {
    const fs::path conversor = programDir() / "Templates" / "Conversor" / versao;
    fs::create_directories(conversor);
    fs::copy_file(fs::path(SAT_TEMPLATES) / "Conversor" / versao / "CFeSatDataSets.xml",
                  conversor / "CFeSatDataSets.xml", fs::copy_options::overwrite_existing);
  }
}

class CupomSat : public JanelaSat {
 protected:
  void SetUp() override {
    JanelaSat::SetUp();
    copiarDicionarios();
    exec("update empresa set cnpj = '08.723.218/0001-86', ie = '149.626.224.113', iest = '', pis = 1.65, "
         "cofins = 7.60, icmsaproveita = 2.56, versaolcad = '0.07', assinatura = 'ASSINATURA-UM', "
         "assinatura2 = 'ASSINATURA-DOIS', regimetrib = '3-Regime Normal' where codigo = 1");
    exec("insert into empresa (codigo, nome, estado, cnpj, regimetrib) values (2, 'Filial', 'SP', '11111111000191', "
         "'1-Simples Nacional')");
    exec("insert into cancelamotivo (codigo, nome, tipo, codoficial) values (900, '01-Caixa', 'Ter', '1')");
    exec("insert into cancelamotivo (codigo, nome, tipo, codoficial) values (901, '11-Caixa', 'Ter', '2')");
    exec("insert into cancelamotivo (codigo, nome, tipo) values (50, '102 - Tributada sem permissão de crédito', 'Gen')");
    exec("insert into cancelamotivo (codigo, nome, tipo) values (60, '01 - Operação tributável', 'Pis')");
    exec("insert into cancelamotivo (codigo, nome, tipo) values (61, '08 - Sem incidência', 'Pis')");
    exec("insert into cancelamotivo (codigo, nome, tipo) values (62, '07 - Isenta', 'Pis')");
    exec("insert into cancelamotivo (codigo, nome, tipo) values (63, '06 - Alíquota zero', 'Pis')");
    exec("insert into clientes (codigo, nome, cpf, logra, endereco, numero, bairro, cidade, estado) values "
         "(1, 'José da Silva', '123.456.789-09', 'R', 'das Flores', '10', 'Centro', 'São Paulo', 'SP')");
    exec("insert into clientes (codigo, nome, cpf, estado) values (2, 'Maria Souza', '', 'SP')");
    exec("insert into condpagto (codigo, nome, formapagto, operacaofiscal, nasstributo, operacaofiscalt) values "
         "(1, 'À vista', '01-Dinheiro', '5.102', '60', '5.405')");
    // codigo, name, TRIBUTO, ICMSSAT, PRECOMEDIO (approximate taxes %), genre row, PIS row
    produto(1, "Açúcar", "000", "18.00", "30.00", "null", "60");
    produto(2, "Café", "060", "8.00", "10.00", "50", "61");
    produto(3, "Leite", "010", "7.00", "0.00", "null", "62");
    produto(4, "Pão", "000", "9.00", "0.00", "null", "63");
    conexao.IB_TVKTAB.commitRetaining();
  }

  void produto(std::int64_t codigo, const char* nome, const char* tributo, const char* icmssat, const char* medio,
               const char* genero, const char* pis) {
    exec(std::string("insert into produtos (codigo, nome, tributo, icmssat, precomedio, codgenero, codstpis, unidade, "
                     "classificacaofiscal, codbarra1) values (:c, :n, :t, ") +
             icmssat + ", " + medio + ", " + genero + ", " + pis + ", 'UN', '1701.99.00', '7891000100103')",
         {{"c", codigo}, {"n", std::string(nome)}, {"t", std::string(tributo)}});
  }

  // An order's receivables (values) and lines, of one client and seller.
  void venda(std::int64_t pedido, std::int64_t empresa, const std::vector<Linha>& linhas,
             const std::vector<const char*>& titulos, std::int64_t cliente = 1, std::int64_t vendedor = 7,
             std::int64_t marca = 0) {
    for (const Linha& l : linhas) {
      exec(std::string("insert into itenspedido (codigo, pedido, empresa, produto, qtde, unitario, total, vd, codcli, "
                       "selecionai) values (:k, :p, :e, :pr, ") +
               l.qtde + ", " + l.unitario + ", " + l.qtde + " * " + l.unitario + ", :vd, :cli, :m)",
           {{"k", ++chave_}, {"p", pedido}, {"e", empresa}, {"pr", l.produto}, {"vd", std::string(l.vd)},
            {"cli", cliente}, {"m", marca == 0 ? db::Value() : db::Value(marca)}});
    }
    for (const char* valor : titulos) {
      exec(std::string("insert into contarec (codigo, pedido, empresa, codcli, vendedor, valor, vencto, condpagto, "
                       "obs, selecionai) values (:k, :p, :e, :cli, :v, ") +
               valor + ", dateadd(:d day to current_date), 1, 'Entrega amanhã', :m)",
           {{"k", ++chave_}, {"p", pedido}, {"e", empresa}, {"cli", cliente}, {"v", vendedor},
            {"d", chave_}, {"m", marca == 0 ? db::Value() : db::Value(marca)}});
    }
    conexao.IB_TVKTAB.commitRetaining();
  }

  // "2 - Gerar Cupom S@T" of a typed order, the consumer's document given.
  std::string gerar(Tfrmprincipal& w, const std::string& pedido, const std::string& documento = "") {
    dialogs.expectInput(pedido, "Pedido");
    dialogs.expectInput(documento, "CPF/CNPJ");
    w.btnGerarViaDataSet.userClick();
    return w.mmoRetornoSat.text();
  }

  // How many rows of each table hold a coupon.
  std::int64_t comCupom(const char* tabela, std::int64_t pedido, std::int64_t empresa = 1) {
    return db::toInt64(value(std::string("select count(*) from ") + tabela +
                                 " where pedido = :p and empresa = :e and coalesce(cupom, 0) > 0",
                             {{"p", pedido}, {"e", empresa}}));
  }

  // Rows of the sends recorded and not answered yet.
  std::int64_t enviosRegistrados() { return db::toInt64(value("select count(*) from satenvios")); }

  std::int64_t vendasRecebidas() const {
    std::int64_t n = 0;
    const std::string c = chamadas();
    for (std::size_t p = c.find("EnviarDadosVenda|"); p != std::string::npos; p = c.find("EnviarDadosVenda|", p + 1))
      ++n;
    return n;
  }

 private:
  std::int64_t chave_ = 1000;
};

}  // namespace lumenar::sat::test
