/*
 * Types complete NF-e through a Typist on a schema data set and checks the infNFe text that comes
 * out. One test compares a rich invoice with a stored reference file, so a change in element
 * order, number format or optional groups shows up. The other types text full of markup characters
 * and checks both the escaped output and what a parser reads back from it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "nfe_model/datasets/schema_factory.h"
#include "platform/xml/xml_document.h"
#include "tests/nfe_model/datasets/nfe_typing.h"

namespace lumenar::nfe {
namespace {

// A two-item NF-e of the base layout: a pick-up place, references to an NF-e
// and to a paper invoice, a transporter, two volumes with seals, an invoice
// with three instalments and additional information.
void typeNFe(test::Typist& t) {
  // The minimal fields come first, and later calls type some of them again with other values, such
  // as natOp_B04 and the totals. Moving this line down would put the minimal values back.
  t.start().set(test::kNFeMinima);
  t.set({{"natOp_B04", "Venda de mercadoria"},
         {"dSaiEnt_B10", "2024-03-16"},
         {"xFant_C04", "Papelaria Modelo"},
         {"CEP_C13", "01001000"},
         {"cPais_C14", "1058"},
         {"xPais_C15", "Brasil"},
         {"fone_C16", "1133334444"},
         {"CEP_E13", "02002000"},
         {"cPais_E14", "1058"},
         {"xPais_E15", "Brasil"},
         {"CNPJ_F02", "11222333000181"},
         {"xLgr_F03", "Rua do Deposito"},
         {"nro_F04", "300"},
         {"xBairro_F06", "Bras"},
         {"cMun_F07", "3550308"},
         {"xMun_F08", "Sao Paulo"},
         {"UF_F09", "SP"}});
  // Each record call opens another NREF record. The first holds only the key of an NF-e, the
  // second the separate fields that identify a paper invoice.
  t.record("NREF").set({{"refNFe_B13", "35240211222333000181550010000000991000000990"}});
  t.record("NREF").set({{"cUF_B15", "35"},
                        {"AAMM_B16", "2402"},
                        {"CNPJ_B17", "11222333000181"},
                        {"mod_B18", "01"},
                        {"serie_B19", "1"},
                        {"nNF_B20", "4567"}});
  // The amounts fit together: 2 x 12.50 = 25.00, 18% of it is 4.50, 1.65% is 0.4125, typed as
  // 0.41, and 7.60% is 1.90.
  t.item().set({{"nItem_H02", "1"},
                {"cProd_I02", "001"},
                {"xProd_I04", "Caderno 96 folhas"},
                {"NCM_I05", "48202000"},
                {"CFOP_I08", "5102"},
                {"uCom_I09", "UN"},
                {"qCom_I10", "2.0000"},
                {"vUnCom_I10a", "12.50"},
                {"vProd_I11", "25.00"},
                {"uTrib_I13", "UN"},
                {"qTrib_I14", "2.0000"},
                {"vUnTrib_I14a", "12.50"},
                {"orig_N11", "0"},
                {"CST_N12", "00"},
                {"modBC_N13", "3"},
                {"vBC_N15", "25.00"},
                {"pICMS_N16", "18.00"},
                {"vICMS_N17", "4.50"},
                {"cEnq_O06", "999"},
                {"CST_O09", "53"},
                {"CST_Q06", "01"},
                {"vBC_Q07", "25.00"},
                {"pPIS_Q08", "1.65"},
                {"vPIS_Q09", "0.41"},
                {"CST_S06", "01"},
                {"vBC_S07", "25.00"},
                {"pCOFINS_S08", "7.60"},
                {"vCOFINS_S11", "1.90"},
                {"infAdProd_V01", "Capa dura"}});
  // CST 60 carries the ST amounts instead of a base and rate of its own, so this item adds 5.00 to
  // the product total but nothing to the ICMS base.
  t.item().set({{"nItem_H02", "2"},
                {"cProd_I02", "002"},
                {"xProd_I04", "Lapis preto"},
                {"NCM_I05", "96091000"},
                {"CFOP_I08", "5405"},
                {"uCom_I09", "CX"},
                {"qCom_I10", "1.0000"},
                {"vUnCom_I10a", "5.00"},
                {"vProd_I11", "5.00"},
                {"uTrib_I13", "CX"},
                {"qTrib_I14", "1.0000"},
                {"vUnTrib_I14a", "5.00"},
                {"orig_N11", "0"},
                {"CST_N12", "60"},
                {"vBCST_N21", "0.00"},
                {"vICMSST_N23", "0.00"},
                {"CST_Q06", "04"},
                {"CST_S06", "04"}});
  // Totals are typed, not summed here: products 25.00 + 5.00 = 30.00, while the ICMS base stays at
  // the 25.00 of the first item.
  t.set({{"vBC_W03", "25.00"},
         {"vICMS_W04", "4.50"},
         {"vProd_W07", "30.00"},
         {"vPIS_W13", "0.41"},
         {"vCOFINS_W14", "1.90"},
         {"vNF_W16", "30.00"},
         {"modFrete_X02", "0"},
         {"CNPJ_X04", "99888777000166"},
         {"xNome_X06", "Transportes Rapido"},
         {"UF_X10", "SP"},
         {"placa_X19", "ABC1234"},
         {"UF_X20", "SP"}});
  // The first volume and its first seal are typed without a record call; only further ones open a
  // record.
  t.set({{"qVol_X27", "2"}, {"esp_X28", "CAIXA"}, {"pesoB_X32", "3.500"}, {"nLacre_X34", "A-01"}});
  t.record("LACRE").set({{"nLacre_X34", "A-02"}});
  t.record("VOL").set({{"qVol_X27", "1"}, {"esp_X28", "PACOTE"}});
  // Must follow the second VOL record, because a seal belongs to the volume open at that moment.
  // Placed earlier, B-01 would join A-01 and A-02.
  t.record("LACRE").set({{"nLacre_X34", "B-01"}});
  t.set({{"nFat_Y03", "123"}, {"vOrig_Y04", "30.00"}, {"vLiq_Y06", "30.00"}});
  // Three instalments of 10.00 make up the net 30.00 above. Only the first element spells out
  // std::pair; the others take their type from it.
  for (const auto& [number, due] :
       {std::pair{"123-1", "2024-04-15"}, {"123-2", "2024-05-15"}, {"123-3", "2024-06-15"}}) {
    t.record("DUP").set({{"nDup_Y08", number}, {"dVenc_Y09", due}, {"vDup_Y10", "10.00"}});
  }
  t.set({{"infCpl_Z03", "Pedido 4711"}, {"xCampo_Z05", "Vendedor"}, {"xTexto_Z06", "Joana"}});
}

TEST(GoldenInfNFe, TheBaseLayoutIsWrittenByteForByte) {
  test::useFreshDataRoot();
  const auto ds = CriarDataSetEsquema(TVersaoEsquema::pl_005a);
  ds->SetXMLDicionario(test::baseDictionary());
  test::Typist typist(*ds);
  typeNFe(typist);
  const std::string xml = typist.save();

  const std::filesystem::path golden = test::fixture("infnfe_base_layout.xml");
  // Stops before the missing file is read and prints the text written, which can be inspected as a
  // candidate reference.
  ASSERT_TRUE(std::filesystem::exists(golden)) << "missing reference; written:\n" << xml;
  // The reference file ends with a newline that the component does not write.
  EXPECT_EQ(xml + "\n", test::readFile(golden));
  EXPECT_NO_THROW(xml::XmlDocument::parse(xml));
  EXPECT_EQ(ds->ConverterAuto(), xml) << "a second conversion writes the same text";
}

// Covers element text and attribute values, in header fields as well as in an item. An entity
// already present in the typed text must not be escaped a second time.
TEST(GoldenInfNFe, TypedTextIsEscapedOnceAndTheWholeElementParses) {
  test::useFreshDataRoot();
  const auto ds = CriarDataSetEsquema(TVersaoEsquema::pl_005a);
  ds->SetXMLDicionario(test::baseDictionary());
  test::Typist typist(*ds);
  typist.start().set(test::kNFeMinima).item().set({{"nItem_H02", "1"}, {"xProd_I04", "Parafuso 1/4\" <inox>"}});
  // The recipient's name tries to close its element and open a CNPJ. The additional information
  // mixes a ready-made &amp;, the control character 0x02, which must vanish, and a tab, which must
  // stay.
  typist.set({{"xNome_C03", "Casa & Cia <Ltda>"},
              {"xFant_C04", "Bar \"Zé\""},
              {"xNome_E04", "Ana</xNome><CNPJ>1"},
              {"infCpl_Z03", "Preço &amp; prazo\x02\tok"},
              {"xCampo_Z05", "Obs\" x=\"1"},
              {"xTexto_Z06", "d'Ajuda"}});
  const std::string xml = typist.save();
  for (const char* written :
       {"<xNome>Casa &amp; Cia &lt;Ltda&gt;</xNome><xFant>Bar &quot;Zé&quot;</xFant>",
        "<xNome>Ana&lt;/xNome&gt;&lt;CNPJ&gt;1</xNome>", "<xProd>Parafuso 1/4&quot; &lt;inox&gt;</xProd>",
        "<infCpl>Preço &amp; prazo\tok</infCpl><obsCont xCampo=\"Obs&quot; "
        "x=&quot;1\"><xTexto>d&apos;Ajuda</xTexto>"}) {
    EXPECT_NE(xml.find(written), std::string::npos) << written << "\n" << xml;
  }
  // Reading the text back shows that escaping loses nothing: the parser returns the issuer's name
  // as it was typed.
  const xml::XmlDocument document = xml::XmlDocument::parse(xml);
  EXPECT_EQ(document.select("/infNFe/emit/xNome", "", xml::NodeOutput::Text),
            std::vector<std::string>{"Casa & Cia <Ltda>"});
  // The one CNPJ is the issuer's, since the recipient has a CPF. A count of 2 would mean that the
  // typed name had become markup.
  EXPECT_EQ(document.select("count(//CNPJ)", "", xml::NodeOutput::Text), std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace lumenar::nfe
