/*
 * Checks that the factory turns a schema version into the right package class, and that the
 * packages write the right XML through their inheritance chain. The first tests compare class
 * names, parents, part lists and starting states. The later ones load a dictionary, type a small
 * NF-e and search the written text for fragments. The order is fixed: a dictionary before any
 * field is used, the NF-e started before its fields are set, and an item opened before the item's
 * fields are set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "nfe_model/datasets/package_pl009.h"
#include "nfe_model/datasets/schema_factory.h"
#include "nfe_model/exceptions.h"
#include "tests/nfe_model/datasets/dataset_test.h"
#include "tests/nfe_model/datasets/nfe_400.h"
#include "tests/nfe_model/datasets/nfe_typing.h"

namespace lumenar::nfe {
namespace {

// Holds what is known about a package class at compile time, to be compared with the object the
// factory makes at run time. The type_info reference stays valid because such objects live until
// the program ends.
struct Package {
  TVersaoEsquema versao;
  std::string className;
  std::string parentName;
  const std::type_info& type;
};

template <typename C>
Package package(TVersaoEsquema versao) {
  // Relies on the package class naming its base as Parent and carrying its own kClassName. A class
  // that left out the constant would silently report the inherited one, which the name check in
  // the test below would catch.
  return {versao, C::kClassName, C::Parent::kClassName, typeid(C)};
}

TEST(SchemaPackages, EachVersionCreatesTheClassOfItsNameUnderItsParent) {
  using enum TVersaoEsquema;
  // The chain is not a straight line: pl_006e descends from pl_005d and not from pl_005f, and
  // pl_008a from pl_006s and not from pl_006v. A change to a package therefore does not reach
  // everything that has a higher number.
  const struct {
    Package package;
    const char* parent;
  } cases[] = {
      {package<TqelDS_pl005a>(pl_005a), "TqelNFeCustomDataSet"}, {package<TqelDS_pl005b>(pl_005b), "TqelDS_pl005a"},
      {package<TqelDS_pl005c>(pl_005c), "TqelDS_pl005b"},        {package<TqelDS_pl005d>(pl_005d), "TqelDS_pl005c"},
      {package<TqelDS_pl005f>(pl_005f), "TqelDS_pl005d"},        {package<TqelDS_pl006e>(pl_006e), "TqelDS_pl005d"},
      {package<TqelDS_pl006f>(pl_006f), "TqelDS_pl006e"},        {package<TqelDS_pl006g>(pl_006g), "TqelDS_pl006f"},
      {package<TqelDS_pl006i>(pl_006i), "TqelDS_pl006g"},        {package<TqelDS_pl006j>(pl_006j), "TqelDS_pl006i"},
      {package<TqelDS_pl006m>(pl_006m), "TqelDS_pl006j"},        {package<TqelDS_pl006n>(pl_006n), "TqelDS_pl006m"},
      {package<TqelDS_pl006p>(pl_006p), "TqelDS_pl006n"},        {package<TqelDS_pl006q>(pl_006q), "TqelDS_pl006p"},
      {package<TqelDS_pl006r>(pl_006r), "TqelDS_pl006q"},        {package<TqelDS_pl006s>(pl_006s), "TqelDS_pl006r"},
      {package<TqelDS_pl006t>(pl_006t), "TqelDS_pl006s"},        {package<TqelDS_pl006u>(pl_006u), "TqelDS_pl006t"},
      {package<TqelDS_pl006v>(pl_006v), "TqelDS_pl006u"},        {package<TqelDS_pl008a>(pl_008a), "TqelDS_pl006s"},
      {package<TqelDS_pl008b>(pl_008b), "TqelDS_pl008a"},        {package<TqelDS_pl008c>(pl_008c), "TqelDS_pl008b"},
      {package<TqelDS_pl008d>(pl_008d), "TqelDS_pl008c"},        {package<TqelDS_pl008e>(pl_008e), "TqelDS_pl008d"},
      {package<TqelDS_pl008f>(pl_008f), "TqelDS_pl008e"},        {package<TqelDS_pl008g>(pl_008g), "TqelDS_pl008f"},
      {package<TqelDS_pl008h>(pl_008h), "TqelDS_pl008g"},        {package<TqelDS_pl008i>(pl_008i), "TqelDS_pl008h"},
      {package<TqelDS_pl008i1>(pl_008i1), "TqelDS_pl008i"},      {package<TqelDS_pl008i2>(pl_008i2), "TqelDS_pl008i1"},
      {package<TqelDS_pl009>(pl_009), "TqelDS_pl008i2"},
  };
  // Breaks the build when a row is added or lost without this number being changed too.
  static_assert(std::size(cases) == 31);
  for (const auto& c : cases) {
    std::string expected = "TqelDS_" + VersaoEsquemaToStr(c.package.versao);
    // The search starts at index 7, just past the prefix TqelDS_, so it finds the underscore
    // inside the version text: TqelDS_pl_005a becomes TqelDS_pl005a.
    expected.erase(expected.find('_', 7), 1);
    const std::unique_ptr<TqelNFeCustomDataSet> ds = CriarDataSetEsquema(c.package.versao);
    EXPECT_EQ(ds->ClassName(), expected);
    EXPECT_EQ(c.package.className, expected);
    // typeid on the dereferenced pointer gives the class of the object actually created, so a
    // factory that made a different class under the right name would fail here.
    EXPECT_TRUE(typeid(*ds) == c.package.type) << expected;
    EXPECT_EQ(c.package.parentName, c.parent) << expected;
    // Packages come from the factory with master and detail already linked.
    EXPECT_TRUE(ds->MestreDetalhe()) << expected;
  }
}

std::vector<std::string> names(const std::vector<TXmlDataSetNFe*>& parts) {
  std::vector<std::string> out;
  for (const TXmlDataSetNFe* part : parts) out.push_back(part->Name());
  return out;
}

TEST(SchemaPackages, TheBaseBuildsNFeFieldsThePartListsAndStartsAnNFe) {
  test::useFreshDataRoot();
  const auto ds = CriarDataSetEsquema(TVersaoEsquema::pl_005a);
  // No part has an open record before the dictionary is loaded and an NF-e is started.
  EXPECT_EQ(ds->State(), TDataSetState::dsInactive);
  EXPECT_EQ(ds->StateItem(), TDataSetState::dsInactive);
  EXPECT_EQ(ds->VersaoManual(), TVersaoManual::vm60);
  ds->SetXMLDicionario(test::baseDictionary());
  // GetCampo returns the general field type. The cast shows that the package built its own kind of
  // field, the one that carries Rec.
  const auto* cNF = dynamic_cast<const TqelNFeXMLField*>(&ds->GetCampo("cNF_B03"));
  ASSERT_NE(cNF, nullptr);
  EXPECT_EQ(cNF->Rec(), "B=2,B=3");
  // A part asked for by letter or by text is the same object, not a copy.
  EXPECT_EQ(&ds->Parte('M'), &ds->GetParte("M"));
  // Order matters as well as content, because code that walks these lists opens and posts parts in
  // this sequence. In the item list H comes first, so the typing helper opens the item before its
  // details.
  EXPECT_EQ(names(ds->ListaNFe()), (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "X", "W", "Y", "Z",
                                                              "REBOQUE", "VOL", "LACRE", "PROCREF", "OBSCONT",
                                                              "MANAGER"}));
  EXPECT_EQ(names(ds->ListaItemNFe()), (std::vector<std::string>{"H", "I", "J", "K", "L", "M", "N", "O", "P", "Q",
                                                                  "R", "S", "T", "U", "V", "DI", "ADI", "L1"}));

  // Opens one record in each part of the NF-e list at once, while item parts such as H stay empty
  // until an item is added.
  ds->IniciarNFe();
  EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
  for (const TXmlDataSetNFe* part : ds->ListaNFe()) {
    EXPECT_EQ(part->State(), TDataSetState::dsInsert) << part->Name();
  }
  // The first LACRE record already carries the handle of the VOL record opened in the same start.
  EXPECT_EQ(ds->GetCampo("handle_VOL").AsString(), ds->GetParte("VOL").FindCampo("handle")->AsString());
  EXPECT_TRUE(ds->Parte('H').IsEmpty());
}

// From layout 2.00 on, 33 codes choose the PIS and COFINS form; layout 3.10
// drops the wrapper when none was chosen.
TEST(SchemaPackages, PISAndCOFINSByTheCodesOfLayout200) {
  test::useFreshDataRoot();
  // Code 05 selects the NT form, while 75 and 49 select the Outr form. Code 48 selects none:
  // pl_006g still writes the two empty wrappers, and pl_008a writes nothing between the end of
  // ICMS and the end of imposto. In both rows for 48 the pis text covers the place of both groups.
  const struct {
    TVersaoEsquema versao;
    const char* cst;
    const char* pis;
    const char* cofins;
  } cases[] = {
      {TVersaoEsquema::pl_006g, "05", "<PIS><PISNT><CST>05</CST></PISNT></PIS>",
       "<COFINS><COFINSNT><CST>05</CST></COFINSNT></COFINS>"},
      {TVersaoEsquema::pl_006g, "75", "<PIS><PISOutr><CST>75</CST></PISOutr></PIS>",
       "<COFINS><COFINSOutr><CST>75</CST></COFINSOutr></COFINS>"},
      {TVersaoEsquema::pl_006g, "48", "</ICMS><PIS></PIS><COFINS></COFINS></imposto>", ""},
      {TVersaoEsquema::pl_008a, "49", "<PIS><PISOutr><CST>49</CST></PISOutr></PIS>",
       "<COFINS><COFINSOutr><CST>49</CST></COFINSOutr></COFINS>"},
      {TVersaoEsquema::pl_008a, "48", "</ICMS></imposto>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(VersaoEsquemaToStr(c.versao) + " CST " + c.cst);
    const auto ds = CriarDataSetEsquema(c.versao);
    ds->SetXMLDicionario(test::baseDictionary());
    test::Typist typist(*ds);
    // The last set replaces the codes that the standard item may have typed, giving PIS and COFINS
    // the same code.
    typist.start().set(test::kNFeMinima).item().set(test::kItem).set({{"CST_Q06", c.cst}, {"CST_S06", c.cst}});
    const std::string xml = typist.save();
    EXPECT_NE(xml.find(c.pis), std::string::npos) << xml;
    EXPECT_NE(xml.find(c.cofins), std::string::npos) << xml;
  }
}

// A younger package's writer is in force inside the writers it inherits.
class PackageWithOwnICMS : public TqelDS_pl009 {
 public:
  // Wraps the inherited result instead of replacing it, so the output shows both that the override
  // was called and that the parent's writer still ran inside it.
  std::string ConvPartN() override {
    return "<ICMS><ICMSSN102>" + TqelDS_pl009::ConvPartN() + "</ICMSSN102></ICMS>";
  }
  // Returns a fixed marker, so its place in the XML shows where the inherited part B writer calls
  // it.
  std::string ConvPartRef() override { return "<NFref><refECF/></NFref>"; }
};

TEST(SchemaPackages, InheritedWritersCallTheOverrides) {
  test::useFreshDataRoot();
  PackageWithOwnICMS ds;
  ds.SetXMLDicionario(test::shippedDictionary());
  test::Typist typist(ds);
  typist.start().set(test::kNFe400).item().set(test::kItem400).set({{"CST_N12", "41"}});
  const std::string xml = typist.save();
  // The outer ICMS comes from the override and the inner one, with ICMS40 for code 41, from
  // pl_009. Had the inherited item writer bound to its own ConvPartN, only the inner one would
  // follow imposto.
  EXPECT_NE(xml.find("<imposto><ICMS><ICMSSN102><ICMS><ICMS40><orig>0</orig><CST>41</CST>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<verProc>Lumenar 1.0</verProc><NFref><refECF/></NFref></ide>"), std::string::npos) << xml;
}

// The identification group is the first one every NF-e needs: each writer of
// it refuses an empty part B, the base's, layouts 2.00's and 3.10's and layout 4.00's own.
TEST(SchemaPackages, EveryIdentificationWriterRefusesAnEmptyPartB) {
  // One version stands for each separate writer, and only pl_009 is paired with the shipped
  // dictionary.
  const struct {
    TVersaoEsquema versao;
    std::string dictionary;
  } cases[] = {{TVersaoEsquema::pl_005a, test::baseDictionary()},
               {TVersaoEsquema::pl_006e, test::baseDictionary()},
               {TVersaoEsquema::pl_008a, test::baseDictionary()},
               {TVersaoEsquema::pl_009, test::shippedDictionary()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.versao));
    test::useFreshDataRoot();
    const auto ds = CriarDataSetEsquema(c.versao);
    ds->SetXMLDicionario(c.dictionary);
    // Leaves the parts without records. ConvPartB is then called directly, so the refusal comes
    // from the writer itself and not from the checks made when a record is posted.
    ds->LiberarMemoria();
    EXPECT_EQ(test::failure<EqelNFeDataSetException>([&] { ds->ConvPartB(); }),
              "Parte B - Identificaçãcão da Nota Fiscal eletrônica não foi preenchida.");
  }
}

}  // namespace
}  // namespace lumenar::nfe
