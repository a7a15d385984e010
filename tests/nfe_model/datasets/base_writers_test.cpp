/*
 * Types an NF-e into a data set made for pl_005a, saves it, and looks for fragments in the XML
 * that comes out. A case of the table starts from the same one-item NF-e and changes a few fields,
 * so its result depends on the group chosen for those values. The other tests read back the key
 * fields that saving fills, follow failures out to the caller, and call some group converters
 * directly. A fresh data root comes first, then the dictionary, then the typing, since fields can
 * be reached by name only once the dictionary is loaded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "nfe_model/access_key.h"
#include "nfe_model/datasets/schema_factory.h"
#include "nfe_model/exceptions.h"
#include "tests/nfe_model/datasets/nfe_typing.h"

namespace lumenar::nfe {
namespace {

using test::kItem;

// The base NF-e of one item, with the case's values typed over it.
std::string write(TqelNFeCustomDataSet& ds, const std::function<void(test::Typist&)>& extra) {
  // The case runs after both base sets, so its values replace theirs: an empty string clears a
  // base field, and a call to record or item opens further records before the save.
  test::Typist typist(ds);
  typist.start().set(test::kNFeMinima).item().set(kItem);
  extra(typist);
  return typist.save();
}

TEST(BaseWriters, WriteEachGroupAsTheLayoutWantsIt) {
  const struct {
    // Printed with the whole XML on failure, as the cases share one loop.
    const char* what;
    std::function<void(test::Typist&)> extra;
    // Often includes the closing tag before or the opening tag after the group, so that the match
    // also proves the position of the group.
    std::string present;
    // Left empty when the case has nothing to rule out.
    std::string absent;
  } cases[] = {
      {"ICMS of CST 41",
       [](test::Typist& t) {
         // CST 41 shares the ICMS40 group, so the group name must not be built from the CST. The
         // base amounts are cleared, which leaves only orig and CST.
         t.set({{"CST_N12", "41"}, {"modBC_N13", ""}, {"vBC_N15", ""}, {"pICMS_N16", ""}, {"vICMS_N17", ""}});
       },
       "<imposto><ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>", "<ICMS41>"},
      {"no IPI without its CST",
       [](test::Typist& t) {
         // cEnq alone does not open the group: without CST_O09, PIS follows directly after ICMS.
         t.set({{"cEnq_O06", "999"}});
       },
       "</ICMS><PIS>", "<IPI>"},
      {"IPI of CST 50",
       [](test::Typist& t) {
         // CST 50 selects IPITrib with its base, rate and amount. The 0.00 values are still
         // written, because zero is not the same as empty.
         t.set({{"cEnq_O06", "999"},
                {"CST_O09", "50"},
                {"vBC_O10", "10.00"},
                {"pIPI_O13", "0.00"},
                {"vIPI_O14", "0.00"}});
       },
       "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>10.00</vBC><pIPI>0.00</pIPI><vIPI>0.00</vIPI></IPITrib></IPI>",
       "<IPINT>"},
      {"IPI of CST 52",
       [](test::Typist& t) {
         // CST 52 selects IPINT, which carries the CST and no amounts.
         t.set({{"cEnq_O06", "999"}, {"CST_O09", "52"}});
       },
       "<IPI><cEnq>999</cEnq><IPINT><CST>52</CST></IPINT></IPI>", "<IPITrib>"},
      {"PIS of CST 50",
       [](test::Typist& t) {
         // CST 50 gets no inner group here, so PIS stays as an empty element, while COFINS is
         // chosen from its own CST.
         t.set({{"CST_Q06", "50"}});
       },
       "<PIS></PIS><COFINS><COFINSNT>", "<PISNT>"},
      {"PIS and COFINS of CST 01",
       [](test::Typist& t) {
         // The amounts agree with the rates: 1.65% of 10.00 is 0.165, typed as 0.17, and 7.60% is
         // 0.76. The XML repeats them as typed.
         t.set({{"CST_Q06", "01"},
                {"vBC_Q07", "10.00"},
                {"pPIS_Q08", "1.65"},
                {"vPIS_Q09", "0.17"},
                {"CST_S06", "01"},
                {"vBC_S07", "10.00"},
                {"pCOFINS_S08", "7.60"},
                {"vCOFINS_S11", "0.76"}});
       },
       "<PIS><PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>1.65</pPIS><vPIS>0.17</vPIS></PISAliq></PIS><COFINS>"
       "<COFINSAliq><CST>01</CST><vBC>10.00</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>0.76</vCOFINS></COFINSAliq></COFINS>",
       "<PISNT>"},
      {"the key from CNPJ_C02 when Cpf_C02a is empty",
       [](test::Typist& t) {
         // A filled CNPJ_D02 is not enough to change the key: while Cpf_C02a is empty, the key
         // holds the issuer's 11222333000181.
         t.set({{"CNPJ_D02", "00394460000141"}});
       },
       "Id=\"NFe" + MontarChaveNFeManual3("2024-03-15", "35", "11222333000181", "55", "1", "123", "1234") + "\"", ""},
      {"the key from CNPJ_D02 with Cpf_C02a",
       [](test::Typist& t) {
         // The same CNPJ_D02 now goes into the key, because Cpf_C02a is filled as well.
         t.set({{"CNPJ_D02", "00394460000141"}, {"Cpf_C02a", "12345678909"}});
       },
       "Id=\"NFe" + MontarChaveNFeManual3("2024-03-15", "35", "00394460000141", "55", "1", "123", "1234") + "\"", ""},
      {"cNF filled to 9 digits, cDV the key's last digit", [](test::Typist&) {}, "<cNF>000001234</cNF>", ""},
      {"avulsa before dest",
       [](test::Typist& t) {
         t.set({{"CNPJ_D02", "00394460000141"}, {"xOrgao_D03", "SEFAZ"}});
       },
       "</emit><avulsa><CNPJ>00394460000141</CNPJ><xOrgao>SEFAZ</xOrgao></avulsa><dest>", ""},
      {"a volume with seals only is left out",
       [](test::Typist& t) {
         // Two seals are typed, but no field of the volume itself, so neither vol nor lacres
         // appears inside transp.
         t.set({{"nLacre_X34", "L-1"}}).record("LACRE").set({{"nLacre_X34", "L-2"}});
       },
       "<transp><modFrete>9</modFrete></transp>", "lacres"},
      {"transp with modFrete alone", [](test::Typist&) {}, "<transp><modFrete>9</modFrete></transp>", "<vol>"},
      {"cobr with three dup and no fat",
       [](test::Typist& t) {
         // Three records must give three dup elements in typing order inside one cobr.
         for (const char* n : {"001", "002", "003"}) {
           t.record("DUP").set({{"nDup_Y08", n}, {"dVenc_Y09", "2024-04-15"}, {"vDup_Y10", "3.33"}});
         }
       },
       "<cobr><dup><nDup>001</nDup><dVenc>2024-04-15</dVenc><vDup>3.33</vDup></dup><dup><nDup>002</nDup>"
       "<dVenc>2024-04-15</dVenc><vDup>3.33</vDup></dup><dup><nDup>003</nDup><dVenc>2024-04-15</dVenc>"
       "<vDup>3.33</vDup></dup></cobr>",
       "<fat>"},
      {"an empty OBSCONT record adds nothing", [](test::Typist& t) { t.record("OBSCONT"); }, "</transp></infNFe>",
       "obsCont"},
      {"obsCont with its attribute",
       [](test::Typist& t) {
         t.set({{"xCampo_Z05", "Pedido"}, {"xTexto_Z06", "123"}});
       },
       "<infAdic><obsCont xCampo=\"Pedido\"><xTexto>123</xTexto></obsCont></infAdic></infNFe>", ""},
      {"an item of CST 00, then one of CST \"7\"",
       [](test::Typist& t) {
         // The base item is typed again and then changed. "7" matches no ICMS group, so ICMS is
         // written empty, and the absent text makes sure that orig is not placed directly under
         // it.
         t.item().set(kItem).set({{"nItem_H02", "2"}, {"CST_N12", "7"}});
       },
       "<det nItem=\"2\"><prod><cProd>001</cProd><cEAN></cEAN><xProd>Caneta azul</xProd><NCM>96081000</NCM>"
       "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>10.00</vUnCom><vProd>10.00</vProd><cEANTrib>"
       "</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib><vUnTrib>10.00</vUnTrib></prod><imposto><ICMS></ICMS><PIS>",
       "<ICMS><orig>"},
  };
  for (const auto& c : cases) {
    // A new root and data set for each case keep records from reaching the next one.
    test::useFreshDataRoot();
    const auto ds = CriarDataSetEsquema(TVersaoEsquema::pl_005a);
    ds->SetXMLDicionario(test::baseDictionary());
    const std::string xml = write(*ds, c.extra);
    EXPECT_NE(xml.find(c.present), std::string::npos) << c.what << "\n" << xml;
    // Searching for an empty string succeeds at position 0, so without this guard a case with
    // nothing to rule out would fail.
    if (!c.absent.empty()) {
      EXPECT_EQ(xml.find(c.absent), std::string::npos) << c.what << "\n" << xml;
    }
  }
}

TEST(BaseWriters, TheKeyFieldsAreFilledFromTheTypedOnes) {
  test::useFreshDataRoot();
  const auto ds = CriarDataSetEsquema(TVersaoEsquema::pl_005a);
  ds->SetXMLDicionario(test::baseDictionary());
  const std::string xml = write(*ds, [](test::Typist&) {});
  const std::string id = ds->GetCampo("Id_A03").AsString();
  // 47 is "NFe" plus the 44 digits of the key. The check must stop the test, since the substr
  // calls below rely on that length.
  ASSERT_EQ(id.size(), 47u);
  EXPECT_EQ(ds->GetCampo("cNF_B03").AsString(), "000001234");
  // Index 46 is the last character, the check digit.
  EXPECT_EQ(ds->GetCampo("cDV_B23").AsString(), id.substr(46));
  EXPECT_NE(xml.find("<cDV>" + id.substr(46) + "</cDV>"), std::string::npos);
  EXPECT_TRUE(ValidarChaveNFe(id.substr(3), TVersaoManual::vm30));
}

TEST(BaseWriters, RefusalsReachTheCaller) {
  test::useFreshDataRoot();
  const auto ds = CriarDataSetEsquema(TVersaoEsquema::pl_005a);
  ds->SetXMLDicionario(test::baseDictionary());
  // An issuer typed with a CPF in its CNPJ field gives a key of 41 digits.
  const std::string key = MontarChaveNFeManual3("2024-03-15", "35", "12345678909", "55", "1", "123", "1234");
  // The failure is raised while saving and passes through write unchanged. The 11 digits typed in
  // place of 14 account for the key being three short of 44.
  EXPECT_EQ(test::failure<EqelCheckParams>([&] {
              write(*ds, [](test::Typist& t) { t.set({{"CNPJ_C02", "12345678909"}}); });
            }),
            "A Chave da NFe " + key + " deve possuir exatamente 44 dígitos.");
  // A refused key must not stay behind in the field.
  EXPECT_EQ(ds->GetCampo("Id_A03").AsString(), "");

  // Releasing the records leaves part B with nothing typed, the state in which its converter
  // refuses to run.
  ds->LiberarMemoria();
  EXPECT_EQ(test::failure<EqelNFeDataSetException>([&] { ds->ConvPartB(); }),
            "Parte B - Identificaçãcão da Nota Fiscal eletrônica não foi preenchida.");
}

TEST(BaseWriters, GroupsForTheSchemaPackagesAreWrittenWhenAsked) {
  test::useFreshDataRoot();
  const auto ds = CriarDataSetEsquema(TVersaoEsquema::pl_005a);
  ds->SetXMLDicionario(test::baseDictionary());
  test::Typist typist(*ds);
  typist.start().set(test::kNFeMinima).item().set(kItem).record("L2").set({{"nRECOPI_L109", "20240315123456789012"}});
  typist.record("AUTXML").set({{"CNPJ_GA02", "00394460000141"}}).record("AUTXML").set({{"CPF_GA03", "12345678909"}});
  typist.record("DETEXPORT").set({{"nDraw_I50", "20240000001"}}).record("EXPORTIND").set({{"nRE_I52", "123456789012"}});
  // The first of these two records stays empty and must give no detExport, so only the typed ones,
  // ending in 1 and 2, are expected below.
  typist.record("DETEXPORT").record("DETEXPORT").set({{"nDraw_I50", "20240000002"}});
  typist.save();
  // Places part H on the item before its detail groups are converted, rather than relying on where
  // saving left the cursor.
  ds->Parte('H').First();
  // Each record writes the one identifier it holds, CNPJ in the first and CPF in the second.
  EXPECT_EQ(ds->ConvPartAutXML(),
            "<autXML><CNPJ>00394460000141</CNPJ></autXML><autXML><CPF>12345678909</CPF></autXML>");
  EXPECT_EQ(ds->ConvPartDetExport(),
            "<detExport><nDraw>20240000001</nDraw><exportInd><nRE>123456789012</nRE></exportInd></detExport>"
            "<detExport><nDraw>20240000002</nDraw></detExport>");
  EXPECT_EQ(ds->ConvPartL2(), "<nRECOPI>20240315123456789012</nRECOPI>");
}

}  // namespace
}  // namespace lumenar::nfe
