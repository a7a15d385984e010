// The CF-e XML of a sale and of a cancellation, by both roads, checked against
// the group lists of the layout (child order, attribute or element) through
// the parsed document, never against the writers' own lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/xml/xml_document.h"
#include "platform/xml/xml_element.h"
#include "sat/model/exceptions.h"
#include "sat/model/tx2_converter.h"
#include "tests/sat/sat_test.h"

namespace lumenar::sat {
namespace {

using test::cmd;
using test::Passo;

// Each group's children in the layout's order.
const std::map<std::string, std::vector<std::string>> kOrdem = {
    {"infCFe", {"ide", "emit", "dest", "entrega", "det", "total", "pgto", "infAdic"}},
    {"ide", {"cUF", "cNF", "mod", "nserieSAT", "nCFe", "dEmi", "hEmi", "cDV", "tpAmb", "CNPJ", "signAC",
             "assinaturaQRCODE", "numeroCaixa"}},
    {"emit", {"CNPJ", "xNome", "xFant", "enderEmit", "IE", "IM", "cRegTrib", "cRegTribISSQN", "indRatISSQN"}},
    {"dest", {"CNPJ", "CPF", "xNome"}},
    {"det", {"prod", "imposto", "infAdProd"}},
    {"prod", {"cProd", "cEAN", "xProd", "NCM", "CEST", "CFOP", "uCom", "qCom", "vUnCom", "vProd", "indRegra",
              "vItem", "vDesc", "vOutro", "vRatDesc", "vRatAcr", "obsFiscoDet"}},
    {"imposto", {"vItem12741", "ICMS", "ISSQN", "PIS", "PISST", "COFINS", "COFINSST"}},
    {"total", {"DescAcrEntr", "vCFeLei12741", "ICMSTot", "vCFe", "ISSQNtot"}},
    {"pgto", {"MP", "vTroco"}},
    {"infAdic", {"infCpl", "obsFisco"}},
};

// Fails when a child of an element of the table stands out of the table's order
// or is not in it; walks the whole tree.
void verificarOrdem(const xml::XmlElement& elemento) {
  const std::vector<xml::XmlElement> filhos = elemento.children();
  if (const auto ordem = kOrdem.find(elemento.name()); ordem != kOrdem.end()) {
    std::ptrdiff_t ultimo = -1;
    for (const xml::XmlElement& filho : filhos) {
      const auto& lista = ordem->second;
      const auto em = std::find(lista.begin(), lista.end(), filho.name());
      ASSERT_NE(em, lista.end()) << filho.name() << " in " << elemento.name();
      EXPECT_GE(em - lista.begin(), ultimo) << filho.name() << " out of order in " << elemento.name();
      ultimo = em - lista.begin();
    }
  }
  for (const xml::XmlElement& filho : filhos) verificarOrdem(filho);
}

std::vector<std::string> select(const std::string& xml, const std::string& caminho) {
  return xml::XmlDocument::parse(xml).select(caminho, {}, xml::NodeOutput::Text);
}

std::string um(const std::string& xml, const std::string& caminho) {
  const std::vector<std::string> valores = select(xml, caminho);
  return valores.size() == 1 ? valores[0] : "(" + std::to_string(valores.size()) + " nodes)";
}

// A sale: a CST 00 item and a CSOSN 102 item, PIS 01 and 07, COFINS 99, a
// fiscal note on the first item, two payments with change, a discount on the
// subtotal, an escaped recipient name.
std::vector<Passo> venda(std::string troco = "12,5") {
  return {
      cmd("INCLUIR"),
      {"versaoDadosEnt_A03", "0.07"},
      {"CNPJ_B11", "16716114000172"},
      {"signAC_B12", "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT"},
      {"numeroCaixa_B14", "001"},
      {"CNPJ_C02", "08723218000186"},
      {"IE_C12", "149626224113"},
      {"cRegTribISSQN_C15", "1"},
      {"indRatISSQN_C16", "N"},
      {"CPF_E03", "12345678909"},
      {"xNome_E04", "D'Ávila & <Filhos>"},
      {"vDescSubtot_W20", "1.00"},
      {"vCFeLei12741_W22", "3.20"},
      {"cMP_WA03", "01"},
      {"vMP_WA04", "30.00"},
      cmd("INCLUIRPARTE", "PAGAMENTO"),
      {"cMP_WA03", "03"},
      {"vMP_WA04", "10.00"},
      {"vTroco_WA06", troco},
      {"infCpl_Z02", "Volte sempre &amp; obrigado"},
      cmd("INCLUIRITEM"),
      {"nItem_H02", "1"},
      {"cProd_I02", "0001"},
      {"xProd_I04", "Arroz 5kg"},
      {"NCM_I05", "10063021"},
      {"CFOP_I06", "5102"},
      {"uCom_I07", "UN"},
      {"qCom_I08", "1.0000"},
      {"vUnCom_I09", "20.00"},
      {"indRegra_I11", "A"},
      {"xCampoDet_I18", "Cod. Prod. ANP"},
      {"xTextoDet_I19", "320102001"},
      {"vItem12741_M02", "2.00"},
      {"Orig_N06", "0"},
      {"CST_N07", "00"},
      {"pICMS_N08", "18.00"},
      {"CST_Q07", "01"},
      {"vBC_Q08", "20.00"},
      {"pPIS_Q09", "0.0165"},
      {"CST_S07", "99"},
      {"vBC_S08", "20.00"},
      {"pCOFINS_S09", "0.0760"},
      cmd("SALVARITEM"),
      cmd("INCLUIRITEM"),
      {"nItem_H02", "2"},
      {"cProd_I02", "0002"},
      {"xProd_I04", "Feijão 1kg"},
      {"NCM_I05", "07133399"},
      {"CFOP_I06", "5102"},
      {"uCom_I07", "UN"},
      {"qCom_I08", "2.0000"},
      {"vUnCom_I09", "8.00"},
      {"indRegra_I11", "A"},
      {"Orig_N06", "0"},
      {"CSOSN_N10", "102"},
      {"CST_Q07", "07"},
      {"CST_S07", "99"},
      {"qBCProd_S11", "2.0000"},
      {"vAliqProd_S12", "0.50"},
      cmd("SALVARITEM"),
      cmd("SALVAR"),
  };
}

class CFeXml : public ::testing::Test {
 protected:
  void SetUp() override { test::useFreshDataRoot(); }

