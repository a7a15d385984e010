// The accountant's EFD file and the Bloco K file of a shop of two companies,
// read back as their reader would (efd_reader.h): each record against the
// public field table of its layout version, each code a record names resolved
// in block 0, the Guia's rules for the documents, and the lines checked whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "core/data/demo_data.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "reports/fiscal_files/efd.h"
#include "reports/fiscal_files/efd_block0.h"
#include "reports/fiscal_files/efd_kept_nfe.h"
#include "reports/fiscal_files/efd_records.h"
#include "reports/fiscal_files/inventory.h"
#include "tests/reports/efd_reader.h"
#include "tests/support/test_db.h"

namespace lumenar::reports::test {
namespace {

namespace fs = std::filesystem;

const std::string kKey501 = nfeKey("3526011234567800019555001000000501100000501");
const std::string kKey503 = nfeKey("3526011234567800019555001000000503100000503");
const std::string kKey505 = nfeKey("3526011234567800019555001000000505100000505");
const std::string kKey506 = nfeKey("3526011234567800019555001000000506100000506");
const std::string kKey508 = nfeKey("3526011234567800019555001000000508100000508");
const std::string kKey401 = nfeKey("3519011234567800019555001000000401100000401");
const std::string kKey452 = nfeKey("3523011234567800019555001000000452100000452");
const std::string kKey601 = nfeKey("3526019876543200011055001000000601100000601");
const std::string kKey651 = nfeKey("3523019876543200011055001000000651100000651");

// The busy month's paper invoices, their first number and first item.
constexpr int kBusyInvoices = 250, kBusyFirstNumber = 1001, kBusyFirstItem = 2000;
const Date kBusyMonth = makeDate(2022, 11, 1);

// The last day of a day's calendar month.
Date lastDay(Date d) { return std::chrono::year_month_day_last(d.year(), std::chrono::month_day_last(d.month())); }

// The months of the fates table, each with the first of its numbers: two
// before the Guia of January 2023 and two after it.
struct FatePeriod {
  Date month;
  int base;
};
constexpr int kFateNumbers = 30;  // numbers of each month
const FatePeriod kFatePeriods[] = {{makeDate(2019, 1, 1), 700},
                                   {makeDate(2022, 12, 1), 730},
                                   {makeDate(2023, 1, 1), 760},
                                   {makeDate(2026, 3, 1), 790}};
// The offset in a month of an authorised NF-e known by its key alone whose
// XML the workstation keeps.
constexpr int kKeptOffset = 19;

// The NF-e the workstation keeps of an authorised key, as the state's
// protocol returns it: three items to client 100's CNPJ, issued on the 14th
// of the month of yymm, in production unless tpAmb says otherwise.
// Item 1 CST 000, CFOP 5102 at 18 %, with freight and IPI; item 2 CST 020
// (a reduced base), the same CFOP and rate, with a discount; item 3 CST 060,
// CFOP 5405.
std::string keptNfeXml(const std::string& key, const std::string& yymm, int number, const char* tpAmb = "1") {
  const std::string day = "20" + yymm.substr(0, 2) + "-" + yymm.substr(2, 2) + "-14T10:00:00-03:00";
  const auto item = [](int n, const char* cfop, const char* prod, const char* icms, const char* ipi) {
    return "<det nItem=\"" + std::to_string(n) + "\"><prod><cProd>" + std::to_string(n) +
           "</cProd><cEAN>SEM GTIN</cEAN><xProd>Item</xProd><NCM>25232910</NCM><CFOP>" + cfop +
           "</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>1.00</vUnCom>" + prod +
           "<indTot>1</indTot></prod><imposto><ICMS>" + icms + "</ICMS>" + ipi + "</imposto></det>";
  };
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                     "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe versao=\"4.00\" Id=\"NFe") +
         key + "\"><ide><cUF>35</cUF><mod>55</mod><serie>1</serie><nNF>" + std::to_string(number) +
         "</nNF><dhEmi>" + day + "</dhEmi><dhSaiEnt>" + day.substr(0, 8) + "15T08:00:00-03:00</dhSaiEnt>"
         "<tpNF>1</tpNF><tpAmb>" + tpAmb + "</tpAmb></ide><emit><CNPJ>12345678000195</CNPJ></emit>"
         "<dest><CNPJ>18274635000142</CNPJ><xNome>Construtora Horizonte Ltda</xNome><enderDest><xLgr>Av. Jose "
         "de Souza Campos</xLgr><nro>900</nro><xBairro>Cambui</xBairro><cMun>3509502</cMun><xMun>Campinas</xMun>"
         "<UF>SP</UF><cPais>1058</cPais></enderDest><indIEDest>1</indIEDest><IE>357912465002</IE></dest>" +
         item(1, "5102", "<vProd>100.00</vProd><vFrete>10.00</vFrete>",
              "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>110.00</vBC><pICMS>18.00</pICMS>"
              "<vICMS>19.80</vICMS></ICMS00>",
              "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>5.00</pIPI><vIPI>5.00</vIPI>"
              "</IPITrib></IPI>") +
         item(2, "5102", "<vProd>50.00</vProd><vDesc>5.00</vDesc>",
              "<ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>33.33</pRedBC><vBC>30.00</vBC>"
              "<pICMS>18.00</pICMS><vICMS>5.40</vICMS></ICMS20>",
              "") +
         item(3, "5405", "<vProd>20.00</vProd>", "<ICMS60><orig>0</orig><CST>60</CST></ICMS60>", "") +
         "<total><ICMSTot><vBC>140.00</vBC><vICMS>25.20</vICMS><vBCST>0.00</vBCST><vST>0.00</vST>"
         "<vProd>170.00</vProd><vFrete>10.00</vFrete><vSeg>0.00</vSeg><vDesc>5.00</vDesc><vIPI>5.00</vIPI>"
         "<vPIS>1.00</vPIS><vCOFINS>4.00</vCOFINS><vOutro>0.00</vOutro><vNF>180.00</vNF></ICMSTot></total>"
         "<transp><modFrete>0</modFrete></transp><pag><detPag><indPag>1</indPag><tPag>15</tPag>"
         "<vPag>180.00</vPag></detPag></pag></infNFe></NFe><protNFe versao=\"4.00\"><infProt><tpAmb>" +
         tpAmb + "</tpAmb><chNFe>" + key + "</chNFe><dhRecbto>" + day + "</dhRecbto><nProt>135" + yymm +
         "00009999</nProt><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"
         "</nfeProc>";
}

// A shop of two companies of Campinas. Company 1, normal regime, with a
// substitute's registration in Minas Gerais and an accountant known by CPF;
// its SAT code, time zone, service rate and software house's CNPJ (kept in
// the accountant's columns) must not reach the file. Company 2, Simples Nacional, its lines carrying a
// CSOSN. January 2026, company 1: an exit NF-e of two items (CST 000 and
// 060), an entry paper invoice with IPI, an NF-e cancelled, one denied, one
// cancelled before the state authorised it, a draft, an exit paper invoice
// of five lines (CST 020 with a reduced base, 060, and three of 000, one with
// IPI, one at 12 %) to an individual, an NF-e returning goods to supplier
// 200 (client 200 has that code too) and a paper invoice cancelled in the
// register (its lines went back to their order); client 103 has a
// receivable and that cancelled invoice only.
// Company 2: an NF-e and a paper invoice of CSOSN 101 and 900, and a paper
// return to supplier 201. January 2019 and 2023: one document of each
// company. The months of the fates table hold each fate of an NF-e number.
// Purchases give each company's stock, a service among them.
void fillShop(db::Transaction& tr) {
  const char* const rows[] = {
      "insert into empresa (codigo, nome, empfantasia, slogan, cnpj, ie, im, iest, estado, cidade, cep, logra, "
      "endereco, numero, bairro, fone, email, nomecontador, cnpjcontador, crccontador, emailcontador, cpfcontador, "
      "fonecontador, complcontador, faxcontador, regimetrib, pis, cofins, versao) values (1, "
      "'Casa Bela Vista Materiais Ltda', "
      "'Casa Bela Vista', 'Tudo para a obra', '12.345.678/0001-95', '246.813.576.024', '1284573', "
      "'MG 0623079040081', 'SP', 'Campinas', '13020-432', 'Av.', 'Barão de Itapura', '1520', 'Guanabara', "
      "'(19) 3231-4578', 'loja@casa.example', 'Márcia Duarte', '123.456.789-09', '1SP234567/O-8', "
      "'contabil@duarte.example', '16716114000172', '-03:00', '5', '08.723.218/0001-86', '3-Regime normal', 1.65, "
      "7.6, '013')",
      "insert into empresa (codigo, nome, empfantasia, cnpj, ie, estado, cidade, cep, logra, endereco, numero, "
      "bairro, email, nomecontador, cnpjcontador, crccontador, emailcontador, regimetrib, versao) values (2, "
      "'Bela Vista Filial Ltda', 'Filial', '98.765.432/0001-10', '135.792.468.110', 'SP', 'Campinas', '13015-100', "
      "'R.', 'Barreto Leme', '300', 'Centro', 'filial@casa.example', 'Márcia Duarte', '123.456.789-09', "
      "'1SP234567/O-8', 'contabil@duarte.example', '1-Simples Nacional', '013')",
      "insert into cancelamotivo (codigo, tipo, nome, obs) values (81, 'Cid', 'Campinas', '3509502')",
      "insert into cancelamotivo (codigo, tipo, nome, obs) values (82, 'Cid', 'Belo Horizonte', '3106200')",
      "insert into cancelamotivo (codigo, tipo, nome, obs) values (83, 'Est', 'SP', '35')",
      "insert into cancelamotivo (codigo, tipo, nome, obs) values (84, 'Est', 'MG', '31')",
      "insert into cancelamotivo (codigo, tipo, nome, obs) values (85, 'Pai', 'Brasil', '1058')",
      "insert into cancelamotivo (codigo, tipo, nome, obs) values (71, 'Uni', 'UN', 'Unidade')",
      "insert into cancelamotivo (codigo, tipo, nome, obs) values (72, 'Uni', 'SC', 'Saco de 50 kg')",
      "insert into cancelamotivo (codigo, tipo, nome) values (73, 'Uni', 'KG')",
      "insert into cancelamotivo (codigo, tipo, nome) values (74, 'Tip', '00 - Mercadoria para revenda')",
      "insert into cancelamotivo (codigo, tipo, nome) values (77, 'Tip', '09 - Serviços')",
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
      "insert into clientes (codigo, nome, cpf, rg, cidade, estado, logra, endereco, numero, bairro) values (101, "
      "'Maria Souza', '123.456.789-09', '12.345.678-9', 'Campinas', 'SP', 'R.', 'das Flores', '10', 'Centro')",
      "insert into clientes (codigo, nome, cpf, pais, cidade, estado, logra, endereco, numero, bairro) values (102, "
      "'Areial Mineiro Ltda', '45.723.174/0001-10', 'Brasil', 'Belo Horizonte', 'MG', 'Rod', 'BR-040', '5', "
      "'Distrito')",
      "insert into clientes (codigo, nome, cpf, cidade, estado, logra, endereco, numero, bairro) values (103, "
      "'João Lima', '987.654.321-00', 'Campinas', 'SP', 'R.', 'do Porto', '7', 'Centro')",
      // A client of the code of supplier 200, to whom none of the invoices goes.
      "insert into clientes (codigo, nome, cpf, cidade, estado, logra, endereco, numero, bairro) values (200, "
      "'Joana Cliente', '390.533.447-05', 'Campinas', 'SP', 'R.', 'do Lago', '3', 'Centro')",
      "insert into contarec (codigo, codcli, emissao, empresa, valor) values (1, 100, '2026-01-10', 1, 401.80)",
      "insert into contarec (codigo, codcli, emissao, empresa, valor) values (2, 103, '2026-01-15', 1, 20)",
      "insert into grupopro (codigo, nome) values (1, 'Básico')",
      "insert into grupoprosub (codigo, nome) values (1, 'Sub')",
      "insert into marca (codigo, nome) values (1, 'Marca')",
      "insert into fornecedor (codigo, nome, cnpj, ie, cidade, logra, endereco, numero, bairro) values (200, "
      "'Cimenteira Norte', '11.222.333/0001-81', '12.345', 'Campinas', 'R', 'Norte', '12', 'Vila')",
      // A city of no "Cid" row, its municipality in the supplier's own IBGE code.
      "insert into fornecedor (codigo, nome, cnpj, cidade, ibgefor, logra, endereco, numero, bairro) values (201, "
      "'Parafusos do Sul', '22.333.444/0001-05', 'Hortolândia', '3519071', 'R', 'Sul', '3', 'Vila')",
  };
  for (const char* sql : rows) db::execute(tr, sql);
  // supplier, company, day
  for (const auto& [supplier, company, day] : {std::tuple{200, 1, "2026-01-05"},
                                               {200, 1, "2023-01-05"},
                                               {200, 1, "2019-01-05"},
                                               {201, 2, "2026-01-06"},
                                               {201, 2, "2023-01-06"},
                                               {201, 2, "2019-01-06"}})
    db::execute(tr,
                "insert into contapag (codigo, codcli, emissao, valor, grupocta, ctagrupo, subctagpo, condpagto, "
                "empresa) values (gen_id(gen_contapag_id, 1), :s, :d, 10, 1, 1, 1, 1, :e)",
                {{"s", std::int64_t{supplier}}, {"e", std::int64_t{company}}, {"d", std::string(day)}});
  // codigo, name, unit, NCM, CEST, kind, IPI situation
  const std::tuple<int, const char*, const char*, const char*, const char*, int, const char*> products[] = {
      {10, "Cimento CP II 50 kg", "SC", "2523.29.10", "05.001.00", 74, ""},
      {11, "Tinta Acrílica 18 L", "UN", "3209.10.10", "", 74, ""},
      {12, "Areia média", "UN", "2505.10.00", "", 74, ""},
      {13, "Parafuso sextavado", "KG", "7318.15.00", "", 74, ""},
      {14, "Furadeira de impacto", "UN", "8467.21.00", "", 74, "50"},
      {15, "Instalação de piso", "UN", "", "", 77, ""}};
  for (const auto& [code, name, unit, ncm, cest, kind, ipi] : products)
    db::execute(tr,
                "insert into produtos (codigo, nome, unidade, classificacaofiscal, cest, codtipo, codipi, icmsnf, "
                "codbarra1, grupo, subgrupo, marca, fornecedor, ctr1, ctr5, empresa) values (:c, :n, :u, :ncm, "
                ":cest, :k, :ipi, 18, '7891234567895', 1, 1, 1, 200, 'S', 'N', 1)",
                {{"c", std::int64_t{code}},
                 {"n", std::string(name)},
                 {"u", std::string(unit)},
                 {"ncm", std::string(ncm)},
                 {"cest", std::string(cest)},
                 {"k", std::int64_t{kind}},
                 {"ipi", std::string(ipi)}});
  // product, company, quantity, day
  for (const auto& [code, company, qty, day] : {std::tuple{10, 1, 100, "2026-01-02"},
                                                {11, 1, 100, "2026-01-02"},
                                                {14, 1, 5, "2026-01-02"},
                                                {15, 1, 1, "2026-01-02"},
                                                {10, 1, 100, "2023-01-02"},
                                                {10, 1, 100, "2019-01-02"},
                                                {13, 2, 50, "2019-01-02"}})
    db::execute(
        tr,
        "insert into itenscompra (codigo, produto, qtde, vd, datacompra, empresa) values "
        "(gen_id(gen_itenscompra_id, 1), :p, :q, 'C', :d, :e)",
        {{"p", std::int64_t{code}}, {"q", std::int64_t{qty}}, {"d", std::string(day)}, {"e", std::int64_t{company}}});
  struct Invoice {
    int nota, company;
    const char *saientr, *key, *cancelada, *protocolo, *day;
    int client, condition, nature;
    const char *value, *goods, *base, *icms, *ipi, *pis, *cofins, *cfop, *freight;
  };
  const Invoice invoices[] = {
      {501, 1, "S", kKey501.c_str(), "N", "135260000000501", "2026-01-10", 100, 1, 3, "401.80", "401.80", "329.00",
       "59.22", "0", "5.43", "25.00", "5.102", "0"},
      {502, 1, "E", "", "N", "", "2026-01-20", 102, 2, 0, "157.50", "150.00", "0", "0", "7.50", "0", "0", "1.102", ""},
      {503, 1, "S", kKey503.c_str(), "S", "135260000000503", "2026-01-21", 100, 1, 3, "10.00", "10.00", "0", "0", "0",
       "0", "0", "5.102", "9"},
      {504, 1, "S", "", "X", "", "2026-01-22", 100, 1, 3, "10.00", "10.00", "0", "0", "0", "0", "0", "5.102", "9"},
      {505, 1, "S", kKey505.c_str(), "N", "DENEGADA 135260000000505", "2026-01-23", 100, 1, 3, "10.00", "10.00", "0",
       "0", "0", "0", "0", "5.102", "9"},
      {506, 1, "S", kKey506.c_str(), "S", "", "2026-01-24", 100, 1, 3, "10.00", "10.00", "0", "0", "0", "0", "0",
       "5.102", "9"},
      {507, 1, "S", "", "N", "", "2026-01-25", 101, 1, 3, "705.00", "680.00", "550.00", "93.00", "25.00", "7.43",
       "34.20", "5.102", "9"},
      // Returns to suppliers: an NF-e to supplier 200 (a client has that code
      // too) and a paper invoice of the Simples company to supplier 201.
      {508, 1, "D", kKey508.c_str(), "N", "135260000000508", "2026-01-26", 200, 1, 3, "10.00", "10.00", "10.00",
       "1.80", "0", "0", "0", "5.202", "9"},
      {509, 1, "S", "", "S", "", "2026-01-28", 103, 1, 3, "20.00", "20.00", "0", "0", "0", "0", "0", "5.102", "9"},
      {603, 2, "D", "", "N", "", "2026-01-27", 201, 1, 3, "10.00", "10.00", "0", "0", "0", "0", "0", "5.202", "9"},
      {401, 1, "S", kKey401.c_str(), "N", "135190000000401", "2019-01-10", 100, 1, 3, "329.00", "329.00", "329.00",
       "59.22", "0", "5.43", "25.00", "5.102", "0"},
      {451, 1, "S", "", "N", "", "2023-01-10", 100, 1, 3, "32.90", "32.90", "32.90", "5.92", "0", "0.54", "2.50",
       "5.102", "9"},
      {452, 1, "S", kKey452.c_str(), "N", "135230000000452", "2023-01-11", 100, 1, 3, "32.90", "32.90", "32.90", "5.92",
       "0", "0.54", "2.50", "5.102", "9"},
      {601, 2, "S", kKey601.c_str(), "N", "135260000000601", "2026-01-10", 100, 1, 3, "30.00", "30.00", "0", "0", "0",
       "0", "0", "5.102", "9"},
      {602, 2, "S", "", "N", "", "2026-01-12", 102, 1, 3, "30.00", "30.00", "10.00", "1.80", "0", "0", "0", "5.102",
       "9"},
      {651, 2, "S", kKey651.c_str(), "N", "135230000000651", "2023-01-10", 100, 1, 3, "10.00", "10.00", "0", "0", "0",
       "0", "0", "5.102", "9"},
      {611, 2, "S", "", "N", "", "2019-01-10", 100, 1, 3, "10.00", "10.00", "0", "0", "0", "0", "0", "5.102", "9"}};
  const auto addInvoice = [&tr](const Invoice& n) {
    db::execute(tr,
                "insert into notas (codigo, nota, empresa, saientr, chave, cancelada, protocolo, emissao, saida, "
                "cliente, condpagto, nfop, valornota, totalpro, base, icms, ipi, pis, cofins, cfop, pagtofrete, "
                "serie, estado) values (gen_id(gen_nota_id, 1), :n, :e, :s, :k, :x, :pr, :d, iif(:s = 'S', "
                "dateadd(1 day to cast(:d as date)), null), :c, :cp, nullif(:nat, 0), :v, :g, :b, :i, :ipi, :p, "
                ":cf, :cfop, :f, '1', 'SP')",
                {{"n", std::int64_t{n.nota}},
                 {"e", std::int64_t{n.company}},
                 {"s", std::string(n.saientr)},
                 {"k", std::string(n.key)},
                 {"x", std::string(n.cancelada)},
                 {"pr", std::string(n.protocolo)},
                 {"d", std::string(n.day)},
                 {"c", std::int64_t{n.client}},
                 {"cp", std::int64_t{n.condition}},
                 {"nat", std::int64_t{n.nature}},
                 {"v", std::string(n.value)},
                 {"g", std::string(n.goods)},
                 {"b", std::string(n.base)},
                 {"i", std::string(n.icms)},
                 {"ipi", std::string(n.ipi)},
                 {"p", std::string(n.pis)},
                 {"cf", std::string(n.cofins)},
                 {"cfop", std::string(n.cfop)},
                 {"f", std::string(n.freight)}});
  };
  for (const Invoice& n : invoices) addInvoice(n);
  // What the invoice's computation stored on each line: situation (CST for
  // company 1, CSOSN for company 2), CFOP, ICMS rate, base and value, IPI
  // base, rate and value, and PIS and COFINS code, base, rate and value.
  // qtde and total are what the invoice bills (QTDE2, TOTAL2); a line the
  // desk billed in part keeps its order's quantity and total apart.
  struct Line {
    int nota, product;
    const char *qtde, *total, *situation, *cfop, *rate, *base, *icms, *ipiBase, *ipiRate, *ipi;
    const char *pisCode, *pisBase, *pisRate, *pis, *cofinsCode, *cofinsBase, *cofinsRate, *cofins;
    const char *ordered = nullptr, *orderedTotal = nullptr;
  };
  const Line lines[] = {
      {501, 10,  "10", "329.00", "000",  "5102", "18", "329.00", "59.22", "0",
       "0", "0", "01", "329.00", "1.65", "5.43", "01", "329.00", "7.6",   "25.00"},
      {501, 11, "2", "72.80", "060", "5405", "0", "0", "0", "0", "0", "0", "04", "0", "0", "0", "04", "0", "0", "0"},
      {502, 12, "1", "150.00", "090", "", "0", "0", "0", "150.00", "5", "7.50", "", "0", "0", "0", "", "0", "0", "0"},
      {503, 11, "1", "10.00", "060", "5405", "0", "0", "0", "0", "0", "0", "04", "0", "0", "0", "04", "0", "0", "0"},
      {505, 11, "1", "10.00", "060", "5405", "0", "0", "0", "0", "0", "0", "04", "0", "0", "0", "04", "0", "0", "0"},
      // Eight bags ordered at 40,00, five of them billed.
      {507, 10,   "5",      "200.00", "020",  "5102", "18",     "120.00", "21.60", "0", "0",
       "0", "01", "200.00", "1.65",   "3.30", "01",   "200.00", "7.6",    "15.20", "8", "320.00"},
      {507, 11, "1", "50.00", "060", "5405", "0", "0", "0", "0", "0", "0", "04", "0", "0", "0", "04", "0", "0", "0"},
      {507, 12,  "4",  "80.00", "000", "5102", "18", "80.00", "14.40", "0",
       "0", "0", "06", "0",     "0",   "0",    "06", "0",     "0",     "0"},
      {507,  14,       "1",  "250.00", "000",  "5102", "18", "250.00", "45.00", "250.00",
       "10", "25.000", "01", "250.00", "1.65", "4.13", "01", "250.00", "7.6",   "19.00"},
      // The same situation and CFOP at another rate: a C190 of its own.
      {507, 14,  "1",  "100.00", "000", "5102", "12", "100.00", "12.00", "0",
       "0", "0", "06", "0",      "0",   "0",    "06", "0",      "0",     "0"},
      {508, 10,  "1",  "10.00", "000", "5202", "18", "10.00", "1.80", "0",
       "0", "0", "49", "0",     "0",   "0",    "49", "0",     "0",    "0"},
      {603, 10, "1", "10.00", "102", "5202", "0", "0", "0", "0", "0", "0", "49", "0", "0", "0", "49", "0", "0", "0"},
      {401, 10,  "10", "329.00", "000",  "5102", "18", "329.00", "59.22", "0",
       "0", "0", "01", "329.00", "1.65", "5.43", "01", "329.00", "7.6",   "25.00"},
      {451, 10,  "1",  "32.90", "000",  "5102", "18", "32.90", "5.92", "0",
       "0", "0", "01", "32.90", "1.65", "0.54", "01", "32.90", "7.6",  "2.50"},
      {452, 10,  "1",  "32.90", "000",  "5102", "18", "32.90", "5.92", "0",
       "0", "0", "01", "32.90", "1.65", "0.54", "01", "32.90", "7.6",  "2.50"},
      {601, 13, "3", "30.00", "102", "5102", "0", "0", "0", "0", "0", "0", "49", "0", "0", "0", "49", "0", "0", "0"},
      {602, 13,  "2",  "20.00", "101", "5102", "1.25", "20.00", "0.25", "0",
       "0", "0", "49", "0",     "0",   "0",    "49",   "0",     "0",    "0"},
      {602, 10,  "1",  "10.00", "900", "5102", "18", "10.00", "1.80", "0",
       "0", "0", "49", "0",     "0",   "0",    "49", "0",     "0",    "0"},
      {651, 13, "1", "10.00", "102", "5102", "0", "0", "0", "0", "0", "0", "49", "0", "0", "0", "49", "0", "0", "0"},
      {611, 13, "1", "10.00", "102", "5102", "0", "0", "0", "0", "0", "0", "99", "0", "0", "0", "99", "0", "0", "0"}};
  const auto addLine = [&tr](const Line& l) {
    db::execute(
        tr,
        "insert into itenspedido (codigo, nota, empresa, produto, qtde, total, qtde2, total2, tributo, itemcsosn, "
        "itemcfop, icms, icmsb, icmsv, icmsbst, icmsvst, ipib, ipi, ipivl, piscod, pisb, pisp, pisv, "
        "cofinscod, cofinsb, cofinsp, cofinsv, pedido, datavenda, vd, codcli) select "
        "gen_id(gen_itenspedido_id, 1), :n, n.empresa, :p, coalesce(cast(:oq as numeric(18,3)), cast(:q as "
        "numeric(18,3))), "
        "coalesce(cast(:ot as numeric(18,2)), cast(:t as numeric(18,2))), :q, :t, "
        "iif(n.empresa = 1, :s, null), "
        "iif(n.empresa = 2, :s, null), :cf, :r, :b, :i, 0, 0, :ib, :ir, :iv, nullif(:pc, ''), :pb, :pr, :pv, "
        "nullif(:cc, ''), :cb, :cr, :cv, 5, n.emissao, 'V', n.cliente from notas n where n.nota = :n",
        {{"n", std::int64_t{l.nota}},
         {"p", std::int64_t{l.product}},
         {"q", std::string(l.qtde)},
         {"t", std::string(l.total)},
         {"s", std::string(l.situation)},
         {"cf", std::string(l.cfop)},
         {"r", std::string(l.rate)},
         {"b", std::string(l.base)},
         {"i", std::string(l.icms)},
         {"ib", std::string(l.ipiBase)},
         {"ir", std::string(l.ipiRate)},
         {"iv", std::string(l.ipi)},
         {"pc", std::string(l.pisCode)},
         {"pb", std::string(l.pisBase)},
         {"pr", std::string(l.pisRate)},
         {"pv", std::string(l.pis)},
         {"cc", std::string(l.cofinsCode)},
         {"cb", std::string(l.cofinsBase)},
         {"cr", std::string(l.cofinsRate)},
         {"cv", std::string(l.cofins)},
         {"oq", l.ordered ? db::Value{std::string(l.ordered)} : db::Value{}},
         {"ot", l.orderedTotal ? db::Value{std::string(l.orderedTotal)} : db::Value{}}});
  };
  for (const Line& l : lines) addLine(l);
  // Each fate of an NF-e number in each month of the fates table, numbered
  // from the month's base as kFates lists them, recorded as the program
  // records them: the invoice in NOTAS, and in NFENUMEROS what the state holds
  // outside the invoices (an invalidated range with its protocol, a number
  // authorised under a key the database does not know).
  // A row older than the environment's and fate's columns names neither.
  const auto held = [&tr](int company, int first, int last, const std::string& key, const std::string& day,
                          const std::string& tpamb = "", const std::string& serie = "1",
                          const std::string& cstat = "") {
    db::execute(tr,
                "insert into nfenumeros (empresa, serie, nnfini, nnffin, chave, protocolo, motivo, data, tpamb, "
                "cstat) values (:e, :s, :a, :b, nullif(:k, ''), '135000000000999', 'Quebra de sequência', :d, "
                "nullif(:t, ''), nullif(:x, ''))",
                {{"e", std::int64_t{company}},
                 {"s", serie},
                 {"a", std::int64_t{first}},
                 {"b", std::int64_t{last}},
                 {"k", key},
                 {"d", day},
                 {"t", tpamb},
                 {"x", cstat}});
  };
  for (const auto& [month, base] : kFatePeriods) {
    const std::string iso = toIso(month), yymm = iso.substr(2, 2) + iso.substr(5, 2);
    const auto day = [&](unsigned d) { return toIso(month.year() / month.month() / std::chrono::day{d}); };
    const auto keyOf = [&](int n) {
      const std::string number = std::to_string(n);
      return nfeKey("35" + yymm + "12345678000195" + "55001" + std::string(9 - number.size(), '0') + number + "1" +
                    std::string(8 - number.size(), '0') + number);
    };
    const std::string protocol = "135" + yymm + "00000";
    // offset in kFates, cancelada, protocolo (a denied NF-e keeps "DENEGADA")
    const std::tuple<int, const char*, std::string> fates[] = {{0, "N", protocol + std::to_string(base)},
                                                               {1, "S", protocol + std::to_string(base + 1)},
                                                               {2, "N", "DENEGADA " + protocol},
                                                               {3, "S", ""},
                                                               {4, "S", ""}};
    for (const auto& [offset, cancelada, protocolo] : fates) {
      const std::string key = keyOf(base + offset), issued = day(10);
      addInvoice({base + offset, 1, "S", key.c_str(), cancelada, protocolo.c_str(), issued.c_str(), 100, 1, 3,
                  "10.00", "10.00", "0", "0", "0", "0", "0", "5.405", "9"});
    }
    addLine({base, 11, "1", "10.00", "060", "5405", "0", "0", "0", "0", "0", "0", "04", "0", "0", "0", "04", "0", "0",
             "0"});
    // A paper invoice of the month cancelled in the register: no key, no lines.
    const std::string paperDay = day(11);
    addInvoice({base + 10, 1, "S", "", "S", "", paperDay.c_str(), 100, 1, 3, "10.00", "10.00", "0", "0", "0", "0",
                "0", "5.102", "9"});
    // The month's first and last days are in it.
    held(1, base + 4, base + 4, "", toIso(lastDay(month)));
    held(1, base + 5, base + 7, "", day(1));
    held(1, base + 8, base + 8, keyOf(base + 8), day(12));
    held(1, base + 9, base + 9, "", toIso(std::chrono::sys_days{month} - std::chrono::days{1}));
    held(2, base + 5, base + 6, "", day(12));
    // An NF-e sent in homologation (no document of the company), with a
    // homologation invalidation of the number after it.
    addInvoice({base + 11, 1, "S", keyOf(base + 11).c_str(), "N", (protocol + "11").c_str(), day(13).c_str(), 100, 1,
                3, "10.00", "10.00", "0", "0", "0", "0", "0", "5.102", "9"});
    db::execute(tr, "update notas set tpamb='2' where nota=:n", {{"n", std::int64_t{base + 11}}});
    held(1, base + 12, base + 12, "", day(13), "2");
    // NF-e the database knows only by the key the state holds (a restored
    // copy): cancelled by event (135), by a cancellation the situation
    // query told (101), denied (302); a cancelled one of homologation.
    held(1, base + 13, base + 13, keyOf(base + 13), day(14), "1", "1", "135");
    held(1, base + 14, base + 14, keyOf(base + 14), day(14), "1", "1", "101");
    held(1, base + 15, base + 15, keyOf(base + 15), day(14), "1", "1", "302");
    held(1, base + 16, base + 16, keyOf(base + 16), day(14), "2", "1", "135");
    // Paper invoices cancelled in the register whose numbers another
    // environment's or series' invalidation covers: documents all the same.
    for (int n : {base + 17, base + 18})
      addInvoice({n, 1, "S", "", "S", "", paperDay.c_str(), 100, 1, 3, "10.00", "10.00", "0", "0", "0", "0", "0",
                  "5.102", "9"});
    held(1, base + 17, base + 17, "", day(5), "2");
    held(1, base + 18, base + 18, "", day(5), "1", "2");
    // NF-e authorised in production known only by their keys: one whose
    // XML the workstation keeps, one of no kept XML, one whose kept XML is
    // of the homologation environment.
    for (int offset : {kKeptOffset, kKeptOffset + 1, kKeptOffset + 2})
      held(1, base + offset, base + offset, keyOf(base + offset), day(14), "1", "1", "100");
    const fs::path kept = storedXmlFolder(1);
    fs::create_directories(kept);
    for (const auto& [offset, tpAmb] : {std::pair{kKeptOffset, "1"}, {kKeptOffset + 2, "2"}}) {
      const std::string key = keyOf(base + offset);
      std::ofstream(kept / (key + "-nfe.xml")) << keptNfeXml(key, yymm, base + offset, tpAmb);
    }
  }
  // A busy month of company 1, November 2022: more paper invoices, and more
  // items on them, than the file reads at once, each invoice of one line of
  // an item of its own.
  for (int i = 0; i < kBusyInvoices; ++i) {
    const int product = kBusyFirstItem + i, nota = kBusyFirstNumber + i;
    db::execute(tr,
                "insert into produtos (codigo, nome, unidade, classificacaofiscal, codtipo, icmsnf, codbarra1, grupo, "
                "subgrupo, marca, fornecedor, ctr1, ctr5, empresa) values (:c, :n, 'UN', '7318.15.00', 74, 18, "
                "'7891234567895', 1, 1, 1, 200, 'S', 'N', 1)",
                {{"c", std::int64_t{product}}, {"n", "Parafuso " + std::to_string(product)}});
    const std::string issued = "2022-11-" + std::string(i % 30 < 9 ? "0" : "") + std::to_string(i % 30 + 1);
    addInvoice({nota, 1, "S", "", "N", "", issued.c_str(), 100, 1, 3, "10.00", "10.00", "10.00", "1.80", "0", "0", "0",
                "5.102", "9"});
    addLine({nota, product, "1",  "10.00", "000", "5102", "18", "10.00", "1.80", "0",
             "0",  "0",     "49", "0",     "0",   "0",    "49", "0",     "0",    "0"});
  }
  tr.commitRetaining();
}

fiscal::EfdInput efdOf(std::int64_t company, Date month) {
  fiscal::EfdInput in;
  in.company = company;
  in.from = month.year() / month.month() / 1;
  in.to = lastDay(month);
  in.today = makeDate(2026, 2, 15);
  return in;
}

fiscal::InventoryInput blocoKOf(std::int64_t company, Date month) {
  fiscal::InventoryInput in;
  in.company = company;
  in.from = month.year() / month.month() / 1;
  in.to = lastDay(month);
  return in;
}

// The shop and the files of each company for January 2019, 2023 and 2026,
// made once for the tests that only read them.
struct Shop {
  struct Files {
    std::string efd, blocoK;
  };
  lumenar::test::TestDatabase file;
  db::Database database{"efdshop"};
  std::map<std::pair<std::int64_t, int>, Files> files;  // (company, year)

