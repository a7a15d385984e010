#pragma once
// The fields of a minimal NF-e of the base layout, typed by the tests of the
// schema objects and of the data-set component alike.
#include <vector>

#include "tests/nfe_model/datasets/dataset_test.h"

namespace lumenar::nfe::test {

// The fields every base-layout NF-e of the tests carries: issuer, recipient,
// identification and totals (key 3524031122233300018155001000000123100001234x).
inline const std::vector<Valor> kNFeMinima = {{"versao_A02", "1.10"},
                                              {"cUF_B02", "35"},
                                              {"cNF_B03", "1234"},
                                              {"natOp_B04", "Venda"},
                                              {"indPag_B05", "0"},
                                              {"mod_B06", "55"},
                                              {"serie_B07", "1"},
                                              {"nNF_B08", "123"},
                                              {"dEmi_B09", "2024-03-15"},
                                              // The packages of layout 3.10 key on the date and time.
                                              {"dhEmi_B09", "2024-03-15T10:30:00-03:00"},
                                              {"tpNF_B11", "1"},
                                              {"cMunFG_B12", "3550308"},
                                              {"tpImp_B21", "1"},
                                              {"tpEmis_B22", "1"},
                                              {"tpAmb_B24", "2"},
                                              {"finNFe_B25", "1"},
                                              {"procEmi_B26", "0"},
                                              {"CNPJ_C02", "11222333000181"},
                                              {"xNome_C03", "Loja Modelo Ltda"},
                                              {"xLgr_C06", "Rua A"},
                                              {"nro_C07", "10"},
                                              {"xBairro_C09", "Centro"},
                                              {"cMun_C10", "3550308"},
                                              {"xMun_C11", "Sao Paulo"},
                                              {"UF_C12", "SP"},
                                              {"IE_C17", "111222333444"},
                                              {"CPF_E03", "12345678909"},
                                              {"xNome_E04", "Maria Souza"},
                                              {"xLgr_E06", "Rua B"},
                                              {"nro_E07", "20"},
                                              {"xBairro_E09", "Vila Nova"},
                                              {"cMun_E10", "3550308"},
                                              {"xMun_E11", "Sao Paulo"},
                                              {"UF_E12", "SP"},
                                              {"vBC_W03", "0.00"},
                                              {"vICMS_W04", "0.00"},
                                              {"vBCST_W05", "0.00"},
                                              {"vST_W06", "0.00"},
                                              {"vProd_W07", "10.00"},
                                              {"vFrete_W08", "0.00"},
                                              {"vSeg_W09", "0.00"},
                                              {"vDesc_W10", "0.00"},
                                              {"vII_W11", "0.00"},
                                              {"vIPI_W12", "0.00"},
                                              {"vPIS_W13", "0.00"},
                                              {"vCOFINS_W14", "0.00"},
                                              {"vOutro_W15", "0.00"},
                                              {"vNF_W16", "10.00"},
                                              {"modFrete_X02", "9"}};

// One item of ICMS CST 00 with PIS and COFINS CST 07.
inline const std::vector<Valor> kItem = {
    {"nItem_H02", "1"},      {"cProd_I02", "001"},     {"xProd_I04", "Caneta azul"},
    {"NCM_I05", "96081000"}, {"CFOP_I08", "5102"},     {"uCom_I09", "UN"},
    {"qCom_I10", "1.0000"},  {"vUnCom_I10a", "10.00"}, {"vProd_I11", "10.00"},
    {"uTrib_I13", "UN"},     {"qTrib_I14", "1.0000"},  {"vUnTrib_I14a", "10.00"},
    {"orig_N11", "0"},       {"CST_N12", "00"},        {"modBC_N13", "3"},
    {"vBC_N15", "10.00"},    {"pICMS_N16", "18.00"},   {"vICMS_N17", "1.80"},
    {"CST_Q06", "07"},       {"CST_S06", "07"}};

}  // namespace lumenar::nfe::test
