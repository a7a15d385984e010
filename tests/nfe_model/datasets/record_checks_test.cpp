/*
 * Checks how the layout component opens, numbers, links, drops and posts records, using a test
 * dictionary under a fresh data root. Values go in by field name through the layout and come back
 * by walking a part, so reading a column also moves that part's cursor. With master and detail
 * linked, the master's current record decides both what a detail shows and where a new detail
 * record belongs, so the order of moves matters. Refusals are compared by exact text, by the state
 * they leave behind, and by the log file they reach.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nfe_model/datasets/layout_component.h"
#include "nfe_model/exceptions.h"
#include "platform/base/paths.h"
#include "tests/nfe_model/datasets/dataset_test.h"

namespace lumenar::nfe {
namespace {

class Records : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layout member is already constructed when SetUp runs, so only the dictionary is loaded
    // after the switch to the fresh root.
    root = test::useFreshDataRoot();
    layout.SetXMLDicionario(test::layoutDictionary());
  }

  void set(std::string_view field, std::string_view value) { layout.GetCampo(field).SetAsString(value); }
  std::string get(std::string_view field) { return layout.GetCampo(field).AsString(); }
  // Walks from First to Eof, so the part's cursor is no longer where the caller left it. Called on
  // a master, it changes what the linked details show; called on a linked detail, it sees only the
  // current master's records.
  std::vector<std::string> column(std::string_view part, std::string_view field) {
    TXmlDataSetNFe& p = layout.GetParte(part);
    std::vector<std::string> values;
    for (p.First(); !p.Eof(); p.Next()) values.push_back(p.FindCampo(field)->AsString());
    return values;
  }

  std::filesystem::path root;
  TqelXMLDataSetNFe layout;
};

TEST_F(Records, HandlesGoOnAcrossNFeAndLinkedDetailsShowTheirMastersRecords) {
  layout.SetMestreDetalhe(true);
  for (int nfe = 1; nfe <= 2; ++nfe) {
    layout.IniciarNFe();
    for (const char* item : {"1", "2"}) {
      layout.IncluirRegistroParte("H");
      set("nItem_H02", item);
      layout.IncluirRegistroParte("n");
      set("CST_N12", std::string("0") + item);
      // The extra N record under item 1 makes the first NF-e use three N handles but only two H
      // handles. The two counters then differ, so a counter shared between parts would be noticed.
      if (nfe == 1 && std::string(item) == "1") {
        layout.IncluirRegistroParte("N");
        set("CST_N12", "41");
      }
    }
    layout.SalvarRegistroParte("H");
    layout.SalvarRegistroParte("N");
    // IniciarNFe clears the old records but not the counters: H gets 1 and 2 in the first NF-e,
    // then 3 and 4 in the second.
    const std::vector<std::string> handles =
        nfe == 1 ? std::vector<std::string>{"1", "2"} : std::vector<std::string>{"3", "4"};
    EXPECT_EQ(column("H", "handle"), handles);
  }
  TXmlDataSetNFe& h = layout.GetParte("H");
  // Reading H's handles above moved its cursor, so it is put back on handle 3 before the N records
  // are read.
  h.First();
  EXPECT_EQ(column("N", "CST_N12"), std::vector<std::string>{"01"});
  EXPECT_EQ(column("N", "handle_H"), std::vector<std::string>{"3"});
  EXPECT_EQ(column("N", "handle"), std::vector<std::string>{"4"}) << "N numbered 1-3 in the first NF-e";

  // A detail record opened after moving the master belongs to that master.
  h.Next();
  layout.IncluirRegistroParte("N");
  set("CST_N12", "60");
  layout.SalvarRegistroParte("N");
  // H stands on handle 4 here, so N shows that item's own 02 plus the new 60, while handle 3 still
  // shows only 01.
  EXPECT_EQ(column("N", "CST_N12"), (std::vector<std::string>{"02", "60"}));
  h.First();
  EXPECT_EQ(column("N", "CST_N12"), std::vector<std::string>{"01"});

  layout.SetMestreDetalhe(false);
  // Without the link the filter is gone and N shows the records of both items.
  EXPECT_EQ(column("N", "CST_N12"), (std::vector<std::string>{"01", "02", "60"}));
}

TEST_F(Records, AnOpenRecordWithoutDataIsDroppedWhenTheNextOneOpens) {
  layout.IncluirRegistroParte("DUP");
  layout.IncluirRegistroParte("DUP");
  set("nDup_Y08", "001");
  layout.IncluirRegistroParte("DUP");
  set("nDup_Y08", "NULL");  // "NULL" counts as data
  layout.IncluirRegistroParte("DUP");
  layout.SalvarRegistroParte("DUP");  // an empty record saved on purpose stays
  EXPECT_EQ(column("DUP", "nDup_Y08"), (std::vector<std::string>{"001", "NULL", ""}));
  // The first record opened took handle 1 and was dropped empty. Its number is not given out
  // again, so the three kept records hold 2, 3 and 4.
  EXPECT_EQ(column("DUP", "handle"), (std::vector<std::string>{"2", "3", "4"}));
  layout.LiberarMemoria();
  EXPECT_EQ(layout.GetParte("DUP").RecordCount(), 0);
  // The part stays open after LiberarMemoria, with no records and nothing being edited.
  EXPECT_EQ(layout.GetParte("DUP").State(), TDataSetState::dsBrowse);
}

TEST_F(Records, EachPostChecksRequiredFieldsAndAllowedValues) {
  const std::string kRequired =
      "O Campo [natOp_B04] referente a [Natureza da operação] deve ser preenchido. Dica: Descreva a operação, como "
      "Venda";
  // An empty refusal means the post must succeed. The stored text is read after the post whether
  // or not it was refused: a blank verProc_B27 has become its default, a long uCom_I09 is cut to
  // four characters, and a refused value is still there as typed. Blanks alone count as missing
  // for a required field, but as a wrong value for a field with a list of allowed ones.
  const struct {
    const char* part;
    const char* field;
    const char* value;
    std::string refusal;
    const char* stored;
  } cases[] = {
      {"B", "natOp_B04", "", kRequired, ""},
      {"B", "natOp_B04", " \t ", kRequired, " \t "},
      {"B", "natOp_B04", "NULL", "", "NULL"},
      {"B", "cUF_B02", "", "", ""},  // requerido="S" is no
      {"B", "tpImp_B21", "1", "", "1"},
      {"B", "tpImp_B21", "2", "", "2"},
      {"B", "tpImp_B21", "", "", ""},
      {"B", "tpImp_B21", "3", "Conteúdo 3 é inválido para o campo tpImp_B21 [tpImp_B21].", "3"},
      {"B", "tpImp_B21", "  ", "Conteúdo    é inválido para o campo tpImp_B21 [tpImp_B21].", "  "},
      {"I", "uCom_I09", "Ação Ltda", "", "Ação"},
      {"B", "verProc_B27", "", "", "Versao Aplicativo9"},
      {"B", "verProc_B27", "Lumenar 1.0", "", "Lumenar 1.0"},
  };
  for (const auto& c : cases) {
    TqelXMLDataSetNFe fresh;
    fresh.SetXMLDicionario(test::layoutDictionary());
    fresh.IncluirRegistroParte(c.part);
    // natOp_B04 is required in part B, so it is filled first to let the other fields' checks be
    // reached. The cases about natOp_B04 itself overwrite it on the next line.
    if (std::string(c.part) == "B") fresh.GetCampo("natOp_B04").SetAsString("Venda");
    fresh.GetCampo(c.field).SetAsString(c.value);
    const std::string refusal = test::failure<EqelDataSetException>([&] { fresh.SalvarRegistroParte(c.part); });
    EXPECT_EQ(refusal, c.refusal.empty() ? "(no failure)" : c.refusal) << c.field << " = '" << c.value << "'";
    EXPECT_EQ(fresh.GetCampo(c.field).AsString(), c.stored) << c.field << " = '" << c.value << "'";
  }
}

TEST_F(Records, ARefusedPostKeepsTheRecordForCorrection) {
  layout.IncluirRegistroParte("B");
  set("cUF_B02", "35");
  EXPECT_THROW(layout.SalvarRegistroParte("B"), EqelDataSetException);
  TXmlDataSetNFe& b = layout.GetParte("B");
  // The refused record is still in insert state, so the missing field can be typed and the same
  // record posted, which leaves one record and not two.
  EXPECT_EQ(b.State(), TDataSetState::dsInsert);
  EXPECT_EQ(get("cUF_B02"), "35");
  set("natOp_B04", "Venda");
  layout.SalvarRegistroParte("B");
  EXPECT_EQ(b.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(b.RecordCount(), 1);
  EXPECT_EQ(get("verProc_B27"), "Versao Aplicativo9");
  // A posted record is closed to typing until it is opened again.
  EXPECT_EQ(test::failure<DataSetError>([&] { set("cUF_B02", "41"); }), "B: Dataset not in edit or insert mode");
}

TEST_F(Records, RefusalsAreLoggedInTheErrorLogFolderExceptTheAllowedValues) {
  layout.SetDiretorioLogErro("c:\\nfe\\erros");
  layout.IncluirRegistroParte("B");
  EXPECT_THROW(layout.SalvarRegistroParte("B"), EqelDataSetException);
  set("natOp_B04", "Venda");
  set("tpImp_B21", "9");
  // With natOp_B04 filled the required check passes, so this second refusal comes from the allowed
  // values of tpImp_B21.
  EXPECT_THROW(layout.SalvarRegistroParte("B"), EqelDataSetException);

  const auto folderLog = test::readLines(mapPath("c:\\nfe\\erros") / "nfe_exception.log");
  const auto programLog = test::readLines(root / "program" / "nfe_exception.log");
  // Stops the test here if the count is wrong, since the next check indexes the first line.
  ASSERT_EQ(folderLog.size(), 1u);
  EXPECT_TRUE(
      folderLog[0].ends_with("EqelDataSetException : O Campo [natOp_B04] referente a [Natureza da operação] "
                             "deve ser preenchido. Dica: Descreva a operação, como Venda"))
      << folderLog[0];
  ASSERT_EQ(programLog.size(), 1u);
  EXPECT_TRUE(programLog[0].ends_with("Conteúdo 9 é inválido para o campo tpImp_B21 [tpImp_B21].")) << programLog[0];
}

}  // namespace
}  // namespace lumenar::nfe