  Shop() {
    database.setDatabaseName(file.path());
    database.open();
    db::Transaction& tr = database.defaultTransaction();
    fillShop(tr);
    for (std::int64_t company : {1, 2})
      for (int year : {2019, 2023, 2026})
        files[{company, year}] = {fiscal::buildEfd(tr, efdOf(company, makeDate(year, 1, 1))).bytes(),
                                  fiscal::buildBlocoK(tr, blocoKOf(company, makeDate(year, 1, 1))).file.bytes()};
    // 2022: company 1's busy month.
    files[{1, 2022}] = {fiscal::buildEfd(tr, efdOf(1, kBusyMonth)).bytes(),
                        fiscal::buildBlocoK(tr, blocoKOf(1, kBusyMonth)).file.bytes()};
  }
  static Shop& instance() {
    static Shop shop;
    return shop;
  }
  static const Files& of(std::int64_t company, int year) { return instance().files.at({company, year}); }
  std::vector<const std::string*> all() const {
    std::vector<const std::string*> out;
    for (const auto& [key, f] : files) {
      out.push_back(&f.efd);
      out.push_back(&f.blocoK);
    }
    return out;
  }
};

std::vector<std::string> lines(const std::string& bytes, std::string_view code) {
  std::vector<std::string> out;
  for (const std::string& l : efdLines(bytes))
    if (l.starts_with("|" + std::string(code) + "|")) out.push_back(l);
  return out;
}

// Field i (1 = the record code) of each line of a record.
std::vector<std::string> fields(const std::string& bytes, std::string_view code, std::size_t i) {
  std::vector<std::string> out;
  for (const std::string& l : lines(bytes, code)) out.push_back(efdValues(l)[i - 1]);
  return out;
}

// The lines from a document's C100 up to the next C100 or the block's end.
std::vector<std::string> documentLines(const std::string& bytes, const std::string& number) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& l : efdLines(bytes)) {
    if (l.starts_with("|C100|") || l.starts_with("|C990|")) in = l.starts_with("|C100|") && efdValues(l)[7] == number;
    if (in) out.push_back(l);
  }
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
  for (const std::string* bytes : Shop::instance().all()) {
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

// What the Guia Prático EFD ICMS/IPI asks of each fate of an NF-e number of
// the shop's own issue (register C100 and its exception 1, the short forms;
// table 4.1.2, situation of the document), "" for no C100: until December
// 2022 a cancelled NF-e is 02 and a denied one 04, each with its key, and
// each invalidated number 05 without one; from January 2023 the Guia 3.1.2
// discontinued 04 and 05, and a denied NF-e or an invalidated number is not
// written at all. A cancelled NF-e the state never authorised is no document
// (02 is the cancellation of an authorised one): nothing, unless its number
// was invalidated. A number the state holds under a key the shop does not
// know is no invalidation; an invalidation belongs to the month it was made.
// A cancelled paper invoice (model 01) is a cancelled document of its own
// issue like a cancelled NF-e (exception 1 names every document of situation
// 02, table 4.1.2): 02 in every period, whatever NF-e numbers of another
// environment or series the state invalidated. A homologation NF-e, and a
// number invalidated in homologation, is no document of the company (the
// state's test environment; its NF-e has no fiscal value): never written. An
// NF-e the database knows only by the key the state holds is the company's
// document all the same, in the month of issue its key names; an authorised
// one is written whole from the NF-e the workstation keeps, and without one
// kept in production there is nothing to write it from.
struct FateRule {
  const char* fate;
  int offset, count;  // its numbers, from the month's base
  const char *until2022, *from2023;
};
const FateRule kFates[] = {{"authorised", 0, 1, "00", "00"},
                           {"cancelled", 1, 1, "02", "02"},
                           {"denied", 2, 1, "04", ""},
                           {"cancelled without protocol", 3, 1, "", ""},
                           {"cancelled without protocol, then invalidated", 4, 1, "05", ""},
                           {"invalidated range", 5, 3, "05", ""},
                           {"held under another key", 8, 1, "", ""},
                           {"invalidated the month before", 9, 1, "", ""},
                           {"paper invoice cancelled", 10, 1, "02", "02"},
                           {"homologation NF-e", 11, 1, "", ""},
                           {"invalidated in homologation", 12, 1, "", ""},
                           {"cancelled, known by its key alone", 13, 1, "02", "02"},
                           {"cancelled as the situation query told, known by its key alone", 14, 1, "02", "02"},
                           {"denied, known by its key alone", 15, 1, "04", ""},
                           {"homologation NF-e cancelled, known by its key alone", 16, 1, "", ""},
                           {"paper invoice cancelled, its number invalidated in homologation", 17, 1, "02", "02"},
                           {"paper invoice cancelled, its number invalidated in another series", 18, 1, "02", "02"},
                           {"authorised, known by its key alone, its NF-e kept", kKeptOffset, 1, "00", "00"},
                           {"authorised, known by its key alone, no NF-e kept", kKeptOffset + 1, 1, "", ""},
                           {"authorised, known by its key alone, the NF-e kept of homologation", kKeptOffset + 2, 1,
                            "", ""}};

// Each period on both sides of January 2023, each fate, each company: the
// C100 situations the Guia of the period asks, as the reader reads them back;
// company 2's invalidated numbers in its own file alone.
TEST(EfdFileTest, EachNumbersFateIsWrittenAsThePeriodsGuiaAsks) {
  db::Transaction& tr = Shop::instance().database.defaultTransaction();
  for (const auto& [month, base] : kFatePeriods) {
    SCOPED_TRACE(toIso(month));
    const bool until2022 = month < makeDate(2023, 1, 1);
    for (std::int64_t company : {1, 2}) {
      SCOPED_TRACE("empresa " + std::to_string(company));
      std::map<std::string, std::string> expected, written;  // SER and NUM_DOC -> COD_SIT
      const auto numbered = [](const std::string& serie, int n) {
        const std::string number = std::to_string(n);
        return serie + " " + std::string(9 - number.size(), '0') + number;
      };
      for (const FateRule& f : kFates) {
        const char* situation = until2022 ? f.until2022 : f.from2023;
        // Company 2 holds two invalidated numbers of its own in each month.
        const int count = company == 1 ? f.count : std::string(f.fate) == "invalidated range" ? 2 : 0;
        for (int i = 0; i < count && *situation; ++i) expected[numbered("1", base + f.offset + i)] = situation;
      }
      // Company 1's invalidation in series 2 of the number a paper invoice
      // of series 1 has.
      if (company == 1 && until2022) expected[numbered("2", base + 18)] = "05";
      const std::string efd = fiscal::buildEfd(tr, efdOf(company, month)).bytes();
      EXPECT_EQ(checkEfdRecords(efd), std::vector<std::string>{});
      EXPECT_EQ(checkEfdReferences(efd), std::vector<std::string>{});
      EXPECT_EQ(checkEfdDocuments(efd), std::vector<std::string>{});
      for (const std::string& l : lines(efd, "C100")) {
        const std::vector<std::string> f = efdValues(l);
        const int number = std::stoi(f[7]);
        if (number < base || number >= base + kFateNumbers) continue;
        EXPECT_TRUE(written.emplace(f[6] + " " + f[7], f[5]).second) << "twice: " << l;
      }
      EXPECT_EQ(written, expected);
    }
  }
}

// Both companies, three years: the reader's records, references, closing
// counts and document rules hold in every file.
TEST(EfdFileTest, EveryFileOfBothCompaniesFollowsTheGuia) {
  for (const auto& [key, f] : Shop::instance().files) {
    SCOPED_TRACE("empresa " + std::to_string(key.first) + ", " + std::to_string(key.second));
    EXPECT_EQ(checkEfdRecords(f.efd), std::vector<std::string>{});
    EXPECT_EQ(checkEfdReferences(f.efd), std::vector<std::string>{});
    EXPECT_EQ(checkEfdDocuments(f.efd), std::vector<std::string>{});
    EXPECT_EQ(checkEfdRecords(f.blocoK), std::vector<std::string>{});
    EXPECT_EQ(checkEfdReferences(f.blocoK, false), std::vector<std::string>{});
    EXPECT_GT(lines(f.efd, "C190").size(), 0u);
  }
}

// Block 0 describes what the records name and nothing else: the recipients
// of the documents (not client 103 of a receivable alone, not the recipient
// of a cancelled, denied or invalidated NF-e alone), the items and natures of
// the item lines; an individual's RG is no state registration.
TEST(EfdFileTest, BlockZeroListsOnlyWhatTheRecordsName) {
  const std::string& efd = Shop::of(1, 2026).efd;
  EXPECT_EQ(fields(efd, "0150", 2), (std::vector<std::string>{"0000000100", "0000000101", "0000000102", "200"}));
  EXPECT_EQ(fields(efd, "0150", 7), (std::vector<std::string>{"357912465002", "", "", "12345"}));
  EXPECT_EQ(fields(efd, "0150", 6), (std::vector<std::string>{"", "12345678909", "", ""}));
  // The items of the paper invoices: the NF-e's own items are whole at the state.
  EXPECT_EQ(fields(efd, "0200", 2), (std::vector<std::string>{"0000000010", "0000000011", "0000000012", "0000000014"}));
  EXPECT_EQ(lines(efd, "0190"), (std::vector<std::string>{"|0190|SC|Saco de 50 kg|", "|0190|UN|Unidade|"}));
  EXPECT_EQ(lines(efd, "0400"),
            (std::vector<std::string>{"|0400|000002|Compra para revenda|", "|0400|000003|Venda de mercadoria|"}));
  EXPECT_EQ(lines(efd, "0015"), std::vector<std::string>{"|0015|MG|0623079040081|"});
  // The accountant by CPF, CRC and e-mail; nothing of the SAT code, time
  // zone, service rate or software house's CNPJ (FAX, field 12).
  EXPECT_EQ(lines(efd, "0100"), std::vector<std::string>{latin1("|0100|Márcia Duarte|12345678909|1SP234567/O-8|||||||||"
                                                                "contabil@duarte.example||")});
  // Only the account the codes classify.
  EXPECT_EQ(lines(efd, "0500"), std::vector<std::string>{"|0500|15022026|01|A|003|000001|Caixa|"});
  // A month of NF-e alone names no item, unit or nature.
  for (const char* record : {"0190", "0200", "0400"}) EXPECT_TRUE(lines(Shop::of(1, 2019).efd, record).empty());
  EXPECT_EQ(lines(Shop::of(1, 2019).efd, "0001"), std::vector<std::string>{"|0001|0|"});
}

// The own NF-e: its C100 and one C190 per situation, CFOP and rate, no C170;
// the cancelled NF-e (02) by its key. In 2026 neither the denied NF-e nor the
// one cancelled before the state authorised it is written.
TEST(EfdFileTest, AnOwnNfeHasItsAnalyticalLinesAndTheShortFormsTheirSituations) {
  const std::string& efd = Shop::of(1, 2026).efd;
  EXPECT_EQ(documentLines(efd, "000000501"),
            (std::vector<std::string>{
                "|C100|1|0|0000000100|55|00|1|000000501|" + kKey501 +
                    "|10012026|11012026|401,80|0|0,00|0,00|401,80|0|0,00|0,00|0,00|329,00|59,22|0,00|0,00|0,00|5,43|"
                    "25,00|0,00|0,00|",
                "|C190|000|5102|18,00|329,00|329,00|59,22|0,00|0,00|0,00|0,00||",
                "|C190|060|5405|0,00|72,80|0,00|0,00|0,00|0,00|0,00|0,00||"}));
  const std::string blanks(20, '|');
  EXPECT_EQ(documentLines(efd, "000000503"),
            std::vector<std::string>{"|C100|1|0||55|02|1|000000503|" + kKey503 + "|" + blanks});
  for (const char* gone : {"000000504", "000000505", "000000506"})  // a draft, denied, never authorised
    EXPECT_TRUE(documentLines(efd, gone).empty()) << gone;
  EXPECT_EQ(fields(efd, "C001", 2), std::vector<std::string>{"0"});
}

// What the Guia Prático EFD-ICMS/IPI (version 3.1.8, register C100) asks of
// a cancelled document of the shop's own issue, field by field: exception 1
// fills REG, IND_OPER, IND_EMIT, COD_MOD, COD_SIT, SER, NUM_DOC and CHV_NFE
// alone ("Demais campos deverão ser apresentados com conteúdo VAZIO") and no
// records below it; field 09 takes the key of an NF-e (COD_MOD 55 or 65)
// alone, so a paper invoice (01) leaves it empty; field 06 keeps 04 and 05
// for the NF-e, while 02 is any model's. The paper invoice 509 and the NF-e
// 503, both cancelled, of January 2026.
TEST(EfdFileTest, ACancelledDocumentFillsOnlyWhatTheGuiaAsks) {
  struct Filled {
    const char* field;
    std::string paper, nfe;  // "" for an empty field
  };
  const Filled guia[] = {{"IND_OPER", "1", "1"},           {"IND_EMIT", "0", "0"},    {"COD_PART", "", ""},
                         {"COD_MOD", "01", "55"},          {"COD_SIT", "02", "02"},   {"SER", "1", "1"},
                         {"NUM_DOC", "000000509", "000000503"}, {"CHV_NFE", "", kKey503}};
  const std::string& efd = Shop::of(1, 2026).efd;
  const std::string version = efdValues(efdLines(efd).front())[1];
  const std::vector<std::string> paper = documentLines(efd, "000000509"), nfe = documentLines(efd, "000000503");
  ASSERT_EQ(paper.size(), 1u) << "no record below a cancelled document";
  ASSERT_EQ(nfe.size(), 1u) << "no record below a cancelled document";
  const std::vector<EfdField> fields = efdFields("C100", version);
  ASSERT_EQ(fields.size(), 28u);
  for (const EfdField& f : fields) {
    const auto rule = std::find_if(std::begin(guia), std::end(guia), [&](const Filled& g) { return g.field == f.name; });
    const Filled expected = rule == std::end(guia) ? Filled{"", "", ""} : *rule;
    EXPECT_EQ(efdFieldNamed(efdValues(paper[0]), f.name, version), expected.paper) << "paper, " << f.name;
    EXPECT_EQ(efdFieldNamed(efdValues(nfe[0]), f.name, version), expected.nfe) << "NF-e, " << f.name;
  }
}

// An NF-e the database knows only by the key the state authorised (cStat
// 100), whose XML the workstation keeps, as the Guia Prático EFD-ICMS/IPI
// (version 3.1.8) asks it: register C100 of a document of situation 00 of
// the shop's own issue takes its identification and totals from the NF-e
// (field 02 the operation of tpNF, 04 the participant, 09 the key, 10 and 11
// the dates of issue and exit, 12 the document's value vNF, 13 the payment's
// indicator, 14 to 29 the discount, goods, freight's indicator and the
// totals of ICMSTot); register C190 one line per combination of CST_ICMS,
// CFOP and rate, VL_OPR the goods less discount plus freight, insurance,
// other expenses, ST and IPI, VL_RED_BC what a reduced base leaves out;
// register 0150 the recipient of the NF-e under the code C100 names. March
// 2026, the month's kept NF-e.
TEST(EfdFileTest, AnAuthorisedNfeKnownByItsKeyAloneIsWrittenFromItsKeptXml) {
  const int number = kFatePeriods[3].base + kKeptOffset;
  const std::string efd =
      fiscal::buildEfd(Shop::instance().database.defaultTransaction(), efdOf(1, kFatePeriods[3].month)).bytes();
  const std::string version = efdValues(efdLines(efd).front())[1];
  const std::vector<std::string> document = documentLines(efd, "000000" + std::to_string(number));
  ASSERT_EQ(document.size(), 4u) << "a C100 and three C190";
  const std::vector<std::string> c100 = efdValues(document[0]);
  const std::string key = c100.at(8);
  EXPECT_EQ(key.substr(25, 9), "000000" + std::to_string(number));
  const std::pair<const char*, const char*> guia[] = {
      {"IND_OPER", "1"},         {"IND_EMIT", "0"},        {"COD_PART", "NFE18274635000142"},
      {"COD_MOD", "55"},         {"COD_SIT", "00"},        {"SER", "1"},
      {"DT_DOC", "14032026"},    {"DT_E_S", "15032026"},   {"VL_DOC", "180,00"},
      {"IND_PGTO", "1"},         {"VL_DESC", "5,00"},      {"VL_ABAT_NT", "0,00"},
      {"VL_MERC", "170,00"},     {"IND_FRT", "0"},         {"VL_FRT", "10,00"},
      {"VL_SEG", "0,00"},        {"VL_OUT_DA", "0,00"},    {"VL_BC_ICMS", "140,00"},
      {"VL_ICMS", "25,20"},      {"VL_BC_ICMS_ST", "0,00"}, {"VL_ICMS_ST", "0,00"},
      {"VL_IPI", "5,00"},        {"VL_PIS", "1,00"},       {"VL_COFINS", "4,00"}};
  for (const auto& [field, value] : guia) EXPECT_EQ(efdFieldNamed(c100, field, version), value) << field;
  // CST_ICMS, CFOP, ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST,
  // VL_ICMS_ST, VL_RED_BC, VL_IPI, COD_OBS.
  EXPECT_EQ(std::vector<std::string>(document.begin() + 1, document.end()),
            (std::vector<std::string>{"|C190|000|5102|18,00|115,00|110,00|19,80|0,00|0,00|0,00|5,00||",
                                      "|C190|020|5102|18,00|45,00|30,00|5,40|0,00|0,00|15,00|0,00||",
                                      "|C190|060|5405|0,00|20,00|0,00|0,00|0,00|0,00|0,00|0,00||"}));
  // COD_PART, NOME, COD_PAIS, CNPJ, CPF, IE, COD_MUN, SUFRAMA, END, NUM,
  // COMPL, BAIRRO.
  EXPECT_EQ(lines(efd, "0150").back(), "|0150|NFE18274635000142|Construtora Horizonte Ltda|01058|18274635000142||"
                                       "357912465002|3509502||Av. Jose de Souza Campos|900||Cambui|");
  EXPECT_EQ(checkEfdRecords(efd), std::vector<std::string>{});
  EXPECT_EQ(checkEfdReferences(efd), std::vector<std::string>{});
  EXPECT_EQ(checkEfdDocuments(efd), std::vector<std::string>{});
}

// The base a reduction leaves untaxed (VL_RED_BC) of an NF-e written from
// its kept XML, by the item's ICMS situation: one row each, CST 20 and 70
// (reduced bases) and 00 and 10 (none), each item of 100,00 on a base of
// 60,00; a row fails when its situation is taken for the other kind.
TEST(EfdFileTest, AKeptNfesReducedBaseIsWrittenForCst20And70Alone) {
  const struct {
    const char* cst;
    const char* group;  // the ICMS group's element
    const char* reduced;
  } rows[] = {{"20", "ICMS20", "40,00"}, {"70", "ICMS70", "40,00"}, {"00", "ICMS00", "0,00"},
              {"10", "ICMS10", "0,00"}};
  const fs::path folder = lumenar::test::scratchDir() / "efd-kept-reduced";
  fs::create_directories(folder);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.cst);
    const std::string key = nfeKey("3526031234567800019555001000000777100000077");
    std::ofstream(folder / (key + "-nfe.xml"), std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
           "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe versao=\"4.00\" Id=\"NFe" + key +
               "\"><ide><mod>55</mod><serie>1</serie><nNF>777</nNF><dhEmi>2026-03-14T10:00:00-03:00</dhEmi>"
               "<tpNF>1</tpNF><tpAmb>1</tpAmb></ide><dest><CNPJ>18274635000142</CNPJ><xNome>Cliente</xNome></dest>"
               "<det nItem=\"1\"><prod><cProd>1</cProd><CFOP>5102</CFOP><vProd>100.00</vProd></prod><imposto><ICMS><" +
               r.group + "><orig>0</orig><CST>" + r.cst + "</CST><vBC>60.00</vBC><pICMS>18.00</pICMS>"
               "<vICMS>10.80</vICMS></" + r.group + "></ICMS></imposto></det><total><ICMSTot><vBC>60.00</vBC>"
               "<vICMS>10.80</vICMS><vProd>100.00</vProd><vNF>100.00</vNF></ICMSTot></total></infNFe></NFe>"
               "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><chNFe>" + key + "</chNFe><nProt>135260300009999"
               "</nProt><cStat>100</cStat></infProt></protNFe></nfeProc>";
    const std::optional<fiscal::KeptNfeDocument> kept = fiscal::keptNfeDocument(folder, key);
    ASSERT_TRUE(kept.has_value());
    ASSERT_EQ(kept->groups.size(), 1u);
    EXPECT_EQ(fiscal::efdAmount(kept->groups[0].reduced), r.reduced);
  }
  fs::remove_all(folder);
}

