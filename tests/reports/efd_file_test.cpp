// The accountant's EFD file and the Bloco K file of a small shop, read back
// as their reader would (efd_reader.h): each record against the public
// field table of its layout version, each code a record names resolved in
// block 0, and the invoice lines checked whole.
#include <gtest/gtest.h>

#include "core/data/demo_data.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "reports/fiscal_files/efd.h"
#include "reports/fiscal_files/efd_records.h"
#include "reports/fiscal_files/inventory.h"
#include "tests/reports/efd_reader.h"
#include "tests/support/test_db.h"

namespace lumenar::reports::test {
namespace {

// An NF-e key from its 43 digits and the modulo-11 check digit (weights 2 to
// 9 from the right; remainders 0 and 1 give 0).
std::string nfeKey(const std::string& body) {
  int sum = 0, weight = 2;
  for (auto it = body.rbegin(); it != body.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  const int r = sum % 11;
  return body + std::to_string(r < 2 ? 0 : 11 - r);
}

const std::string kKey501 = nfeKey("3526011234567800019555001000000501100000501");
const std::string kKey503 = nfeKey("3526011234567800019555001000000503100000503");
const std::string kKey401 = nfeKey("3519011234567800019555001000000401100000401");

// Company 1 of Campinas, normal regime, with a substitute's registration in
// Minas Gerais and an accountant known by CPF; its SAT code, time zone and
// service rate (kept in the accountant's columns) must not reach the file.
// January 2026: an exit NF-e of two items to client 100, an entry paper
// invoice from 102 (no receivable) of a product sold in December, an NF-e
// cancelled, a draft and company 2's invoice; client 101 has a receivable
// only. January 2019: one exit NF-e. Purchases give the stock of the Bloco K.
void fillShop(db::Transaction& tr) {
  const char* const rows[] = {
      "insert into empresa (codigo, nome, empfantasia, slogan, cnpj, ie, im, iest, estado, cidade, cep, logra, "
      "endereco, numero, bairro, fone, email, nomecontador, cnpjcontador, crccontador, emailcontador, cpfcontador, "
      "fonecontador, complcontador, regimetrib, pis, cofins, versao) values (1, 'Casa Bela Vista Materiais Ltda', "
      "'Casa Bela Vista', 'Tudo para a obra', '12.345.678/0001-95', '246.813.576.024', '1284573', "
      "'MG 0623079040081', 'SP', 'Campinas', '13020-432', 'Av.', 'Barão de Itapura', '1520', 'Guanabara', "
      "'(19) 3231-4578', 'loja@casa.example', 'Márcia Duarte', '123.456.789-09', '1SP234567/O-8', "
      "'contabil@duarte.example', '16716114000172', '-03:00', '5', '3-Regime normal', 1.65, 7.6, '013')",
      "insert into empresa (codigo, nome, cnpj, estado, cidade) values (2, 'Filial', '98765432000110', 'SP', "
      "'Campinas')",
      "insert into cancelamotivo (codigo, tipo, nome, obs) values (81, 'Cid', 'Campinas', '3509502')",
      "insert into cancelamotivo (codigo, tipo, nome, obs) values (82, 'Cid', 'Belo Horizonte', '3106200')",
      "insert into cancelamotivo (codigo, tipo, nome, obs) values (83, 'Est', 'SP', '35')",
      "insert into cancelamotivo (codigo, tipo, nome, obs) values (84, 'Est', 'MG', '31')",
      "insert into cancelamotivo (codigo, tipo, nome, obs) values (85, 'Pai', 'Brasil', '1058')",
      "insert into cancelamotivo (codigo, tipo, nome, obs) values (71, 'Uni', 'UN', 'Unidade')",
      "insert into cancelamotivo (codigo, tipo, nome, obs) values (72, 'Uni', 'SC', 'Saco de 50 kg')",
      "insert into cancelamotivo (codigo, tipo, nome) values (73, 'Uni', 'KG')",
      "insert into cancelamotivo (codigo, tipo, nome) values (74, 'Tip', '00 - Mercadoria para revenda')",
      "insert into cancelamotivo (codigo, tipo, nome) values (75, 'Stp', '01 - Operação tributável')",
      "insert into cancelamotivo (codigo, tipo, nome) values (76, 'Stc', '01 - Operação tributável')",
      "insert into cancelamotivo (codigo, tipo, nome) values (90, 'Nct', '01 - Contas de ativo')",
      "insert into cancelamotivo (codigo, tipo, nome) values (91, 'Tct', 'A - Analítica')",
      "insert into contasub (codigo, nome, grupo, conta) values (1, 'Caixa', 90, 91)",
      "insert into contasub (codigo, nome, grupo, conta) values (2, 'Sem classificação', 1, 1)",
      "insert into contagpo (codigo, nome) values (1, 'Loja')",
      "insert into condpagto (codigo, nome, receita, parcelas, dias1pagto) values (1, 'À vista', 'S', 1, 0)",
      "insert into condpagto (codigo, nome, receita, parcelas, dias1pagto) values (2, 'Compra para revenda', 'N', 1, "
      "0)",
      "insert into condpagto (codigo, nome, receita, parcelas, dias1pagto) values (3, 'Venda de mercadoria', 'S', 1, "
      "0)",
      "insert into clientes (codigo, nome, cpf, rg, cidade, estado, logra, endereco, numero, bairro) values (100, "
      "'Construtora Horizonte Ltda', '18.274.635/0001-42', '357.912.465.002', 'Campinas', 'SP', 'Av.', 'José de "
      "Souza Campos', '900', 'Cambuí')",
      "insert into clientes (codigo, nome, cpf, cidade, estado, logra, endereco, numero, bairro) values (101, "
      "'Maria Souza', '123.456.789-09', 'Campinas', 'SP', 'R.', 'das Flores', '10', 'Centro')",
      "insert into clientes (codigo, nome, cpf, pais, cidade, estado, logra, endereco, numero, bairro) values (102, "
      "'Areial Mineiro Ltda', '11.222.333/0001-81', 'Brasil', 'Belo Horizonte', 'MG', 'Rod', 'BR-040', '5', "
      "'Distrito')",
      "insert into contarec (codigo, codcli, emissao, empresa, valor) values (1, 100, '2026-01-10', 1, 401.80)",
      "insert into contarec (codigo, codcli, emissao, empresa, valor) values (2, 101, '2026-01-15', 1, 20)",
      "insert into contarec (codigo, codcli, emissao, empresa, valor) values (3, 102, '2026-01-15', 2, 20)",
      "insert into grupopro (codigo, nome) values (1, 'Básico')",
      "insert into grupoprosub (codigo, nome) values (1, 'Sub')",
      "insert into marca (codigo, nome) values (1, 'Marca')",
      "insert into fornecedor (codigo, nome, cnpj, ie, cidade, logra, endereco, numero, bairro) values (200, "
      "'Cimenteira Norte', '11.222.333/0001-81', '12.345', 'Campinas', 'R', 'Norte', '12', 'Vila')",
      "insert into contapag (codigo, codcli, emissao, valor, grupocta, ctagrupo, subctagpo, condpagto) values (1, "
      "200, '2026-01-05', 10, 1, 1, 1, 1)",
      "insert into contapag (codigo, codcli, emissao, valor, grupocta, ctagrupo, subctagpo, condpagto) values (2, "
      "200, '2019-01-05', 10, 1, 1, 1, 1)",
  };
  for (const char* sql : rows) db::execute(tr, sql);
  // codigo, name, unit, NCM, CEST
  const std::tuple<int, const char*, const char*, const char*, const char*> products[] = {
      {10, "Cimento CP II 50 kg", "SC", "2523.29.10", "05.001.00"},
      {11, "Tinta Acrílica 18 L", "UN", "3209.10.10", ""},
      {12, "Areia média", "UN", "2505.10.00", ""},
      {13, "Sem venda", "KG", "7318.15.00", ""}};
  for (const auto& [code, name, unit, ncm, cest] : products)
    db::execute(tr,
                "insert into produtos (codigo, nome, unidade, classificacaofiscal, cest, codtipo, codstpis, "
                "codstcofins, icmsnf, codbarra1, grupo, subgrupo, marca, fornecedor, ctr1, ctr5, empresa) values "
                "(:c, :n, :u, :ncm, :cest, 74, 75, 76, 18, '7891234567895', 1, 1, 1, 200, 'S', 'N', 1)",
                {{"c", std::int64_t{code}},
                 {"n", std::string(name)},
                 {"u", std::string(unit)},
                 {"ncm", std::string(ncm)},
                 {"cest", std::string(cest)}});
  for (const auto& [code, day] : {std::pair{10, "2026-01-02"}, {11, "2026-01-02"}, {10, "2019-01-02"}})
    db::execute(tr,
                "insert into itenscompra (codigo, produto, qtde, vd, datacompra, empresa) values "
                "(gen_id(gen_itenscompra_id, 1), :p, 100, 'C', :d, 1)",
                {{"p", std::int64_t{code}}, {"d", std::string(day)}});
  // nota, company, S/E, client, condition, nature, key, cancelled, day, value, base, icms, pis, cofins, CFOP, freight
  struct Invoice {
    int nota, company;
    const char *saientr, *key, *cancelada, *day;
    int client, condition, nature;
    const char *value, *base, *icms, *pis, *cofins, *cfop, *freight;
  };
  const Invoice invoices[] = {
      {501, 1, "S", kKey501.c_str(), "N", "2026-01-10", 100, 1, 3, "401.80", "329.00", "59.22", "6.63", "30.54",
       "5.102", "0"},
      {502, 1, "E", "", "N", "2026-01-20", 102, 2, 0, "150.00", "0", "0", "0", "0", "1.102", ""},
      {503, 1, "S", kKey503.c_str(), "S", "2026-01-21", 100, 1, 3, "10.00", "0", "0", "0", "0", "5.102", "9"},
      {504, 1, "S", "", "X", "2026-01-22", 100, 1, 3, "10.00", "0", "0", "0", "0", "5.102", "9"},
      {601, 2, "S", "", "N", "2026-01-10", 100, 1, 3, "10.00", "0", "0", "0", "0", "5.102", "9"},
      {401, 1, "S", kKey401.c_str(), "N", "2019-01-10", 100, 1, 3, "329.00", "329.00", "59.22", "5.43", "25.00",
       "5.102", "0"}};
  for (const Invoice& n : invoices)
    db::execute(tr,
                "insert into notas (codigo, nota, empresa, saientr, chave, cancelada, emissao, saida, cliente, "
                "condpagto, nfop, valornota, totalpro, base, icms, pis, cofins, cfop, pagtofrete, serie, estado) "
                "values (gen_id(gen_nota_id, 1), :n, :e, :s, :k, :x, :d, iif(:s = 'S', dateadd(1 day to cast(:d "
                "as date)), null), :c, :cp, nullif(:nat, 0), :v, :v, :b, :i, :p, :cf, :cfop, :f, '1', 'SP')",
                {{"n", std::int64_t{n.nota}},
                 {"e", std::int64_t{n.company}},
                 {"s", std::string(n.saientr)},
                 {"k", std::string(n.key)},
                 {"x", std::string(n.cancelada)},
                 {"d", std::string(n.day)},
                 {"c", std::int64_t{n.client}},
                 {"cp", std::int64_t{n.condition}},
                 {"nat", std::int64_t{n.nature}},
                 {"v", std::string(n.value)},
                 {"b", std::string(n.base)},
                 {"i", std::string(n.icms)},
                 {"p", std::string(n.pis)},
                 {"cf", std::string(n.cofins)},
                 {"cfop", std::string(n.cfop)},
                 {"f", std::string(n.freight)}});
  // nota, product, quantity, total, situation, item CFOP, ICMS rate, base, ICMS, PIS, COFINS, sale day
  struct Line {
    int nota, product;
    const char *qtde, *total, *tributo, *cfop, *rate, *base, *icms, *pis, *cofins, *day;
  };
  const Line lines[] = {
      {501, 10, "10", "329.00", "000", "5102", "18", "329.00", "59.22", "5.43", "25.00", "2026-01-10"},
      {501, 11, "2", "72.80", "060", "5405", "0", "0", "0", "1.20", "5.54", "2026-01-10"},
      {502, 12, "1", "150.00", "090", "", "0", "0", "0", "0", "0", "2025-12-20"},
      {503, 11, "1", "10.00", "060", "5405", "0", "0", "0", "0", "0", "2026-01-21"},
      {601, 13, "1", "10.00", "000", "5102", "0", "0", "0", "0", "0", "2026-01-10"},
      {401, 10, "10", "329.00", "000", "5102", "18", "329.00", "59.22", "5.43", "25.00", "2019-01-10"}};
  for (const Line& l : lines)
    db::execute(tr,
                "insert into itenspedido (codigo, nota, empresa, produto, qtde, total, total2, tributo, itemcfop, "
                "icms, icmsb, icmsv, icmsbst, icmsvst, pisb, pisv, cofinsb, cofinsv, pedido, datavenda, vd, codcli) "
                "select gen_id(gen_itenspedido_id, 1), :n, n.empresa, :p, :q, :t, :t, :tr, :cf, :r, :b, :i, 0, 0, "
                ":t, :pis, :t, :cof, 5, :d, 'V', n.cliente from notas n where n.nota = :n",
                {{"n", std::int64_t{l.nota}},
                 {"p", std::int64_t{l.product}},
                 {"q", std::string(l.qtde)},
                 {"t", std::string(l.total)},
                 {"tr", std::string(l.tributo)},
                 {"cf", std::string(l.cfop)},
                 {"r", std::string(l.rate)},
                 {"b", std::string(l.base)},
                 {"i", std::string(l.icms)},
                 {"pis", std::string(l.pis)},
                 {"cof", std::string(l.cofins)},
                 {"d", std::string(l.day)}});
  tr.commitRetaining();
}

fiscal::EfdInput efdOf(Date from, Date to) {
  fiscal::EfdInput in;
  in.company = 1;
  in.from = from;
  in.to = to;
  in.today = makeDate(2026, 2, 15);
  return in;
}

fiscal::InventoryInput blocoKOf(Date from, Date to) {
  fiscal::InventoryInput in;
  in.company = 1;
  in.from = from;
  in.to = to;
  return in;
}

// The shop and its four files, made once for the tests that only read them.
struct Shop {
  lumenar::test::TestDatabase file;
  db::Database database{"efdshop"};
  std::string efd2026, efd2019, blocoK2026, blocoK2019;

  Shop() {
    database.setDatabaseName(file.path());
    database.open();
    db::Transaction& tr = database.defaultTransaction();
    fillShop(tr);
    efd2026 = fiscal::buildEfd(tr, efdOf(makeDate(2026, 1, 1), makeDate(2026, 1, 31))).bytes();
    efd2019 = fiscal::buildEfd(tr, efdOf(makeDate(2019, 1, 1), makeDate(2019, 1, 31))).bytes();
    blocoK2026 = fiscal::buildBlocoK(tr, blocoKOf(makeDate(2026, 1, 1), makeDate(2026, 1, 31))).file.bytes();
    blocoK2019 = fiscal::buildBlocoK(tr, blocoKOf(makeDate(2019, 1, 1), makeDate(2019, 1, 31))).file.bytes();
  }
  static Shop& instance() {
    static Shop shop;
    return shop;
  }
  std::vector<const std::string*> files() const { return {&efd2026, &efd2019, &blocoK2026, &blocoK2019}; }
};

std::vector<std::string> lines(const std::string& bytes, std::string_view code) {
  std::vector<std::string> out;
  for (const std::string& l : efdLines(bytes))
    if (l.starts_with("|" + std::string(code) + "|")) out.push_back(l);
  return out;
}

// One record per test: the writer's fields in every version are the public
// table's, and every line of the record in the shop's files fits that table.
class EfdRecordTest : public ::testing::TestWithParam<std::string> {};

TEST_P(EfdRecordTest, FieldsCountOrderAndFormatFollowThePublicTable) {
  const std::string code = GetParam();
  for (const fiscal::efd::Layout& layout : fiscal::efd::kLayouts) {
    SCOPED_TRACE(std::string(layout.version));
    if (code.starts_with("9")) break;  // block 9 has no version of its own: checked through the files
    const std::vector<EfdField> want = efdFields(code, std::string(layout.version));
    const fiscal::RecordDef* def = layout.find(code);
    if (want.empty()) {
      EXPECT_EQ(def, nullptr);
      continue;
    }
    ASSERT_NE(def, nullptr);
    ASSERT_EQ(def->fields.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      const fiscal::FieldDef& f = def->fields[i];
      EXPECT_EQ(std::string(f.name), want[i].name) << i + 2;
      EXPECT_EQ(f.type == fiscal::FieldType::N ? 'N' : 'C', want[i].type) << want[i].name;
      EXPECT_EQ(f.size, want[i].size) << want[i].name;
      EXPECT_EQ(f.decimals, want[i].decimals) << want[i].name;
      EXPECT_EQ(f.required, want[i].required) << want[i].name;
    }
  }
  int seen = 0;
  for (const std::string* bytes : Shop::instance().files()) {
    const std::string version = efdValues(efdLines(*bytes).front())[1];
    for (const std::string& l : lines(*bytes, code)) {
      ++seen;
      EXPECT_EQ(checkEfdLine(efdValues(l), version), std::vector<std::string>{}) << l;
    }
  }
  EXPECT_GT(seen, 0) << "no file of the shop writes " << code;
}

std::vector<std::string> recordCodes() {
  std::vector<std::string> codes;
  for (const auto& [code, fields] : efdFieldTable()) codes.push_back(code);
  return codes;
}
INSTANTIATE_TEST_SUITE_P(EachRecord, EfdRecordTest, ::testing::ValuesIn(recordCodes()));

TEST(EfdFileTest, EveryCodeResolvesInBlockZeroAndTheClosingCountsHold) {
  for (const std::string* bytes : Shop::instance().files()) {
    EXPECT_EQ(checkEfdRecords(*bytes), std::vector<std::string>{});
    EXPECT_EQ(checkEfdReferences(*bytes), std::vector<std::string>{});
  }
  const std::string& efd = Shop::instance().efd2026;
  // The recipients of the invoices besides the clients with receivables; the
  // products of the items besides those sold in the period; the units and
  // natures they use, each once.
  std::vector<std::string> participants, items, units, natures;
  for (const auto& [record, into] :
       {std::pair{"0150", &participants}, {"0200", &items}, {"0190", &units}, {"0400", &natures}})
    for (const std::string& l : lines(efd, record)) into->push_back(efdValues(l)[1]);
  EXPECT_EQ(participants, (std::vector<std::string>{"0000000100", "0000000101", "0000000102"}));
  EXPECT_EQ(items, (std::vector<std::string>{"0000000010", "0000000011", "0000000012"}));
  EXPECT_EQ(units, (std::vector<std::string>{"SC", "UN"}));
  EXPECT_EQ(natures, (std::vector<std::string>{"000002", "000003"}));
  EXPECT_EQ(lines(efd, "0190"), (std::vector<std::string>{"|0190|SC|Saco de 50 kg|", "|0190|UN|Unidade|"}));
  EXPECT_EQ(lines(efd, "0400"),
            (std::vector<std::string>{"|0400|000002|Compra para revenda|", "|0400|000003|Venda de mercadoria|"}));
  EXPECT_EQ(lines(efd, "0015"), std::vector<std::string>{"|0015|MG|0623079040081|"});
  // The accountant by CPF, CRC and e-mail; nothing of the SAT code, time zone or service rate.
  EXPECT_EQ(lines(efd, "0100"), std::vector<std::string>{latin1("|0100|Márcia Duarte|12345678909|1SP234567/O-8|||||||||"
                                                                "contabil@duarte.example||")});
  // Only the account the codes classify.
  EXPECT_EQ(lines(efd, "0500"), std::vector<std::string>{"|0500|15022026|01|A|003|000001|Caixa|"});
}

// The C100 of an exit NF-e, of an entry paper invoice and of a cancelled
// NF-e, and the C170 of an item, whole.
TEST(EfdFileTest, TheInvoiceAndItemLinesAreWhole) {
  const std::string& efd = Shop::instance().efd2026;
  const std::vector<std::string> c100 = {
      "|C100|1|0|0000000100|55|00|1|000000501|" + kKey501 +
          "|10012026|11012026|401,80|0|0,00|0,00|401,80|0|0,00|0,00|0,00|329,00|59,22|0,00|0,00|0,00|6,63|30,54|"
          "0,00|0,00|",
      "|C100|0|0|0000000102|01|00|1|000000502||20012026||150,00|2|0,00|0,00|150,00|9|0,00|0,00|0,00|0,00|0,00|"
      "0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
      "|C100|1|0||55|02|1|000000503|" + kKey503 + "|" + std::string(20, '|')};
  EXPECT_EQ(lines(efd, "C100"), c100);
  const std::vector<std::string> c170 = lines(efd, "C170");
  ASSERT_EQ(c170.size(), 3u);
  EXPECT_EQ(c170[0],
            "|C170|001|0000000010|Cimento CP II 50 kg|10,00000|SC|329,00|0,00|0|000|5102|000003|329,00|18,00|59,22|"
            "0,00||0,00|0||||||01|329,00|1,6500|||5,43|01|329,00|7,6000|||25,00||0,00|");
  // The item's own CFOP and situation; the invoice's CFOP where the item has none.
  EXPECT_EQ(efdValues(c170[1])[9], "060");
  EXPECT_EQ(efdValues(c170[1])[10], "5405");
  EXPECT_EQ(efdValues(c170[2])[10], "1102");
  EXPECT_EQ(efdValues(c170[2])[11], "000002");
  // The layout of 2019 has no untaxed rebate on the item.
  EXPECT_EQ(efdValues(lines(Shop::instance().efd2019, "C170")[0]).size(), 37u);
}

// The writer's ICMS situations are the reader's: origin 0 to 8 and a
// taxation of table B, or a CSOSN.
TEST(EfdFileTest, TheItemsIcmsSituationIsOneTheLayoutKnows) {
  for (const char* code : {"000", "020", "061", "090", "102", "153", "860", "900", "203", "960", "099", "001", "00",
                           "0000", "104", "9 0", "a00"}) {
    EXPECT_EQ(fiscal::efd::validCstIcms(code), efdCstIcms(code)) << code;
  }
  EXPECT_TRUE(fiscal::efd::validCstIcms("860"));
  EXPECT_FALSE(fiscal::efd::validCstIcms("960"));
}

TEST(EfdFileTest, TheLayoutVersionIsTheOneInForceForThePeriodsStart) {
  // Company 1's own "Versão do Arquivo" is 013: the period decides.
  const std::pair<Date, const char*> cases[] = {
      {makeDate(2008, 12, 1), "002"},  {makeDate(2009, 1, 1), "002"},   {makeDate(2012, 6, 30), "005"},
      {makeDate(2012, 7, 1), "006"},   {makeDate(2016, 12, 31), "010"}, {makeDate(2017, 1, 1), "011"},
      {makeDate(2019, 12, 31), "013"}, {makeDate(2020, 1, 1), "014"},   {makeDate(2023, 1, 1), "017"},
      {makeDate(2025, 12, 31), "019"}, {makeDate(2026, 1, 1), "020"},   {makeDate(2027, 3, 1), "020"}};
  db::Transaction& tr = Shop::instance().database.defaultTransaction();
  for (const auto& [day, version] : cases) {
    const std::string bytes = fiscal::buildEfd(tr, efdOf(day, day)).bytes();
    EXPECT_EQ(efdValues(efdLines(bytes)[0])[1], version) << toIso(day);
    EXPECT_EQ(checkEfdRecords(bytes), std::vector<std::string>{}) << toIso(day);
    const std::string blocoK = fiscal::buildBlocoK(tr, blocoKOf(day, day)).file.bytes();
    EXPECT_EQ(efdValues(efdLines(blocoK)[0])[1], version) << toIso(day);
    EXPECT_EQ(lines(blocoK, "K010").size(), std::string(version) >= "017" ? 1u : 0u) << toIso(day);
  }
}

// The Bloco K names each product's kind and genre from its NCM, and the units it uses.
TEST(EfdFileTest, TheBlocoKItemsCarryTheirKindGenreAndUnits) {
  const std::string& k = Shop::instance().blocoK2026;
  const std::vector<std::string> items = lines(k, "0200");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], "|0200|10|Cimento CP II 50 kg|7891234567895||SC|00|25232910||25||18,00|0500100|");
  EXPECT_EQ(efdValues(items[1])[9], "32");
  EXPECT_EQ(lines(k, "0190"), (std::vector<std::string>{"|0190|SC|Saco de 50 kg|", "|0190|UN|Unidade|"}));
  EXPECT_EQ(lines(k, "K010"), std::vector<std::string>{"|K010|2|"});
}

// The demo shop's file of its sales month passes the reader's checks, with
// the invoices of its invoiced lines.
TEST(EfdFileTest, TheDemoShopsFilesPassTheReadersChecks) {
  lumenar::test::TestDatabase file;
  db::Database database("demo");
  database.setDatabaseName(file.path());
  database.open();
  db::Transaction& tr = database.defaultTransaction();
  core::loadDemoData(tr, 1000);
  const Date day = today();
  const Date from = makeDate(static_cast<int>(day.year()) - 1, 1, 1);
  fiscal::EfdInput in = efdOf(from, day);
  in.company = db::toInt64(db::selectValue(tr, "select min(codigo) from empresa"));
  const std::string efd = fiscal::buildEfd(tr, in).bytes();
  EXPECT_EQ(checkEfdRecords(efd), std::vector<std::string>{});
  EXPECT_EQ(checkEfdReferences(efd), std::vector<std::string>{});
  EXPECT_EQ(lines(efd, "C100").size(), 4u);  // the printed invoices of the invoiced demo lines
  EXPECT_EQ(lines(efd, "C170").size(), 4u);
  fiscal::InventoryInput k = blocoKOf(from, day);
  k.company = in.company;
  const std::string blocoK = fiscal::buildBlocoK(tr, k).file.bytes();
  EXPECT_EQ(checkEfdRecords(blocoK), std::vector<std::string>{});
  EXPECT_EQ(checkEfdReferences(blocoK), std::vector<std::string>{});
}

}  // namespace
}  // namespace lumenar::reports::test
