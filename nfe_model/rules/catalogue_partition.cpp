// Rules of the 2015 note on interstate sales to final consumers who pay no
// ICMS: the group for the destination state, its interstate rate and the
// partition by year, the poverty fund, the CST and CSOSN allowed with a
// non-contributor or an exempt contributor, and the CEST of items with ICMS-ST.
#include "nfe_model/rules/catalogue.h"

namespace lumenar::nfe {
namespace {

constexpr CatalogueRow kPartilha[] = {
    {"TqelNFeNA01_20_NT003_2015", k310, "GNA01.20", "694", "ICMSUFDest_NA07",
     "Rejeição: Não informado o grupo de ICMS para a UF de destino"},
    {"TqelNFeNA01_30_NT003_2015", k310, "GNA01.30", "695", "ICMSUFDest_NA07",
     "Rejeição: Informado indevidamente o grupo de ICMS para a UF de destino"},
    {"TqelNFeNA09_10_NT003_2015", k310, "GNA09.10", "697", "pICMSInter_NA09",
     "Rejeição: Alíquota interestadual do ICMS para produtos importados com origem diferente dos previstos "},
    {"TqelNFeNA09_20_NT003_2015", k310, "NA09.20", "697", "pICMSInter_NA09",
     "Rejeição: Alíquota interestadual do ICMS com origem diferente do previsto"},
    {"TqelNFeNA09_30_NT003_2015", k310, "GNA09.30", "698", "pICMSInter_NA09",
     "Rejeição: Alíquota interestadual do ICMS imcompátivel com as UF envolvidas na operação"},
    {"TqelNFeN16_20_NT003_2015", k310, "N16.20", "693", "orig_N11",
     "Rejeição: Alíquota de ICMS superior a definida para a operação interestadual"},
    {"TqelNFeNA11_10_NT003_2015", k310, "NA11.10", "699", "pICMSInterPart_NA11",
     "Rejeição: Percentual do ICMS interestadual para a UF de destino difere do previsto para o ano da data de "
     "emissão"},
    {"TqelNFeNA13_10_NT003_2015", k310, "NA13.10", "793", "vFCPUFDest_NA13",
     "Rejeição: Valor do ICMS relativo ao Fundo de Combate à Pobreza na UF de destino difere do calculado"},
    {"TqelNFeE16a_30_NT003_2015", k310, "E16a.30", "805", "indIEDest_E16a",
     "Rejeição: A SEFAZ do destinatário não permite Contribuinte Isento de Inscrição Estadual."},
    {"TqelNFeN12_70_NT003_2015", k310, "N12.70", "508", "indIEDest_E16a",
     "Rejeição: CST incompatível na operação com Não Contribuinte."},
    {"TqelNFeN12_80_NT003_2015", k310, "N12.80", "529", "indIEDest_E16a",
     "Rejeição: CST incompatível na operação com Contribuinte Isento de Inscrição Estadual"},
    {"TqelNFeN12a_70_NT003_2015", k310, "N12a.70", "600", "CSOSN_N12a",
     "Rejeição: CSOSN incompatível na operação com Não Contribuinte"},
    {"TqelNFeN23_10_NT003_2015", k310, "N23.10", "806", "vICMSST_N23",
     "Rejeição: Operação com ICMS-ST sem informação do CEST"},
};

}  // namespace

std::span<const CatalogueRow> CatalogoPartilha() { return kPartilha; }

}  // namespace lumenar::nfe