// A return to a supplier goes under the supplier's own participant: its
// name, CNPJ, IE, municipality and address in 0150, under the code the Bloco
// K gives it, and no client of the same code; the month is not refused for
// it, whether a client has the supplier's code (200) or none has (201).
TEST(EfdFileTest, AReturnToASupplierIsWrittenUnderTheSuppliersParticipant) {
  const std::string& one = Shop::of(1, 2026).efd;
  const std::vector<std::string> nfe = documentLines(one, "000000508");
  ASSERT_EQ(nfe.size(), 2u);
  EXPECT_EQ(nfe[0], "|C100|1|0|200|55|00|1|000000508|" + kKey508 +
                        "|26012026||10,00|0|0,00|0,00|10,00|9|0,00|0,00|0,00|10,00|1,80|0,00|0,00|0,00|0,00|0,00|"
                        "0,00|0,00|");
  const std::string supplier = "|0150|200|Cimenteira Norte|01058|11222333000181||12345|3509502||R Norte|12||Vila|";
  EXPECT_EQ(lines(one, "0150").back(), supplier);
  EXPECT_EQ(one.find("Joana"), std::string::npos);
  EXPECT_EQ(lines(Shop::of(1, 2026).blocoK, "0150"), std::vector<std::string>{supplier});
  // The Simples company's paper return, with its lines.
  const std::string& two = Shop::of(2, 2026).efd;
  const std::vector<std::string> paper = documentLines(two, "000000603");
  ASSERT_EQ(paper.size(), 3u);
  EXPECT_EQ(efdValues(paper[0])[3], "201");
  EXPECT_EQ(efdValues(paper[1])[10], "5202");
  EXPECT_EQ(lines(two, "0150").back(), lines(Shop::of(2, 2026).blocoK, "0150").at(0));
  EXPECT_EQ(lines(two, "0150").back(), "|0150|201|Parafusos do Sul|01058|22333444000105|||3519071||R Sul|3||Vila|");
}

