// The field dictionary the program ships for layout 4.00: its shape, the
// messages its labels give, and that every writer in force finds every part
// and field it names, whatever code chooses the group.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "nfe_model/datasets/schema_factory.h"
#include "nfe_model/exceptions.h"
#include "platform/base/ascii.h"
#include "tests/nfe_model/datasets/nfe_400.h"
#include "tests/nfe_model/datasets/nfe_typing.h"

namespace lumenar::nfe {
namespace {

// Builds the data set straight from the factory, without the component around it, so a test can
// walk its parts and fields. The dictionary has to be loaded before the lists mean anything.
std::unique_ptr<TqelNFeCustomDataSet> layout400() {
  auto ds = CriarDataSetEsquema(TVersaoEsquema::pl_009);
  ds->SetXMLDicionario(test::shippedDictionary());
  return ds;
}

// Checks the loaded dictionary against lists kept here by hand. A part added, dropped or moved in
// it must be changed here too, because the vectors are compared in order.
TEST(Layout400Dictionary, PartsFieldsAndRelations) {
  test::useFreshDataRoot();
  const auto ds = layout400();
  // The fields written as XML attributes; each other visible field must report itself as an
  // element.
  const std::set<std::string> atributos = {"Id_A03", "versao_A02", "nItem_H02", "xCampo_Z05", "xCampo_Z08", "dia_ZC05"};
  // Parts whose master is another detail part. For the rest the loop below expects H for an item
  // part and no master for a part of the NF-e.
  const std::map<std::string, std::string> mestres = {{"ADI", "DI"}, {"EXPORTIND", "DETEXPORT"}, {"LACRE", "VOL"},
                                                      {"FORDIA", "CANA"}, {"DEDUC", "CANA"}};
  std::vector<std::string> itens;
  for (const TXmlDataSetNFe* parte : ds->ListaItemNFe()) itens.push_back(parte->Name());
  EXPECT_EQ(itens, (std::vector<std::string>{"H", "I", "I80", "NVE", "J", "K", "L", "M", "N", "NA", "O", "P", "Q", "R",
                                             "S", "T", "U", "UB", "V", "DI", "ADI", "DETEXPORT", "EXPORTIND", "L1",
                                             "L2"}));
  std::vector<std::string> nfe;
  for (const TXmlDataSetNFe* parte : ds->ListaNFe()) nfe.push_back(parte->Name());
  EXPECT_EQ(nfe, (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "AUTXML", "X", "W", "Y", "YA01", "YA",
                                           "Z", "ZD", "REBOQUE", "VOL", "LACRE", "PROCREF", "OBSCONT", "MANAGER",
                                           "CANA"}));
  // These five stand in neither list above, so they are looked up by name.
  for (const char* outra : {"NREF", "DUP", "FORDIA", "DEDUC", "OBSFISCO"}) EXPECT_NO_THROW(ds->GetParte(outra));

