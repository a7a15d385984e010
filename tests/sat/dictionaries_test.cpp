// The dictionaries the program ships: every field the writers, the extract and
// the SAT window name, a handle in every part, items linked to H, payments and
// fiscal notes to the coupon.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "sat/model/cfe_datasets.h"
#include "tests/sat/sat_test.h"

namespace lumenar::sat {
namespace {

const std::map<std::string, std::vector<std::string>> kCampos = {
    {"A", {"versaoDadosEnt_A03", "Versao_A03", "versaoSB_A04", "Id_A05", "chCanc_A06", "dEmi_A07", "hEmi_A08"}},
    {"B", {"cUF_B02", "cNF_B03", "mod_B04", "nserieSAT_B05", "nCFe_B06", "dEmi_B07", "hEmi_B08", "cDV_B09",
           "tpAmb_B10", "CNPJ_B11", "signAC_B12", "assinaturaQRCODE_B13", "numeroCaixa_B14"}},
    {"C", {"CNPJ_C02", "xNome_C03", "xFant_C04", "xLgr_C06", "nro_C07", "xCpl_C08", "xBairro_C09", "xMun_C10",
           "CEP_C11", "IE_C12", "IM_C13", "cRegTrib_C14", "cRegTribISSQN_C15", "indRatISSQN_C16"}},
    {"E", {"CNPJ_E02", "CPF_E03", "xNome_E04"}},
    {"G", {"xLgr_G02", "nro_G03", "xCpl_G04", "xBairro_G05", "xMun_G06", "UF_G07"}},
    {"W", {"vICMS_W03", "vProd_W04", "vDesc_W05", "vPIS_W06", "vCOFINS_W07", "vPISST_W08", "vCOFINSST_W09",
           "vOutro_W10", "vCFe_W11", "vDescSubtot_W20", "vAcresSubtot_W21", "vCFeLei12741_W22"}},
    {"W2", {"vBC_W13", "vISS_W14", "vPIS_W15", "vCOFINS_W16", "vPISST_W17", "vCOFINSST_W18"}},
    {"Z", {"infCpl_Z02"}},
    {"PAGAMENTO", {"cMP_WA03", "vMP_WA04", "cAdmC_WA05", "vTroco_WA06"}},
    {"OBSFISCO", {"xCampo_Z04", "xTexto_Z05"}},
    {"H", {"nItem_H02"}},
    {"I", {"cProd_I02", "cEAN_I03", "xProd_I04", "NCM_I05", "CFOP_I06", "uCom_I07", "qCom_I08", "vUnCom_I09",
           "vProd_I10", "indRegra_I11", "vDesc_I12", "vOutro_I13", "vItem_I14", "vRatDesc_I15", "vRatAcr_I16"}},
    {"OBSFISCODET", {"xCampoDet_I18", "xTextoDet_I19"}},
    {"M", {"vItem12741_M02"}},
    {"N", {"Orig_N06", "CST_N07", "pICMS_N08", "vICMS_N09", "CSOSN_N10"}},
    {"Q", {"CST_Q07", "vBC_Q08", "pPIS_Q09", "qBCProd_Q11", "vAliqProd_Q12"}},
    {"R", {}},
    {"S", {"CST_S07", "vBC_S08", "pCOFINS_S09", "qBCProd_S11", "vAliqProd_S12"}},
    {"T", {"vBC_T02", "pCOFINS_T03", "qBCProd_T04", "vAliqProd_T05"}},
    {"U", {"vDeducISSQN_U02", "vAliq_U04", "cMunFG_U06", "cListServ_U07", "cServTribMun_U08", "cNatOp_U09",
           "indIncFisc_U10"}},
    {"V", {"infAdProd_V01"}},
};

// Written as attributes of their group; every other field is an element.
const std::set<std::string> kAtributos = {"versaoDadosEnt_A03", "Versao_A03", "versaoSB_A04", "Id_A05",
                                          "chCanc_A06",         "nItem_H02",  "xCampoDet_I18", "xCampo_Z04"};

TEST(ShippedDictionaries, HoldEveryNamedFieldAsTheLayoutWritesIt) {
  test::useFreshDataRoot();
  for (TVersaoEsquema versao : {TVersaoEsquema::ve0006, TVersaoEsquema::ve0007, TVersaoEsquema::ve0008}) {
    SCOPED_TRACE(VersaoEsquemaCFeToStr(versao));
    TqelCFeSatDataSets ds;
    ds.SetVersaoEsquema(versao);
    ds.SetArquivoConversorXml(test::dicionario(versao));
    ASSERT_EQ(ds.ListDataSets().size(), kCampos.size());
    for (const auto& [nomeParte, campos] : kCampos) {
      const nfe::TXmlDataSetNFe& parte = ds.Conversor().GetParte(nomeParte);
      const nfe::TXmlFieldNFe* handle = parte.FindCampo("handle");
      ASSERT_NE(handle, nullptr) << nomeParte;
      EXPECT_FALSE(handle->Visible());
      for (const std::string& nome : campos) {
        const nfe::TXmlFieldNFe* campo = parte.FindCampo(nome);
        ASSERT_NE(campo, nullptr) << nome;
        EXPECT_TRUE(campo->Visible()) << nome;
        EXPECT_EQ(campo->EhElemento(), !kAtributos.contains(nome)) << nome;
        EXPECT_NE(campo->DisplayLabel(), nome) << nome;
        EXPECT_FALSE(campo->Dica().empty()) << nome;
        EXPECT_FALSE(campo->Required()) << nome;
        EXPECT_TRUE(campo->Enum().empty()) << nome;
      }
      const bool item = nomeParte == "I" || nomeParte == "OBSFISCODET" || nomeParte == "M" || nomeParte == "N" ||
                        nomeParte == "Q" || nomeParte == "R" || nomeParte == "S" || nomeParte == "T" ||
                        nomeParte == "U" || nomeParte == "V";
      const bool doCupom = nomeParte == "PAGAMENTO" || nomeParte == "OBSFISCO";
      EXPECT_EQ(parte.ParteMestre(), item ? "H" : doCupom ? "A" : "") << nomeParte;
      if (!parte.ParteMestre().empty()) {
        EXPECT_EQ(parte.CampoMestre(), "handle");
      }
    }
    const bool cest = ds.Conversor().GetParte("I").FindCampo("CEST_I05w") != nullptr;
    EXPECT_EQ(cest, versao != TVersaoEsquema::ve0006);
  }
}

}  // namespace
}  // namespace lumenar::sat