// A paper invoice keeps its item lines, each with the values its computation
// stored: the ICMS base, not the line's value (CST 020 with a reduced base,
// 060 without ICMS), the IPI with its situation, PIS and COFINS with the
// line's own code, base, rate and value; its C190 add up its lines, one per
// situation, CFOP and rate.
TEST(EfdFileTest, APaperInvoicesLinesCarryTheirOwnTaxes) {
  const std::vector<std::string> doc = documentLines(Shop::of(1, 2026).efd, "000000507");
  const std::vector<std::string> expected = {
      "|C100|1|0|0000000101|01|00|1|000000507||25012026|26012026|705,00|0|0,00|0,00|680,00|9|0,00|0,00|0,00|550,00|"
      "93,00|0,00|0,00|25,00|7,43|34,20|0,00|0,00|",
      "|C170|001|0000000010|Cimento CP II 50 kg|5,00000|SC|200,00|0,00|0|020|5102|000003|120,00|18,00|21,60|0,00||"
      "0,00|||||||01|200,00|1,6500|||3,30|01|200,00|7,6000|||15,20||0,00|",
      // The names through the accent table, as block 0 describes the items.
      "|C170|002|0000000011|Tinta Acrilica 18 L|1,00000|UN|50,00|0,00|0|060|5405|000003|0,00|0,00|0,00|0,00||"
      "0,00|||||||04||||||04|||||||0,00|",
      "|C170|003|0000000012|Areia media|4,00000|UN|80,00|0,00|0|000|5102|000003|80,00|18,00|14,40|0,00||0,00|"
      "||||||06||||||06|||||||0,00|",
      "|C170|004|0000000014|Furadeira de impacto|1,00000|UN|250,00|0,00|0|000|5102|000003|250,00|18,00|45,00|0,00||"
      "0,00|0|50||250,00|10,00|25,00|01|250,00|1,6500|||4,13|01|250,00|7,6000|||19,00||0,00|",
      "|C170|005|0000000014|Furadeira de impacto|1,00000|UN|100,00|0,00|0|000|5102|000003|100,00|12,00|12,00|0,00||"
      "0,00|||||||06||||||06|||||||0,00|",
      "|C190|020|5102|18,00|200,00|120,00|21,60|0,00|0,00|80,00|0,00||",
      "|C190|060|5405|0,00|50,00|0,00|0,00|0,00|0,00|0,00|0,00||",
      "|C190|000|5102|18,00|355,00|330,00|59,40|0,00|0,00|0,00|25,00||",
      // One situation and CFOP at two rates: one analytical line per rate.
      "|C190|000|5102|12,00|100,00|100,00|12,00|0,00|0,00|0,00|0,00||"};
  EXPECT_EQ(doc, expected);
  // The entry paper invoice takes the invoice's CFOP and its condition's nature.
  const std::vector<std::string> entry = documentLines(Shop::of(1, 2026).efd, "000000502");
  ASSERT_EQ(entry.size(), 3u);
  EXPECT_EQ(efdValues(entry[1])[10], "1102");
  EXPECT_EQ(efdValues(entry[1])[11], "000002");
  // Its IPI is of a taxed entry.
  EXPECT_EQ(efdValues(entry[1])[19], "49");
  EXPECT_EQ(efdValues(entry[1])[23], "7,50");
  // The layout of 2019 has no untaxed rebate on the item.
  EXPECT_EQ(efdValues(lines(Shop::of(1, 2023).efd, "C170")[0]).size(), 38u);
  EXPECT_EQ(fields(Shop::of(2, 2019).efd, "C170", 25), std::vector<std::string>{"99"});
}

