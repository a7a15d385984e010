// The carrier, suppliers and clients of the demo shop.
#include <iterator>
#include <string_view>

#include "core/data/demo_rows.h"
#include "core/data/demo_steps.h"

namespace lumenar::core::demo {
namespace {

struct Address {
  std::string_view streetType, street, number, district, city, state, cep, ibge;
};

void addAddress(Row& row, const Address& a, std::string_view ibgeColumn) {
  row.insert(row.end(), {{"LOGRA", text(a.streetType)},
                         {"ENDERECO", text(a.street)},
                         {"NUMERO", text(a.number)},
                         {"BAIRRO", text(a.district)},
                         {"CIDADE", text(a.city)},
                         {"ESTADO", text(a.state)},
                         {"CEP", text(a.cep)}});
  if (!ibgeColumn.empty()) row.emplace_back(std::string(ibgeColumn), text(a.ibge));
}

std::int64_t insertCarrier(db::Transaction& tr) {
  return insertNew(tr, "TRANSPORTADORA",
                   {{"NOME", text("Transportes Rodocampinas Ltda")},
                    {"FANTASIA", text("Rodocampinas")},
                    {"ENDERECO", text("Rod. Santos Dumont, km 68")},
                    {"BAIRRO", text("Jardim Itatinga")},
                    {"CIDADE", text("Campinas")},
                    {"ESTADO", text("SP")},
                    {"CEP", text("13052-970")},
                    {"CNPJ", text("13.927.584/0001-97")},
                    {"IE", text("285.739.141.060")},
                    {"FONE", text("(19) 3227-8800")},
                    {"EMAIL", text("coleta@rodocampinas.example")},
                    {"VEICULO", text("Caminhão baú")},
                    {"PLACA", text("FKD3B21")},
                    {"PLACAUF", text("SP")},
                    {"MOTORISTA", text("Sebastião Rocha")},
                    {"RNTT", text("045873216")}});
}

struct Supplier {
  std::string_view name, tradeName, cnpj, ie, phone, email, representative;
  Address address;
};

constexpr Supplier kCementSupplier{
    "Cimentos Serra Azul S.A.",
    "Serra Azul",
    "29.647.103/0001-20",
    "517.392.843.017",
    "(11) 4582-3300",
    "vendas@serraazul.example",
    "Fábio Nogueira",
    {"Rod", "Anhanguera, km 58", "s/n", "Distrito Industrial", "Jundiaí", "SP", "13213-000", "3525904"}};
constexpr Supplier kHardwareSupplier{
    "Distribuidora Paulista de Ferragens Ltda",
    "DP Ferragens",
    "35.829.164/0001-00",
    "446.281.353.077",
    "(11) 3326-4410",
    "pedidos@dpferragens.example",
    "Renata Okamoto",
    {"Rua", "Florêncio de Abreu", "612", "Centro", "São Paulo", "SP", "01030-001", "3550308"}};
constexpr Supplier kPaintSupplier{
    "Tintas Aquarela Indústria e Comércio Ltda",
    "Tintas Aquarela",
    "27.493.851/0001-70",
    "391.764.289.048",
    "(19) 3865-7020",
    "comercial@tintasaquarela.example",
    "Luciana Prates",
    {"Av.", "Olívio Franceschini", "2200", "Parque Ortolândia", "Hortolândia", "SP", "13184-000", "3519071"}};

std::int64_t insertSupplier(db::Transaction& tr, const Supplier& s, std::int64_t kind, std::int64_t buyer) {
  Row row{{"NOME", text(s.name)},
          {"FANTASIA", text(s.tradeName)},
          {"CNPJ", text(s.cnpj)},
          {"IE", text(s.ie)},
          {"FONE", text(s.phone)},
          {"EMAIL", text(s.email)},
          {"REPRESENTA", text(s.representative)},
          {"TIPO", kind},
          {"COMPRADOR", buyer},
          {"ULTIMOPRECO", text("S")},
          {"CADASTRO", today()}};
  addAddress(row, s.address, "IBGEFOR");
  return insertNew(tr, "FORNECEDOR", row);
}

struct Client {
  std::string_view name, tradeName, document, registration, phone, email;
  Address address;
  std::int64_t CodeKeys::*kind;
  std::int64_t CodeKeys::*sector;
  std::int64_t CodeKeys::*route;
  std::int64_t FinanceKeys::*condition;
  std::int64_t DemoKeys::*seller;  // null for none
  int priceTable;
  std::string_view creditLimit;
  bool finalConsumer;
};

constexpr Address kStoreAddress{"Av.", "Barão de Itapura", "1520",   "Guanabara", "Campinas",
                                "SP",  "13020-432",        "3509502"};

// The counter-sale client comes first: the stock utilities write their lines for client 1.
constexpr Client kClients[] = {
    {"Consumidor Final", "Consumidor Final", "", "", "", "", kStoreAddress, &CodeKeys::consumerClass,
     &CodeKeys::sectorCentro, &CodeKeys::routeCampinas, &FinanceKeys::cash, nullptr, 1, "1000.00", true},
    {"Construtora Horizonte Ltda",
     "Horizonte Engenharia",
     "18.274.635/0001-42",
     "357.912.465.002",
     "(19) 3254-1180",
     "compras@construtorahorizonte.example",
     {"Av.", "José de Souza Campos", "900", "Cambuí", "Campinas", "SP", "13025-320", "3509502"},
     &CodeKeys::builderClass,
     &CodeKeys::sectorCambui,
     &CodeKeys::routeCampinas,
     &FinanceKeys::days30to90,
     &DemoKeys::seller,
     2,
     "30000.00",
     true},
    {"Depósito São Jorge Materiais Ltda",
     "Depósito São Jorge",
     "42.158.397/0001-94",
     "624.183.750.039",
     "(19) 3897-4512",
     "saojorge@depositosaojorge.example",
     {"Rua", "João Lourenço", "318", "Jardim Amanda", "Hortolândia", "SP", "13188-020", "3519071"},
     &CodeKeys::resellerClass,
     &CodeKeys::sectorCentro,
     &CodeKeys::routeCampinas,
     &FinanceKeys::days30,
     &DemoKeys::representative,
     2,
     "12000.00",
     false},
    {"Maria Aparecida dos Santos",
     "",
     "154.738.296-19",
     "27.845.113-6",
     "(19) 99812-3344",
     "maria.santos@correio.example",
     {"Rua", "Coronel Quirino", "1045", "Cambuí", "Campinas", "SP", "13025-002", "3509502"},
     &CodeKeys::consumerClass,
     &CodeKeys::sectorCambui,
     &CodeKeys::routeCampinas,
     &FinanceKeys::days30,
     &DemoKeys::seller,
     1,
     "1500.00",
     true},
    {"José Carlos Ferreira",
     "",
     "205.937.461-80",
     "19.336.802-4",
     "(19) 99403-7751",
     "",
     {"Rua", "Sete de Setembro", "78", "Centro", "Valinhos", "SP", "13270-120", "3556206"},
     &CodeKeys::consumerClass,
     &CodeKeys::sectorValinhos,
     &CodeKeys::routeValinhos,
     &FinanceKeys::downPayment30,
     &DemoKeys::seller,
     1,
     "1000.00",
     true},
};

// A client as the clients window's "Novo" starts it, with the demo's own values.
std::int64_t insertClient(db::Transaction& tr, const Client& c, const DemoKeys& keys) {
  const std::int64_t condition = keys.finance.*c.condition;
  Row row{{"NOME", text(c.name)},
          {"FANTASIA", text(c.tradeName)},
          {"CPF", text(c.document)},
          {"RG", text(c.registration)},
          {"FONE", text(c.phone)},
          {"EMAIL", text(c.email)},
          {"PAIS", text("Brasil")},
          {"CODPAIS", text("1058")},
          {"TIPO", keys.codes.*c.kind},
          {"SETOREND", keys.codes.*c.sector},
          {"ROTAENT", keys.codes.*c.route},
          {"CONDPAGTO", condition},
          {"CODPAGTO", condition},
          {"TABELA", std::int64_t{c.priceTable}},
          {"CREDITO", dec(c.creditLimit)},
          {"SOMAIVA", text(c.finalConsumer ? "S" : "N")},
          {"CADASTRO", today()},
          {"LIBERADO", text("N")},
          {"BLOQUEIO", text("A")},
          {"INADI", text("S")},
          {"ETIQ", text("S")},
          {"DIASEM", text("0")},
          {"DIAMES", text("00")},
          {"SOMAIVACTAREC", text("N")},
          {"REDUCAO", text("S")},
          {"USACODORIGINAL", text("1")},
          {"FIXAICMS", text("N")},
          {"FIXAICMS0", text("N")},
          {"FIXAICMSVL", Decimal::fromInt(0)},
          {"DESTIVA", text("N")},
          {"CALCIVA", text("N")},
          {"SETOR", text("Nao")},
          {"TIPOCOBRA", text("E")}};
  addAddress(row, c.address, "IBGECLIEND");
  if (c.seller != nullptr) row.emplace_back("VENDEDOR", keys.*c.seller);
  if (!c.finalConsumer) row.emplace_back("TRANSP", keys.carrier);
  return insertNew(tr, "CLIENTES", row);
}

}  // namespace

void loadPartners(db::Transaction& tr, DemoKeys& keys) {
  keys.carrier = insertCarrier(tr);
  keys.cementSupplier = insertSupplier(tr, kCementSupplier, keys.codes.manufacturerClass, keys.admin);
  keys.hardwareSupplier = insertSupplier(tr, kHardwareSupplier, keys.codes.distributorClass, keys.admin);
  keys.paintSupplier = insertSupplier(tr, kPaintSupplier, keys.codes.manufacturerClass, keys.admin);
  keys.walkInClient = insertClient(tr, kClients[0], keys);
  for (std::size_t i = 1; i < std::size(kClients); ++i) insertClient(tr, kClients[i], keys);
  db::execute(tr, "update empresa set concluido = :client", {{"client", keys.walkInClient}});
}

}  // namespace lumenar::core::demo
