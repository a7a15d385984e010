// Writers of an item's taxes: ICMS, IPI, II, PIS, PIS ST, COFINS, COFINS ST, ISSQN.
// The CST of each tax chooses its group from a table; codes are compared
// exactly, and a CST outside the table chooses none.
#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "nfe_model/datasets/custom_dataset.h"
#include "nfe_model/datasets/pis_cofins.h"

namespace lumenar::nfe {
namespace {

struct GrupoPorCst {
  std::initializer_list<std::string_view> csts;
  std::string_view grupo;  // a group name or a template
};

std::string_view escolher(std::string_view cst, std::initializer_list<GrupoPorCst> tabela) {
  for (const GrupoPorCst& linha : tabela) {
    if (std::find(linha.csts.begin(), linha.csts.end(), cst) != linha.csts.end()) return linha.grupo;
  }
  return {};
}

constexpr std::string_view kAberturaIPI = "<IPI>@o(clEnq_O02)@o(CNPJProd_O03)@o(cSelo_O04)@o(qSelo_O05)@o(cEnq_O06)";

}  // namespace

std::string TqelNFeCustomDataSet::ConvPartN() {
  TXmlDataSetNFe& n = Parte('N');
  const std::string_view grupo = escolher(CampoDaParte(n, "CST_N12").AsString(), {{{"00"}, "ICMS00"},
                                                                                  {{"10"}, "ICMS10"},
                                                                                  {{"20"}, "ICMS20"},
                                                                                  {{"30"}, "ICMS30"},
                                                                                  {{"40", "41", "50"}, "ICMS40"},
                                                                                  {{"51"}, "ICMS51"},
                                                                                  {{"60"}, "ICMS60"},
                                                                                  {{"70"}, "ICMS70"},
                                                                                  {{"90"}, "ICMS90"}});
  // A CST outside the table writes an empty ICMS: neither the group of the item
  // before nor the fields without their group.
  n.SetTagGrupo(std::string(grupo));
  return "<ICMS>" + (grupo.empty() ? std::string() : ConverterGrupo(n)) + "</ICMS>";
}

std::string TqelNFeCustomDataSet::ConvPartO() {
  const std::string_view grupo =
      escolher(CampoDaParte(Parte('O'), "CST_O09").AsString(),
               {{{"00", "49", "50", "99"},
                 "<IPITrib>@o(CST_O09)@o(vBC_O10)@o(qUnid_O11)@o(vUnid_O12)@o(pIPI_O13)@o(vIPI_O14)</IPITrib></IPI>"},
                {{"01", "02", "03", "04", "05", "51", "52", "53", "54", "55"}, "<IPINT>@o(CST_O09)</IPINT></IPI>"}});
  // An item without IPI has no IPI element.
  return grupo.empty() ? std::string() : ConverterModelo(std::string(kAberturaIPI) + std::string(grupo));
}

std::string TqelNFeCustomDataSet::ConvPartII() { return Grupo(Parte('P'), "II"); }

std::string TqelNFeCustomDataSet::ConvPartQ() {
  return "<PIS>" + ConverterModelo(ModeloPIS(FormaPisCofinsBase(CampoDaParte(Parte('Q'), "CST_Q06").AsString()))) +
         "</PIS>";
}

std::string TqelNFeCustomDataSet::ConvPartPISST() { return Grupo(Parte('R'), "PISST"); }

std::string TqelNFeCustomDataSet::ConvPartS() {
  return "<COFINS>" +
         ConverterModelo(ModeloCOFINS(FormaPisCofinsBase(CampoDaParte(Parte('S'), "CST_S06").AsString()))) +
         "</COFINS>";
}

std::string TqelNFeCustomDataSet::ConvPartCOFINSST() { return Grupo(Parte('T'), "COFINSST"); }

std::string TqelNFeCustomDataSet::ConvPartISSQN() { return Grupo(Parte('U'), "ISSQN"); }

}  // namespace lumenar::nfe
