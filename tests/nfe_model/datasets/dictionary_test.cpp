/*
 * Checks how a layout component turns an XML dictionary into parts and fields, and how it behaves
 * when the dictionary is unusable. Each test loads a dictionary through SetXMLDicionario, either
 * the test layout or a snippet written for the case, then reads the result back through
 * ListDataSets, GetParte and GetCampo. Refusals are compared by exact Portuguese message, in the
 * file cases together with the exception's class name. A refused load must also leave the
 * component without parts, even when a good dictionary was loaded before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nfe_model/datasets/layout_component.h"
#include "nfe_model/exceptions.h"
#include "platform/base/paths.h"
#include "tests/nfe_model/datasets/dataset_test.h"

namespace lumenar::nfe {
namespace {

// Gives each test a fresh data root, since the tests write dictionaries and map Windows paths
// below it. loadFailure folds exception class, message and leftover parts into one string, so a
// single comparison covers all three.
class Dictionary : public ::testing::Test {
 protected:
  void SetUp() override { test::useFreshDataRoot(); }

  // The class name and message of the data-set failure that loading path raises.
  // A refused dictionary leaves no parts.
  static std::string loadFailure(const std::string& path) {
    // The component first loads a good dictionary. Without it the part list would be empty from
    // the start, and the check after the refusal would prove nothing about clearing.
    TqelXMLDataSetNFe layout;
    layout.SetXMLDicionario(test::layoutDictionary());
    try {
      layout.SetXMLDicionario(path);
    } catch (const EqelNFeDataSetException& e) {
      // The suffix appears only when parts survive the refusal. No expected text contains it, so a
      // leftover part fails the comparison.
      return std::string(e.ClassName()) + ": " + e.what() + (layout.ListDataSets().empty() ? "" : " (parts kept)");
    }
    // Reached when the load succeeds. An exception outside the EqelNFeDataSetException family is
    // not caught and fails the test by itself.
    return "(no failure)";
  }
};

TEST_F(Dictionary, BuildsThePartsAndFieldsAsTheFileDescribesThem) {
  // A Windows path maps under the data root.
  const std::filesystem::path mapped = mapPath("c:\\nfe\\NFeDataSets.xml");
  // copy_file does not create directories, so the parent of the mapped path has to exist first.
  std::filesystem::create_directories(mapped.parent_path());
  std::filesystem::copy_file(test::layoutDictionary(), mapped);
  TqelXMLDataSetNFe layout;
  // The load gets the Windows spelling, not the mapped one, so it succeeds only if the component
  // does the mapping itself.
  layout.SetXMLDicionario("c:\\nfe\\NFeDataSets.xml");

  std::vector<std::string> parts;
  for (const auto& part : layout.ListDataSets()) parts.push_back(part->Name());
  // The comparison includes the order of the parts, not just their names.
  EXPECT_EQ(parts, (std::vector<std::string>{"A", "B", "NREF", "E", "H", "I", "N", "VOL", "LACRE", "DUP"}));

  // The lookup ignores case: NATOP_b04 finds the field whose Name() is BnatOp_B04, with a leading
  // B that the name asked for lacks.
  const TXmlFieldNFe& natOp = layout.GetCampo("NATOP_b04");
  EXPECT_EQ(natOp.Name(), "BnatOp_B04");
  EXPECT_EQ(natOp.Size(), 60u);
  EXPECT_TRUE(natOp.Required());
  EXPECT_TRUE(natOp.Visible());
  EXPECT_TRUE(natOp.EhElemento());
  EXPECT_EQ(natOp.DisplayLabel(), "Natureza da operação");
  EXPECT_EQ(natOp.Dica(), "Descreva a operação, como Venda");
  EXPECT_FALSE(layout.GetCampo("cUF_B02").Required()) << "requerido=\"S\" is not \"s\"";
  EXPECT_FALSE(layout.GetCampo("email_E19").Visible()) << "visible=\"S\" is not \"s\"";
  EXPECT_EQ(layout.GetCampo("cUF_B02").DisplayLabel(), "cUF_B02");
  const TXmlFieldNFe& versao = layout.GetCampo("versao_A02");
  EXPECT_FALSE(versao.EhElemento());
  EXPECT_TRUE(versao.TagVazia());
  EXPECT_EQ(layout.GetCampo("tpImp_B21").GetEnumTexto(), "1,2");
  EXPECT_EQ(layout.GetCampo("handle_H").Size(), 10u) << "a field without tamanho takes the size before it";

  // LACRE hangs below VOL: its handle_VOL is the key matched against the handle of the VOL record.
  const TXmlDataSetNFe& lacre = layout.GetParte("lacre");
  EXPECT_EQ(lacre.ParteMestre(), "VOL");
  EXPECT_EQ(lacre.CampoMestre(), "handle");
  EXPECT_EQ(lacre.CampoChave(), "handle_VOL");
  EXPECT_EQ(layout.GetParte("nref").Name(), "NREF");
  EXPECT_EQ(layout.GetParte("B").ParteMestre(), "");
  // The part message shows the name in upper case, NFe becoming NFE, while the field message below
  // keeps the spelling of the call.
  EXPECT_EQ(test::failure<EqelDataSetException>([&] { layout.GetParte("NFe"); }), "Parte NFE não encontrada.");
  EXPECT_EQ(test::failure<EqelDataSetFieldNotFoundException>([&] { layout.GetCampo("xNome_C03"); }),
            "Campo xNome_C03 não encontrado");
}

// GetParte upper-cases the name it is given but compares it with the part name as loaded. A part
// stored as NRef is therefore looked up as NREF and missed, even when asked for by its own
// spelling.
TEST_F(Dictionary, APartNamedInMixedCaseIsNeverFound) {
  TqelXMLDataSetNFe layout;
  layout.SetXMLDicionario(test::writeDictionary(
      "<d><NRef><c><f nome=\"refNFe_B13\" tamanho=\"44\"/><f nome=\"handle\" tamanho=\"10\"/></c><r/></NRef></d>"));
  // Proves that the part was loaded, so the failure below comes from the lookup and not from the
  // dictionary.
  ASSERT_EQ(layout.ListDataSets().size(), 1u);
  EXPECT_EQ(test::failure<EqelDataSetException>([&] { layout.GetParte("NRef"); }), "Parte NREF não encontrada.");
}

TEST_F(Dictionary, RefusesFilesAndStructuresItCannotUse) {
  const std::string missing = (dataRoot() / "nao_existe.xml").string();
  const std::string broken = test::writeDictionary("<d><B><c></B></d>", "quebrado.xml");
  // Apart from the DOCTYPE this dictionary has a usable part, and its entity is never referenced,
  // so the refusal must come from the declaration alone.
  const std::string doctype =
      test::writeDictionary("<!DOCTYPE d [<!ENTITY x SYSTEM \"file://" + (dataRoot() / "nao_existe.xml").string() +
                                "\">]><d><B><c><f nome=\"handle\" tamanho=\"10\"/></c><r/></B></d>",
                            "doctype.xml");
  EXPECT_EQ(loadFailure(missing), "EqelDataSetFileNotFoundException: Arquivo: " + missing + " não encontrado.");
  // The message quotes the path as the caller gave it, not the mapped one.
  EXPECT_EQ(loadFailure("c:\\nfe\\nada.xml"),
            "EqelDataSetFileNotFoundException: Arquivo: c:\\nfe\\nada.xml não encontrado.");
  EXPECT_EQ(loadFailure(broken), "EqelDataSetLoadTemplateException: Erro no arquivo " + broken + " .");
  EXPECT_EQ(loadFailure(doctype), "EqelDataSetLoadTemplateException: Erro no arquivo " + doctype + " .");

  // A valid handle field, shared by the cases so that each of them fails for its own defect and
  // not for a missing handle.
  const std::string handle = "<f nome=\"handle\" tamanho=\"10\"/>";
  const struct {
    const char* what;
    std::string part;
  } cases[] = {
      {"a part without relation element", "<B><c>" + handle + "</c></B>"},
      {"a part without fields", "<B><c></c><r/></B>"},
      {"a part without field container", "<B/>"},
      {"a part without handle", "<B><c><f nome=\"cUF_B02\" tamanho=\"2\"/></c><r/></B>"},
      {"a handle of 9 characters", "<B><c><f nome=\"handle\" tamanho=\"9\"/></c><r/></B>"},
      {"a key field of 9 characters",
       "<I><c>" + handle +
           "<f nome=\"handle_H\" tamanho=\"9\"/></c><r mastersource=\"H\" masterfield=\"handle\" "
           "keyfield=\"handle_H\"/></I>"},
      {"a key field missing",
       "<I><c>" + handle + "</c><r mastersource=\"H\" masterfield=\"handle\" keyfield=\"handle_H\"/></I>"},
      {"a field of size 0", "<B><c>" + handle + "<f nome=\"cUF_B02\" tamanho=\"0\"/></c><r/></B>"},
      {"a first field without size", "<B><c><f nome=\"cUF_B02\"/>" + handle + "</c><r/></B>"},
      {"a size that is no number", "<B><c>" + handle + "<f nome=\"cUF_B02\" tamanho=\"dois\"/></c><r/></B>"},
      {"a negative size", "<B><c>" + handle + "<f nome=\"cUF_B02\" tamanho=\"-2\"/></c><r/></B>"},
      {"an empty size", "<B><c>" + handle + "<f nome=\"cUF_B02\" tamanho=\"\"/></c><r/></B>"},
      {"a field without nome", "<B><c>" + handle + "<f tamanho=\"2\"/></c><r/></B>"},
      {"a name repeated in another case",
       "<B><c>" + handle + "<f nome=\"cUF_B02\" tamanho=\"2\"/><f nome=\"CUF_B02\" tamanho=\"2\"/></c><r/></B>"},
      {"a name starting with a digit", "<B><c>" + handle + "<f nome=\"1cUF_B02\" tamanho=\"2\"/></c><r/></B>"},
      {"a name with a blank", "<B><c>" + handle + "<f nome=\"c UF_B02\" tamanho=\"2\"/></c><r/></B>"},
      {"a name with an empty tag", "<B><c>" + handle + "<f nome=\"_B02\" tamanho=\"2\"/></c><r/></B>"},
      {"a name with markup", "<B><c>" + handle + "<f nome=\"c&lt;x&gt;_B02\" tamanho=\"2\"/></c><r/></B>"},
      {"a good part, then a bad one", "<A><c>" + handle + "</c><r/></A><B><c></c><r/></B>"},
  };
  // Structural defects share one message that names no file, unlike the parse errors above, so
  // c.what tells which case failed. The last case also shows that a good part A is dropped when
  // the following B is refused.
  for (const auto& c : cases) {
    EXPECT_EQ(loadFailure(test::writeDictionary("<d>" + c.part + "</d>")),
              "EqelDataSetLoadTemplateException: Erro ao criar lista de datasets.")
        << c.what;
  }

  TqelXMLDataSetNFe linked;
  // With master-detail linking on, a part whose mastersource names an absent part is refused with
  // the lookup message of GetParte.
  linked.SetMestreDetalhe(true);
  linked.SetXMLDicionario(test::layoutDictionary());
  EXPECT_EQ(test::failure<EqelDataSetException>([&] {
              linked.SetXMLDicionario(
                  test::writeDictionary("<d><I><c>" + handle +
                                        "<f nome=\"handle_H\"/></c><r mastersource=\"H\" masterfield=\"handle\" "
                                        "keyfield=\"handle_H\"/></I></d>"));
            }),
            "Parte H não encontrada.");
  EXPECT_TRUE(linked.ListDataSets().empty());
}

TEST_F(Dictionary, OnlyElementsCountAndANewDictionaryReplacesTheParts) {
  TqelXMLDataSetNFe layout;
  // Comments, text and a processing instruction surround the elements at several levels. A loader
  // that took the first child node, or counted nodes instead of elements, would miss the field
  // container or count extra fields.
  layout.SetXMLDicionario(test::writeDictionary(
      "<d>\n  <!-- partes -->\n  <B>texto<c>\n<!-- campos --><f nome=\"cUF_B02\" tamanho=\"2\" visible=\"s\"/>"
      "<?pi x?><f nome=\"handle\" tamanho=\"10\"/></c><!-- relação --><r/></B></d>"));
  ASSERT_EQ(layout.ListDataSets().size(), 1u);
  EXPECT_EQ(layout.GetParte("B").FieldCount(), 2u);
  layout.SetXMLDicionario(test::layoutDictionary());
  // Ten and not eleven: the earlier B is replaced, not added to.
  EXPECT_EQ(layout.ListDataSets().size(), 10u);
  EXPECT_EQ(layout.XMLDicionario(), test::layoutDictionary());
}

}  // namespace
}  // namespace lumenar::nfe