// A line the desk billed in part (eight bags ordered, five on the invoice)
// carries on its C170 what the document carries, read back by the field
// names of the Guia: the quantity billed, its unit and its value.
TEST(EfdFileTest, APartlyBilledLineCarriesTheQuantityTheDocumentCarries) {
  const std::string& efd = Shop::of(1, 2026).efd;
  const std::string version = efdValues(efdLines(efd).front())[1];
  const std::vector<std::string> doc = documentLines(efd, "000000507");
  ASSERT_GE(doc.size(), 2u);
  const std::vector<std::string> item = efdValues(doc[1]);
  ASSERT_EQ(efdFieldNamed(item, "COD_ITEM", version), "0000000010");
  const std::pair<const char*, const char*> fields[] = {
      {"QTD", "5,00000"}, {"UNID", "SC"}, {"VL_ITEM", "200,00"}, {"VL_BC_PIS", "200,00"}, {"VL_BC_COFINS", "200,00"}};
  for (const auto& [name, value] : fields) EXPECT_EQ(efdFieldNamed(item, name, version), value) << name;
}

// A busy month, more invoices and items than the file reads at once: every
// invoice once with its own line, every item once in block 0, and the
// reader's counts and rules hold.
TEST(EfdFileTest, ABusyMonthIsReadBackWhole) {
  const std::string& efd = Shop::of(1, 2022).efd;
  const std::string version = efdValues(efdLines(efd).front())[1];
  EXPECT_EQ(checkEfdRecords(efd), std::vector<std::string>{});
  EXPECT_EQ(checkEfdReferences(efd), std::vector<std::string>{});
  EXPECT_EQ(checkEfdDocuments(efd), std::vector<std::string>{});
  std::map<std::string, std::string> itemOf;  // NUM_DOC -> the COD_ITEM of its line
  std::string current;
  for (const std::string& l : efdLines(efd)) {
    const std::vector<std::string> v = efdValues(l);
    if (v.empty()) continue;
    if (v[0] == "C100") {
      current = efdFieldNamed(v, "NUM_DOC", version);
      // The month's one number invalidated (of the fates table) goes alone.
      if (efdFieldNamed(v, "COD_SIT", version) != "00") continue;
      EXPECT_TRUE(itemOf.emplace(current, "").second) << "twice: " << current;
    } else if (v[0] == "C170") {
      EXPECT_TRUE(itemOf[current].empty()) << "two lines in " << current;
      itemOf[current] = efdFieldNamed(v, "COD_ITEM", version);
    }
  }
  std::map<std::string, std::string> expected;
  std::vector<std::string> items;
  for (int i = 0; i < kBusyInvoices; ++i) {
    const std::string number = std::to_string(kBusyFirstNumber + i), item = std::to_string(kBusyFirstItem + i);
    expected[std::string(9 - number.size(), '0') + number] = std::string(10 - item.size(), '0') + item;
    items.push_back(expected.rbegin()->second);
  }
  std::sort(items.begin(), items.end());
  EXPECT_EQ(itemOf, expected);
  EXPECT_EQ(fields(efd, "0200", 2), items);
}

