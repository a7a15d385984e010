// The demo shop's two collecting banks (237 and 341) with a portfolio each,
// their slip settings and return codes, and a few bank movements: deposits,
// a fee and a cheque that pays the shop's rent.
#include <string_view>

#include "core/data/demo_rows.h"
#include "core/data/demo_steps.h"
#include "platform/base/datetime.h"
#include "platform/db/statement.h"

namespace lumenar::core::demo {
namespace {

struct CollectingBank {
  std::string_view name, number, counter;
  std::string_view portfolio, agencia, conta, carteira, cedente, formato;
  std::string_view companyCode;  // the shop's code at the bank, which the remittance carries
};

constexpr CollectingBank kBanks[] = {
    {"Banco Bradesco S.A.", "237", "00000000120", "Cobrança Bradesco", "1234-5", "0012345-6", "09",
     "4567890/Casa Bela Vista Materiais de Construção", "CNAB400", "4567890"},
    {"Banco Itaú S.A.", "341", "00000045", "Cobrança Itaú", "0987", "12345-7", "109",
     "12345/Casa Bela Vista Materiais de Construção", "CNAB400", "12345"},
};

struct ReturnCode {
  int code;
  std::string_view motive;
};
constexpr ReturnCode kReturnCodes[] = {
    {2, "Entrada confirmada"}, {3, "Entrada rejeitada"}, {6, "Liquidação normal"}, {9, "Baixado automaticamente"},
    {10, "Baixado conforme instruções"}};

}  // namespace

void loadBankMovements(db::Transaction& tr, const DemoKeys& keys) {
  std::int64_t firstBank = 0, firstPortfolio = 0;
  for (const char* format : {"CNAB400", "FEBRABAN240"})
    insertNew(tr, "CANCELAMOTIVO", {{"TIPO", text("Tre")}, {"NOME", text(format)}});
  for (const CollectingBank& b : kBanks) {
    const std::int64_t bank = insertNew(
        tr, "BANCO", {{"NOME", text(b.name)}, {"CODANTES", text(b.number)}, {"NOSSONUMEROBCO", text(b.counter)}});
    const std::int64_t portfolio = insertNew(tr, "CARTEIRA",
                                             {{"NOME", text(b.portfolio)},
                                              {"BANCO", bank},
                                              {"AGENCIA", text(b.agencia)},
                                              {"CONTA", text(b.conta)},
                                              {"CARTEIRA", text(b.carteira)},
                                              {"CEDENTE", text(b.cedente)},
                                              {"ESPECIE", text("DM")},
                                              {"ACEITE", text("N")},
                                              {"REGISTRO", text("S")},
                                              {"JUROSDIA", dec("0.0330")},
                                              {"MULTA", dec("2.0000")},
                                              {"PROTESTO", std::int64_t{0}},
                                              {"OPCAO4", text("3")},
                                              {"NOSSONUMCHR", text(b.counter)},
                                              {"NOSSONUMERO", std::int64_t{0}},
                                              {"SEQDUPL", std::int64_t{0}},
                                              {"REMESSA", std::int64_t{0}},
                                              {"ARQUIVO", text("1")},
                                              {"TIPOREMESSA", text(b.formato)},
                                              {"CVT", text(b.companyCode)},
                                              {"CADEMPRESA", text(b.companyCode)},
                                              {"BAIXAR", text("N")},
                                              {"PGCOMISSAO", text("N")},
                                              {"OPCAO1", text("S")},
                                              {"OPCAO2", text("N")},
                                              {"OPCAO3", text("N")}});
    for (const ReturnCode& r : kReturnCodes)
      insertNew(tr, "RETORNOBCO",
                {{"CODBCO", std::int64_t{r.code}}, {"MOTIVO", text(r.motive)}, {"CARTEIRA", portfolio}});
    if (!firstBank) {
      firstBank = bank;
      firstPortfolio = portfolio;
    }
  }

  const Date day = today();
  const db::Value rent = db::selectValue(tr, "select first 1 codigo from contapag where nome='Aluguel da loja'");
  struct Movement {
    const char* nome;
    const char* credito;
    const char* debito;
    int enteredAgo;
    int settledAgo;  // below 0: pending
    long long cheque;
    bool paysRent;
  } const movements[] = {
      {"Depósito das vendas", "3500.00", "0", 12, 11, 0, false},
      {"Tarifa de cobrança", "0", "18.90", 8, 8, 0, false},
      {"Depósito de boletos liquidados", "1240.50", "0", 5, 4, 0, false},
      {"Cheque aluguel da loja", "0", "2800.00", 1, -1, 851, true},
  };
  for (const Movement& m : movements) {
    Row row{{"NOME", text(m.nome)},
            {"VALORCRE", dec(m.credito)},
            {"VALORDEB", dec(m.debito)},
            {"CADASTRO", addDays(day, -m.enteredAgo)},
            {"VENCIMENTO", addDays(day, -m.enteredAgo)},
            {"BANCO", firstBank},
            {"CARTEIRA", firstPortfolio},
            {"VENDEDOR", keys.admin},
            {"EMPRESA", keys.mainCompany}};
    if (m.settledAgo >= 0) row.emplace_back("BAIXA", addDays(day, -m.settledAgo));
    if (m.cheque) row.emplace_back("CHEQUE", std::int64_t{m.cheque});
    if (m.paysRent && !db::isNull(rent)) row.emplace_back("PEDIDO", rent);
    insertNew(tr, "BANCARIO", row);
  }
}

}  // namespace lumenar::core::demo
