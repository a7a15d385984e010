/*
 * Maps a CST code to a form and a form to the XML template of its PIS or COFINS group. The three
 * lookups build on one another: the 32-code one screens out a single code and hands the rest to
 * the 33-code one, which tries its own list first and then falls back to the base table. The
 * resulting form selects the template, and nothing is stored between calls.
 */
#include "nfe_model/datasets/pis_cofins.h"

#include <algorithm>
#include <array>

namespace lumenar::nfe {
namespace {

constexpr std::array<std::string_view, 6> kNaoTributado = {"04", "05", "06", "07", "08", "09"};
constexpr std::array<std::string_view, 24> kOutras = {"49", "50", "51", "52", "53", "54", "55", "56",
                                                      "60", "61", "62", "63", "64", "65", "66", "67",
                                                      "70", "71", "72", "73", "74", "75", "98", "99"};

template <std::size_t N>
bool em(const std::array<std::string_view, N>& codigos, std::string_view cst) {
  // Whole strings are compared, so "5" or "05 " does not match "05".
  return std::find(codigos.begin(), codigos.end(), cst) != codigos.end();
}

}  // namespace

FormaPisCofins FormaPisCofinsBase(std::string_view cst) {
  if (cst == "01" || cst == "02") return FormaPisCofins::aliquota;
  if (cst == "03") return FormaPisCofins::quantidade;
  if (em(kNaoTributado, cst)) return FormaPisCofins::naoTributado;
  if (cst == "99") return FormaPisCofins::outras;
  return FormaPisCofins::nenhuma;
}

FormaPisCofins FormaPisCofins33(std::string_view cst) {
  // These 24 codes and the base table's 01 to 09 make up the 33; 99 is in both and gives the same
  // form either way.
  if (em(kOutras, cst)) return FormaPisCofins::outras;
  return FormaPisCofinsBase(cst);
}

FormaPisCofins FormaPisCofins32(std::string_view cst) {
  // 05 has to be caught before the call, which would otherwise return naoTributado for it through
  // the base table.
  return cst == "05" ? FormaPisCofins::nenhuma : FormaPisCofins33(cst);
}

std::string_view ModeloPIS(FormaPisCofins forma) {
  switch (forma) {
    case FormaPisCofins::aliquota:
      return "<PISAliq>@q(CST_Q06)@q(VBC_Q07)@q(PPIS_Q08)@q(VPIS_Q09)</PISAliq>";
    case FormaPisCofins::quantidade:
      return "<PISQtde>@q(CST_Q06)@q(QBCPROD_Q10)@q(VALIQPROD_Q11)@q(VPIS_Q09)</PISQtde>";
    case FormaPisCofins::naoTributado:
      return "<PISNT>@q(CST_Q06)</PISNT>";
    case FormaPisCofins::outras:
      return "<PISOutr>@q(CST_Q06)@q(VBC_Q07)@q(PPIS_Q08)@q(QBCPROD_Q10)@q(VALIQPROD_Q11)@q(VPIS_Q09)</PISOutr>";
    case FormaPisCofins::nenhuma:
      break;
  }
  return {};
}

std::string_view ModeloCOFINS(FormaPisCofins forma) {
  switch (forma) {
    case FormaPisCofins::aliquota:
      return "<COFINSAliq>@s(CST_S06)@s(VBC_S07)@s(PCOFINS_S08)@s(VCOFINS_S11)</COFINSAliq>";
    case FormaPisCofins::quantidade:
      return "<COFINSQtde>@s(CST_S06)@s(QBCPROD_S09)@s(VALIQPROD_S10)@s(VCOFINS_S11)</COFINSQtde>";
    case FormaPisCofins::naoTributado:
      return "<COFINSNT>@s(CST_S06)</COFINSNT>";
    case FormaPisCofins::outras:
      return "<COFINSOutr>@s(CST_S06)@s(VBC_S07)@s(PCOFINS_S08)@s(QBCPROD_S09)@s(VALIQPROD_S10)@s(VCOFINS_S11)"
             "</COFINSOutr>";
    case FormaPisCofins::nenhuma:
      break;
  }
  return {};
}

}  // namespace lumenar::nfe
