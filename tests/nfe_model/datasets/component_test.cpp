// The data-set component as its callers use it, through the public header.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "tests/nfe_model/datasets/nfe_400.h"

namespace lumenar::nfe {
namespace {

using enum TDataSetState;
// Compared as plain text, both in the XML and in the stored field.
constexpr const char* kChaveReferida = "35240311222333000181550010000001001000012345";

// Gives each test a component already on the base layout, with its files under a data root of its
// own.
class Component : public ::testing::Test {
 protected:
  // The root is renewed before the layout is loaded, so that the component starts from the new
  // folder.
  void SetUp() override {
    root = test::useFreshDataRoot();
    test::useBaseLayout(ds);
  }

  // Kept so that the cases can find the log folders the component creates below it.
  std::filesystem::path root;
  TqelNFeDataSets ds;
};

// Follows a full session in which no record is posted by hand: the items, charges and reference
// are opened one after another, and the single Salvar has to close them all.
TEST_F(Component, TheNFeWindowsCallingOrderSavesTheWholeNFeIntoTheBatch) {
  // LoteNFe gives access to the batch itself, not a copy: clearing it here is what makes the size
  // 1 further down possible.
  ds.SetLoteNFe({"<infNFe>anterior</infNFe>"});
  ds.LoteNFe().clear();
  test::typeNFe(ds, 2);  // the second item stays open
  EXPECT_EQ(ds.StateItem(), dsInsert);
  for (const char* nDup : {"001", "002"}) {
    // The second call comes while the first charge is still open; both must reach the XML, so
    // opening a record may not discard the one before.
    ds.IncluirCobranca();
    test::set(ds, {{"nDup_Y08", nDup}, {"dVenc_Y09", "2024-04-15"}, {"vDup_Y10", "5.00"}});
  }
  // Part names are accepted in any case; other cases use "NREF" for the same part.
  ds.IncluirParte("nRef");
  test::set(ds, {{"refNFe_B13", kChaveReferida}});
  ds.Salvar();

  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(ds.StateItem(), dsBrowse);
  // Must stop the test on failure, because back() on an empty batch is undefined.
  ASSERT_EQ(ds.LoteNFe().size(), 1u);
  const std::string& xml = ds.LoteNFe().back();
  // An entry of the batch is the bare infNFe element, with nothing before or after it.
  EXPECT_TRUE(xml.starts_with("<infNFe ")) << xml;
  EXPECT_TRUE(xml.ends_with("</infNFe>")) << xml;
  EXPECT_NE(xml.find("<det nItem=\"1\"><prod><cProd>001</cProd>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<det nItem=\"2\"><prod><cProd>002</cProd>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<dup><nDup>001</nDup>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<dup><nDup>002</nDup>"), std::string::npos) << xml;
  EXPECT_NE(xml.find(std::string("<NFref><refNFe>") + kChaveReferida + "</refNFe></NFref>"), std::string::npos);

  const std::string id = ds.Campo("Id_A03").AsString();
  ASSERT_EQ(id.size(), 47u);
  EXPECT_TRUE(id.starts_with("NFe"));
  EXPECT_TRUE(ValidarChaveNFe(id.substr(3), TVersaoManual::vm30)) << id;
  EXPECT_NE(xml.find("Id=\"" + id + "\""), std::string::npos);
  // Saving empties nothing: both items can still be read afterwards.
  EXPECT_EQ(ds.Parte("H").RecordCount(), 2);
}

TEST_F(Component, EdgeCases) {
  // A log that does not exist reads as an empty string, so a case fails on its expectation and not
  // on opening the file.
  const auto nfeLog = [&](const std::filesystem::path& folder) { return test::readFile(folder / "nfe_exception.log"); };
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"the version set after the dictionary leaves no dictionary",
       [&] {
         TqelNFeDataSets outro;
         outro.SetXMLDicionario(test::shippedDictionary());
         // Setting the version drops the dictionary, which is why useBaseLayout sets the version
         // first.
         outro.SetVersaoEsquema(TVersaoEsquema::pl_005a);
         EXPECT_EQ(outro.XMLDicionario(), "");
         const std::string mensagem = "Arquivo Estrutura do XML não configurado.";
         // No NF-e was started, yet the missing dictionary is what gets reported: it is checked
         // before the state.
         EXPECT_EQ(test::failure<EqelNfeDataSetConfigException>([&] { outro.Salvar(); }), mensagem);
         outro.Incluir();
         EXPECT_EQ(test::failure<EqelNfeDataSetConfigException>([&] { outro.Salvar(); }), mensagem);
         EXPECT_EQ(test::failure<EqelNfeDataSetConfigException>([&] { outro.SalvarItem(); }), mensagem);
       }},
      {"Cancelar keeps the NF-e saved before and empties the one typed",
       [&] {
         for (int n = 0; n < 2; ++n) {
           test::typeNFe(ds);
           ds.Salvar();
         }
         // The third NF-e is dropped with its open item, so the batch stays at the two saved
         // above.
         test::typeNFe(ds, 2);
         ds.Cancelar();
         EXPECT_EQ(ds.LoteNFe().size(), 2u);
         EXPECT_EQ(ds.State(), dsBrowse);
         EXPECT_EQ(ds.StateItem(), dsBrowse);
         for (const ParteNFe& parte : ds.ListDataSets()) EXPECT_EQ(parte.RecordCount(), 0) << parte.Name();
       }},
      {"a second NF-e holds only its own records",
       [&] {
         test::typeNFe(ds, 3);
         ds.IncluirCobranca();
         test::set(ds, {{"nDup_Y08", "001"}});
         ds.Salvar();
         // Starting the next NF-e has to clear the three items and the charge that saving left in
         // place.
         test::typeNFe(ds, 1);
         ds.Salvar();
         ASSERT_EQ(ds.LoteNFe().size(), 2u);
         EXPECT_EQ(test::occurrences(ds.LoteNFe()[0], "<det "), 3);
         EXPECT_EQ(test::occurrences(ds.LoteNFe()[1], "<det "), 1);
         EXPECT_EQ(ds.LoteNFe()[1].find("<cobr>"), std::string::npos);
         EXPECT_EQ(ds.Parte("h").RecordCount(), 1);
         EXPECT_EQ(ds.Parte("DUP").RecordCount(), 0);
       }},
      {"a field by REC position, any case, one entry among several",
       [&] {
         // Positions 2 and 3 both lead to cNF_B03, so one field can answer to more than one
         // position.
         EXPECT_EQ(ds.CampoPorPosicao("b", 3).FieldName(), "cNF_B03");
         EXPECT_EQ(ds.CampoPorPosicao("B", 2).FieldName(), "cNF_B03");
       }},
      {"the three refusals of a field by REC position",
       [&] {
         // A Windows path is mapped below the data root: c:\nfe\erros becomes c/nfe/erros there.
         ds.SetDiretorioLogErro("c:\\nfe\\erros");
         EXPECT_EQ(test::failure<EqelNFeCheckParams>([&] { ds.CampoPorPosicao("", 3); }),
                   "O Grupo deve ser informado para encontrar o campo desejado.");
         EXPECT_EQ(test::failure<EqelDataSetFieldNotFoundException>([&] { ds.CampoPorPosicao("B", 99); }),
                   "Não foi encontrado campo configurado para o Grupo B na posição 99");
         TqelNFeDataSets vazio;
         EXPECT_EQ(test::failure<EqelNFeCheckParams>([&] { vazio.CampoPorPosicao("B", 3); }),
                   "Não existem DataSets carregados. Verifique se o XMLDicionário foi informado.");
         // Two lines, not three: the refusal of vazio does not go to the folder set on ds.
         EXPECT_EQ(test::occurrences(nfeLog(root / "c" / "nfe" / "erros"), "\n"), 2);
       }},
      {"a field of a part without an open record cannot be set",
       [&] {
         // Starting the NF-e opens neither a charge nor an item, so both fields refuse a value.
         ds.Incluir();
         EXPECT_EQ(test::failure<DataSetError>([&] { ds.Campo("nDup_Y08").SetAsString("001"); }),
                   "DUP: Dataset not in edit or insert mode");
         EXPECT_EQ(test::failure<DataSetError>([&] { ds.Campo("cProd_I02").SetAsString("001"); }),
                   "I: Dataset not in edit or insert mode");
         ds.IncluirCobranca();
         ds.Campo("nDup_Y08").SetAsString("001");
         // Posting closes the record again, and the same field that took "001" now refuses "002".
         ds.SalvarCobranca();
         EXPECT_EQ(test::failure<DataSetError>([&] { ds.Campo("nDup_Y08").SetAsString("002"); }),
                   "DUP: Dataset not in edit or insert mode");
       }},
      {"a required field left empty keeps its record open until it is filled",
       [&] {
         // A relative folder lands below the program's folder in the data root.
         ds.SetDiretorioLogErro("logs");
         test::typeNFe(ds);
         test::set(ds, {{"natOp_B04", ""}});
         const std::string mensagem = "O Campo [natOp_B04] referente a [natOp_B04] deve ser preenchido.";
         try {
           ds.Salvar();
           ADD_FAILURE() << "saved";
         } catch (const EqelNFeDataSetException& e) {
           // The catch would also accept a derived class; comparing typeid demands exactly this
           // one.
           EXPECT_EQ(typeid(e), typeid(EqelNFeDataSetException));
           EXPECT_EQ(e.what(), mensagem);
         }
         // The failed save leaves the NF-e and part B in insert and the batch untouched, so the
         // caller can fill the field and call Salvar again.
         EXPECT_EQ(ds.State(), dsInsert);
         EXPECT_EQ(ds.Parte("B").State(), dsInsert);
         EXPECT_TRUE(ds.LoteNFe().empty());
         // The refusal logs in the component's folder, its new raising in the program's.
         EXPECT_NE(nfeLog(root / "program" / "logs").find("EqelDataSetException : " + mensagem), std::string::npos);
         EXPECT_NE(nfeLog(root / "program").find("EqelNFeDataSetException : " + mensagem), std::string::npos);

         test::set(ds, {{"natOp_B04", "Venda"}});
         ds.Salvar();
         EXPECT_EQ(ds.LoteNFe().size(), 1u);
         EXPECT_NE(ds.LoteNFe()[0].find("<natOp>Venda</natOp>"), std::string::npos);
       }},
      {"Salvar outside an NF-e in insert adds nothing",
       [&] {
         // The same refusal covers two moments: before any Incluir, and right after a successful
         // save, where a repeated call must not add the NF-e twice.
         const std::string mensagem = "Não há NFe em inclusão para salvar.";
         EXPECT_EQ(test::failure<EqelNFeDataSetException>([&] { ds.Salvar(); }), mensagem);
         test::typeNFe(ds);
         ds.Salvar();
         EXPECT_EQ(test::failure<EqelNFeDataSetException>([&] { ds.Salvar(); }), mensagem);
         EXPECT_EQ(ds.LoteNFe().size(), 1u);
       }},
      {"records of other parts left open are posted when they hold data",
       [&] {
         test::typeNFe(ds);
         // Left open without a value, so saving drops it, while the NREF record opened next holds
         // a key and is posted.
         ds.IncluirParte("OBSFISCO");
         ds.IncluirParte("NREF");
         test::set(ds, {{"refNFe_B13", kChaveReferida}});
         ds.Salvar();
         EXPECT_EQ(ds.Parte("NREF").State(), dsBrowse);
         EXPECT_EQ(ds.Parte("NREF").RecordCount(), 1);
         EXPECT_EQ(ds.Parte("OBSFISCO").RecordCount(), 0);
         EXPECT_EQ(ds.Parte("NREF").AsString("refNFe_B13"), kChaveReferida);
       }},
      {"the batch is the caller's to replace, and a new version starts it empty",
       [&] {
         // The replaced batch is kept and the saved NF-e is appended after it, giving two entries.
         ds.SetLoteNFe({"<infNFe>outra</infNFe>"});
         test::typeNFe(ds);
         ds.Salvar();
         EXPECT_EQ(ds.LoteNFe().size(), 2u);
         EXPECT_EQ(ds.LoteNFe()[0], "<infNFe>outra</infNFe>");
         // Set before the version changes to show that this option survives, while the batch is
         // emptied and the state goes back to inactive.
         ds.SetUsarDatasetExportacao(true);
         test::useBaseLayout(ds, TVersaoEsquema::pl_006j);
         EXPECT_TRUE(ds.LoteNFe().empty());
         EXPECT_TRUE(ds.UsarDatasetExportacao());
         EXPECT_EQ(ds.State(), dsInactive);
         EXPECT_EQ(ds.XMLDicionario(), test::baseDictionary());
       }},
      {"the log folder is created, and one outside the data is refused",
       [&] {
         ds.SetDiretorioLogErro("C:\\Nfe\\Log");
         EXPECT_TRUE(std::filesystem::is_directory(root / "c" / "Nfe" / "Log"));
         // The ".." would climb out of the data root. The refusal keeps the folder set before.
         EXPECT_EQ(test::failure<EqelNFeDirNotFoundException>([&] { ds.SetDiretorioLogErro("c:\\..\\fora"); }),
                   "Não foi possível criar a pasta de log de erros c:\\..\\fora.");
         EXPECT_EQ(ds.DiretorioLogErro(), "C:\\Nfe\\Log");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    root = test::useFreshDataRoot();
    // All cases share one component, so the log folder and the layout are put back before each;
    // loading the layout also empties the batch left by the previous case.
    ds.SetDiretorioLogErro("");
    test::useBaseLayout(ds);
    c.run();
  }
}

}  // namespace
}  // namespace lumenar::nfe
