#pragma once
// The EFD ICMS/IPI records this program writes, as field tables per layout
// version (COD_VER): order, type, size, decimals, whether the layout requires
// the field and the codes it takes. A version that changes no record this
// program writes is one row of kLayouts; one that changes a record is one
// more list of the records it changed.
#include <array>
#include <chrono>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "reports/fiscal_files/record_file.h"

namespace lumenar::reports::fiscal::efd {

using enum FieldType;
inline constexpr bool O = true, OC = false;

inline constexpr std::string_view kStates =
    "AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC SE SP TO";

// The ICMS situation of an item: origin (0-8) and the taxation of table B, or
// a CSOSN of the Simples Nacional.
bool validCstIcms(std::string_view code);

inline constexpr FieldDef k0000[] = {{"COD_VER", N, 3, 0, O},
                                     {"COD_FIN", N, 1, 0, O, "0 1"},
                                     {"DT_INI", N, 8, 0, O},
                                     {"DT_FIN", N, 8, 0, O},
                                     {"NOME", C, 100, 0, O},
                                     {"CNPJ", N, 14, 0, OC},
                                     {"CPF", N, 11, 0, OC},
                                     {"UF", C, 2, 0, O, kStates},
                                     {"IE", C, 14, 0, O},
                                     {"COD_MUN", N, 7, 0, O},
                                     {"IM", C, 0, 0, OC},
                                     {"SUFRAMA", C, 9, 0, OC},
                                     {"IND_PERFIL", C, 1, 0, O, "A B C"},
                                     {"IND_ATIV", N, 1, 0, O, "0 1"}};
inline constexpr FieldDef k0001[] = {{"IND_MOV", C, 1, 0, O, "0 1"}};
inline constexpr FieldDef k0005[] = {{"FANTASIA", C, 60, 0, O}, {"CEP", N, 8, 0, O},     {"END", C, 60, 0, O},
                                     {"NUM", C, 10, 0, OC},     {"COMPL", C, 60, 0, OC}, {"BAIRRO", C, 60, 0, O},
                                     {"FONE", C, 11, 0, OC},    {"FAX", C, 11, 0, OC},   {"EMAIL", C, 0, 0, OC}};
inline constexpr FieldDef k0015[] = {{"UF_ST", C, 2, 0, O, kStates}, {"IE_ST", C, 14, 0, O}};
inline constexpr FieldDef k0100[] = {{"NOME", C, 100, 0, O},  {"CPF", N, 11, 0, O},    {"CRC", C, 15, 0, O},
                                     {"CNPJ", N, 14, 0, OC},  {"CEP", N, 8, 0, OC},    {"END", C, 60, 0, OC},
                                     {"NUM", C, 10, 0, OC},   {"COMPL", C, 60, 0, OC}, {"BAIRRO", C, 60, 0, OC},
                                     {"FONE", C, 11, 0, OC},  {"FAX", C, 11, 0, OC},   {"EMAIL", C, 0, 0, O},
                                     {"COD_MUN", N, 7, 0, OC}};
inline constexpr FieldDef k0150[] = {{"COD_PART", C, 60, 0, O}, {"NOME", C, 100, 0, O},   {"COD_PAIS", N, 5, 0, O},
                                     {"CNPJ", N, 14, 0, OC},    {"CPF", N, 11, 0, OC},    {"IE", C, 14, 0, OC},
                                     {"COD_MUN", N, 7, 0, OC},  {"SUFRAMA", C, 9, 0, OC}, {"END", C, 60, 0, O},
                                     {"NUM", C, 0, 0, OC},      {"COMPL", C, 60, 0, OC},  {"BAIRRO", C, 60, 0, OC}};
inline constexpr FieldDef k0190[] = {{"UNID", C, 6, 0, O}, {"DESCR", C, 0, 0, O}};
inline constexpr std::string_view kItemKinds = "00 01 02 03 04 05 06 07 08 09 10 99";
// 0200 with the CEST; layouts up to 010 end before it.
inline constexpr FieldDef k0200[] = {
    {"COD_ITEM", C, 60, 0, O},      {"DESCR_ITEM", C, 0, 0, O}, {"COD_BARRA", C, 0, 0, OC},
    {"COD_ANT_ITEM", C, 60, 0, OC}, {"UNID_INV", C, 6, 0, OC},  {"TIPO_ITEM", N, 2, 0, O, kItemKinds},
    {"COD_NCM", C, 8, 0, OC},       {"EX_IPI", C, 3, 0, OC},    {"COD_GEN", N, 2, 0, OC},
    {"COD_LST", C, 5, 0, OC},       {"ALIQ_ICMS", N, 6, 2, OC}, {"CEST", N, 7, 0, OC}};
inline constexpr FieldDef k0400[] = {{"COD_NAT", C, 10, 0, O}, {"DESCR_NAT", C, 0, 0, O}};
inline constexpr FieldDef k0500[] = {{"DT_ALT", N, 8, 0, O},         {"COD_NAT_CC", C, 2, 0, O, "01 02 03 04 05 09"},
                                     {"IND_CTA", C, 1, 0, O, "S A"}, {"NIVEL", N, 5, 0, O},
                                     {"COD_CTA", C, 60, 0, O},       {"NOME_CTA", C, 60, 0, O}};
inline constexpr FieldDef k0600[] = {{"DT_ALT", N, 8, 0, O}, {"COD_CCUS", C, 60, 0, O}, {"CCUS", C, 60, 0, O}};
inline constexpr FieldDef k0990[] = {{"QTD_LIN_0", N, 0, 0, O}};
inline constexpr FieldDef kC001[] = {{"IND_MOV", C, 1, 0, O, "0 1"}};
// C100 with the situations of table 4.1.2 the layout takes: until 2022 a
// denied NF-e (04) and an invalidated number (05) had a C100 of their own;
// from January 2023 the Guia Prático (3.1.2) discontinued both codes, and
// neither is written at all.
constexpr std::array<FieldDef, 28> c100(std::string_view situations) {
  return {{{"IND_OPER", C, 1, 0, O, "0 1"},
           {"IND_EMIT", C, 1, 0, O, "0 1"},
           {"COD_PART", C, 60, 0, O},
           {"COD_MOD", C, 2, 0, O, "01 1B 04 55 65"},
           {"COD_SIT", N, 2, 0, O, situations},
           {"SER", C, 3, 0, OC},
           {"NUM_DOC", N, 9, 0, O},
           {"CHV_NFE", N, 44, 0, OC},
           {"DT_DOC", N, 8, 0, O},
           {"DT_E_S", N, 8, 0, OC},
           {"VL_DOC", N, 0, 2, O},
           {"IND_PGTO", C, 1, 0, O, "0 1 2"},
           {"VL_DESC", N, 0, 2, OC},
           {"VL_ABAT_NT", N, 0, 2, OC},
           {"VL_MERC", N, 0, 2, OC},
           {"IND_FRT", C, 1, 0, O, "0 1 2 3 4 9"},
           {"VL_FRT", N, 0, 2, OC},
           {"VL_SEG", N, 0, 2, OC},
           {"VL_OUT_DA", N, 0, 2, OC},
           {"VL_BC_ICMS", N, 0, 2, OC},
           {"VL_ICMS", N, 0, 2, OC},
           {"VL_BC_ICMS_ST", N, 0, 2, OC},
           {"VL_ICMS_ST", N, 0, 2, OC},
           {"VL_IPI", N, 0, 2, OC},
           {"VL_PIS", N, 0, 2, OC},
           {"VL_COFINS", N, 0, 2, OC},
           {"VL_PIS_ST", N, 0, 2, OC},
           {"VL_COFINS_ST", N, 0, 2, OC}}};
}
inline constexpr auto kC100 = c100("00 01 02 03 04 05 06 07 08");
inline constexpr auto kC100From2023 = c100("00 01 02 03 06 07 08");
// The fields a cancelled or denied NF-e fills (situations 02 to 04); an
// invalidated number (05) and a cancelled paper invoice, which have no key,
// fill them but the key.
inline constexpr std::string_view kC100Short[] = {"IND_OPER", "IND_EMIT", "COD_MOD", "COD_SIT",
                                                  "SER",      "NUM_DOC",  "CHV_NFE"};
inline constexpr std::string_view kC100WithoutKey[] = {"IND_OPER", "IND_EMIT", "COD_MOD", "COD_SIT", "SER", "NUM_DOC"};
// C170 with the untaxed rebate; layouts up to 013 end before it.
inline constexpr FieldDef kC170[] = {{"NUM_ITEM", N, 3, 0, O},
                                     {"COD_ITEM", C, 60, 0, O},
                                     {"DESCR_COMPL", C, 0, 0, OC},
                                     {"QTD", N, 0, 5, O},
                                     {"UNID", C, 6, 0, O},
                                     {"VL_ITEM", N, 0, 2, O},
                                     {"VL_DESC", N, 0, 2, OC},
                                     {"IND_MOV", C, 1, 0, O, "0 1"},
                                     {"CST_ICMS", N, 3, 0, O, {}, validCstIcms},
                                     {"CFOP", N, 4, 0, O},
                                     {"COD_NAT", C, 10, 0, OC},
                                     {"VL_BC_ICMS", N, 0, 2, OC},
                                     {"ALIQ_ICMS", N, 6, 2, OC},
                                     {"VL_ICMS", N, 0, 2, OC},
                                     {"VL_BC_ICMS_ST", N, 0, 2, OC},
                                     {"ALIQ_ST", N, 6, 2, OC},
                                     {"VL_ICMS_ST", N, 0, 2, OC},
                                     {"IND_APUR", C, 1, 0, OC, "0 1"},
                                     {"CST_IPI", C, 2, 0, OC},
                                     {"COD_ENQ", C, 3, 0, OC},
                                     {"VL_BC_IPI", N, 0, 2, OC},
                                     {"ALIQ_IPI", N, 6, 2, OC},
                                     {"VL_IPI", N, 0, 2, OC},
                                     {"CST_PIS", N, 2, 0, OC},
                                     {"VL_BC_PIS", N, 0, 2, OC},
                                     {"ALIQ_PIS", N, 8, 4, OC},
                                     {"QUANT_BC_PIS", N, 0, 3, OC},
                                     {"ALIQ_PIS_QUANT", N, 0, 4, OC},
                                     {"VL_PIS", N, 0, 2, OC},
                                     {"CST_COFINS", N, 2, 0, OC},
                                     {"VL_BC_COFINS", N, 0, 2, OC},
                                     {"ALIQ_COFINS", N, 8, 4, OC},
                                     {"QUANT_BC_COFINS", N, 0, 3, OC},
                                     {"ALIQ_COFINS_QUANT", N, 0, 4, OC},
                                     {"VL_COFINS", N, 0, 2, OC},
                                     {"COD_CTA", C, 0, 0, OC},
                                     {"VL_ABAT_NT", N, 0, 2, OC}};
static_assert(std::size(kC170) == 37 && std::size(k0200) == 12);
// The analytical record of a document: one per ICMS situation, CFOP and rate.
inline constexpr FieldDef kC190[] = {{"CST_ICMS", N, 3, 0, O, {}, validCstIcms},
                                     {"CFOP", N, 4, 0, O},
                                     {"ALIQ_ICMS", N, 6, 2, OC},
                                     {"VL_OPR", N, 0, 2, O},
                                     {"VL_BC_ICMS", N, 0, 2, O},
                                     {"VL_ICMS", N, 0, 2, O},
                                     {"VL_BC_ICMS_ST", N, 0, 2, O},
                                     {"VL_ICMS_ST", N, 0, 2, O},
                                     {"VL_RED_BC", N, 0, 2, O},
                                     {"VL_IPI", N, 0, 2, O},
                                     {"COD_OBS", C, 6, 0, OC}};
inline constexpr FieldDef kC990[] = {{"QTD_LIN_C", N, 0, 0, O}};

// Block K of the inventory file.
inline constexpr FieldDef kK001[] = {{"IND_MOV", C, 1, 0, O, "0 1"}};
inline constexpr FieldDef kK010[] = {{"IND_TP_LEIAUTE", C, 1, 0, O, "0 1 2"}};
inline constexpr FieldDef kK100[] = {{"DT_INI", N, 8, 0, O}, {"DT_FIN", N, 8, 0, O}};
inline constexpr FieldDef kK200[] = {{"DT_EST", N, 8, 0, O},
                                     {"COD_ITEM", C, 60, 0, O},
                                     {"QTD", N, 0, 3, O},
                                     {"IND_EST", C, 1, 0, O, "0 1 2"},
                                     {"COD_PART", C, 60, 0, OC}};
inline constexpr FieldDef kK990[] = {{"QTD_LIN_K", N, 0, 0, O}};

// The records every version writes alike.
inline constexpr RecordDef kCommon[] = {{"0000", k0000}, {"0001", k0001}, {"0005", k0005}, {"0015", k0015},
                                        {"0100", k0100}, {"0150", k0150}, {"0190", k0190}, {"0400", k0400},
                                        {"0500", k0500}, {"0600", k0600}, {"0990", k0990}, {"C001", kC001},
                                        {"C190", kC190}, {"C990", kC990}, {"K001", kK001}, {"K100", kK100},
                                        {"K200", kK200}, {"K990", kK990}};
// The records each generation of the layout changed: 0200 gained the CEST in
// 2017, C170 the untaxed rebate in 2020; in 2023 block K the K010, and C100
// lost the situations of denied and invalidated NF-e.
inline constexpr RecordDef kChanged2009[] = {
    {"0200", std::span(k0200).first<11>()}, {"C100", kC100}, {"C170", std::span(kC170).first<36>()}};
inline constexpr RecordDef kChanged2017[] = {{"0200", k0200}, {"C100", kC100}, {"C170", std::span(kC170).first<36>()}};
inline constexpr RecordDef kChanged2020[] = {{"0200", k0200}, {"C100", kC100}, {"C170", kC170}};
inline constexpr RecordDef kChanged2023[] = {
    {"0200", k0200}, {"C100", kC100From2023}, {"C170", kC170}, {"K010", kK010}};

struct Layout {
  std::string_view version;  // COD_VER
  Date from;                 // first day it is in force
  std::span<const RecordDef> changed;

