// What the layout 4.00 writers make of unusual part values: the group each
// one writes, as the writers define it (these outputs are not all valid NF-e;
// the program's NF-e window never types them).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/nfe_model/datasets/nfe_400.h"

namespace lumenar::nfe {
namespace {

// One row of the table: a change applied to the small NF-e, the fragments that must all appear in
// the result and those that must not. A row without hasNot forbids nothing.
struct Caso {
  const char* what;
  std::function<void(TqelNFeDataSets&)> type;  // after the small NF-e with its item open
  std::vector<std::string> has;
  std::vector<std::string> hasNot = {};
};

// The ICMS of the item: its CST and the fields that choose or fill its group.
std::function<void(TqelNFeDataSets&)> icms(test::Valores valores) {
  // The returned function runs in the loop, long after the braced list of the call has gone, so it
  // captures its own copy of the values.
  const std::vector<test::Valor> copia(valores);
  return [copia](TqelNFeDataSets& ds) { test::set(ds, copia); };
}

// The cases share one component and one data root, and each change is applied to a small NF-e
// typed anew. Expected texts are fragments, often spanning the neighbouring tags, because that
// pins the order of the groups as well as their content.
TEST(Layout400, EdgeCasesOfTheWriters) {
  test::useFreshDataRoot();
  TqelNFeDataSets ds;
  test::useLayout400(ds);
  const Caso casos[] = {
      {"ide has no indPag although indPag_B05 is set; NFref comes after xJust",
       [](TqelNFeDataSets& ds) {
         // indPag_B05 still exists as a field, so typing it succeeds; the case shows that the
         // value does not reach ide.
         test::set(ds, {{"indPag_B05", "0"},
                        {"dhCont_B28", "2024-03-15T10:00:00-03:00"},
                        {"xJust_B29", "Falha de conexao com a SEFAZ"}});
         // Opens the reference record before its key is typed. The expected fragment then ends
         // with the closing ide tag, which proves that NFref is the last element there.
         ds.IncluirParte("NREF");
         test::set(ds, {{"refNFe_BA02", "35240331572604000136550010000000991000000990"}});
       },
       {"<xJust>Falha de conexao com a SEFAZ</xJust><NFref><refNFe>35240331572604000136550010000000991000000990"
        "</refNFe></NFref></ide>"},
       {"<indPag>"}},
      {"a retirada with an address only starts with an empty CNPJ",
       [](TqelNFeDataSets& ds) {
         // Neither CNPJ_F02 nor CPF_F02a is typed, which makes the writer put an empty CNPJ in
         // front of the address. The next case types the CPF and expects that element to be gone.
         test::set(ds, {{"xLgr_F03", "Rua do Deposito"}, {"nro_F04", "300"}, {"xBairro_F06", "Bras"},
                        {"cMun_F07", "3550308"}, {"xMun_F08", "Sao Paulo"}, {"UF_F09", "SP"}});
       },
       {"<retirada><CNPJ/><xLgr>Rua do Deposito</xLgr>"}},
      {"a retirada with a CPF gets no empty CNPJ",
       [](TqelNFeDataSets& ds) { test::set(ds, {{"CPF_F02a", "12345678909"}, {"xLgr_F03", "Rua do Deposito"}}); },
       {"<retirada><CPF>12345678909</CPF><xLgr>"},
       {"<CNPJ/>"}},
      {"CST 41 with vBCSTRet only gives ICMS40",
       icms({{"CST_N12", "41"}, {"vICMS_N17", ""}, {"vBCSTRet_N26", "10.00"}}),
       {"<ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>"}},
      {"CST 41 with vICMSSTDest gives ICMSST",
       icms({{"CST_N12", "41"}, {"vBCSTRet_N26", "10.00"}, {"vICMSSTDest_N32", "1.00"}}),
       {"<ICMS><ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>10.00</vBCSTRet><vICMSSTDest>1.00</vICMSSTDest>"
        "</ICMSST></ICMS>"}},
      {"CST 60 of a listed fuel gives ICMSST without the destination values",
       icms({{"CST_N12", "60"}, {"cProdANP_LA02", "320102001"}, {"vBCSTRet_N26", "10.00"}}),
       {"<ICMS><ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>10.00</vBCSTRet></ICMSST></ICMS>"}},
      {"CST 60 of a fuel outside the list gives ICMS60",
       icms({{"CST_N12", "60"}, {"cProdANP_LA02", "320102009"}, {"vBCSTRet_N26", "10.00"}}),
       {"<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>10.00</vBCSTRet></ICMS60></ICMS>"}},
      {"the fuel code is compared exactly",
       icms({{"CST_N12", "60"}, {"cProdANP_LA02", "32010200"}}),
       {"<ICMS60>"},
       {"<ICMSST>"}},
      {"CST 10 with a UF of ST gives ICMSPart only",
       icms({{"CST_N12", "10"}, {"UFST_N24", "MG"}, {"pBCOp_N25", "100.00"}}),
       {"<ICMS><ICMSPart><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>10.00</vBC><pICMS>18.00</pICMS>"
        "<vICMS>1.80</vICMS><pBCOp>100.00</pBCOp><UFST>MG</UFST></ICMSPart></ICMS>"},
       {"<ICMS10>"}},
      {"CST 00 with CSOSN 102 gives only ICMSSN102",
       icms({{"CSOSN_N12a", "102"}}),
       {"<imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS><PIS>"}},
      {"a one-digit CST writes no ICMS", icms({{"CST_N12", "0"}}), {"<imposto><PIS>"}, {"<ICMS>"}},
      {"a CST with a leading blank writes no ICMS", icms({{"CST_N12", " 00"}}), {"<imposto><PIS>"}, {"<ICMS>"}},
      {"an empty CST writes no ICMS", icms({{"CST_N12", ""}}), {"<imposto><PIS>"}, {"<ICMS>"}},
      {"CST 00 with every other listed field empty still writes its group",
       icms({{"orig_N11", ""}, {"modBC_N13", ""}, {"vBC_N15", ""}, {"pICMS_N16", ""}, {"vICMS_N17", ""}}),
       {"<ICMS><ICMS00><CST>00</CST></ICMS00></ICMS>"}},
      {"IPI CST outside both lists writes no IPI", icms({{"cEnq_O06", "999"}, {"CST_O09", "56"}}), {}, {"<IPI>"}},
      {"an empty IPI CST writes no IPI", icms({{"cEnq_O06", "999"}}), {}, {"<IPI>"}},
      {"IPI CST 50 with every field empty still writes IPITrib",
       icms({{"CST_O09", "50"}}),
       {"<IPI><IPITrib><CST>50</CST></IPITrib></IPI>"}},
      {"IPI CST 52 gives IPINT", icms({{"cEnq_O06", "999"}, {"CST_O09", "52"}}),
       {"<IPI><cEnq>999</cEnq><IPINT><CST>52</CST></IPINT></IPI>"}},
      {"a payment of another kind keeps its card data",
       icms({{"tPag_YA02", "99"},
             {"tpIntegra_YA04a", "2"},
             {"CNPJ_YA05", "11222333000181"},
             {"tBand_YA06", "01"},
             {"cAut_YA07", "A1B2"}}),
       {"<pag><detPag><tPag>99</tPag><vPag>10.00</vPag><card><tpIntegra>2</tpIntegra><CNPJ>11222333000181</CNPJ>"
        "<tBand>01</tBand><cAut>A1B2</cAut></card></detPag></pag>"}},
      {"a bank deposit drops its card data",
       icms({{"tPag_YA02", "14"}, {"tpIntegra_YA04a", "2"}, {"tBand_YA06", "01"}}),
       {"<pag><detPag><tPag>14</tPag><vPag>10.00</vPag></detPag></pag>"},
       {"<card>"}},
      {"an NF-e without payment still has pag", icms({{"tPag_YA02", ""}, {"vPag_YA03", ""}}), {"<pag></pag>"}},
      {"an NF-e whose totals are all empty still has ICMSTot",
       [](TqelNFeDataSets& ds) {
         // Empties the totals by the group letter in their ids instead of naming them: vNF_W16
         // matches, modFrete_X02 does not. A total added to the common values is thus covered
         // without a change here.
         for (const auto& [nome, valor] : test::kNFe400) {
           if (nome.find("_W") != std::string_view::npos) ds.Campo(nome).SetAsString("");
         }
       },
       {"<total><ICMSTot></ICMSTot></total>"}},
      {"the destination state's ICMS carries the FCP base",
       icms({{"vBCUFDest_NA03", "10.00"}, {"vBCFCPUFDest_NA04", "10.00"}, {"pICMSUFDest_NA07", "18.00"}}),
       {"</COFINS><ICMSUFDest><vBCUFDest>10.00</vBCUFDest><vBCFCPUFDest>10.00</vBCFCPUFDest>"
        "<pICMSUFDest>18.00</pICMSUFDest></ICMSUFDest></imposto>"}},
      {"two batches of item 1 are two rastro there and none in item 2",
       [](TqelNFeDataSets& ds) {
         // The first batch is typed without opening a record; the IncluirParte below is needed
         // only for the second, which would otherwise overwrite the first.
         test::set(ds, {{"nLote_I81", "L1"}, {"qLote_I82", "1.000"}});
         ds.IncluirParte("I80");
         test::set(ds, {{"nLote_I81", "L2"}, {"qLote_I82", "2.000"}});
         // From here on the typing goes to item 2. Its expected fragment runs from det to the end
         // of prod with no rastro in between, so batches carried over from item 1 would be
         // noticed.
         ds.IncluirItem();
         test::set(ds, test::kItem400);
         // Typed after the common item values so that the number 2 is the one that stands.
         test::set(ds, {{"nItem_H02", "2"}});
       },
       {"<indTot>1</indTot><rastro><nLote>L1</nLote><qLote>1.000</qLote></rastro><rastro><nLote>L2</nLote>"
        "<qLote>2.000</qLote></rastro></prod>",
        "<det nItem=\"2\"><prod><cProd>001</cProd><cEAN>SEM GTIN</cEAN><xProd>Caneta azul</xProd><NCM>96081000</NCM>"
        "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>10.00</vUnCom><vProd>10.00</vProd>"
        "<cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib><vUnTrib>10.00</vUnTrib>"
        "<indTot>1</indTot></prod>"}},
  };
  // The whole XML is printed with a failed fragment, and SCOPED_TRACE names the case, so one run
  // shows each case that differs.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.what);
    const std::string& xml = test::saveNFe400(ds, c.type);
    for (const std::string& parte : c.has) EXPECT_NE(xml.find(parte), std::string::npos) << parte << "\n" << xml;
    for (const std::string& parte : c.hasNot) EXPECT_EQ(xml.find(parte), std::string::npos) << parte << "\n" << xml;
  }
}

// The key is built from the typed fields at every conversion and written back.
TEST(Layout400, TheAccessKeyComesFromTheTypedFields) {
  // Covers where the key's document number comes from, what is written back to the fields, and
  // what happens when the key cannot be built.
  test::useFreshDataRoot();
  TqelNFeDataSets ds;
  test::useLayout400(ds);
  // Each row changes who identifies the issuer. The key has fourteen places for the document, so a
  // CPF of eleven digits is filled up with three zeros: 12345678909 becomes 00012345678909.
  const struct {
    const char* what;
    test::Valores valores;
    const char* documento;  // positions 7 to 20 of the key
  } casos[] = {
      {"the issuer's CNPJ", {}, "31572604000136"},
      {"an issuer identified by a CPF only", {{"CNPJ_C02", ""}, {"CPF_C02a", "12345678909"}}, "00012345678909"},
      {"a filled CNPJ_D02 wins over both issuer numbers",
       {{"CPF_C02a", "12345678909"}, {"CNPJ_D02", "11222333000181"}},
       "11222333000181"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.what);
    test::typeNFe400(ds);
    test::set(ds, c.valores);
    ds.Salvar();
    const std::string id = ds.Campo("Id_A03").AsString();
    // The prefix NFe and 44 digits make 47 characters. An ASSERT is used because the substr calls
    // below depend on that length.
    ASSERT_EQ(id.size(), 47u) << id;
    // Skips the three letters of the prefix and then six digits, the state code and the year and
    // month of issue, for example 35 and 2403.
    EXPECT_EQ(id.substr(3 + 6, 14), c.documento);
    EXPECT_TRUE(ValidarChaveNFe(id.substr(3), TVersaoManual::vm60)) << id;
    // The conversion writes its parts of the key back to the fields: cNF reads back padded to
    // eight digits, and cDV is the last character of the Id, at index 46.
    EXPECT_EQ(ds.Campo("cNF_B03").AsString(), "00001234");
    EXPECT_EQ(ds.Campo("cDV_B23").AsString(), id.substr(46));
    const std::string& xml = ds.LoteNFe().back();
    EXPECT_TRUE(xml.starts_with("<infNFe Id=\"" + id + "\" versao=\"4.00\"><ide><cUF>35</cUF><cNF>00001234</cNF>")) << xml;
    EXPECT_NE(xml.find("<cDV>" + id.substr(46) + "</cDV>"), std::string::npos);
  }

  // A date the key cannot take stops the conversion: no entry, no key.
  const std::size_t antes = ds.LoteNFe().size();
  // The batch size is taken before typing, so the comparison after the failure covers this NF-e
  // alone. The date is in day-first form, which the key cannot read its year and month from.
  test::typeNFe400(ds);
  test::set(ds, {{"dhEmi_B09", "15/03/2024 10:30"}});
  const std::string motivo = test::failure<EqelNFeCheckParams>([&] { ds.Salvar(); });
  // Only the fixed start of the message is compared; the reason that follows is left open.
  EXPECT_TRUE(motivo.starts_with("Falha ao montar chave da NFe - Motivo: ")) << motivo;
  EXPECT_EQ(ds.LoteNFe().size(), antes);
  // The Id field stays empty after the failure, so no partly built key is left in the NF-e.
  EXPECT_EQ(ds.Campo("Id_A03").AsString(), "");
}

}  // namespace
}  // namespace lumenar::nfe
