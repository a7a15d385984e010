/*
 * Opens records in two components, types values into them and compares the XML text of single
 * fields, lists of fields, whole records and templates. The bare layout component and the pl_005a
 * schema component use different dictionaries and treat accents differently, so a case names the
 * one it runs on. Table cases compare the whole result, so a stray space or tag fails them. The
 * last test covers names that cannot be resolved.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "nfe_model/datasets/layout_component.h"
#include "nfe_model/datasets/schema_factory.h"
#include "nfe_model/exceptions.h"
#include "tests/nfe_model/datasets/dataset_test.h"

namespace lumenar::nfe {
namespace {

// The bare layout component on the small dictionary and the base schema
// package on the base-layout one, with records opened and typed by the cases.
struct Components {
  // Loading both dictionaries here lets a case start typing at once.
  Components() : schema(CriarDataSetEsquema(TVersaoEsquema::pl_005a)) {
    layout.SetXMLDicionario(test::layoutDictionary());
    schema->SetXMLDicionario(test::baseDictionary());
  }
  // Opens a record of part in the component and types values into it.
  static TXmlDataSetNFe& type(TqelXMLDataSetNFe& component, std::string_view part, test::Valores values) {
    // The record has to be opened first, since a field takes a value only in insert or edit. The
    // part is returned with that record current, ready for a converter.
    component.IncluirRegistroParte(part);
    for (const auto& [field, value] : values) component.GetCampo(field).SetAsString(value);
    return component.GetParte(part);
  }
  TXmlDataSetNFe& bare(std::string_view part, test::Valores values) { return type(layout, part, values); }
  TXmlDataSetNFe& base(std::string_view part, test::Valores values) { return type(*schema, part, values); }

  TqelXMLDataSetNFe layout;
  std::unique_ptr<TqelNFeCustomDataSet> schema;
};

using Conversion = std::function<std::string(Components&)>;

// Types values into part E and converts only the listed names, in list order, which decides the
// idEstrangeiro cases.
std::string fieldsOf(Components& c, std::initializer_list<std::string_view> names, test::Valores values) {
  return c.layout.ConverterCampos(c.bare("E", values), names);
}

TEST(Converters, WriteFieldsRecordsAndTemplates) {
  const struct {
    const char* component;
    const char* what;
    Conversion run;
    std::string expected;
  } cases[] = {
      {"bare", "an element",
       [](Components& c) {
         return c.layout.ConverterCampoPorNome(c.bare("E", {{"xNome_E04", "Ana"}}), "xNome_E04");
       },
       "<xNome>Ana</xNome>"},
      {"bare", "\"null\" in any case",
       [](Components& c) {
         // The word counts as no value whatever its case, so no element is written.
         return c.layout.ConverterCampoPorNome(c.bare("E", {{"xNome_E04", "nUlL"}}), "xNome_E04");
       },
       ""},
      {"bare", "an empty field",
       [](Components& c) { return c.layout.ConverterCampoPorNome(c.bare("E", {}), "xNome_E04"); }, ""},
      {"bare", "an empty tagvazia element",
       [](Components& c) { return c.layout.ConverterCampoPorNome(c.bare("E", {}), "fone_E16"); }, "<fone></fone>"},
      {"bare", "an empty tagvazia attribute",
       [](Components& c) { return c.layout.ConverterCampoPorNome(c.bare("A", {}), "versao_A02"); }, "versao=\"\""},
      {"bare", "a field with visible=\"S\"",
       [](Components& c) {
         // The field holds an address and is still left out.
         return c.layout.ConverterCampoPorNome(c.bare("E", {{"email_E19", "a@b.br"}}), "email_E19");
       },
       ""},
      {"bare", "a template with an attribute",
       [](Components& c) {
         c.bare("H", {{"nItem_H02", "3"}});
         // The converter returns only nItem="3"; the space before it comes from the template.
         return c.layout.ConverterModelo("<det @h(nItem_H02)>");
       },
       "<det nItem=\"3\">"},
      {"bare", "a template naming fields in another case",
       [](Components& c) {
         c.bare("E", {{"CPF_E03", "12345678909"}});
         // Part letters and field names match in any case, and the parentheses around the second
         // reference do not reach the output.
         return c.layout.ConverterModelo("<x>@E(cpf_e03)(@e(FONE_E16))</x>");
       },
       "<x><CPF>12345678909</CPF><fone></fone></x>"},
      {"bare", "a record holding only NULL under a TagGrupo",
       [](Components& c) {
         // "NULL" still counts as typed, so the group tag is written, unlike for a record without
         // values. It also silences fone, which would give an empty element if left blank.
         TXmlDataSetNFe& e = c.bare("E", {{"xNome_E04", "NULL"}, {"fone_E16", "NULL"}});
         e.SetTagGrupo("dest");
         return c.layout.ConverterGrupo(e);
       },
       "<dest></dest>"},
      {"bare", "a record without values", [](Components& c) { return c.layout.ConverterGrupo(c.bare("E", {})); }, ""},
      {"bare", "idEstrangeiro with the CPF filled",
       [](Components& c) {
         // With a CPF already written, the empty idEstrangeiro is left out.
         return fieldsOf(c, {"CNPJ_E02", "CPF_E03", "idEstrangeiro_E03a"}, {{"CPF_E03", "12345678909"}});
       },
       "<CPF>12345678909</CPF>"},
      {"bare", "idEstrangeiro with CNPJ and CPF empty",
       [](Components& c) {
         // With neither CNPJ nor CPF written before it, the empty field becomes a self-closing
         // element.
         return fieldsOf(c, {"CNPJ_E02", "CPF_E03", "idEstrangeiro_E03a", "xNome_E04"}, {{"xNome_E04", "Jo"}});
       },
       "<idEstrangeiro/><xNome>Jo</xNome>"},
      {"bare", "idEstrangeiro listed first",
       [](Components& c) {
         // The decision looks only at names earlier in the list: the CPF comes later, so the empty
         // element is written despite it.
         return fieldsOf(c, {"idEstrangeiro_E03a", "CNPJ_E02", "CPF_E03"}, {{"CPF_E03", "12345678909"}});
       },
       "<idEstrangeiro/><CPF>12345678909</CPF>"},
      {"bare", "idEstrangeiro filled",
       [](Components& c) {
         return fieldsOf(c, {"CNPJ_E02", "CPF_E03", "idEstrangeiro_E03a"}, {{"idEstrangeiro_E03a", "P123"}});
       },
       "<idEstrangeiro>P123</idEstrangeiro>"},
      {"bare", "accents stripped, then escaped",
       [](Components& c) {
         // Accents go first and escaping follows: "é" becomes "e", while "&" and the quotes become
         // entities.
         return c.layout.ConverterCampoPorNome(c.bare("E", {{"xNome_E04", "Zé & Cia \"Ação\""}}), "xNome_E04");
       },
       "<xNome>Ze &amp; Cia &quot;Acao&quot;</xNome>"},
      {"bare", "control characters dropped",
       [](Components& c) {
         // The literal is split after \x01 because a hex escape takes every hex digit that
         // follows, and "B" is one. Tab and line breaks are kept.
         return c.layout.ConverterCampoPorNome(c.bare("E", {{"xNome_E04",
                                                             "A\x01"
                                                             "B\tC\r\nD\x1f"}}),
                                               "xNome_E04");
       },
       "<xNome>AB\tC\r\nD</xNome>"},
      {"schema", "a record through \"@d(*)\"",
       [](Components& c) {
         // The asterisk stands for the whole record, wrapped in the group tag set here.
         c.base("D", {{"CNPJ_D02", "00394460000141"}, {"xOrgao_D03", "SEFAZ"}}).SetTagGrupo("avulsa");
         return c.schema->ConverterModelo("@d(*)");
       },
       "<avulsa><CNPJ>00394460000141</CNPJ><xOrgao>SEFAZ</xOrgao></avulsa>"},
      {"schema", "accents kept, escaped once",
       [](Components& c) {
         // An entity already typed is not escaped again: "&amp;" stays as it is, while "<" and ">"
         // are replaced.
         return c.schema->ConverterCampoPorNome(c.base("C", {{"xNome_C03", "Zé &amp; Cia <Ltda>"}}), "xNome_C03");
       },
       "<xNome>Zé &amp; Cia &lt;Ltda&gt;</xNome>"},
      {"schema", "an attribute escaped",
       [](Components& c) {
         return c.schema->ConverterCampoPorNome(c.base("OBSCONT", {{"xCampo_Z05", "a\"b"}}), "xCampo_Z05");
       },
       "xCampo=\"a&quot;b\""},
  };
  for (const auto& c : cases) {
    test::useFreshDataRoot();
    // Built after the root is renewed, and anew for each case, so no open record carries over.
    Components components;
    EXPECT_EQ(c.run(components), c.expected) << c.component << ": " << c.what;
  }
}

TEST(Converters, AnUnknownFieldIsNamedInTheFailure) {
  test::useFreshDataRoot();
  Components c;
  TXmlDataSetNFe& e = c.bare("E", {});
  // CNPJ_E02 exists and comes first, so the message has to name the second field, the one that is
  // missing.
  EXPECT_EQ(test::failure<EqelDataSetFieldNotFoundException>([&] {
              c.layout.ConverterCampos(e, {"CNPJ_E02", "xFant_E05"});
            }),
            "Campo xFant_E05 não encontrado");
  EXPECT_EQ(test::failure<EqelDataSetFieldNotFoundException>([&] { c.layout.ConverterModelo("<e>@e(xFant_E05)</e>"); }),
            "Campo xFant_E05 não encontrado");
  // An unknown part fails before its field is looked up, and the message gives the letter in upper
  // case although the template has "z".
  EXPECT_EQ(test::failure<EqelDataSetException>([&] { c.layout.ConverterModelo("@z(xNome_Z01)"); }),
            "Parte Z não encontrada.");
}

}  // namespace
}  // namespace lumenar::nfe