  // nullptr when the version has no such record (K010 before 2023).
  const RecordDef* find(std::string_view code) const {
    for (const RecordDef& r : changed)
      if (r.code == code) return &r;
    for (const RecordDef& r : kCommon)
      if (r.code == code) return &r;
    return nullptr;
  }
  const RecordDef& record(std::string_view code) const {
    if (const RecordDef* r = find(code)) return *r;
    throw std::logic_error("layout " + std::string(version) + " has no record " + std::string(code));
  }
  // Whether the record's field takes the code in this version (C100 COD_SIT
  // "04" until 2022).
  bool takes(std::string_view record, std::string_view field, std::string_view code) const;
};

constexpr Date day(int y, unsigned m, unsigned d) {
  return std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d};
}

// The public table of versions by period, oldest first.
inline constexpr Layout kLayouts[] = {{"002", day(2009, 1, 1), kChanged2009}, {"003", day(2010, 1, 1), kChanged2009},
                                      {"004", day(2011, 1, 1), kChanged2009}, {"005", day(2012, 1, 1), kChanged2009},
                                      {"006", day(2012, 7, 1), kChanged2009}, {"007", day(2013, 1, 1), kChanged2009},
                                      {"008", day(2014, 1, 1), kChanged2009}, {"009", day(2015, 1, 1), kChanged2009},
                                      {"010", day(2016, 1, 1), kChanged2009}, {"011", day(2017, 1, 1), kChanged2017},
                                      {"012", day(2018, 1, 1), kChanged2017}, {"013", day(2019, 1, 1), kChanged2017},
                                      {"014", day(2020, 1, 1), kChanged2020}, {"015", day(2021, 1, 1), kChanged2020},
                                      {"016", day(2022, 1, 1), kChanged2020}, {"017", day(2023, 1, 1), kChanged2023},
                                      {"018", day(2024, 1, 1), kChanged2023}, {"019", day(2025, 1, 1), kChanged2023},
                                      {"020", day(2026, 1, 1), kChanged2023}};

// The version in force on the period's first day (the oldest for a day
// before it): the reader refuses a file of any other version for the period.
const Layout& layoutInForce(Date periodStart);

}  // namespace lumenar::reports::fiscal::efd
