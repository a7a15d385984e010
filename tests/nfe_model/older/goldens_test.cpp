// One realistic NF-e per writer generation of the older layouts, typed
// through the component with the dictionary of its manual: its infNFe is the
// reviewed one byte for byte, and wrapped and signed it passes the official
// package of its version.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/nfe_model/older/older_nfe.h"
#include "tests/nfe_model/pl009/signed_nfe.h"

namespace lumenar::nfe {
namespace {

using enum TVersaoEsquema;

TEST(OlderLayoutGoldens, EachWriterGenerationWritesItsReviewedInfNFeValidAgainstItsPackage) {
  const struct {
    TVersaoEsquema versao;
    const char* golden;
    const char* pacote;
  } cases[] = {
      {pl_005c, "older/infnfe_pl005c.xml", "PL_005f"},  {pl_006e, "older/infnfe_pl006e.xml", "PL_006j"},
      {pl_006s, "older/infnfe_pl006s.xml", "PL_006s"},  {pl_008a, "older/infnfe_pl008a.xml", "PL_008f"},
      {pl_008g, "older/infnfe_pl008g.xml", "PL_008i2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(VersaoEsquemaToStr(c.versao));
    test::useFreshDataRoot();
    TqelNFeDataSets ds;
    test::usarVersao(ds, c.versao);
    test::digitarNFeAntiga(ds, c.versao);
    const std::string xml = test::salvar(ds);

    const std::filesystem::path golden = test::fixture(c.golden);
    EXPECT_TRUE(std::filesystem::exists(golden)) << "missing reference; written:\n" << xml;
    EXPECT_EQ(xml + "\n", test::readFile(golden));
    EXPECT_EQ(test::pacoteDaVersao(c.versao), c.pacote);
    EXPECT_EQ(test::validarInfNFe(xml, c.versao), "");
    EXPECT_NE(xml.find("<xNome>Construtora D&apos;Ávila &amp; Filhos</xNome>"), std::string::npos);
  }
}

// Layout 1.10's last package writes PIS and COFINS by its own table: 01, 07
// and 50 each choose the form PL_005f accepts.
TEST(OlderLayoutGoldens, Pl005fWritesPisAndCofinsItsPackageAccepts) {
  const struct {
    const char* cst;
    const char* pis;
  } cases[] = {{"01", "<PIS><PISAliq><CST>01</CST>"}, {"07", "<PIS><PISNT><CST>07</CST></PISNT></PIS>"},
               {"50", "<PIS><PISOutr><CST>50</CST>"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cst);
    test::useFreshDataRoot();
    TqelNFeDataSets ds;
    test::usarVersao(ds, pl_005f);
    test::digitarNFePequena(ds, pl_005f);
    test::set(ds, {{"CST_Q06", c.cst}, {"CST_S06", c.cst}});
    if (std::string(c.cst) != "07") {
      test::set(ds, {{"vBC_Q07", "10.00"}, {"pPIS_Q08", "1.65"}, {"vPIS_Q09", "0.17"}, {"vBC_S07", "10.00"},
                     {"pCOFINS_S08", "7.60"}, {"vCOFINS_S11", "0.76"}});
    }
    const std::string xml = test::salvar(ds);
    EXPECT_NE(xml.find(c.pis), std::string::npos) << xml;
    EXPECT_EQ(test::validarInfNFe(xml, pl_005f), "");
  }
}

}  // namespace
}  // namespace lumenar::nfe