  std::set<std::string> nomes;
  for (const auto& parte : ds->ListDataSets()) {
    SCOPED_TRACE(parte->Name());
    // H is in the item list but is the master itself, so it is left out here. The map is consulted
    // first: ADI is an item part too, yet its master is DI and not H.
    const bool item = std::find(itens.begin(), itens.end(), parte->Name()) != itens.end() && parte->Name() != "H";
    const auto mestre = mestres.find(parte->Name());
    EXPECT_EQ(parte->ParteMestre(), mestre != mestres.end() ? mestre->second : item ? "H" : "");
    for (std::size_t i = 0; i < parte->FieldCount(); ++i) {
      const TXmlFieldNFe& campo = parte->Campo(i);
      // Handle fields must stay hidden, and skipping the rest of the loop keeps them out of the
      // uniqueness check.
      if (campo.FieldName().starts_with("handle")) {
        EXPECT_FALSE(campo.Visible()) << campo.FieldName();
        continue;
      }
      EXPECT_TRUE(campo.Visible()) << campo.FieldName();
      EXPECT_EQ(campo.EhElemento(), !atributos.contains(campo.FieldName())) << campo.FieldName();
      // Callers find fields by name alone.
      EXPECT_TRUE(nomes.insert(toUpperAscii(campo.FieldName())).second) << campo.FieldName();
    }
  }
}

// Each half spoils one field, expects the exact message, restores the value and saves the same
// NF-e. This shows that a refusal leaves the typed data in place and correctable.
TEST(Layout400Dictionary, RequiredFieldsAndListedValuesAreRefusedByTheirLabels) {
  test::useFreshDataRoot();
  TqelNFeDataSets ds;
  test::useLayout400(ds);
  test::typeNFe400(ds);
  test::set(ds, {{"xNome_C03", ""}});
  EXPECT_EQ(test::failure<EqelNFeDataSetException>([&] { ds.Salvar(); }),
            "O Campo [xNome_C03] referente a [Razão social do emitente] deve ser preenchido.");
  test::set(ds, {{"xNome_C03", "Bela Vista Tintas e Ferragens Ltda"}});
  ds.Salvar();

  test::typeNFe400(ds);
  test::set(ds, {{"tpNF_B11", "7"}});
  EXPECT_EQ(test::failure<EqelNFeDataSetException>([&] { ds.Salvar(); }),
            "Conteúdo 7 é inválido para o campo tpNF_B11 [Tipo de operação].");
  test::set(ds, {{"tpNF_B11", "1"}});
  ds.Salvar();
  // Two successful saves and two refusals leave two entries, so a refused save adds nothing to the
  // batch.
  EXPECT_EQ(ds.LoteNFe().size(), 2u);
}

// With every field filled, a writer that asks for a part or field unknown to the dictionary shows
// up as an exception, whichever branch a code selects. The fragments looked for prove only that a
// group was written, not that the NF-e is valid.
TEST(Layout400Dictionary, EveryCodeConvertsWithEveryFieldFilled) {
  test::useFreshDataRoot();
  const auto ds = layout400();
  test::Typist typist(*ds);
  // Records of the repeating parts are opened before preencherTudo so that they get filled too.
  // The issue date and CNPJ_D02 are typed after it because the access key is built from them and
  // needs usable values. The values of the case come last and therefore win.
  const auto converter = [&](test::Valores valores) {
    typist.start();
    typist.item();
    for (const char* parte : {"NREF", "DUP", "FORDIA", "DEDUC", "OBSFISCO"}) typist.record(parte);
    test::preencherTudo(*ds);
    typist.set({{"dhEmi_B09", "2024-03-15T10:30:00-03:00"}, {"CNPJ_D02", "11222333000181"}}).set(valores);
    try {
      return typist.save();
    } catch (const EqelException& e) {
      // Reports the exception and returns an empty text, so the caller's search fails as well but
      // the loop goes on to the next code.
      ADD_FAILURE() << e.what();
      return std::string();
    }
  };
  const std::vector<std::string> cst = {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"};
  // Each CST is converted twice. With everything filled, the ST fields divert some codes, such as
  // CST 10 to ICMSPart when UFST is present; the second run empties those fields to reach the
  // ordinary groups. The CSOSN is cleared both times because a filled one takes precedence over
  // the CST.
  for (const std::string& codigo : cst) {
    SCOPED_TRACE("CST " + codigo);
    EXPECT_NE(converter({{"CST_N12", codigo}, {"CSOSN_N12a", ""}}).find("<ICMS><ICMS"), std::string::npos);
    EXPECT_NE(converter({{"CST_N12", codigo}, {"CSOSN_N12a", ""}, {"UFST_N24", ""}, {"vBCSTDest_N31", ""},
                         {"vICMSSTDest_N32", ""}, {"cProdANP_LA02", ""}})
                  .find("<ICMS><ICMS"),
              std::string::npos);
  }
  // The CST stays filled here, since the CSOSN decides the group when both are present.
  for (const char* codigo : {"101", "102", "103", "300", "400", "201", "202", "203", "500", "900"}) {
    SCOPED_TRACE(std::string("CSOSN ") + codigo);
    EXPECT_NE(converter({{"CSOSN_N12a", codigo}}).find("<ICMS><ICMSSN"), std::string::npos);
  }
  for (const char* codigo : {"00", "49", "50", "99", "01", "02", "03", "04", "05", "51", "52", "53", "54", "55"}) {
    SCOPED_TRACE(std::string("IPI ") + codigo);
    EXPECT_NE(converter({{"CST_O09", codigo}}).find("<IPI>"), std::string::npos);
  }
  // The same code goes to both taxes in one conversion. The open-ended search accepts whichever
  // inner group the code selects but fails on an empty PIS or COFINS.
  for (const char* codigo : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54",
                             "55", "56", "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74",
                             "75", "98", "99"}) {
    SCOPED_TRACE(std::string("PIS/COFINS ") + codigo);
    const std::string xml = converter({{"CST_Q06", codigo}, {"CST_S06", codigo}});
    EXPECT_NE(xml.find("<PIS><PIS"), std::string::npos);
    EXPECT_NE(xml.find("<COFINS><COFINS"), std::string::npos);
  }
  // Only the presence of detPag is checked; which kinds of payment keep their card data is tested
  // in the edge cases.
  for (const char* codigo : {"01", "02", "03", "04", "05", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19",
                             "20", "90", "99"}) {
    SCOPED_TRACE(std::string("tPag ") + codigo);
    EXPECT_NE(converter({{"tPag_YA02", codigo}}).find("<detPag>"), std::string::npos);
  }
}

}  // namespace
}  // namespace lumenar::nfe
