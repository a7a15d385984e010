// A whole NF-e of layout 4.00 typed through the data-set component as the NF-e
// window will type it: its infNFe is the reviewed one, and wrapped and signed
// it passes the official schema and xmlsec1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/nfe_model/datasets/nfe_400.h"
#include "tests/nfe_model/pl009/signed_nfe.h"

namespace lumenar::nfe {
namespace {

// The sister demo company (normal regime, Valinhos-SP) sells to a building
// company without IE in Belo Horizonte-MG, a final consumer: paint with two
// batches and IPI, putty under ST with FCP-ST, an untaxed brush and kerosene
// with ST retained before; a carrier with two sealed volumes, three
// instalments paid by bank slip.
void typeFixture(TqelNFeDataSets& ds) {
  // The amounts in this function are worked out by hand and depend on one another. A changed price
  // or rate has to be carried through the item's taxes, the totals, the invoice, the instalments
  // and the payment, and then into the reviewed XML.
  ds.Incluir();
  // cNF is typed short, as 4815, and the test reads it back as 00004815 after saving. The state,
  // the month of dhEmi, mod, serie, nNF, tpEmis and cNF enter the access key together with the
  // issuer's CNPJ, so changing one of them changes the expected Id_A03.
  test::set(ds, {{"versao_A02", "4.00"},
                 {"cUF_B02", "35"},
                 {"cNF_B03", "4815"},
                 {"natOp_B04", "Venda de mercadoria"},
                 {"mod_B06", "55"},
                 {"serie_B07", "1"},
                 {"nNF_B08", "123"},
                 {"dhEmi_B09", "2024-03-15T10:30:00-03:00"},
                 {"dhSaiEnt_B10", "2024-03-15T14:00:00-03:00"},
                 {"tpNF_B11", "1"},
                 {"idDest_B11a", "2"},
                 {"cMunFG_B12", "3556206"},
                 {"tpImp_B21", "1"},
                 {"tpEmis_B22", "1"},
                 {"tpAmb_B24", "2"},
                 {"finNFe_B25", "1"},
                 {"indFinal_B25a", "1"},
                 {"indPres_B25b", "1"},
                 {"procEmi_B26", "0"},
                 {"verProc_B27", "Lumenar 1.0"}});
  // The CNPJ fills fourteen digits of the access key. The city code begins with 35, the cUF of the
  // header, and repeats the header's cMunFG.
  test::set(ds, {{"CNPJ_C02", "31572604000136"},
                 {"xNome_C03", "Bela Vista Tintas e Ferragens Ltda"},
                 {"xFant_C04", "Bela Vista Tintas"},
                 {"xLgr_C06", "Rua Dom Pedro II"},
                 {"nro_C07", "345"},
                 {"xBairro_C09", "Centro"},
                 {"cMun_C10", "3556206"},
                 {"xMun_C11", "Valinhos"},
                 {"UF_C12", "SP"},
                 {"CEP_C13", "13270050"},
                 {"cPais_C14", "1058"},
                 {"xPais_C15", "Brasil"},
                 {"fone_C16", "1938712290"},
                 {"IE_C17", "708139245056"},
                 {"CRT_C21", "3"}});
  // The name holds an apostrophe, an ampersand and an accented letter, which the test uses to
  // check escaping. No IE is typed and indIEDest is 9; with idDest 2 and indFinal 1 this is the
  // interstate sale to a final consumer for which items fill the NA fields.
  test::set(ds, {{"CNPJ_E02", "12345678000195"},
                 {"xNome_E04", "Construtora D'Ávila & Filhos"},
                 {"xLgr_E06", "Rua Gonçalves Dias"},
                 {"nro_E07", "1200"},
                 {"xBairro_E09", "Funcionários"},
                 {"cMun_E10", "3106200"},
                 {"xMun_E11", "Belo Horizonte"},
                 {"UF_E12", "MG"},
                 {"CEP_E13", "30140091"},
                 {"cPais_E14", "1058"},
                 {"xPais_E15", "Brasil"},
                 {"fone_E16", "3132221100"},
                 {"indIEDest_E16a", "9"},
                 {"email_E19", "compras@davila.example"}});

  ds.IncluirItem();
  // The goods are worth 2 x 389.90 = 779.80, the base of every tax here. ICMS at 7% is 54.586,
  // rounded to 54.59, and IPI at 5% is 38.99. The destination state gets the difference between
  // its 18% and the interstate 7%: 11% of 779.80 is 85.78, plus 2% FCP, 15.60.
  test::set(ds, {{"nItem_H02", "1"},
                 {"cProd_I02", "TIN-0018"},
                 {"cEAN_I03", "7896123456786"},
                 {"xProd_I04", "Tinta acrílica fosca branco neve 18 L"},
                 {"NCM_I05", "32091010"},
                 {"CFOP_I08", "6108"},
                 {"uCom_I09", "UN"},
                 {"qCom_I10", "2.0000"},
                 {"vUnCom_I10a", "389.90"},
                 {"vProd_I11", "779.80"},
                 {"cEANTrib_I12", "7896123456786"},
                 {"uTrib_I13", "UN"},
                 {"qTrib_I14", "2.0000"},
                 {"vUnTrib_I14a", "389.90"},
                 {"indTot_I17b", "1"},
                 {"nLote_I81", "L2403A"},
                 {"qLote_I82", "1.000"},
                 {"dFab_I83", "2024-03-01"},
                 {"dVal_I84", "2027-02-28"},
                 {"orig_N11", "0"},
                 {"CST_N12", "00"},
                 {"modBC_N13", "3"},
                 {"vBC_N15", "779.80"},
                 {"pICMS_N16", "7.00"},
                 {"vICMS_N17", "54.59"},
                 {"pFCP_N17b", "1.00"},
                 {"vFCP_N17c", "7.80"},
                 {"cEnq_O06", "999"},
                 {"CST_O09", "50"},
                 {"vBC_O10", "779.80"},
                 {"pIPI_O13", "5.00"},
                 {"vIPI_O14", "38.99"},
                 {"CST_Q06", "01"},
                 {"vBC_Q07", "779.80"},
                 {"pPIS_Q08", "1.65"},
                 {"vPIS_Q09", "12.87"},
                 {"CST_S06", "01"},
                 {"vBC_S07", "779.80"},
                 {"pCOFINS_S08", "7.60"},
                 {"vCOFINS_S11", "59.26"},
                 {"vBCUFDest_NA03", "779.80"},
                 {"vBCFCPUFDest_NA04", "779.80"},
                 {"pFCPUFDest_NA05", "2.00"},
                 {"pICMSUFDest_NA07", "18.00"},
                 {"pICMSInter_NA09", "7.00"},
                 {"pICMSInterPart_NA11", "100.00"},
                 {"vFCPUFDest_NA13", "15.60"},
                 {"vICMSUFDest_NA15", "85.78"},
                 {"vICMSUFRemet_NA17", "0.00"}});
  // The first batch went straight into the item's fields; a further one needs its own record, or
  // it would overwrite L2403A. The two batches of 1.000 add up to the 2.0000 sold.
  ds.IncluirParte("I80");
  test::set(ds, {{"nLote_I81", "L2403B"}, {"qLote_I82", "1.000"}, {"dFab_I83", "2024-03-04"}, {"dVal_I84", "2027-03-03"}});

  // The next item is opened with no SalvarItem before it, so the fixture relies on IncluirItem to
  // keep the item typed so far.
  ds.IncluirItem();
  // The ST base is the goods plus the 35% margin: 250.00 x 1.35 = 337.50. ST is 18% of that less
  // the item's own ICMS, 60.75 - 17.50 = 43.25, and FCP-ST is 2% of the same base, 6.75. No IPI
  // field is typed for this item.
  test::set(ds, {{"nItem_H02", "2"},
                 {"cProd_I02", "MAS-0025"},
                 {"cEAN_I03", "SEM GTIN"},
                 {"xProd_I04", "Massa corrida PVA 25 kg"},
                 {"NCM_I05", "32141010"},
                 {"CFOP_I08", "6403"},
                 {"uCom_I09", "UN"},
                 {"qCom_I10", "4.0000"},
                 {"vUnCom_I10a", "62.50"},
                 {"vProd_I11", "250.00"},
                 {"cEANTrib_I12", "SEM GTIN"},
                 {"uTrib_I13", "UN"},
                 {"qTrib_I14", "4.0000"},
                 {"vUnTrib_I14a", "62.50"},
                 {"indTot_I17b", "1"},
                 {"orig_N11", "0"},
                 {"CST_N12", "10"},
                 {"modBC_N13", "3"},
                 {"vBC_N15", "250.00"},
                 {"pICMS_N16", "7.00"},
                 {"vICMS_N17", "17.50"},
                 {"modBCST_N18", "4"},
                 {"pMVAST_N19", "35.00"},
                 {"vBCST_N21", "337.50"},
                 {"pICMSST_N22", "18.00"},
                 {"vICMSST_N23", "43.25"},
                 {"vBCFCPST_N23a", "337.50"},
                 {"pFCPST_N23b", "2.00"},
                 {"vFCPST_N23d", "6.75"},
                 {"CST_Q06", "07"},
                 {"CST_S06", "07"},
                 {"vBCUFDest_NA03", "250.00"},
                 {"vBCFCPUFDest_NA04", "250.00"},
                 {"pFCPUFDest_NA05", "2.00"},
                 {"pICMSUFDest_NA07", "18.00"},
                 {"pICMSInter_NA09", "7.00"},
                 {"pICMSInterPart_NA11", "100.00"},
                 {"vFCPUFDest_NA13", "5.00"},
                 {"vICMSUFDest_NA15", "27.50"},
                 {"vICMSUFRemet_NA17", "0.00"}});

  ds.IncluirItem();
  // CST 41 carries no base or rate, so only orig and CST are typed for ICMS. This is the one item
  // with CST 41, which lets the end of the test find it by that text. The FCP fields of the NA
  // group are left out and its amounts are zero.
  test::set(ds, {{"nItem_H02", "3"},
                 {"cProd_I02", "PIN-0002"},
                 {"cEAN_I03", "SEM GTIN"},
                 {"xProd_I04", "Pincel cerdas gris 2 pol."},
                 {"NCM_I05", "96034010"},
                 {"CFOP_I08", "6102"},
                 {"uCom_I09", "UN"},
                 {"qCom_I10", "2.0000"},
                 {"vUnCom_I10a", "12.90"},
                 {"vProd_I11", "25.80"},
                 {"cEANTrib_I12", "SEM GTIN"},
                 {"uTrib_I13", "UN"},
                 {"qTrib_I14", "2.0000"},
                 {"vUnTrib_I14a", "12.90"},
                 {"indTot_I17b", "1"},
                 {"orig_N11", "0"},
                 {"CST_N12", "41"},
                 {"CST_Q06", "07"},
                 {"CST_S06", "07"},
                 {"vBCUFDest_NA03", "0.00"},
                 {"pICMSUFDest_NA07", "0.00"},
                 {"pICMSInter_NA09", "7.00"},
                 {"pICMSInterPart_NA11", "100.00"},
                 {"vICMSUFDest_NA15", "0.00"},
                 {"vICMSUFRemet_NA17", "0.00"}});

  ds.IncluirItem();
  // The tax was retained earlier: 18% of 96.00 is 17.28, of which 11.52 is the substitute's own
  // ICMS and 5.76 the ST. The destination's 10.56 is 11% of the same base. None of this enters the
  // note's totals of ICMS or ST.
  test::set(ds, {{"nItem_H02", "4"},
                 {"cProd_I02", "QUE-0001"},
                 {"cEAN_I03", "SEM GTIN"},
                 {"xProd_I04", "Querosene iluminante 1 L"},
                 {"NCM_I05", "27101919"},
                 {"CFOP_I08", "6656"},
                 {"uCom_I09", "UN"},
                 {"qCom_I10", "6.0000"},
                 {"vUnCom_I10a", "15.90"},
                 {"vProd_I11", "95.40"},
                 {"cEANTrib_I12", "SEM GTIN"},
                 {"uTrib_I13", "UN"},
                 {"qTrib_I14", "6.0000"},
                 {"vUnTrib_I14a", "15.90"},
                 {"indTot_I17b", "1"},
                 {"cProdANP_LA02", "220102001"},
                 {"descANP_LA03", "QUEROSENE ILUMINANTE"},
                 {"UFCons_LA06", "MG"},
                 {"orig_N11", "0"},
                 {"CST_N12", "60"},
                 {"vBCSTRet_N26", "96.00"},
                 {"pST_N26a", "18.00"},
                 {"vICMSSubstituto_N26b", "11.52"},
                 {"vICMSSTRet_N27", "5.76"},
                 {"vBCSTDest_N31", "96.00"},
                 {"vICMSSTDest_N32", "10.56"},
                 {"CST_Q06", "07"},
                 {"CST_S06", "07"}});
  // The fourth item has no IncluirItem after it, so it is saved explicitly before the fields of
  // the whole note are typed.
  ds.SalvarItem();

  // These are sums over the items. vBC takes only the two with their own ICMS, 779.80 + 250.00 =
  // 1029.80, while vProd takes the four, 1151.00. vNF adds ST, FCP-ST and IPI to the goods:
  // 1151.00 + 43.25 + 6.75 + 38.99 = 1239.99. The destination's ICMS and FCP are reported but not
  // added.
  test::set(ds, {{"vBC_W03", "1029.80"},     {"vICMS_W04", "72.09"},     {"vICMSDeson_W04a", "0.00"},
                 {"vFCPUFDest_W04c", "20.60"}, {"vICMSUFDest_W04e", "113.28"}, {"vICMSUFRemet_W04g", "0.00"},
                 {"vFCP_W04h", "7.80"},        {"vBCST_W05", "337.50"},     {"vST_W06", "43.25"},
                 {"vFCPST_W06a", "6.75"},      {"vFCPSTRet_W06b", "0.00"},  {"vProd_W07", "1151.00"},
                 {"vFrete_W08", "0.00"},       {"vSeg_W09", "0.00"},        {"vDesc_W10", "0.00"},
                 {"vII_W11", "0.00"},          {"vIPI_W12", "38.99"},       {"vIPIDevol_W12a", "0.00"},
                 {"vPIS_W13", "12.87"},        {"vCOFINS_W14", "59.26"},    {"vOutro_W15", "0.00"},
                 {"vNF_W16", "1239.99"}});

  test::set(ds, {{"modFrete_X02", "0"},
                 {"CNPJ_X04", "47960950000121"},
                 {"xNome_X06", "Transportadora Rota Paulista Ltda"},
                 {"IE_X07", "671234567110"},
                 {"xEnder_X08", "Rod. Anhanguera, km 92"},
                 {"xMun_X09", "Sumaré"},
                 {"UF_X10", "SP"},
                 {"placa_X19", "ABC1D23"},
                 {"UF_X20", "SP"},
                 {"RNTC_X21", "12345678"}});
  // The first volume and its first seal are typed without opening a record, like the first batch
  // of paint.
  test::set(ds, {{"qVol_X27", "2"},
                 {"esp_X28", "BALDE"},
                 {"marca_X29", "Bela Vista"},
                 {"nVol_X30", "1"},
                 {"pesoL_X31", "36.000"},
                 {"pesoB_X32", "37.200"},
                 {"nLacre_X34", "LAC-0001"}});
  // The second seal is opened while the pails are still the current volume, so it has to come
  // before the next VOL.
  ds.IncluirParte("LACRE");
  test::set(ds, {{"nLacre_X34", "LAC-0002"}});
  ds.IncluirParte("VOL");
  test::set(ds, {{"qVol_X27", "4"}, {"esp_X28", "SACO"}, {"pesoL_X31", "100.000"}, {"pesoB_X32", "101.000"}});
  // From here a seal belongs to the sacks. Moving this above the VOL record would put LAC-0003 on
  // the pails.
  ds.IncluirParte("LACRE");
  test::set(ds, {{"nLacre_X34", "LAC-0003"}});

  test::set(ds, {{"nFat_Y03", "000123"}, {"vOrig_Y04", "1239.99"}, {"vDesc_Y05", "0.00"}, {"vLiq_Y06", "1239.99"}});
  // Only the first pair names its type; the braced ones after it are converted to that same pair
  // of C strings. Three instalments of 413.33 make exactly 1239.99, so no cent is left to spread.
  for (const auto& [nDup, dVenc] : {std::pair{"001", "2024-04-15"}, {"002", "2024-05-15"}, {"003", "2024-06-14"}}) {
    ds.IncluirCobranca();
    test::set(ds, {{"nDup_Y08", nDup}, {"dVenc_Y09", dVenc}, {"vDup_Y10", "413.33"}});
  }
  // Each pass opens a new instalment, and nothing opens one after the third, so this call saves
  // the last.
  ds.SalvarCobranca();
  // The payment repeats vNF in full, matching the invoice and the sum of the instalments.
  test::set(ds, {{"indPag_YA01b", "1"}, {"tPag_YA02", "15"}, {"vPag_YA03", "1239.99"}});

  test::set(ds, {{"infCpl_Z03", "Pedido 4521 - entrega na obra, Rua Gonçalves Dias, 1200."},
                 {"xCampo_Z05", "Pedido"},
                 {"xTexto_Z06", "4521"}});
  test::set(ds, {{"CNPJ_ZD02", "11222333000181"},
                 {"xContato_ZD04", "Equipe Lumenar"},
                 {"email_ZD05", "suporte@lumenar.example"},
                 {"fone_ZD06", "1932345678"}});
  // Saving comes last because the test reads the finished XML from LoteNFe and the completed Id
  // and cNF from the fields afterwards.
  ds.Salvar();
}

TEST(Layout400, TheRealisticNFeIsTheReviewedOneAndPassesTheOfficialSchemaSigned) {
  test::useFreshDataRoot();
  TqelNFeDataSets ds;
  test::useLayout400(ds);
  typeFixture(ds);
  // This has to be an assertion that stops the test, since calling back() on an empty batch is
  // undefined.
  ASSERT_EQ(ds.LoteNFe().size(), 1u);
  const std::string& infNFe = ds.LoteNFe().back();

  const std::filesystem::path revisado = test::fixture("infnfe_pl009.xml");
  // When the reviewed file is absent the test stops and prints the generated XML, ready to be
  // checked and stored.
  ASSERT_TRUE(std::filesystem::exists(revisado)) << "review and store as " << revisado << ":\n" << infNFe;
  // The comparison is exact, so a change in element order, number format or spacing fails even
  // where the schema would accept it.
  EXPECT_EQ(infNFe, test::readFile(revisado));
  EXPECT_NE(infNFe.find("<xNome>Construtora D&apos;Ávila &amp; Filhos</xNome>"), std::string::npos);
  // The key reads 35, 2403, the CNPJ, 55, 001, 000000123, 1, 00004815 and the check digit.
  // Weighting the 43 digits from the right by 2 to 9 in turn gives 469; 469 mod 11 is 7, and 11 -
  // 7 = 4.
  EXPECT_EQ(ds.Campo("Id_A03").AsString(), "NFe35240331572604000136550010000001231000048154");
  EXPECT_EQ(ds.Campo("cNF_B03").AsString(), "00004815");

  const std::string nfe = test::assinarNFe(infNFe);
  // An empty string means the schema reported no errors.
  EXPECT_EQ(test::errosEsquema(nfe), "");
  EXPECT_TRUE(test::assinaturaConfere(nfe));

  // The check refuses what the layout refuses: a value in ICMS40 it does not hold.
  std::string alterado = infNFe;
  // The 13 is the length of the text searched for. If no item had CST 41, find would give npos and
  // replace would throw. The edit is made on a copy, leaving the component's batch as it was.
  alterado.replace(alterado.find("<CST>41</CST>"), 13, "<CST>41</CST><vICMS>1.00</vICMS>");
  EXPECT_NE(test::validarInfNFe(alterado).find("vICMS"), std::string::npos);
}

}  // namespace
}  // namespace lumenar::nfe
