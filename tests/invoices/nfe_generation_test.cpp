// The NF-e generation over invoices the desk prepared and computed: each
// document signed and valid against the official schema, its totals summed
// again from its items, and every refusal leaving the desk's key as it was.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/billed_quantity.h"
#include "invoices/emission.h"
#include "platform/forms/db_edit.h"
#include "reports/fiscal_files/efd.h"
#include "tests/invoices/nfe_fixture.h"
#include "tests/support/scratch_root.h"

namespace lumenar::invoices::test {
namespace {

// Modulo 11, weights 2 to 9 from the right: the key's last digit.
std::string checkDigit(const std::string& digits43) {
  int sum = 0, weight = 2;
  for (auto it = digits43.rbegin(); it != digits43.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  const int r = sum % 11;
  return std::to_string(r < 2 ? 0 : 11 - r);
}

class NfeGenerationTest : public NfeTest {
 protected:
  Decimal invoiceValue() {
    return db::toDecimal(value("select valornota from notas where codigo=:k", {{"k", invoices.draftKey}}), 2);
  }

  // The signed document as xmllint reads it against the official schema.
  // The file is this process's own: other checkouts run this test at the same time.
  static int xmllintStatus(const std::string& lote, const char* name) {
    const std::filesystem::path file = lumenar::test::scratchRoot() / (std::to_string(::getpid()) + "-" + name);
    std::ofstream(file) << nfe::test::assinarNFe(lote);
    const std::string check = "xmllint --noout --schema '" + std::string(SHARED_SCHEMAS) +
                              "/PL_009_V4/nfe_v4.00.xsd' '" + file.string() + "' 2>/dev/null";
    const int status = std::system(check.c_str());
    std::filesystem::remove(file);
    return status;
  }

  // Valid and signed; every total the sum of its item field; vNF by the
  // layout's rule and equal to the invoice's value with its FCP-ST; the
  // duplicates adding up to the net billing; the key's check digit.
  void checkDocument(const NfeGenerated& out) {
    ASSERT_EQ(out.refusal, "");
    EXPECT_EQ(nfe::test::validarInfNFe(out.lote), "");
    EXPECT_TRUE(nfe::test::assinaturaConfere(nfe::test::assinarNFe(out.lote)));
    const Xml x(out.lote);
    const std::pair<const char*, const char*> sums[] = {
        {"vBC", "//det/imposto/ICMS/*/vBC"},
        {"vICMS", "//det/imposto/ICMS/*/vICMS"},
        {"vICMSDeson", "//det/imposto/ICMS/*/vICMSDeson"},
        {"vFCPUFDest", "//det/imposto/ICMSUFDest/vFCPUFDest"},
        {"vICMSUFDest", "//det/imposto/ICMSUFDest/vICMSUFDest"},
        {"vICMSUFRemet", "//det/imposto/ICMSUFDest/vICMSUFRemet"},
        {"vFCP", "//det/imposto/ICMS/*/vFCP"},
        {"vBCST", "//det/imposto/ICMS/*/vBCST"},
        {"vST", "//det/imposto/ICMS/*/vICMSST"},
        {"vFCPST", "//det/imposto/ICMS/*/vFCPST"},
        {"vFCPSTRet", "//det/imposto/ICMS/*/vFCPSTRet"},
        {"vProd", "//det/prod[indTot='1']/vProd"},
        {"vFrete", "//det/prod/vFrete"},
        {"vSeg", "//det/prod/vSeg"},
        {"vDesc", "//det/prod/vDesc"},
        {"vII", "//det/imposto/II/vII"},
        {"vIPI", "//det/imposto/IPI/IPITrib/vIPI"},
        {"vIPIDevol", "//det/impostoDevol/IPI/vIPIDevol"},
        {"vPIS", "//det/imposto/PIS/*/vPIS"},
        {"vCOFINS", "//det/imposto/COFINS/*/vCOFINS"},
        {"vOutro", "//det/prod/vOutro"},
        {"vTotTrib", "//det/imposto/vTotTrib"},
    };
    for (const auto& [total, items] : sums) EXPECT_EQ(x.total(total), x.sum(items)) << total;
    const Decimal vNF = x.total("vProd") - x.total("vDesc") + x.total("vST") + x.total("vFCPST") +
                        x.total("vFrete") + x.total("vSeg") + x.total("vOutro") + x.total("vII") + x.total("vIPI") +
                        x.total("vIPIDevol");
    EXPECT_EQ(x.total("vNF"), vNF);
    EXPECT_EQ(vNF, invoiceValue() + x.total("vFCPST"));
    if (!x.all("//cobr/dup").empty()) {
      EXPECT_EQ(x.sum("//cobr/dup/vDup"), x.sum("//cobr/fat/vLiq"));
      EXPECT_EQ(x.sum("//cobr/fat/vLiq"), x.sum("//cobr/fat/vOrig") - x.sum("//cobr/fat/vDesc"));
    }
    const std::string id = x.one("/infNFe/@Id");
    ASSERT_EQ(id.size(), 47u);
    EXPECT_EQ(id.substr(46), checkDigit(id.substr(3, 43)));
    EXPECT_EQ(out.key, id.substr(3));
    EXPECT_EQ(invoices.vchavenfe, out.key);
  }
};

TEST_F(NfeGenerationTest, SimplesNationalSaleToAConsumerInTheSameState) {
  exec("update empresa set regimetrib='1'");
  exec("insert into cancelamotivo (codigo, tipo, nome) values (62, 'Cso', '102 - Sem crédito')");
  exec("insert into cancelamotivo (codigo, tipo, nome) values (63, 'Cso', '101 - Com crédito')");
  exec("update produtos set codgenero=62 where codigo=900");
  exec("update produtos set codgenero=63 where codigo=901");
  exec("update condpagto set formapagto='01-Dinheiro', parcelas=1, dias1pagto=0, igvencto='S'");
  conexao.IB_TVKTAB.commitRetaining();
  prepare();
  const NfeGenerated out = generate();
  checkDocument(out);
  const Xml x(out.lote);
  EXPECT_EQ(x.all("//det/imposto/ICMS/*/CSOSN"), (std::vector<std::string>{"102", "101"}));
  EXPECT_EQ(x.one("//det[2]/imposto/ICMS/ICMSSN101/vCredICMSSN"), "0.25");
  EXPECT_EQ(x.one("//dest/CPF"), "12345678909");
  EXPECT_EQ(x.one("//dest/indIEDest"), "9");
  EXPECT_EQ(x.one("//ide/indFinal"), "1");
  EXPECT_EQ(x.one("//ide/idDest"), "1");
  EXPECT_EQ(x.one("//ide/cNF"), "13140509");
  EXPECT_EQ(x.one("//pag/detPag/tPag"), "01");
  EXPECT_EQ(x.one("//pag/detPag/indPag"), "0");
  EXPECT_EQ(x.total("vNF"), *Decimal::parse(x.one("//pag/detPag/vPag")));
  EXPECT_TRUE(x.all("//cobr/dup").empty());
  EXPECT_FALSE(out.imprimirDuplicata);
}

// A return to a supplier ("Fornecedor" on the desk) goes to the supplier: its
// CNPJ, IE, name, address and municipality, in its state; never the order's
// client.
TEST_F(NfeGenerationTest, AReturnToASupplierIsAddressedToTheSupplier) {
  exec("update fornecedor set ibgefor='3304557', logra='R.', numero='30', cep='20040-002', fone='(21) 2222-3333', "
       "email='rio@fornecedor.example' where codigo=8");
  conexao.IB_TVKTAB.commitRetaining();
  returnToSupplier8();
  if (HasFatalFailure()) return;
  const NfeGenerated out = generate();
  checkDocument(out);
  const Xml x(out.lote);
  EXPECT_EQ(x.one("//ide/tpNF"), "1");
  EXPECT_EQ(x.one("//ide/idDest"), "2");
  EXPECT_EQ(x.one("//dest/CNPJ"), "44555666000100");
  EXPECT_EQ(x.one("//dest/xNome"), "Fornecedor Rio");
  EXPECT_EQ(x.one("//dest/enderDest/xLgr"), "R Rua Tres");
  EXPECT_EQ(x.one("//dest/enderDest/nro"), "30");
  EXPECT_EQ(x.one("//dest/enderDest/cMun"), "3304557");
  EXPECT_EQ(x.one("//dest/enderDest/UF"), "RJ");
  EXPECT_EQ(x.one("//dest/enderDest/CEP"), "20040002");
  EXPECT_EQ(x.one("//dest/indIEDest"), "1");
  EXPECT_EQ(x.one("//dest/IE"), "987654");
  EXPECT_EQ(x.one("//dest/email"), "rio@fornecedor.example");
  EXPECT_EQ(x.one("//ide/indFinal"), "0");
  EXPECT_EQ(out.lote.find("Avila"), std::string::npos) << "the order's client";
}

TEST_F(NfeGenerationTest, NormalRegimeToAContributorInAnotherState) {
  line(500, 904, "V", 0);
  exec("update clientes set estado='RJ', cpf='11.222.333/0001-81', rg='12345678', somaiva='N' where codigo=10");
  exec("update produtos set calcipi='S', ipi=10, codipi='50' where codigo=900");
  exec("update produtos set tributo='020', valorbasern=10, codipi='53' where codigo=901");
  exec("update produtos set tributo='060', codipi='99', calcipi='S', ipi=5 where codigo=904");
  exec("update condpagto set oppag02='S'");
  exec("update contarec set valor=10 where pedido=500");
  exec("update contarec set vlfrete=5 where codigo=1");
  exec("update contarec set desconto=-4 where codigo=2");
  conexao.IB_TVKTAB.commitRetaining();
  draft();
  exec("update notas set seguro=3, ii=10 where codigo=:k", {{"k", invoices.draftKey}});
  conexao.IB_TVKTAB.commitRetaining();
  desk->BitBtn16Click();
  ASSERT_TRUE(invoices.computed);
  const NfeGenerated out = generate();
  checkDocument(out);
  const Xml x(out.lote);
  EXPECT_EQ(x.one("//ide/idDest"), "2");
  EXPECT_EQ(x.one("//dest/indIEDest"), "1");
  EXPECT_EQ(x.one("//dest/IE"), "12345678");
  EXPECT_EQ(x.one("//ide/indFinal"), "0");
  EXPECT_EQ(x.all("//det/imposto/ICMS/*/CST"), (std::vector<std::string>{"00", "20", "60"}));
  EXPECT_EQ(x.all("//det/imposto/II/vII"), (std::vector<std::string>{"3.34", "3.33", "3.33"}));
  EXPECT_EQ(x.one("//det[1]/imposto/IPI/IPITrib/CST"), "50");
  EXPECT_EQ(x.one("//det[2]/imposto/IPI/IPINT/CST"), "53");
  EXPECT_EQ(x.one("//det[1]/prod/vFrete"), "5.00");
  EXPECT_EQ(x.one("//det[1]/prod/vSeg"), "3.00");
  EXPECT_EQ(x.all("//cobr/dup/nDup"), (std::vector<std::string>{"001", "002", "003"}));
  EXPECT_EQ(x.one("//pag/detPag/tPag"), "15");
  EXPECT_EQ(x.one("//pag/detPag/indPag"), "1");
  EXPECT_TRUE(out.imprimirDuplicata);
}

// An NF-e to a client abroad (idDest 3), rules of the NF-e manual (MOC):
// E14 cPais is the country of the Central Bank's table; an exit abroad
// takes a CFOP of group 7 (rejection 526 for a 7 without exit place, and a
// domestic CFOP is no export); I52-ZA group "exporta" carries ZA02
// UFSaidaPais and ZA03 xLocExporta (rejection 355 without them). What is
// missing is refused before signing, naming it. No state row "EX" exists:
// "Calcular" of an export asks for none.
struct ExportCase {
  const char* name;
  const char* codpais;   // the client's CODPAIS
  bool countryRow;       // a "Pai" row for its PAIS
  const char* cfop;      // the nature's CFOP outside the state
  const char* uf;        // the invoice's state of exit
  const char* local;     // and place of export
  const char* refused;   // "": valid; else what the refusal names (parts split by '|')
};
void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }
class NfeExport : public NfeGenerationTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(NfeExport, CarriesTheClientsCountryAGroupSevenCfopAndThePlaceOfExitOrIsRefused) {
  const ExportCase& c = GetParam();
  exec("update clientes set estado='EX', ibgecliend='', cpf='', rg='US-20304050', pais='ESTADOS UNIDOS', "
       "codpais=:p where codigo=10",
       {{"p", std::string(c.codpais)}});
  if (c.countryRow)
    exec("insert into cancelamotivo (codigo, tipo, nome, obs) values (64, 'Pai', 'ESTADOS UNIDOS', "
         "'2496 Estados Unidos')");
  exec("update condpagto set operacaofiscalfora=:c", {{"c", std::string(c.cfop)}});
  conexao.IB_TVKTAB.commitRetaining();
  draft();
  // The place of exit typed on the invoice's "Transporte" page.
  ASSERT_TRUE(desk->pgdoc.userSelectPage(TFormdoc::kDetalhes));
  ASSERT_TRUE(desk->pgnfe.userSelectPage(desk->tstransporte));
  for (const auto& [name, typed] : {std::pair{"dbUFSAIDAPAIS", c.uf}, std::pair{"dbLOCEXPORTA", c.local}}) {
    auto* box = dynamic_cast<forms::DBEdit*>(desk->findControl(name));
    ASSERT_NE(box, nullptr) << name;
    ASSERT_TRUE(box->userSetText(typed)) << name;
  }
  desk->BitBtn16Click();
  ASSERT_TRUE(invoices.computed) << "no state row of \"EX\" is asked";
  EXPECT_EQ(text("select coalesce(ufsaidapais,'') from notas where codigo=:k", {{"k", invoices.draftKey}}), c.uf);
  const NfeGenerated out = generate();
  if (*c.refused) {
    EXPECT_TRUE(out.lote.empty());
    std::string parts = c.refused;
    for (std::size_t at = 0; at <= parts.size();) {
      const std::size_t bar = std::min(parts.find('|', at), parts.size());
      EXPECT_NE(out.refusal.find(parts.substr(at, bar - at)), std::string::npos) << out.refusal;
      at = bar + 1;
    }
    return;
  }
  checkDocument(out);
  EXPECT_EQ(xmllintStatus(out.lote, "exportacao.xml"), 0);
  const Xml x(out.lote);
  EXPECT_EQ(x.one("//ide/idDest"), "3");
  EXPECT_EQ(x.one("//dest/idEstrangeiro"), "20304050");
  EXPECT_EQ(x.one("//dest/enderDest/cMun"), "9999999");
  EXPECT_EQ(x.one("//dest/enderDest/UF"), "EX");
  EXPECT_EQ(x.one("//dest/enderDest/cPais"), "2496");
  EXPECT_EQ(x.one("//dest/enderDest/xPais"), "ESTADOS UNIDOS");
  EXPECT_EQ(x.all("//det/prod/CFOP"), (std::vector<std::string>{"7102", "7102"}));
  EXPECT_EQ(x.one("//exporta/UFSaidaPais"), "SP");
  EXPECT_EQ(x.one("//exporta/xLocExporta"), "Porto de Santos");
  EXPECT_TRUE(x.all("//DI").empty());
}
INSTANTIATE_TEST_SUITE_P(
    Cases, NfeExport,
    ::testing::Values(ExportCase{"export", "2496", false, "7102", "SP", "Porto de Santos", ""},
                      ExportCase{"countryOfItsRow", "", true, "7102", "SP", "Porto de Santos", ""},
                      ExportCase{"noCountry", "", false, "7102", "SP", "Porto de Santos", "código do país"},
                      ExportCase{"brazilIsNoCountryAbroad", "1058", false, "7102", "SP", "Porto de Santos",
                                 "código do país"},
                      ExportCase{"domesticCfop", "2496", false, "6102", "SP", "Porto de Santos",
                                 "CFOP de exportação (grupo 7) no item 1 (produto 900, CFOP 6102)|item 2"},
                      ExportCase{"noPlaceOfExit", "2496", false, "7102", "", "",
                                 "UF de saída do país|local de embarque|Nada foi assinado"},
                      ExportCase{"noStateOfExit", "2496", false, "7102", "EX", "Porto de Santos",
                                 "UF de saída do país"}),
    [](const auto& info) { return std::string(info.param.name); });

// PIS and COFINS by quantity (situation 03), fields of the NF-e manual (MOC):
// Q10 qBCProd (quantity sold), Q11 vAliqProd (reais per unit, four places),
// Q09 vPIS; S09, S10, S11 for COFINS. The value is the quantity times the
// amount per unit to the cent, in the XML, on the invoice's line and header,
// and in the EFD's C170 (EFD ICMS/IPI practical guide, register C170 fields
// 25-30 CST_PIS, VL_BC_PIS, ALIQ_PIS, QUANT_BC_PIS, ALIQ_PIS_QUANT, VL_PIS and
// 31-36 the same of COFINS). The amount per unit is the product's own
// ("PIS" / "Cofins" of its register), else the company's rate (1,65 and 7,6)
// on the line turned into reais per unit.
struct PerUnitCase {
  const char* name;
  const char* qtde;
  const char* unitario;
  const char* total;
  const char* vlpis;  // the product's amounts per unit; "0": none
  const char* vlcofins;
  const char* qBCProd;
  const char* aliqPis;
  const char* vPis;
  const char* aliqCofins;
  const char* vCofins;
};
void PrintTo(const PerUnitCase& c, std::ostream* os) { *os << c.name; }
class NfePerUnit : public NfeGenerationTest, public ::testing::WithParamInterface<PerUnitCase> {};

TEST_P(NfePerUnit, TheValueIsTheQuantityTimesTheAmountPerUnitInTheXmlTheInvoiceAndTheEfd) {
  const PerUnitCase& c = GetParam();
  efdBlockZero();
  exec("insert into cancelamotivo (codigo, tipo, nome) values (62, 'Stp', '03 - Aliquota por unidade de produto')");
  exec("insert into cancelamotivo (codigo, tipo, nome) values (63, 'Stc', '03 - Aliquota por unidade de produto')");
  exec("update produtos set codstpis=62, codstcofins=63, vlpis=:p, vlcofins=:c where codigo=900",
       {{"p", std::string(c.vlpis)}, {"c", std::string(c.vlcofins)}});
  exec("update itenspedido set qtde=:q, unitario=:u, total=:t where pedido=500 and produto=900",
       {{"q", std::string(c.qtde)}, {"u", std::string(c.unitario)}, {"t", std::string(c.total)}});
  conexao.IB_TVKTAB.commitRetaining();
  prepare();
  const NfeGenerated out = generate();
  checkDocument(out);
  const Xml x(out.lote);
  for (const auto& [group, aliq, value, field] :
       {std::tuple{"PIS/PISQtde", c.aliqPis, c.vPis, "vPIS"}, std::tuple{"COFINS/COFINSQtde", c.aliqCofins, c.vCofins, "vCOFINS"}}) {
    const std::string path = std::string("//det[1]/imposto/") + group + "/";
    EXPECT_EQ(x.one(path + "CST"), "03") << group;
    EXPECT_EQ(x.one(path + "qBCProd"), c.qBCProd) << group;
    EXPECT_EQ(x.one(path + "vAliqProd"), aliq) << group;
    EXPECT_EQ(x.one(path + field), value) << group;
    // The XML's own product, to the cent.
    EXPECT_EQ((dec(x.one(path + "qBCProd").c_str()) * dec(x.one(path + "vAliqProd").c_str())).rescaled(2),
              dec(x.one(path + field).c_str()))
        << group;
  }
  // The invoice: the line as "Calcular" stored it, the header the sum of the lines.
  EXPECT_EQ(text("select pisv || ' ' || cofinsv from itenspedido where pedido=500 and produto=900"),
            std::string(c.vPis) + " " + c.vCofins);
  EXPECT_EQ(db::toDecimal(value("select pis from notas where codigo=:k", {{"k", invoices.draftKey}}), 2),
            x.total("vPIS"));
  EXPECT_EQ(db::toDecimal(value("select cofins from notas where codigo=:k", {{"k", invoices.draftKey}}), 2),
            x.total("vCOFINS"));

  // The same invoice issued on the paper form and written back: its C170.
  ASSERT_NO_FATAL_FAILURE(issueOnPaper());
  const std::string efd = efdOfThisMonth();
  const std::size_t at = efd.find("|C170|001|");
  ASSERT_NE(at, std::string::npos) << efd;
  std::vector<std::string> fields{""};
  for (std::size_t i = at; i < efd.size() && efd[i] != '\r'; ++i) {
    if (efd[i] == '|')
      fields.emplace_back();
    else
      fields.back().push_back(efd[i]);
  }
  const auto comma = [](std::string v) {
    std::replace(v.begin(), v.end(), '.', ',');
    return v;
  };
  ASSERT_GE(fields.size(), 37u);
  EXPECT_EQ(fields[25], "03");
  EXPECT_EQ(fields[28], comma(dec(c.qBCProd).rescaled(3).toString()));
  EXPECT_EQ(fields[29], comma(c.aliqPis));
  EXPECT_EQ(fields[30], comma(c.vPis));
  EXPECT_EQ(fields[31], "03");
  EXPECT_EQ(fields[34], comma(dec(c.qBCProd).rescaled(3).toString()));
  EXPECT_EQ(fields[35], comma(c.aliqCofins));
  EXPECT_EQ(fields[36], comma(c.vCofins));
}
// The first case is the one met: 1.000 units at 1,2345 gave vPIS 20.37
// beside vAliqProd 0.0204 (1.000 x 0,0204 = 20,40).
INSTANTIATE_TEST_SUITE_P(
    Cases, NfePerUnit,
    ::testing::Values(
        PerUnitCase{"companyRate", "1000", "1.2345", "1234.50", "0", "0", "1000.00", "0.0204", "20.40", "0.0938", "93.80"},
        PerUnitCase{"productsOwnAmount", "3", "10", "30", "0.125", "0.577", "3.00", "0.1250", "0.38", "0.5770", "1.73"},
        PerUnitCase{"fractionalQuantity", "12.345", "5.6789", "70.11", "0", "0", "12.345", "0.0937", "1.16", "0.4316",
                    "5.33"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NfeGenerationTest, AReturnCarriesItsReferencedKeyAndGivesTheIpiBack) {
  exec("update produtos set calcipi='S', ipi=10, codipi='50'");
  exec("update condpagto set oppag02='S', oppag11='S'");
  conexao.IB_TVKTAB.commitRetaining();
  prepare();
  NfeSource s = source();
  s.topera = s.topera1 = 3;
  invoices.vchaveref1 = "35240311222333000181550010000001231123456788";
  const NfeGenerated out = generate(s);
  checkDocument(out);
  const Xml x(out.lote);
  EXPECT_EQ(x.one("//ide/finNFe"), "4");
  EXPECT_EQ(x.one("//ide/NFref/refNFe"), invoices.vchaveref1);
  EXPECT_EQ(x.total("vIPI"), Decimal());
  EXPECT_EQ(x.total("vIPIDevol"), dec("4.00"));
  EXPECT_EQ(x.one("//pag/detPag/tPag"), "90");
  EXPECT_TRUE(x.all("//cobr/dup").empty());
}

TEST_F(NfeGenerationTest, AnInterstateSaleToAConsumerSharesTheDifferenceButNotOnFuel) {
  exec("update clientes set estado='RJ' where codigo=10");
  exec("update produtos set tributo='060', ncm='210203001', obs2='Oleo diesel S10' where codigo=901");
  conexao.IB_TVKTAB.commitRetaining();
  prepare();
  const NfeGenerated out = generate();
  checkDocument(out);
  const Xml x(out.lote);
  EXPECT_EQ(x.one("//ide/idDest"), "2");
  EXPECT_EQ(x.one("//ide/indFinal"), "1");
  EXPECT_EQ(x.all("//det/imposto/ICMSUFDest/vBCUFDest"), std::vector<std::string>{"20.00"});
  EXPECT_EQ(x.one("//det[1]/imposto/ICMSUFDest/vICMSUFDest"), "1.20");
  EXPECT_EQ(x.one("//det[1]/imposto/ICMSUFDest/pICMSInter"), "12.00");
  EXPECT_EQ(x.one("//det[1]/imposto/ICMS/ICMS00/vFCP"), "0.40");
  EXPECT_EQ(x.one("//det[2]/prod/comb/cProdANP"), "210203001");
  EXPECT_EQ(x.total("vICMSUFDest"), dec("1.20"));
}

// A sale of 100,00 with IPI of 10 % from a shop in SP, whose own ICMS is 18 %
// inside the state and 12 % to RJ (4 % on imported goods); RJ's internal rate
// is 20 % with an FCP of 2 %. Each row worked by hand from the law:
// - a final consumer pays ICMS on the whole price, IPI included; only a sale
//   between contributors for resale or manufacture leaves it out (LC 87/96,
//   art. 13, par. 2);
// - to a non-contributor in another state the destination takes the
//   difference between its internal rate and the interstate one on that same
//   single base, and its FCP on it (EC 87/2015, LC 190/2022); the company's
//   own ICMS carries only the FCP its own state charges.
TEST_F(NfeGenerationTest, InterstateAndNonContributorTaxesFollowTheLaw) {
  exec("update condpagto set oppag02='S', estado1='SP', icms1=18, estado2='RJ', icms2=12");
  exec("update produtos set calcipi='S', ipi=10, codipi='50', icmsnff=4");
  exec("update itenspedido set qtde=10, unitario=10, total=100 where pedido=500 and produto=900");
  conexao.IB_TVKTAB.commitRetaining();
  draft();
  exec("update itenspedido set selecionai=null where pedido=500 and produto=901");
  conexao.IB_TVKTAB.commitRetaining();
  const char* consumer = "123.456.789-09";
  const char* company = "11.222.333/0001-81";
  const std::string none = "(none)";
  struct Case {
    const char* name;
    const char* uf;
    const char* document;
    const char* rg;
    const char* somaiva;
    const char* tributo;
    const char* originFcp;  // the SP row's FCP
    std::string vBC, vICMS, vFCP, vBCUFDest, vFCPUFDest, vICMSUFDest, pICMSInter;
    const char* destinationFcp = "02,00";  // the RJ row's
  } const cases[] = {
      // 18 % of 100 + 10
      {"consumer in the state", "SP", consumer, "", "N", "000", "00,00", "110.00", "19.80", none, none, none, none, none},
      // 18 % of 100
      {"contributor in the state, for resale", "SP", company, "123456789110", "N", "000", "00,00", "100.00", "18.00",
       none, none, none, none, none},
      // bought for its own use: 18 % of 110
      {"contributor in the state, for its own use", "SP", company, "123456789110", "S", "000", "00,00", "110.00",
       "19.80", none, none, none, none, none},
      // 12 % of 110; RJ: (20 - 12) % of 110 and its FCP 2 % of 110
      {"consumer in RJ", "RJ", consumer, "", "N", "000", "00,00", "110.00", "13.20", none, "110.00", "2.20", "8.80",
       "12.00"},
      // and SP's own FCP of 1 % on its 110
      {"consumer in RJ, SP charging an FCP", "RJ", consumer, "", "N", "000", "01,00", "110.00", "13.20", "1.10",
       "110.00", "2.20", "8.80", "12.00"},
      // imported goods: 4 % of 110; (20 - 4) % of 110
      {"imported goods to a consumer in RJ", "RJ", consumer, "", "N", "100", "00,00", "110.00", "4.40", none,
       "110.00", "2.20", "17.60", "4.00"},
      // a company that registered none is a non-contributor as well
      {"company without registration in RJ", "RJ", company, "NC", "N", "000", "00,00", "110.00", "13.20", none,
       "110.00", "2.20", "8.80", "12.00"},
      // 12 % of 100; the contributor pays RJ's difference itself
      {"contributor in RJ, for resale", "RJ", company, "123456789110", "N", "000", "00,00", "100.00", "12.00", none,
       none, none, none, none},
      {"contributor in RJ, for its own use", "RJ", company, "123456789110", "S", "000", "00,00", "110.00", "13.20",
       none, none, none, none, none},
      {"exempt from registration in RJ", "RJ", company, "ISENTO", "N", "000", "00,00", "110.00", "13.20", none, none,
       none, none, none},
      // RJ charging no FCP: the share alone
      {"consumer in RJ, no FCP there", "RJ", consumer, "", "N", "000", "00,00", "110.00", "13.20", none, "110.00",
       none, "8.80", "12.00", "00,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("update clientes set estado=:uf, cpf=:doc, rg=:rg, somaiva=:s where codigo=10",
         {{"uf", std::string(c.uf)}, {"doc", std::string(c.document)}, {"rg", std::string(c.rg)},
          {"s", std::string(c.somaiva)}});
    exec("update notas set cpf=:doc where codigo=:k", {{"doc", std::string(c.document)}, {"k", invoices.draftKey}});
    exec("update produtos set tributo=:t where codigo=900", {{"t", std::string(c.tributo)}});
    exec("update cancelamotivo set obs=:o where tipo='Est' and nome='SP'",
         {{"o", "SP 12,00 18,00 100 " + std::string(c.originFcp) + " 00,00"}});
    exec("update cancelamotivo set obs=:o where tipo='Est' and nome='RJ'",
         {{"o", "RJ 12,00 20,00 100 " + std::string(c.destinationFcp) + " 02,00"}});
    conexao.IB_TVKTAB.commitRetaining();
    desk->BitBtn16Click();
    ASSERT_TRUE(invoices.computed);
    const NfeGenerated out = generate();
    checkDocument(out);
    const Xml x(out.lote);
    const std::string icms = "//det/imposto/ICMS/*/", dest = "//det/imposto/ICMSUFDest/";
    EXPECT_EQ(x.one(icms + "vBC"), c.vBC);
    EXPECT_EQ(x.one(icms + "vICMS"), c.vICMS);
    EXPECT_EQ(x.one("//det/imposto/IPI/IPITrib/vIPI"), "10.00");
    EXPECT_EQ(x.one(icms + "vFCP"), c.vFCP);
    EXPECT_EQ(x.one(dest + "vBCUFDest"), c.vBCUFDest);
    EXPECT_EQ(x.one(dest + "vBCFCPUFDest"), c.vFCPUFDest == none ? none : c.vBCUFDest);
    EXPECT_EQ(x.one(dest + "vFCPUFDest"), c.vFCPUFDest);
    EXPECT_EQ(x.one(dest + "vICMSUFDest"), c.vICMSUFDest);
    EXPECT_EQ(x.one(dest + "pICMSInter"), c.pICMSInter);
    EXPECT_EQ(x.one(dest + "vICMSUFRemet"), c.vICMSUFDest == none ? none : "0.00");
    EXPECT_EQ(x.total("vNF"), dec("110.00"));
    EXPECT_EQ(x.total("vICMS"), dec(c.vICMS.c_str()));
    if (c.vICMSUFDest != none) {  // the destination's group read by xmllint against the official schema too
      EXPECT_EQ(xmllintStatus(out.lote, "lumenar-nfe-difal.xml"), 0);
    }
  }
}

TEST_F(NfeGenerationTest, AOneLineComplementaryInvoice) {
  draft();
  exec("update itenspedido set selecionai=null where pedido=500 and produto=901");
  conexao.IB_TVKTAB.commitRetaining();
  desk->topera.setItemIndex(1);
  desk->topera1.setItemIndex(1);
  desk->BitBtn16Click();
  ASSERT_TRUE(invoices.computed);
  const NfeGenerated out = generate();
  checkDocument(out);
  const Xml x(out.lote);
  EXPECT_EQ(x.one("//ide/finNFe"), "2");
  EXPECT_EQ(x.all("//det/prod/vProd"), std::vector<std::string>{"0.00"});
  EXPECT_EQ(x.one("//det/prod/qCom"), "2.00");
  EXPECT_EQ(x.one("//pag/detPag/vPag"), "0.00");
}

TEST_F(NfeGenerationTest, WhatWouldMakeTheDocumentInvalidStopsItAndKeepsTheKey) {
  prepare();
  const std::filesystem::path lacking =
      lumenar::test::scratchRoot() / ("lumenar-nfe-dictionary-without-natop-" + std::to_string(::getpid()) + ".xml");
  {
    std::ifstream in(NFE_DICTIONARY);
    std::ofstream outFile(lacking);
    for (std::string l; std::getline(in, l);)
      if (l.find("\"natOp_B04\"") == std::string::npos) outFile << l << "\n";
  }
  struct Case {
    const char* name;
    std::function<void(NfeSource&)> change;
    std::string message;
    std::string dictionary = NFE_DICTIONARY;
  } const cases[] = {
      {"time zone",
       [](NfeSource& s) {
         s.empresa.set("ESTADO", std::string("XX"));
         s.empresa.set("FONECONTADOR", std::string());
       },
       kNoTimeZone},
      {"series", [](NfeSource& s) { s.empresa.set("SERIE", std::string("A1")); }, kBadSeries},
      {"no lines", [this](NfeSource&) { invoices.vcontaitens = 0; }, "Totalize a nota fiscal"},
      {"CST 61", [](NfeSource& s) { s.lines[1].set("TRIBUTO", std::string("061")); },
       "Item 2 (901): situação tributária 61 não é emitida nesta versão."},
      {"origin FCP unreadable", [](NfeSource& s) { s.originStateObs = "SP 12,00 18,00 100 2%    02,00"; },
       "Estado SP: valor 2%    na posição 20 não é um número."},
      {"no COFINS code", [](NfeSource& s) { s.lines[1].set("COFINSCOD", std::string()); },
       "Item 2 (produto 901 - Produto 901): sem situação tributária de COFINS. Informe-a no cadastro do produto e "
       "calcule a nota de novo."},
      {"no PIS code", [](NfeSource& s) { s.lines[0].set("PISCOD", std::string()); },
       "Item 1 (produto 900 - Produto 900): sem situação tributária de PIS. Informe-a no cadastro do produto e "
       "calcule a nota de novo."},
      {"PIS 41", [](NfeSource& s) { s.lines[0].set("PISCOD", std::string("41")); },
       "Item 1 (produto 900 - Produto 900): situação tributária de PIS 41 não existe. Corrija o cadastro do "
       "produto ou a natureza de operação e calcule a nota de novo."},
      {"COFINS 03 without quantity",
       [](NfeSource& s) {
         s.lines[0].set("COFINSCOD", std::string("03"));
         s.lines[0].set(core::kBilledQuantity, dec("0"));
       },
       "Item 1 (produto 900 - Produto 900): situação tributária de COFINS 03 (alíquota por unidade de produto) sem "
       "quantidade na nota. Informe a quantidade e calcule a nota de novo."},
      {"value off", [](NfeSource& s) { s.nota.set("VALORNOTA", s.nota.number("VALORNOTA") + dec("0.01")); },
       "Total da NF-e R$ 40,00 difere do valor da nota R$ 40,01: calcule a nota de novo."},
      {"return", [](NfeSource& s) { s.topera = s.topera1 = 3; }, kReturnWithoutReference},
      {"dictionary", [](NfeSource&) {}, "Campo natOp_B04 não encontrado", lacking.string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NfeSource s = source();
    const int lines = invoices.vcontaitens;
    c.change(s);
    invoices.vchavenfe = "anterior";
    const NfeGenerated out = generate(s, c.dictionary);
    EXPECT_EQ(out.refusal, c.message);
    EXPECT_TRUE(out.lote.empty());
    EXPECT_EQ(invoices.vchavenfe, "anterior");
    invoices.vcontaitens = lines;
  }
  std::filesystem::remove(lacking);
}

// Code 03 charges PIS and COFINS per unit sold (NF-e 4.00 layout, groups
// PISQtde and COFINSQtde): the quantity sold as the base (qBCProd) and the
// rate in reais per unit (vAliqProd), valid against the official schema.
TEST_F(NfeGenerationTest, ContributionsPerUnitCarryTheQuantityAndTheRatePerUnit) {
  prepare();
  NfeSource s = source();
  const Decimal sold = s.lines[0].number(core::kBilledQuantity);
  ASSERT_EQ(sold, dec("2"));
  s.lines[0].set("PISCOD", std::string("03"));
  s.lines[0].set("PISP", dec("0.1650"));
  s.lines[0].set("PISV", dec("0.33"));
  s.lines[0].set("COFINSCOD", std::string("03"));
  s.lines[0].set("COFINSP", dec("0.7600"));
  s.lines[0].set("COFINSV", dec("1.52"));
  // A value that is not the quantity times the amount per unit is never written.
  NfeSource off = s;
  off.lines[0].set("PISV", dec("0.34"));
  EXPECT_NE(generate(off).refusal.find("o valor do PIS (0.34) não é a quantidade 2.00 vezes o valor por unidade 0.1650"),
            std::string::npos);
  const NfeGenerated out = generate(s);
  checkDocument(out);
  const Xml x(out.lote);
  const std::pair<const char*, const char*> expected[] = {
      {"//det[1]/imposto/PIS/PISQtde/CST", "03"},         {"//det[1]/imposto/PIS/PISQtde/qBCProd", "2.00"},
      {"//det[1]/imposto/PIS/PISQtde/vAliqProd", "0.1650"}, {"//det[1]/imposto/PIS/PISQtde/vPIS", "0.33"},
      {"//det[1]/imposto/COFINS/COFINSQtde/CST", "03"},   {"//det[1]/imposto/COFINS/COFINSQtde/qBCProd", "2.00"},
      {"//det[1]/imposto/COFINS/COFINSQtde/vAliqProd", "0.7600"},
      {"//det[1]/imposto/COFINS/COFINSQtde/vCOFINS", "1.52"},
  };
  for (const auto& [path, value] : expected) EXPECT_EQ(x.one(path), value) << path;
  EXPECT_EQ(xmllintStatus(out.lote, "lumenar-nfe-per-unit.xml"), 0);
}

TEST_F(NfeGenerationTest, TwoRunsGiveTwoKeysAndTheSameTotals) {
  exec("update configura set o091='N'");
  conexao.IB_TVKTAB.commitRetaining();
  prepare();
  const NfeGenerated first = generate();
  clock += std::chrono::seconds{1};
  const NfeGenerated second = generate();
  ASSERT_EQ(first.refusal, "");
  ASSERT_EQ(second.refusal, "");
  EXPECT_NE(first.key, second.key);
  EXPECT_EQ(Xml(first.lote).total("vNF"), Xml(second.lote).total("vNF"));
  EXPECT_EQ(Xml(first.lote).total("vFCP"), Xml(second.lote).total("vFCP"));
  EXPECT_EQ(invoices.vchavenfe, second.key);
}

TEST_F(NfeGenerationTest, TheIpiSituationComesFromTheProductOrItsCodeTableRow) {
  exec("insert into cancelamotivo (codigo, tipo, nome) values (70, 'Qip', '50 - Saída tributada')");
  exec("insert into cancelamotivo (codigo, tipo, nome) values (73, 'Qip', 'Saída tributada')");
  exec("update produtos set calcipi='S', ipi=10");
  exec("update condpagto set oppag02='S'");
  conexao.IB_TVKTAB.commitRetaining();
  prepare();
  struct Case {
    const char* codipi;
    std::string cst;  // of the first item; "" none
    std::string refusal;
  } const cases[] = {
      {"50", "50", ""},
      {"70", "50", ""},
      {"73", "", "Produto 900: enquadramento de IPI 73 não é uma situação tributária do IPI. Corrija o cadastro do produto."},
      {"53", "", "Produto 900: enquadramento de IPI 53 não é uma situação tributária do IPI. Corrija o cadastro do produto."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codipi);
    exec("update produtos set codipi=:c", {{"c", std::string(c.codipi)}});
    const NfeGenerated out = generate();
    EXPECT_EQ(out.refusal, c.refusal);
    if (c.refusal.empty()) {
      EXPECT_EQ(Xml(out.lote).one("//det[1]/imposto/IPI/IPITrib/CST"), c.cst);
    }
  }
  // Without IPI on the invoice no item has the group, whatever its product says.
  exec("update produtos set codipi='', calcipi='N'");
  conexao.IB_TVKTAB.commitRetaining();
  desk->BitBtn16Click();
  const NfeGenerated out = generate();
  ASSERT_EQ(out.refusal, "");
  EXPECT_TRUE(Xml(out.lote).all("//IPI").empty());
}

}  // namespace
}  // namespace lumenar::invoices::test
