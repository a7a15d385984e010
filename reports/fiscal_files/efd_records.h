#pragma once
// The EFD records this program writes, as field tables: order, type, size
// and decimals of every field after the record code. Sizes are the public EFD
// ICMS/IPI layout's; where the shop's data left a field out, the public field
// stays, empty, so later fields keep their places.
#include "reports/fiscal_files/record_file.h"

namespace lumenar::reports::fiscal::efd {

using enum FieldType;

inline constexpr FieldDef k0000[] = {
    {"COD_VER", N, 3},  {"COD_FIN", N, 1}, {"DT_INI", N, 8},  {"DT_FIN", N, 8},     {"NOME", C, 100},
    {"CNPJ", N, 14},    {"CPF", N, 11},    {"UF", C, 2},      {"IE", C, 14},        {"COD_MUN", N, 7},
    {"IM", C, 0},       {"SUFRAMA", C, 9}, {"IND_PERFIL", C, 1}, {"IND_ATIV", N, 1}};
inline constexpr FieldDef k0001[] = {{"IND_MOV", C, 1}};
inline constexpr FieldDef k0005[] = {{"FANTASIA", C, 60}, {"CEP", N, 8},     {"END", C, 60},
                                     {"NUM", C, 0},       {"COMPL", C, 60},  {"BAIRRO", C, 60},
                                     {"FONE", C, 11},     {"FAX", C, 11},    {"EMAIL", C, 0}};
inline constexpr FieldDef k0015[] = {{"UF_ST", C, 2}, {"IE_ST", C, 14}};
inline constexpr FieldDef k0100[] = {{"NOME", C, 100}, {"CPF", N, 11},    {"CRC", C, 15},   {"CNPJ", N, 14},
                                     {"CEP", N, 8},    {"END", C, 60},    {"NUM", C, 0},    {"COMPL", C, 60},
                                     {"BAIRRO", C, 60}, {"FONE", C, 11},  {"FAX", C, 11},   {"EMAIL", C, 0},
                                     {"COD_MUN", N, 7}};
inline constexpr FieldDef k0150[] = {{"COD_PART", C, 60}, {"NOME", C, 100}, {"COD_PAIS", N, 5}, {"CNPJ", N, 14},
                                     {"CPF", N, 11},      {"IE", C, 14},    {"COD_MUN", N, 7},  {"SUFRAMA", C, 9},
                                     {"END", C, 60},      {"NUM", C, 0},    {"COMPL", C, 60},   {"BAIRRO", C, 60}};
inline constexpr FieldDef k0190[] = {{"UNID", C, 6}, {"DESCR", C, 0}};
inline constexpr FieldDef k0200[] = {{"COD_ITEM", C, 60}, {"DESCR_ITEM", C, 0}, {"COD_BARRA", C, 0},
                                     {"COD_ANT_ITEM", C, 60}, {"UNID_INV", C, 6}, {"TIPO_ITEM", N, 2},
                                     {"COD_NCM", C, 8},   {"EX_IPI", C, 3},     {"COD_GEN", N, 2},
                                     {"COD_LST", C, 5},   {"ALIQ_ICMS", N, 6, 2}, {"CEST", N, 7}};
inline constexpr FieldDef k0400[] = {{"COD_NAT", C, 10}, {"DESCR_NAT", C, 0}};
inline constexpr FieldDef k0500[] = {{"DT_ALT", N, 8},  {"COD_NAT_CC", C, 2}, {"IND_CTA", C, 1},
                                     {"NIVEL", N, 5},   {"COD_CTA", C, 60},   {"NOME_CTA", C, 60}};
inline constexpr FieldDef k0600[] = {{"DT_ALT", N, 8}, {"COD_CCUS", C, 60}, {"CCUS", C, 60}};
inline constexpr FieldDef k0990[] = {{"QTD_LIN_0", N, 0}};
inline constexpr FieldDef kC001[] = {{"IND_MOV", C, 1}};
inline constexpr FieldDef kC100[] = {
    {"IND_OPER", C, 1},      {"IND_EMIT", C, 1},      {"COD_PART", C, 60},   {"COD_MOD", C, 2},
    {"COD_SIT", N, 2},       {"SER", C, 3},           {"NUM_DOC", N, 9},     {"CHV_NFE", N, 44},
    {"DT_DOC", N, 8},        {"DT_E_S", N, 8},        {"VL_DOC", N, 0, 2},   {"IND_PGTO", C, 1},
    {"VL_DESC", N, 0, 2},    {"VL_ABAT_NT", N, 0, 2}, {"VL_MERC", N, 0, 2},  {"IND_FRT", C, 1},
    {"VL_FRT", N, 0, 2},     {"VL_SEG", N, 0, 2},     {"VL_OUT_DA", N, 0, 2}, {"VL_BC_ICMS", N, 0, 2},
    {"VL_ICMS", N, 0, 2},    {"VL_BC_ICMS_ST", N, 0, 2}, {"VL_ICMS_ST", N, 0, 2}, {"VL_IPI", N, 0, 2},
    {"VL_PIS", N, 0, 2},     {"VL_COFINS", N, 0, 2},  {"VL_PIS_ST", N, 0, 2}, {"VL_COFINS_ST", N, 0, 2}};
inline constexpr FieldDef kC170[] = {
    {"NUM_ITEM", N, 3},        {"COD_ITEM", C, 60},        {"DESCR_COMPL", C, 0},      {"QTD", N, 0, 5},
    {"UNID", C, 6},            {"VL_ITEM", N, 0, 2},       {"VL_DESC", N, 0, 2},       {"IND_MOV", C, 1},
    {"CST_ICMS", N, 3},        {"CFOP", N, 4},             {"COD_NAT", C, 10},         {"VL_BC_ICMS", N, 0, 2},
    {"ALIQ_ICMS", N, 6, 2},    {"VL_ICMS", N, 0, 2},       {"VL_BC_ICMS_ST", N, 0, 2}, {"ALIQ_ST", N, 6, 2},
    {"VL_ICMS_ST", N, 0, 2},   {"IND_APUR", C, 1},         {"CST_IPI", C, 2},          {"COD_ENQ", C, 3},
    {"VL_BC_IPI", N, 0, 2},    {"ALIQ_IPI", N, 6, 2},      {"VL_IPI", N, 0, 2},        {"CST_PIS", N, 2},
    {"VL_BC_PIS", N, 0, 2},    {"ALIQ_PIS", N, 8, 4},      {"QUANT_BC_PIS", N, 0, 3},  {"ALIQ_PIS_QUANT", N, 0, 4},
    {"VL_PIS", N, 0, 2},       {"CST_COFINS", N, 2},       {"VL_BC_COFINS", N, 0, 2},  {"ALIQ_COFINS", N, 8, 4},
    {"QUANT_BC_COFINS", N, 0, 3}, {"ALIQ_COFINS_QUANT", N, 0, 4}, {"VL_COFINS", N, 0, 2}, {"COD_CTA", C, 0}};
inline constexpr FieldDef kC990[] = {{"QTD_LIN_C", N, 0}};

// Block K of the inventory file.
inline constexpr FieldDef kK001[] = {{"IND_MOV", C, 1}};
inline constexpr FieldDef kK100[] = {{"DT_INI", N, 8}, {"DT_FIN", N, 8}};
inline constexpr FieldDef kK200[] = {
    {"DT_EST", N, 8}, {"COD_ITEM", C, 60}, {"QTD", N, 0, 3}, {"IND_EST", C, 1}, {"COD_PART", C, 60}};
inline constexpr FieldDef kK990[] = {{"QTD_LIN_K", N, 0}};

}  // namespace lumenar::reports::fiscal::efd