  std::string porTx2(TVersaoEsquema versao, const std::vector<Passo>& passos) {
    TqelCFeSatConverter conversor;
    conversor.SetDiretorioTemplates(SAT_TEMPLATES);
    const std::string saida = conversor.Converter(test::tx2(passos), versao);
    EXPECT_TRUE(saida.ends_with("\r\n"));
    return saida.substr(0, saida.size() - 2);
  }
};

TEST_F(CFeXml, TheSaleTypedAndTheSaleAsTx2AreTheSameWellOrderedDocument) {
  const std::string digitado = test::xmlDigitado(TVersaoEsquema::ve0007, venda());
  const std::string convertido = porTx2(TVersaoEsquema::ve0007, venda());
  EXPECT_EQ(digitado, convertido);

  const xml::XmlDocument doc = xml::XmlDocument::parse(digitado);
  ASSERT_EQ(doc.root().name(), "CFe");
  ASSERT_EQ(doc.root().children().size(), 1u);
  verificarOrdem(doc.root());

  EXPECT_TRUE(digitado.starts_with("<CFe><infCFe versaoDadosEnt=\"0.07\">")) << digitado;
  EXPECT_EQ(um(digitado, "/CFe/infCFe/ide/numeroCaixa"), "001");
  EXPECT_EQ(um(digitado, "/CFe/infCFe/dest/xNome"), "D'Ávila & <Filhos>");
  EXPECT_NE(digitado.find("<xNome>D&apos;Ávila &amp; &lt;Filhos&gt;</xNome>"), std::string::npos);
  EXPECT_EQ(um(digitado, "/CFe/infCFe/infAdic/infCpl"), "Volte sempre & obrigado");
  EXPECT_EQ(select(digitado, "/CFe/infCFe/det/@nItem"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(um(digitado, "/CFe/infCFe/det[1]/prod/obsFiscoDet/@xCampoDet"), "Cod. Prod. ANP");
  EXPECT_EQ(um(digitado, "/CFe/infCFe/det[1]/prod/obsFiscoDet"), "320102001");
  EXPECT_EQ(um(digitado, "count(/CFe/infCFe/det[2]/prod/obsFiscoDet)"), "0");
  EXPECT_EQ(um(digitado, "/CFe/infCFe/det[1]/imposto/ICMS/ICMS00/pICMS"), "18.00");
  EXPECT_EQ(um(digitado, "/CFe/infCFe/det[1]/imposto/PIS/PISAliq/pPIS"), "0.0165");
  EXPECT_EQ(um(digitado, "/CFe/infCFe/det[1]/imposto/COFINS/COFINSOutr/pCOFINS"), "0.0760");
  EXPECT_EQ(um(digitado, "/CFe/infCFe/det[2]/imposto/ICMS/ICMSSN102/CSOSN"), "102");
  EXPECT_EQ(um(digitado, "/CFe/infCFe/det[2]/imposto/PIS/PISNT/CST"), "07");
  EXPECT_EQ(um(digitado, "/CFe/infCFe/det[2]/imposto/COFINS/COFINSOutr/vAliqProd"), "0.50");
  EXPECT_EQ(um(digitado, "/CFe/infCFe/total/DescAcrEntr/vDescSubtot"), "1.00");
  EXPECT_EQ(um(digitado, "/CFe/infCFe/total/vCFeLei12741"), "3.20");
  EXPECT_EQ(select(digitado, "/CFe/infCFe/pgto/MP/cMP"), (std::vector<std::string>{"01", "03"}));
  EXPECT_EQ(um(digitado, "/CFe/infCFe/pgto/vTroco"), "12.50");
}

TEST_F(CFeXml, TheChangeIsTheAmountItsFieldHolds) {
  struct Caso {
    std::string troco;
    std::string esperado;  // empty: refused
  };
  const Caso casos[] = {{"12", "12.00"}, {"12,50", "12.50"}, {"12.50", "12.50"}, {"12,5", "12.50"},
                        {"0,00", "0.00"}, {"007.10", "7.10"}, {"12,345", ""},    {"x", ""},
                        {"-1", ""},       {"12,", ""}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.troco);
    if (caso.esperado.empty()) {
      try {
        test::xmlDigitado(TVersaoEsquema::ve0007, venda(caso.troco));
        ADD_FAILURE() << "accepted";
      } catch (const EqelCFeSatConteudoInvalidoException& e) {
        EXPECT_EQ(std::string(e.what()), "Conteúdo " + caso.troco +
                                             " é inválido para o campo vTroco_WA06 [Troco].\r\nDica: Valor com até "
                                             "duas casas decimais, ex: 12.50");
      }
    } else {
      EXPECT_EQ(um(test::xmlDigitado(TVersaoEsquema::ve0007, venda(caso.troco)), "/CFe/infCFe/pgto/vTroco"),
                caso.esperado);
    }
  }
}

// One item with the given fields, in a coupon of the given version.
std::string umItem(TVersaoEsquema versao, const std::vector<Passo>& campos) {
  std::vector<Passo> passos = {cmd("INCLUIR"), {"versaoDadosEnt_A03", "0.08"}, {"CNPJ_B11", "16716114000172"},
                               cmd("INCLUIRITEM"), {"nItem_H02", "1"}, {"cProd_I02", "9"},
                               {"NCM_I05", "22021000"}, {"CFOP_I06", "5405"}};
  passos.insert(passos.end(), campos.begin(), campos.end());
  passos.push_back(cmd("SALVARITEM"));
  passos.push_back(cmd("SALVAR"));
  return test::xmlDigitado(versao, passos);
}

TEST_F(CFeXml, TheTaxGroupFollowsTheCodes) {
  struct Caso {
    std::vector<Passo> campos;
    std::string grupo;  // the path of the group that must stand alone under imposto
    bool todosNoGrupo = true;  // every value typed is in the group (else the first only)
  };
  const std::vector<Caso> casos = {
      {{{"CST_N07", "00"}, {"Orig_N06", "0"}}, "ICMS/ICMS00"},
      {{{"CST_N07", "20"}}, "ICMS/ICMS00"},
      {{{"CST_N07", "90"}}, "ICMS/ICMS00"},
      {{{"CST_N07", "40"}}, "ICMS/ICMS40"},
      {{{"CST_N07", "41"}}, "ICMS/ICMS40"},
      {{{"CST_N07", "50"}}, "ICMS/ICMS40"},
      {{{"CST_N07", "60"}}, "ICMS/ICMS40"},
      {{{"CSOSN_N10", "102"}}, "ICMS/ICMSSN102"},
      {{{"CSOSN_N10", "300"}}, "ICMS/ICMSSN102"},
      {{{"CSOSN_N10", "400"}}, "ICMS/ICMSSN102"},
      {{{"CSOSN_N10", "500"}}, "ICMS/ICMSSN102"},
      {{{"CSOSN_N10", "900"}, {"pICMS_N08", "2.50"}}, "ICMS/ICMSSN900"},
      {{{"CSOSN_N10", "102"}, {"CST_N07", "00"}}, "ICMS/ICMSSN102", false},
      {{{"CST_Q07", "01"}, {"vBC_Q08", "1.00"}, {"pPIS_Q09", "0.0165"}}, "PIS/PISAliq"},
      {{{"CST_Q07", "03"}, {"qBCProd_Q11", "1"}, {"vAliqProd_Q12", "0.1"}}, "PIS/PISQtde"},
      {{{"CST_Q07", "04"}}, "PIS/PISNT"},
      {{{"CST_Q07", "49"}}, "PIS/PISSN"},
      {{{"CST_Q07", "99"}, {"vBC_Q08", "1.00"}, {"pPIS_Q09", "0.0165"}}, "PIS/PISOutr"},
      {{{"CST_Q07", "10"}}, ""},
      {{{"CST_S07", "01"}, {"vBC_S08", "1.00"}, {"pCOFINS_S09", "0.076"}}, "COFINS/COFINSAliq"},
      {{{"CST_S07", "03"}, {"qBCProd_S11", "1"}, {"vAliqProd_S12", "0.1"}}, "COFINS/COFINSQtde"},
      {{{"CST_S07", "04"}}, "COFINS/COFINSNT"},
      {{{"CST_S07", "49"}}, "COFINS/COFINSSN"},
      {{{"CST_S07", "99"}}, "COFINS/COFINSOutr"},
      {{{"CST_S07", "10"}}, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.campos.front().nome + "=" + caso.campos.front().valor);
    const std::string xml = umItem(TVersaoEsquema::ve0007, caso.campos);
    verificarOrdem(xml::XmlDocument::parse(xml).root());
    const std::string imposto = "/CFe/infCFe/det/imposto/";
    if (caso.grupo.empty()) {
      EXPECT_EQ(um(xml, "count(" + imposto + "*)"), "0") << xml;
      continue;
    }
    EXPECT_EQ(um(xml, "count(" + imposto + "*)"), "1") << xml;
    EXPECT_EQ(um(xml, "count(" + imposto + caso.grupo + ")"), "1") << xml;
    EXPECT_EQ(um(xml, "count(" + imposto + caso.grupo.substr(0, caso.grupo.find('/')) + "/*)"), "1") << xml;
    // Every value typed for the group is in it.
    for (const Passo& p : caso.campos) {
      if (!caso.todosNoGrupo && &p != &caso.campos.front()) continue;
      const std::string tag = p.nome.substr(0, p.nome.find('_'));
      EXPECT_EQ(um(xml, imposto + caso.grupo + "/" + tag), p.valor) << xml;
    }
  }
}

TEST_F(CFeXml, CestStandsBetweenNcmAndCfopUnderTheLastLayoutOnly) {
  const std::vector<Passo> cest = {{"CEST_I05w", "0300700"}};
  const std::string v7 = umItem(TVersaoEsquema::ve0007, cest);
  EXPECT_EQ(um(v7, "count(//prod/CEST)"), "0");
  const std::string v8 = umItem(TVersaoEsquema::ve0008, cest);
  EXPECT_NE(v8.find("<NCM>22021000</NCM><CEST>0300700</CEST><CFOP>5405</CFOP>"), std::string::npos) << v8;
  verificarOrdem(xml::XmlDocument::parse(v8).root());
  // The first layout's dictionary has no such field at all.
  EXPECT_THROW(umItem(TVersaoEsquema::ve0006, cest), EqelCFeSatDataSetCampoNaoEncontradoException);
}

TEST_F(CFeXml, ACancellationOpensWithItsKeyDateAndTime) {
  const std::vector<Passo> passos = {
      cmd("INCLUIR"),
      {"chCanc_A06", "CFe35170816716114000172590000000010000010000012"},
      {"dEmi_A07", "20240305"},
      {"hEmi_A08", "140709"},
      {"CNPJ_B11", "16716114000172"},
      {"signAC_B12", "SGR"},
      {"numeroCaixa_B14", "001"},
      cmd("SALVAR"),
  };
  for (const std::string& xml : {test::xmlDigitado(TVersaoEsquema::ve0007, passos),
                                 porTx2(TVersaoEsquema::ve0007, passos)}) {
    EXPECT_TRUE(xml.starts_with("<CFeCanc><infCFe chCanc=\"CFe35170816716114000172590000000010000010000012\""))
        << xml;
    EXPECT_NE(xml.find("\"><dEmi>20240305</dEmi><hEmi>140709</hEmi><ide>"), std::string::npos) << xml;
    EXPECT_TRUE(xml.ends_with("</infCFe></CFeCanc>")) << xml;
    EXPECT_EQ(um(xml, "/CFeCanc/infCFe/ide/numeroCaixa"), "001");
    EXPECT_EQ(GetChCancCFe(xml, false), "35170816716114000172590000000010000010000012");
  }
}

TEST_F(CFeXml, ValuesAreEscapedOnceAndControlCharactersDropped) {
  struct Caso {
    std::string valor;
    std::string xml;
  };
  const Caso casos[] = {
      {"D'Ávila & <Filhos>", "<xNome>D&apos;Ávila &amp; &lt;Filhos&gt;</xNome>"},
      {"&amp;", "<xNome>&amp;</xNome>"},
      {"A\x01" "B\tC", "<xNome>AB\tC</xNome>"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.xml);
    const std::vector<Passo> passos = {cmd("INCLUIR"), {"CNPJ_B11", "1"}, {"xNome_E04", caso.valor}, cmd("SALVAR")};
    const std::string digitado = test::xmlDigitado(TVersaoEsquema::ve0007, passos);
    EXPECT_NE(digitado.find(caso.xml), std::string::npos) << digitado;
    EXPECT_TRUE(xml::XmlDocument::isWellFormed(digitado));
    EXPECT_EQ(porTx2(TVersaoEsquema::ve0007, passos), digitado);
  }
}

TEST_F(CFeXml, ACouponWithoutItemsOrIdeStillHasItsFrame) {
  const std::string semItens =
      test::xmlDigitado(TVersaoEsquema::ve0006, {cmd("INCLUIR"), {"versaoDadosEnt_A03", "0.06"}, cmd("SALVAR")});
  EXPECT_EQ(semItens, "<CFe><infCFe versaoDadosEnt=\"0.06\"><ide></ide><emit></emit><dest></dest>"
                      "<total></total></infCFe></CFe>");
  // Part B never started: no record to write the identification from.
  TqelCFeSatDataSets ds;
  ds.SetArquivoConversorXml(test::dicionario(TVersaoEsquema::ve0006));
  try {
    ds.Salvar();
    ADD_FAILURE() << "saved";
  } catch (const EqelCFeSatDataSetException& e) {
    EXPECT_STREQ(e.what(), "Parte B - Identificaçãcão do Cupom fiscal eletrônico não foi preenchida.");
  }
  EXPECT_TRUE(ds.LoteCFeSat().empty());
}

}  // namespace
}  // namespace lumenar::sat
