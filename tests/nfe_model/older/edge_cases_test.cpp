// The older packages' writers at their edges: versions that add nothing write
// what their parent writes, the PIS and COFINS tables of each branch, and one
// table of part values against the group each writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nfe_model/access_key.h"
#include "nfe_model/exceptions.h"
#include "tests/nfe_model/older/older_nfe.h"

namespace lumenar::nfe {
namespace {

using enum TVersaoEsquema;

// Writes one NF-e from a clean data root and returns its XML. The version is chosen before typing,
// as the typed fields depend on it, and valores go in last so that they override the typed ones.
std::string escrever(TVersaoEsquema versao, bool completa, const std::vector<test::Valor>& valores = {}) {
  test::useFreshDataRoot();
  TqelNFeDataSets ds;
  test::usarVersao(ds, versao);
  // completa chooses between the full NF-e and the small one; both are typed for the given
  // version.
  completa ? test::digitarNFeAntiga(ds, versao) : test::digitarNFePequena(ds, versao);
  test::set(ds, valores);
  return test::salvar(ds);
}

TEST(OlderLayoutEdges, VersionsThatAddNothingWriteWhatTheirParentWrites) {
  // Each pair is the later version and then the one it has to match.
  const std::pair<TVersaoEsquema, TVersaoEsquema> pares[] = {
      {pl_005d, pl_005c}, {pl_006t, pl_006s}, {pl_008b, pl_008a}, {pl_008i2, pl_008g}};
  for (const auto& [filha, mae] : pares) {
    SCOPED_TRACE(VersaoEsquemaToStr(filha));
    // Compares the whole text of the full NF-e, so a difference in any group it fills is seen, not
    // just in the fields a version is known for.
    EXPECT_EQ(escrever(filha, true), escrever(mae, true));
  }
}

// pl_005f is a side branch: pl_006e and pl_006f keep the base table, pl_006g
// has its own.
TEST(OlderLayoutEdges, PisAndCofinsTablesOfEachBranch) {
  // pis05 and pis50 are the texts expected for codes 05 and 50. The branches are opposites:
  // pl_005f leaves the groups empty for 05 and writes PISOutr for 50, while pl_006e writes PISNT
  // for 05 and leaves them empty for 50. pl_006g writes a group for both.
  const struct {
    TVersaoEsquema versao;
    const char* pis05;
    const char* pis50;
  } cases[] = {
      {pl_005f, "<PIS></PIS><COFINS></COFINS>", "<PIS><PISOutr><CST>50</CST></PISOutr></PIS>"},
      {pl_006e, "<PIS><PISNT><CST>05</CST></PISNT></PIS>", "<PIS></PIS><COFINS></COFINS>"},
      {pl_006f, "<PIS><PISNT><CST>05</CST></PISNT></PIS>", "<PIS></PIS><COFINS></COFINS>"},
      {pl_006g, "<PIS><PISNT><CST>05</CST></PISNT></PIS>", "<PIS><PISOutr><CST>50</CST></PISOutr></PIS>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(VersaoEsquemaToStr(c.versao));
    // Each call builds its own NF-e, so the code 05 cannot linger when 50 is tried. PIS and COFINS
    // get the same code because the empty case expects both groups empty.
    EXPECT_NE(escrever(c.versao, false, {{"CST_Q06", "05"}, {"CST_S06", "05"}}).find(c.pis05), std::string::npos);
    EXPECT_NE(escrever(c.versao, false, {{"CST_Q06", "50"}, {"CST_S06", "50"}}).find(c.pis50), std::string::npos);
  }
}

TEST(OlderLayoutEdges, PartValuesAgainstTheGroupWritten) {
  // Each row changes a few values of the small NF-e. The texts in escritos often include the
  // neighbouring tags, because the place of a group matters as much as its content:
  // "</COFINS><ICMSUFDest>" fails if the group moves. Some rows settle precedence: a key in refNFe
  // wins over one in refCTe, and vBCSTRet turns ICMS40 into ICMSST where vICMSSTDest alone does
  // not.
  const struct {
    const char* caso;
    TVersaoEsquema versao;
    const char* parte;  // a further record opened before the values
    std::vector<test::Valor> valores;
    std::vector<std::string> escritos;
    std::vector<std::string> ausentes;
  } cases[] = {
      {"CST 41 of layout 1.10", pl_005c, "", {{"CST_N12", "41"}},
       {"<ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>"}, {"<vICMS>1.20</vICMS></ICMS40>"}},
      {"no CST under layout 1.10", pl_005c, "", {{"CST_N12", ""}}, {"<imposto><ICMS></ICMS><PIS>"}, {}},
      {"CSOSN 102 with CST 00", pl_006e, "", {{"CSOSN_N12a", "102"}},
       {"<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"}, {"<ICMS00>"}},
      {"CST 90 with a UF of ST", pl_006e, "", {{"CST_N12", "90"}, {"UFST_N24", "MG"}, {"pBCOp_N25", "100.00"}},
       {"<ICMS><ICMSPart><orig>0</orig><CST>90</CST><modBC>3</modBC><vBC>10.00</vBC><pICMS>12.00</pICMS>"
        "<vICMS>1.20</vICMS><pBCOp>100.00</pBCOp><UFST>MG</UFST></ICMSPart></ICMS>"},
       {"<ICMS90>"}},
      {"a reference with a key and a CT-e", pl_006e, "NREF",
       {{"refNFe_B13", "35130631572604000136550010000000991000000990"},
        {"refCTe_B20i", "35130599888777000166570010000012341000012345"}},
       {"<NFref><refNFe>35130631572604000136550010000000991000000990</refNFe></NFref><tpImp>"}, {"<refCTe>"}},
      {"a reference with only the coupon's model", pl_006e, "NREF", {{"mod_B20k", "2D"}},
       {"<NFref><refECF><mod>2D</mod></refECF></NFref>"}, {}},
      {"the item's and the NF-e's total of taxes", pl_006r, "",
       {{"vTotTrib_M02", "3.10"}, {"vTotTrib_W16a", "3.10"}},
       {"<imposto><vTotTrib>3.10</vTotTrib><ICMS>", "<vNF>10.00</vNF><vTotTrib>3.10</vTotTrib></ICMSTot>"}, {}},
      {"CST 41 with only the destination's ICMS", pl_008a, "", {{"CST_N12", "41"}, {"vICMSSTDest_N32", "5.00"}},
       {"<ICMS><ICMS40><orig>0</orig><CST>41</CST><vICMS>1.20</vICMS></ICMS40></ICMS>"}, {"<ICMSST>"}},
      {"CST 41 with the retained base", pl_008a, "", {{"CST_N12", "41"}, {"vBCSTRet_N26", "10.00"}},
       {"<ICMS><ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>10.00</vBCSTRet></ICMSST></ICMS>"}, {}},
      {"part NA before the package that writes it", pl_008a, "NA",
       {{"vBCUFDest_NA03", "10.00"}, {"vFCPUFDest_W04c", "1.00"}, {"vICMSUFDest_W04e", "2.00"},
        {"vICMSUFRemet_W04g", "3.00"}},
       {"<vICMSDeson>0.00</vICMSDeson><vBCST>"}, {"<ICMSUFDest>", "<vFCPUFDest>"}},
      {"part NA of the package that writes it", pl_008g, "",
       {{"vBCUFDest_NA03", "10.00"}, {"pICMSUFDest_NA07", "18.00"}, {"vFCPUFDest_W04c", "1.00"},
        {"vICMSUFDest_W04e", "2.00"}, {"vICMSUFRemet_W04g", "3.00"}},
       {"</COFINS><ICMSUFDest><vBCUFDest>10.00</vBCUFDest><pICMSUFDest>18.00</pICMSUFDest></ICMSUFDest></imposto>",
        "<vICMSDeson>0.00</vICMSDeson><vFCPUFDest>1.00</vFCPUFDest><vICMSUFDest>2.00</vICMSUFDest>"
        "<vICMSUFRemet>3.00</vICMSUFRemet><vBCST>"},
       {}},
      {"a pick-up place without CNPJ or CPF", pl_008a, "",
       {{"xLgr_F03", "Rua do Deposito"}, {"nro_F04", "300"}, {"xBairro_F06", "Bras"}, {"cMun_F07", "3550308"},
        {"xMun_F08", "Sao Paulo"}, {"UF_F09", "SP"}},
       {"</dest><retirada><CNPJ/><xLgr>Rua do Deposito</xLgr>"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caso);
    test::useFreshDataRoot();
    TqelNFeDataSets ds;
    test::usarVersao(ds, c.versao);
    test::digitarNFePequena(ds, c.versao);
    // An empty parte means that no further record is needed, and the values go into those already
    // open.
    if (*c.parte != '\0') ds.IncluirParte(c.parte);
    test::set(ds, c.valores);
    const std::string xml = test::salvar(ds);
    // The whole XML is printed on failure, since the text that was written instead is what
    // explains the mismatch.
    for (const std::string& escrito : c.escritos) EXPECT_NE(xml.find(escrito), std::string::npos) << escrito << "\n" << xml;
    for (const std::string& ausente : c.ausentes) EXPECT_EQ(xml.find(ausente), std::string::npos) << ausente << "\n" << xml;
  }
}

// From layout 2.00 the key carries the emission type and an 8-digit cNF; layout
// 3.10 takes the issuer's CNPJ even beside a CPF.
TEST(OlderLayoutEdges, TheKeyOfEachLayoutIsWrittenBackIntoTheNFe) {
  // The first layout pads cNF to nine digits, the others to eight with an emission type of "1"
  // before it. Nine equals one plus eight, so the key has 44 characters either way. The last row
  // adds a CPF and still expects a key made from the CNPJ.
  const struct {
    TVersaoEsquema versao;
    std::vector<test::Valor> valores;
    std::string chave;
    const char* cNF;
  } cases[] = {
      {pl_005c, {}, MontarChaveNFeManual3("2009-03-16", "35", "31572604000136", "55", "1", "123", "4815"),
       "000004815"},
      {pl_006e, {}, GerarChaveNFe("2013-06-14", "35", "31572604000136", "55", "1", "123", "1", "4815"), "00004815"},
      {pl_008a, {{"CPF_C02a", "12345678909"}},
       GerarChaveNFe("2016-03-15T10:30:00-03:00", "35", "31572604000136", "55", "1", "123", "1", "4815"),
       "00004815"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(VersaoEsquemaToStr(c.versao));
    test::useFreshDataRoot();
    TqelNFeDataSets ds;
    test::usarVersao(ds, c.versao);
    test::digitarNFePequena(ds, c.versao);
    test::set(ds, c.valores);
    // Saving does more than return text: it also fills the key fields of the data set, which the
    // checks below read back.
    const std::string xml = test::salvar(ds);
    EXPECT_TRUE(xml.starts_with("<infNFe Id=\"NFe" + c.chave + "\"")) << xml;
    // "4815" was typed, and after saving the field holds the padded form that went into the key.
    EXPECT_EQ(ds.Campo("cNF_B03").AsString(), c.cNF);
    // The check digit is the last of the 44 characters, at index 43.
    EXPECT_EQ(ds.Campo("cDV_B23").AsString(), c.chave.substr(43));
  }
}

// A key the fields cannot make stops the conversion: nothing joins the batch
// and the key fields keep what was typed.
TEST(OlderLayoutEdges, AKeyFailureLeavesTheKeyFieldsAndTheBatchAsTheyWere) {
  // One version each from the 2.00 and the 3.10 layouts, as each makes the key from its own
  // fields.
  for (TVersaoEsquema versao : {pl_006e, pl_008a}) {
    SCOPED_TRACE(VersaoEsquemaToStr(versao));
    test::useFreshDataRoot();
    TqelNFeDataSets ds;
    test::usarVersao(ds, versao);
    test::digitarNFePequena(ds, versao);
    // A letter in the number of the NF-e makes the key impossible to build, while the other fields
    // stay usable.
    test::set(ds, {{"nNF_B08", "12A"}});
    // Compares the first 35 characters only, up to "Moti", so the test does not depend on the
    // reason that follows.
    EXPECT_EQ(test::failure<EqelNFeCheckParams>([&] { ds.Salvar(); }).substr(0, 35),
              "Falha ao montar chave da NFe - Moti");
    EXPECT_EQ(ds.Campo("Id_A03").AsString(), "");
    // Still "4815" without padding: a successful save would have left "00004815", so this shows
    // that nothing was written back before the failure.
    EXPECT_EQ(ds.Campo("cNF_B03").AsString(), "4815");
    EXPECT_TRUE(ds.LoteNFe().empty());
  }
}

}  // namespace
}  // namespace lumenar::nfe
