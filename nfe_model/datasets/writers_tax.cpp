// Writers of an item's taxes: ICMS, IPI, II, PIS, PIS ST, COFINS, COFINS ST, ISSQN.
#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "nfe_model/datasets/custom_dataset.h"

namespace lumenar::nfe {
namespace {

bool umDe(std::string_view cst, std::initializer_list<std::string_view> codigos) {
  return std::find(codigos.begin(), codigos.end(), cst) != codigos.end();
}

// The ICMS group of each CST; a CST outside the table has none.
std::string_view grupoICMS(std::string_view cst) {
  static constexpr std::pair<std::string_view, std::string_view> kGrupos[] = {
      {"00", "ICMS00"}, {"10", "ICMS10"}, {"20", "ICMS20"}, {"30", "ICMS30"}, {"40", "ICMS40"}, {"41", "ICMS40"},
      {"50", "ICMS40"}, {"51", "ICMS51"}, {"60", "ICMS60"}, {"70", "ICMS70"}, {"90", "ICMS90"}};
  for (const auto& [codigo, grupo] : kGrupos) {
    if (codigo == cst) return grupo;
  }
  return {};
}

}  // namespace

std::string TqelNFeCustomDataSet::ConvPartN() {
  TXmlDataSetNFe& n = Parte('N');
  const std::string_view grupo = grupoICMS(CampoDaParte(n, "CST_N12").AsString());
  // A CST outside the table writes an empty ICMS: neither the group of the item
  // before nor the fields without their group.
  n.SetTagGrupo(std::string(grupo));
  return "<ICMS>" + (grupo.empty() ? std::string() : ConverterGrupo(n)) + "</ICMS>";
}

std::string TqelNFeCustomDataSet::ConvPartO() {
  const std::string& cst = CampoDaParte(Parte('O'), "CST_O09").AsString();
  static constexpr std::string_view kAbertura =
      "<IPI>@o(clEnq_O02)@o(CNPJProd_O03)@o(cSelo_O04)@o(qSelo_O05)@o(cEnq_O06)";
  if (umDe(cst, {"00", "49", "50", "99"})) {
    return ConverterModelo(std::string(kAbertura) +
                           "<IPITrib>@o(CST_O09)@o(vBC_O10)@o(qUnid_O11)@o(vUnid_O12)@o(pIPI_O13)@o(vIPI_O14)</IPITrib>"
                           "</IPI>");
  }
  if (umDe(cst, {"01", "02", "03", "04", "05", "51", "52", "53", "54", "55"})) {
    return ConverterModelo(std::string(kAbertura) + "<IPINT>@o(CST_O09)</IPINT></IPI>");
  }
  return {};
}

std::string TqelNFeCustomDataSet::ConvPartII() { return Grupo(Parte('P'), "II"); }

std::string TqelNFeCustomDataSet::ConvPartQ() {
  const std::string& cst = CampoDaParte(Parte('Q'), "CST_Q06").AsString();
  std::string pis;
  if (umDe(cst, {"01", "02"})) {
    pis = ConverterModelo("<PISAliq>@q(CST_Q06)@q(VBC_Q07)@q(PPIS_Q08)@q(VPIS_Q09)</PISAliq>");
  } else if (cst == "03") {
    pis = ConverterModelo("<PISQtde>@q(CST_Q06)@q(QBCPROD_Q10)@q(VALIQPROD_Q11)@q(VPIS_Q09)</PISQtde>");
  } else if (umDe(cst, {"04", "05", "06", "07", "08", "09"})) {
    pis = ConverterModelo("<PISNT>@q(CST_Q06)</PISNT>");
  } else if (cst == "99") {
    pis = ConverterModelo(
        "<PISOutr>@q(CST_Q06)@q(VBC_Q07)@q(PPIS_Q08)@q(QBCPROD_Q10)@q(VALIQPROD_Q11)@q(VPIS_Q09)</PISOutr>");
  }
  return "<PIS>" + pis + "</PIS>";
}

std::string TqelNFeCustomDataSet::ConvPartPISST() { return Grupo(Parte('R'), "PISST"); }

std::string TqelNFeCustomDataSet::ConvPartS() {
  const std::string& cst = CampoDaParte(Parte('S'), "CST_S06").AsString();
  std::string cofins;
  if (umDe(cst, {"01", "02"})) {
    cofins = ConverterModelo("<COFINSAliq>@s(CST_S06)@s(VBC_S07)@s(PCOFINS_S08)@s(VCOFINS_S11)</COFINSAliq>");
  } else if (cst == "03") {
    cofins = ConverterModelo("<COFINSQtde>@s(CST_S06)@s(QBCPROD_S09)@s(VALIQPROD_S10)@s(VCOFINS_S11)</COFINSQtde>");
  } else if (umDe(cst, {"04", "05", "06", "07", "08", "09"})) {
    cofins = ConverterModelo("<COFINSNT>@s(CST_S06)</COFINSNT>");
  } else if (cst == "99") {
    cofins = ConverterModelo(
        "<COFINSOutr>@s(CST_S06)@s(VBC_S07)@s(PCOFINS_S08)@s(QBCPROD_S09)@s(VALIQPROD_S10)@s(VCOFINS_S11)"
        "</COFINSOutr>");
  }
  return "<COFINS>" + cofins + "</COFINS>";
}

std::string TqelNFeCustomDataSet::ConvPartCOFINSST() { return Grupo(Parte('T'), "COFINSST"); }

std::string TqelNFeCustomDataSet::ConvPartISSQN() { return Grupo(Parte('U'), "ISSQN"); }

}  // namespace lumenar::nfe
