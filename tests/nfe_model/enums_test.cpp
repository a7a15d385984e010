/*
 * Checks the texts that stand for versions, modes, certificates, printing, states and events, in
 * both directions where a reading function exists. The converters treat unknown input in three
 * ways: some throw with a list of accepted texts, some fall back to a default, and some return an
 * empty text. A caller has to know which kind it is using.
 */
#include "nfe_model/enums.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "nfe_model/event_texts.h"
#include "nfe_model/exceptions.h"
#include "tests/nfe_model/nfe_test.h"

namespace lumenar::nfe {
namespace {

using test::failure;

class Enums : public ::testing::Test {
 protected:
  void SetUp() override { test::useFreshDataRoot(); }
};

TEST_F(Enums, ManualVersionTextsReadBackExactly) {
  // Covers the values 0 to 5, so a new manual version needs this bound raised to be tested.
  for (int i = 0; i < 6; ++i) {
    const auto v = static_cast<TVersaoManual>(i);
    EXPECT_EQ(StrToVersaoManual(VersaoManualToStr(v)), v);
  }
  EXPECT_EQ(VersaoManualToStr(TVersaoManual::vm50a), "5.0a");
  // Manual versions are matched with case, so 5.0a is accepted and 5.0A refused. The carriage
  // return before the list of accepted texts is part of the message.
  EXPECT_EQ(failure<EqelNFeVersaoManualException>([] { StrToVersaoManual("5.0A"); }),
            "Versão do Manual informada: 5.0A não é suportada. \rUtilize: 2.0.2a, 3.0, 4.0, 5.0, 5.0a ou 6.0");
}

TEST_F(Enums, SchemaVersionsBelongToTheirManual) {
  using enum TVersaoEsquema;
  // Apart from pl_009, which stands alone, each manual is tested at the first and last schema
  // version of its run, where a wrong boundary would show: pl_006j still belongs to vm40 and
  // pl_006m already to vm50.
  const std::vector<std::pair<TVersaoEsquema, TVersaoManual>> cases = {
      {pl_005a, TVersaoManual::vm30},  {pl_005f, TVersaoManual::vm30},   {pl_006e, TVersaoManual::vm40},
      {pl_006j, TVersaoManual::vm40},  {pl_006m, TVersaoManual::vm50},   {pl_006v, TVersaoManual::vm50},
      {pl_008a, TVersaoManual::vm50a}, {pl_008i2, TVersaoManual::vm50a}, {pl_009, TVersaoManual::vm60}};
  for (const auto& [schema, manual] : cases)
    EXPECT_EQ(VersaoEsquemaToVersaoManual(schema), manual) << VersaoEsquemaToStr(schema);
  EXPECT_EQ(VersaoEsquemaToStr(pl_008i1), "pl_008i1");
  EXPECT_EQ(VersaoEsquemaToStr(pl_009), "pl_009");
  // An enum variable can hold a number that names no schema version. The cast produces one, to
  // reach the refusal that ends the mapping.
  EXPECT_EQ(failure<EqelNFeVersaoManualException>([] { VersaoEsquemaToVersaoManual(static_cast<TVersaoEsquema>(31)); }),
            "A Versão de Esquema não está referenciada a nenhuma versão de Manual de Integração.");
}

TEST_F(Enums, ModesCertificatesAndPrinting) {
  EXPECT_EQ(StrToModoOperacao("epec"), TModoOperacao::moEPEC);
  EXPECT_EQ(StrToModoOperacao("Normal"), TModoOperacao::moNormal);
  EXPECT_EQ(ModoOperacaoToStr(TModoOperacao::moSVCRS), "SVCRS");
  // Case is ignored for modes but the hyphen is not, so svc-an does not match SVCAN.
  EXPECT_EQ(failure<EqelNFeModoOperacaoException>([] { StrToModoOperacao("svc-an"); }),
            "Modo Operação informado: svc-an não é suportado. \rUtilize: Normal, EPEC, SVCAN ou SVCRS");
  EXPECT_EQ(AmbienteToStr(TAmbienteKind::akProducao), "1");
  EXPECT_EQ(AmbienteToStr(TAmbienteKind::akHomologacao), "2");
  EXPECT_EQ(StrToCertificadoKind("smartcard"), TCertificadoKind::ckSmartCard);
  // Unknown certificate and duplex texts raise no error; they become ckFile and fvDesabilitado.
  EXPECT_EQ(StrToCertificadoKind("x"), TCertificadoKind::ckFile);
  EXPECT_EQ(CertificadoKindToStr(TCertificadoKind::ckActiveDiretory), "ACTIVEDIRECTORY");
  EXPECT_EQ(StrToFrenteVerso("Horizontal"), TImprimirFrenteVersoKind::fvHorizontal);
  EXPECT_EQ(StrToFrenteVerso(""), TImprimirFrenteVersoKind::fvDesabilitado);
  EXPECT_EQ(FrenteVersoToStr(TImprimirFrenteVersoKind::fvVertical), "VERTICAL");
}

TEST_F(Enums, UfCodesInTheirOrder) {
  std::string all;
  // Joining the whole table into one text makes a wrong code, a missing or extra entry and a
  // changed order all fail. The order is neither alphabetical nor numeric, and AN closes the list.
  for (const CodigoUF& c : CarregarCodigosUF()) all += std::string(c.uf) + "=" + std::string(c.codigo) + ",";
  EXPECT_EQ(all,
            "AC=12,AL=27,AP=16,AM=13,BA=29,CE=23,DF=53,ES=32,GO=52,MA=21,MT=51,MS=50,MG=31,PA=15,PB=25,PR=41,PE=26,"
            "PI=22,RJ=33,RN=24,RS=43,RO=11,RR=14,SC=42,SP=35,SE=28,TO=17,AN=91,");
  EXPECT_EQ(GetCodigoUF("sp"), "35");
  EXPECT_EQ(GetCodigoUF("An"), "91");
  // An unknown state gives an empty code instead of an exception, so the caller must test for it.
  EXPECT_EQ(GetCodigoUF("XX"), "");
}

TEST_F(Enums, EventTexts) {
  EXPECT_EQ(DescricaoManifestacao(210200), "Confirmacao da Operacao");
  EXPECT_EQ(DescricaoManifestacao(210210), "Ciencia da Operacao");
  EXPECT_EQ(DescricaoManifestacao(210220), "Desconhecimento da Operacao");
  EXPECT_EQ(DescricaoManifestacao(210240), "Operacao nao Realizada");
  // A code that is not one of the four manifestation events gives an empty description.
  EXPECT_EQ(DescricaoManifestacao(110111), "");
  // The length chooses the element: 11 digits are written as CPF and 14 as CNPJ. With the flag
  // false the number comes back bare.
  EXPECT_EQ(MontarTagCNPJCPF(true, "12345678909"), "<CPF>12345678909</CPF>");
  EXPECT_EQ(MontarTagCNPJCPF(true, "11222333000181"), "<CNPJ>11222333000181</CNPJ>");
  EXPECT_EQ(MontarTagCNPJCPF(false, "11222333000181"), "11222333000181");
}

}  // namespace
}  // namespace lumenar::nfe
