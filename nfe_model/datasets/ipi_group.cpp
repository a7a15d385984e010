#include "nfe_model/datasets/ipi_group.h"

#include <algorithm>
#include <array>

namespace lumenar::nfe {
namespace {

constexpr std::array<std::string_view, 4> kTributado = {"00", "49", "50", "99"};
constexpr std::array<std::string_view, 10> kNaoTributado = {"01", "02", "03", "04", "05",
                                                            "51", "52", "53", "54", "55"};

template <std::size_t N>
bool em(const std::array<std::string_view, N>& codigos, std::string_view cst) {
  return std::find(codigos.begin(), codigos.end(), cst) != codigos.end();
}

}  // namespace

std::string GrupoIPI(TqelNFeCustomDataSet& ds, std::initializer_list<std::string_view> cabeca) {
  TXmlDataSetNFe& o = ds.Parte('O');
  const std::string& cst = ds.GetCampo("CST_O09").AsString();
  std::string forma;
  if (em(kTributado, cst)) {
    forma = "<IPITrib>" +
            ds.ConverterCampos(o, {"CST_O09", "vBC_O10", "pIPI_O13", "qUnid_O11", "vUnid_O12", "vIPI_O14"}) +
            "</IPITrib>";
  } else if (em(kNaoTributado, cst)) {
    forma = "<IPINT>" + ds.ConverterCampoPorNome(o, "CST_O09") + "</IPINT>";
  } else {
    return {};
  }
  return "<IPI>" + ds.ConverterCampos(o, cabeca) + forma + "</IPI>";
}

}  // namespace lumenar::nfe
