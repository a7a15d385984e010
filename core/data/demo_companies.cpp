// The two demo companies and the settings row.
#include <string>

#include "core/data/demo_rows.h"
#include "core/data/first_rows.h"
#include "core/data/demo_steps.h"
#include "platform/db/statement.h"

namespace lumenar::core::demo {
namespace {

// Columns both companies share: invoice and system versions, numbering, working
// hours and the sale defaults of the company window.
void addCommonCompanyColumns(Row& row, std::int64_t code, const FinanceKeys& finance) {
  row.insert(row.end(), {{"EMPRESAPADRAO", code},
                         {"INICIADO", finance.cash},
                         {"CONCLUIENTRE", std::int64_t{1}},
                         {"ENTREGA", std::int64_t{30}},
                         {"CANCELAPED", std::int64_t{15}},
                         {"NNF1", std::int64_t{30}},
                         {"NNF2", std::int64_t{1}},
                         {"SERIE", text("1")},
                         {"VERSAOLNFE", text("4.00")},
                         {"VERSAOENFE", text("Lumenar 1.0")},
                         {"VERSAOLCAD", text("0.07")},
                         {"FONECONTADOR", text("-03:00")},
                         {"TIPOEMPRESA", text("2-Comércio")},
                         {"ICMSSIMPLES", text("N")},
                         {"EMPIPI", text("N")},
                         {"INICIOEXPEDIENTE", Time{8, 0, 0, 0}},
                         {"FINEXPEDIENTE", Time{18, 0, 0, 0}},
                         {"FIMEXPEDIENTESAB", Time{12, 0, 0, 0}},
                         {"NOMECONTADOR", text("Márcia Helena Duarte")},
                         {"CRCCONTADOR", text("1SP234567/O-8")},
                         {"CNPJCONTADOR", text("284.615.390-60")},
                         {"EMAILCONTADOR", text("contabil@duartecontabilidade.example")}});
}

std::int64_t insertMainCompany(db::Transaction& tr, const FinanceKeys& finance) {
  const std::int64_t code = nextKey(tr, "EMPRESA");
  Row row{{"CODIGO", code},
          {"NOME", text("Casa Bela Vista Materiais de Construção Ltda")},
          {"EMPFANTASIA", text("Casa Bela Vista")},
          {"SLOGAN", text("Tudo para a sua obra")},
          {"LOGRA", text("Av.")},
          {"ENDERECO", text("Barão de Itapura")},
          {"NUMERO", text("1520")},
          {"BAIRRO", text("Guanabara")},
          {"CIDADE", text("Campinas")},
          {"ESTADO", text("SP")},
          {"CEP", text("13020-432")},
          {"ORGAO", text("3509502")},
          {"FONE", text("(19) 3231-4578")},
          {"EMAIL", text("contato@casabelavista.example")},
          {"WEBSITE", text("www.casabelavista.example")},
          {"CNPJ", text("24.816.359/0001-08")},
          {"IE", text("246.813.576.024")},
          {"IM", text("1284573")},
          {"INICIO", makeDate(2012, 3, 1)},
          {"REGISTRO", text("4744099")},
          {"DIRETOR", text("Roberto Almeida Prado")},
          {"REGIMETRIB", text("1-Simples Nacional")},
          {"DESTACAICMS", text("N")},
          {"EMPPISCOF", text("N")},
          {"ICMSAPROVEITA", dec("1.86")},
          {"JUROS", dec("3.00")},
          {"DESCMAXIMO", std::int64_t{10}},
          {"OBSFIXA", text("Documento emitido por ME ou EPP optante pelo Simples Nacional.")},
          {"OBSFIXA1", text("Permite o aproveitamento do crédito de ICMS correspondente à alíquota de "
                            "1,86%, nos termos do art. 23 da LC 123/2006.")},
          {"OBSFIXA2", text("Confira as mercadorias na entrega. Trocas somente com o pedido, em até 7 dias.")},
          {"OBSFIXA3", text("Favor informar o número do nosso pedido na nota fiscal.")},
          // The signature of the SAT's homologation environment, for the coupon road.
          {"ASSINATURA", text("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT")}};
  addCommonCompanyColumns(row, code, finance);
  insertRow(tr, "EMPRESA", row);
  return code;
}

std::int64_t insertSisterCompany(db::Transaction& tr, const FinanceKeys& finance) {
  const std::int64_t code = nextKey(tr, "EMPRESA");
  Row row{{"CODIGO", code},
          {"NOME", text("Bela Vista Tintas e Ferragens Ltda")},
          {"EMPFANTASIA", text("Bela Vista Tintas")},
          {"SLOGAN", text("Tintas e ferragens")},
          {"LOGRA", text("Rua")},
          {"ENDERECO", text("Dom Pedro II")},
          {"NUMERO", text("345")},
          {"BAIRRO", text("Centro")},
          {"CIDADE", text("Valinhos")},
          {"ESTADO", text("SP")},
          {"CEP", text("13270-050")},
          {"ORGAO", text("3556206")},
          {"FONE", text("(19) 3871-2290")},
          {"EMAIL", text("loja@belavistatintas.example")},
          {"CNPJ", text("31.572.604/0001-36")},
          {"IE", text("708.139.245.056")},
          {"INICIO", makeDate(2017, 8, 14)},
          {"REGISTRO", text("4741500")},
          {"DIRETOR", text("Roberto Almeida Prado")},
          {"REGIMETRIB", text("3-Regime Normal")},
          {"DESTACAICMS", text("S")},
          {"EMPPISCOF", text("S")},
          {"PIS", dec("1.65")},
          {"COFINS", dec("7.60")},
          {"JUROS", dec("2.50")},
          {"DESCMAXIMO", std::int64_t{5}}};
  addCommonCompanyColumns(row, code, finance);
  insertRow(tr, "EMPRESA", row);
  return code;
}

}  // namespace

void loadCompanies(db::Transaction& tr, DemoKeys& keys) {
  keys.mainCompany = insertMainCompany(tr, keys.finance);
  keys.sisterCompany = insertSisterCompany(tr, keys.finance);
  insertSettingsRow(tr);
  // The pending-quotes hub offers the counter sale.
  db::execute(tr, "update configura set o032='S'");
}

}  // namespace lumenar::core::demo
