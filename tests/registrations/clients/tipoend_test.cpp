// The address kind of the mailing labels rebinding a label layout's cells.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/report/layout.h"
#include "registrations/clients/tipoend.h"

namespace lumenar::registrations {
namespace {

// Two label columns of seven address cells each, and the name.
report::Layout labels() {
  report::Layout layout;
  report::Band band = report::makeBand(report::BandKind::Detail, "etiqueta", 90);
  const std::map<std::string, std::string> cells = {{"endmd", "Endereco"}, {"nummd", "Numero"}, {"logmd", "logra"},
                                                    {"baimd", "Bairro"},   {"cidmd", "Cidade"}, {"ufmd", "Estado"},
                                                    {"cepmd", "CEP"}};
  for (const auto& [cell, field] : cells) {
    band.elements.push_back(report::makeField(cell, {}, field));
    // The same cell in the second column has the suffix "c", so seven names give fourteen address
    // cells.
    band.elements.push_back(report::makeField(cell + "c", {}, field));
  }
  // Not an address cell: it must keep its field whatever kind is chosen.
  band.elements.push_back(report::makeField("nomemd", {}, "NOME"));
  layout.body.details.push_back(band);
  return layout;
}

std::map<std::string, std::string> bindings(report::Layout& layout) {
  std::map<std::string, std::string> out;
  // Keyed by element name, which is unique in this band, so two layouts can be compared whole
  // whatever the order of their elements.
  for (const report::Element& e : layout.body.details.front().elements) out[e.name] = e.field;
  return out;
}

TEST(Tipoend, BindsTheFourteenCellsToTheChosenAddress) {
  report::Layout layout = labels();
  // Taken before any call, as the reference for both the refused kind and the final return to the
  // main address.
  const auto designed = bindings(layout);
  EXPECT_FALSE(tipoend("xyz", layout));
  EXPECT_EQ(bindings(layout), designed) << "an unknown kind changes nothing";

  ASSERT_TRUE(tipoend("Cobrança", layout));
  const std::map<std::string, std::string> billing = {
      {"endmd", "Enderecocob"}, {"nummd", "Numerocob"}, {"logmd", "logracob"}, {"baimd", "Bairrocob"},
      {"cidmd", "Cidadecob"},   {"ufmd", "Estadocob"},  {"cepmd", "CEPcob"}};
  auto bound = bindings(layout);
  for (const auto& [cell, field] : billing) {
    EXPECT_EQ(bound[cell], field) << cell;
    EXPECT_EQ(bound[cell + "c"], field) << cell << "c";
  }
  EXPECT_EQ(bound["nomemd"], "NOME");

  ASSERT_TRUE(tipoend("Entrega", layout));
  // Applied over the billing fields, it gives "CEPent" and not "CEPcobent": a kind replaces the
  // earlier suffix instead of adding to it.
  EXPECT_EQ(bindings(layout)["cepmdc"], "CEPent");
  ASSERT_TRUE(tipoend("Endereço", layout));
  // The main address has no suffix, so all the cells are back to their designed fields.
  EXPECT_EQ(bindings(layout), designed);
}

}  // namespace
}  // namespace lumenar::registrations
