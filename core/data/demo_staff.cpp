// The demo staff: one administrator, a seller, a cashier, and two rows the login
// hides (an outside representative and a former employee).
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "core/data/demo_rows.h"
#include "core/data/demo_steps.h"
#include "core/data/first_rows.h"
#include "core/security/password.h"
#include "platform/db/statement.h"

namespace lumenar::core::demo {
namespace {

// The demo passwords as typed, six characters at most as the password box takes;
// SENHA stores their hashes.
struct Login {
  std::string_view user;
  std::string_view password;
};
constexpr Login kPasswords[] = {
    {kAdminName, "admin"},
    {"Carlos Eduardo Souza", "venda"},
    {"Ana Paula Ribeiro", "caixa"},
    {"Marcos Vinícius Lima", "rep123"},
    {"Juliana Martins Costa", "jmc19"},
};

std::string_view passwordOf(std::string_view user) {
  for (const Login& l : kPasswords)
    if (l.user == user) return l.password;
  throw std::logic_error("no demo password for " + std::string(user));
}

// Quotes and sales at price levels 1 and 2, new clients, prices and products to
// consult; a debtor's order needs a supervisor's password, a return's waits for
// a supervisor's release and asks his own password.
PermissionFlags seller() {
  PermissionFlags f('N');
  f.set({11, 12, 20, 21, 24, 27, 29, 37, 38, 40, 45, 46, 70, 75, 77, 79, 81}, 'S');
  return f.withCodes('3', '1', '2');
}

// The counter and the cash register: counter sales at level 1, receipts, receivables,
// documents and the SAT coupon; returns of her own, each asking her password.
PermissionFlags cashier() {
  PermissionFlags f('N');
  f.set({3, 9, 11, 19, 21, 32, 37, 38, 40, 53, 57, 58, 67, 70, 74, 77, 78, 79, 82, 86}, 'S');
  return f.withCodes('1', '1', '1');
}

// A seller who does not log in: offered in the seller lists only.
PermissionFlags representative() { return PermissionFlags('N').set({11, 12, 24, 40}, 'S').withCodes('2', '1', '2'); }

PermissionFlags formerEmployee() { return PermissionFlags('N').withCodes('4', '1', '3'); }

struct Person {
  std::string_view name;
  std::string_view function;
  std::string_view cpf;
  std::string_view rg;
  std::string_view street;
  std::string_view district;
  std::string_view city;
  std::string_view cep;
  std::string_view phone;
  std::string_view email;
  std::string_view commission;
  Date start;
};

std::int64_t insertUser(db::Transaction& tr, const Person& p, const PermissionFlags& flags, std::int64_t role,
                        std::int64_t company, std::int64_t manager, int passwordIterations) {
  Row row{{"NOME", text(p.name)},
          {"FUNCAO", text(p.function)},
          {"TIPO", role},
          {"CPF", text(p.cpf)},
          {"RG", text(p.rg)},
          {"ENDERECO", text(p.street)},
          {"BAIRRO", text(p.district)},
          {"CIDADE", text(p.city)},
          {"ESTADO", text("SP")},
          {"CEP", text(p.cep)},
          {"TELEFONE", text(p.phone)},
          {"CONTATO", text(p.email)},
          {"COMISSAO", dec(p.commission)},
          {"BRLI", text("L")},
          {"PROPE", text("I")},
          {"FIVA", text("F")},
          {"QG", text("Q")},
          {"DATA", p.start},
          {"EMPRESA", company},
          {"SENHA", security::hashPassword(passwordOf(p.name), passwordIterations)}};
  if (manager != 0) row.emplace_back("GERENTE", manager);
  flags.addTo(row);
  return insertNew(tr, "VENDEDOR", row);
}

}  // namespace

void loadStaff(db::Transaction& tr, DemoKeys& keys, int passwordIterations) {
  const CodeKeys& roles = keys.codes;
  // The administrator is the first row: maintenance utilities write their balancing
  // lines in the name of user 1.
  keys.admin = insertUser(
      tr,
      {kAdminName, "Gerente geral", "287.465.193-19", "24.518.377-2", "Rua Coronel Quirino, 880", "Cambuí", "Campinas",
       "13025-001", "(19) 3231-4578", "gerencia@casabelavista.example", "0.00", makeDate(2012, 3, 1)},
      administratorFlags(), roles.roleManager, keys.mainCompany, 0, passwordIterations);
  // The supervisor's card that authorises a lower price at the counter.
  db::execute(tr, "update vendedor set codbarra=:vcard where cod=:vcod",
              {{"vcard", std::string(kSupervisorCard)}, {"vcod", keys.admin}});
  keys.seller = insertUser(
      tr,
      {"Carlos Eduardo Souza", "Vendedor", "392.615.847-64", "31.204.556-8", "Rua Barreto Leme, 1212", "Centro",
       "Campinas", "13010-201", "(19) 99734-2281", "carlos@casabelavista.example", "3.00", makeDate(2019, 2, 11)},
      seller(), roles.roleSeller, keys.mainCompany, keys.admin, passwordIterations);
  keys.cashier = insertUser(tr,
                            {"Ana Paula Ribeiro", "Operadora de caixa", "261.849.375-37", "42.873.190-5",
                             "Rua Sete de Setembro, 77", "Centro", "Valinhos", "13270-120", "(19) 99158-6604",
                             "ana@belavistatintas.example", "0.00", makeDate(2021, 6, 1)},
                            cashier(), roles.roleCashier, keys.sisterCompany, keys.admin, passwordIterations);
  keys.representative =
      insertUser(tr,
                 {"Marcos Vinícius Lima", "Representante comercial", "473.920.168-22", "28.671.045-3",
                  "Rua Dom Barreto, 430", "Centro", "Sumaré", "13170-040", "(19) 98811-4527",
                  "marcos.lima@representacoes.example", "5.00", makeDate(2020, 9, 15)},
                 representative(), roles.roleRepresentative, keys.mainCompany, keys.admin, passwordIterations);
  insertUser(tr,
             {"Juliana Martins Costa", "Vendedora", "318.574.620-17", "35.902.118-X", "Rua Maria Monteiro, 95",
              "Cambuí", "Campinas", "13025-150", "(19) 99620-3318", "", "2.50", makeDate(2015, 4, 6)},
             formerEmployee(), roles.roleSeller, keys.mainCompany, keys.admin, passwordIterations);
}

}  // namespace lumenar::core::demo