// The Simples company's lines carry their CSOSN; a CSOSN 101 line's credit is
// not ICMS of the document, a 900 line's ICMS is.
TEST(EfdFileTest, TheSimplesCompanysDocumentsCarryTheirCsosn) {
  const std::string& efd = Shop::of(2, 2026).efd;
  EXPECT_EQ(fields(efd, "0000", 7), std::vector<std::string>{"98765432000110"});
  EXPECT_EQ(fields(documentLines(efd, "000000601")[1] + "\r\n", "C190", 2), std::vector<std::string>{"102"});
  const std::vector<std::string> paper = documentLines(efd, "000000602");
  ASSERT_EQ(paper.size(), 5u);
  EXPECT_EQ(efdValues(paper[1])[9], "900");
  EXPECT_EQ(efdValues(paper[2])[9], "101");
  EXPECT_EQ(efdValues(paper[2])[12], "0,00");
  EXPECT_EQ(paper[3], "|C190|900|5102|18,00|10,00|10,00|1,80|0,00|0,00|0,00|0,00||");
  EXPECT_EQ(paper[4], "|C190|101|5102|1,25|20,00|0,00|0,00|0,00|0,00|0,00|0,00||");
  // Company 1's documents are in company 1's file alone.
  for (const char* number : {"000000501", "000000507"}) EXPECT_TRUE(documentLines(efd, number).empty());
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
    const std::string bytes = fiscal::buildEfd(tr, efdOf(1, day)).bytes();
    EXPECT_EQ(efdValues(efdLines(bytes)[0])[1], version) << toIso(day);
    EXPECT_EQ(checkEfdRecords(bytes), std::vector<std::string>{}) << toIso(day);
    const std::string blocoK = fiscal::buildBlocoK(tr, blocoKOf(1, day)).file.bytes();
    EXPECT_EQ(efdValues(efdLines(blocoK)[0])[1], version) << toIso(day);
    EXPECT_EQ(lines(blocoK, "K010").size(), std::string(version) >= "017" ? 1u : 0u) << toIso(day);
  }
}

// A month's lines come in one statement, however many invoices it holds,
// and every statement of the files is read one row at a time: the memory of
// a file does not grow with the month.
TEST(EfdFileTest, TheMonthsLinesComeInOneStatementReadRowByRow) {
  db::Transaction& tr = Shop::instance().database.defaultTransaction();
  std::map<int, int> statements;  // by year: 2023 has two documents, 2026 seven
  for (int year : {2023, 2026}) {
    fiscal::EfdInput in = efdOf(1, makeDate(year, 1, 1));
    in.statements = [&statements, year](std::string_view, const db::NamedValues&) { ++statements[year]; };
    EXPECT_EQ(fiscal::buildEfd(tr, in).bytes(), Shop::of(1, year).efd);
  }
  EXPECT_EQ(statements[2026], statements[2023]);
  int rows = 0, held = 0;
  fiscal::eachRow(tr, "select * from itenspedido", {}, [&](db::Query& q) {
    ++rows;
    held = std::max(held, q.fetchedRows());
  });
  EXPECT_GT(rows, 10);
  EXPECT_EQ(held, 1);
}

// The EFD is of one calendar month; any other span is refused with the month it should be.
TEST(EfdFileTest, APeriodOtherThanOneCalendarMonthIsRefused) {
  const struct {
    Date from, to;
    bool month;
  } cases[] = {
      {makeDate(2026, 1, 1), makeDate(2026, 1, 31), true},  {makeDate(2024, 2, 1), makeDate(2024, 2, 29), true},
      {makeDate(2023, 2, 1), makeDate(2023, 2, 28), true},  {makeDate(2026, 1, 1), makeDate(2026, 1, 30), false},
      {makeDate(2026, 1, 2), makeDate(2026, 1, 31), false}, {makeDate(2026, 1, 1), makeDate(2026, 2, 28), false},
      {makeDate(2025, 1, 1), makeDate(2025, 12, 31), false}};
  db::Transaction& tr = Shop::instance().database.defaultTransaction();
  for (const auto& c : cases) {
    fiscal::EfdInput in = efdOf(1, c.from);
    in.from = c.from;
    in.to = c.to;
    EXPECT_EQ(!fiscal::efdPeriodRefused(c.from, c.to), c.month) << toIso(c.from) << " " << toIso(c.to);
    if (c.month) {
      const std::vector<std::string> head = efdValues(efdLines(fiscal::buildEfd(tr, in).bytes())[0]);
      EXPECT_TRUE(efdOneMonth(head[3], head[4]));
      continue;
    }
    EXPECT_THROW(fiscal::buildEfd(tr, in), fiscal::FileRefused);
  }
  EXPECT_EQ(fiscal::efdPeriodRefused(makeDate(2026, 1, 2), makeDate(2026, 1, 31)).value_or(""),
            "O arquivo EFD é de um mês: informe do dia 1º ao último dia do mesmo mês (ex.: 01/01/2026 a 31/01/2026).");
}

// Each company's Bloco K holds its own stock and suppliers; K200 only the
// kinds of item whose stock the Guia asks (not the service), under the code
// the EFD gives the item.
TEST(EfdFileTest, EachCompanysBlocoKHoldsItsOwnStockInTheEfdsCodes) {
  const std::string& one = Shop::of(1, 2026).blocoK;
  const std::string& two = Shop::of(2, 2026).blocoK;
  EXPECT_EQ(fields(one, "K200", 3), (std::vector<std::string>{"0000000010", "0000000011", "0000000014"}));
  EXPECT_EQ(fields(two, "K200", 3), std::vector<std::string>{"0000000013"});
  // 50 bought in 2019, 7 sold on the company's invoices since.
  EXPECT_EQ(fields(two, "K200", 4), std::vector<std::string>{"43,000"});
  EXPECT_EQ(fields(one, "0200", 2), fields(one, "K200", 3));
  EXPECT_EQ(fields(one, "0150", 2), std::vector<std::string>{"200"});
  EXPECT_EQ(fields(two, "0150", 2), std::vector<std::string>{"201"});
  EXPECT_EQ(fields(two, "0000", 7), std::vector<std::string>{"98765432000110"});
  // The item of both files is one code, and one description of it.
  const std::vector<std::string> efdItem = lines(Shop::of(1, 2026).efd, "0200");
  ASSERT_FALSE(efdItem.empty());
  EXPECT_EQ(lines(one, "0200")[0], efdItem[0]);
  EXPECT_EQ(efdItem[0], "|0200|0000000010|Cimento CP II 50 kg|7891234567895||SC|00|25232910||25||18,00|0500100|");
  EXPECT_EQ(lines(one, "K010"), std::vector<std::string>{"|K010|2|"});
}

// The demo shop's file of its sales month passes the reader's checks, with
// the invoices of its invoiced lines, each item billing the two units its
// invoice billed; the same lines without a billed quantity of their own (as
// an older database keeps them) bill what was ordered, the same two.
TEST(EfdFileTest, TheDemoShopsFilesPassTheReadersChecks) {
  lumenar::test::TestDatabase file;
  db::Database database("demo");
  database.setDatabaseName(file.path());
  database.open();
  db::Transaction& tr = database.defaultTransaction();
  core::loadDemoData(tr, 1000);
  const std::int64_t company = db::toInt64(db::selectValue(tr, "select min(codigo) from empresa"));
  const Date day = db::toDate(db::selectValue(tr, "select min(emissao) from notas where empresa=:e", {{"e", company}}));
  const std::string efd = fiscal::buildEfd(tr, efdOf(company, day)).bytes();
  EXPECT_EQ(checkEfdRecords(efd), std::vector<std::string>{});
  EXPECT_EQ(checkEfdReferences(efd), std::vector<std::string>{});
  EXPECT_EQ(checkEfdDocuments(efd), std::vector<std::string>{});
  EXPECT_GT(lines(efd, "C100").size(), 0u);
  const std::string version = efdValues(efdLines(efd).front())[1];
  const auto quantities = [&](const std::string& file) {
    std::vector<std::string> out;
    for (const std::string& l : lines(file, "C170")) out.push_back(efdFieldNamed(efdValues(l), "QTD", version));
    return out;
  };
  const std::vector<std::string> billed = quantities(efd);
  ASSERT_FALSE(billed.empty());
  EXPECT_EQ(billed, std::vector<std::string>(billed.size(), "2,00000"));
  db::execute(tr, "update itenspedido set qtde2=null where nota>0");
  EXPECT_EQ(quantities(fiscal::buildEfd(tr, efdOf(company, day)).bytes()), billed);
  const std::string blocoK = fiscal::buildBlocoK(tr, blocoKOf(company, day)).file.bytes();
  EXPECT_EQ(checkEfdRecords(blocoK), std::vector<std::string>{});
  EXPECT_EQ(checkEfdReferences(blocoK, false), std::vector<std::string>{});
}

}  // namespace
}  // namespace lumenar::reports::test
