// The CF-e data sets over a small dictionary of the test: a required field,
// an enumerated optional one, items linked to H.
#include <gtest/gtest.h>

#include <fstream>

#include "sat/model/cfe_datasets.h"
#include "sat/model/exceptions.h"
#include "tests/sat/sat_test.h"

namespace lumenar::sat {
namespace {

namespace fs = std::filesystem;

// Every part the writers name, with few fields: B's numeroCaixa is required, N's
// CST may only be 00 or 40.
std::string dicionarioPequeno() {
  std::string partes;
  const auto parte = [&](const std::string& nome, const std::string& campos, const std::string& mestre) {
    partes += "<" + nome + "><campos><campo nome=\"handle\" tamanho=\"20\"/>";
    if (!mestre.empty()) partes += "<campo nome=\"handle" + mestre + "\" tamanho=\"20\"/>";
    partes += campos + "</campos>";
    partes += mestre.empty() ? "<relacao/>"
                             : "<relacao mastersource=\"" + mestre + "\" masterfield=\"handle\" keyfield=\"handle" +
                                   mestre + "\"/>";
    partes += "</" + nome + ">";
  };
  const auto campo = [](const std::string& nome, const std::string& extra = {}) {
    return "<campo nome=\"" + nome + "\" tamanho=\"60\" visible=\"s\" tpnode=\"elemento\"" + extra + "/>";
  };
  parte("A", "<campo nome=\"versaoDadosEnt_A03\" tamanho=\"10\" visible=\"s\"/>", "");
  parte("B", campo("CNPJ_B11") + campo("numeroCaixa_B14", " requerido=\"s\" display=\"Caixa\" dica=\"Três dígitos\""), "");
  for (const char* nome : {"C", "E", "G", "W", "W2", "Z"}) parte(nome, campo(std::string("x_") + nome), "");
  parte("PAGAMENTO", campo("cMP_WA03") + campo("vMP_WA04"), "A");
  parte("OBSFISCO", campo("xTexto_Z05"), "A");
  parte("H", "<campo nome=\"nItem_H02\" tamanho=\"3\" visible=\"s\"/>", "");
  parte("I", campo("cProd_I02"), "H");
  parte("N", campo("CST_N07", " enum=\"00,40\" display=\"CST\" dica=\"00 ou 40\""), "H");
  for (const char* nome : {"OBSFISCODET", "M", "Q", "R", "S", "T", "U", "V"}) {
    parte(nome, campo(std::string("y_") + nome), "H");
  }
  return "<dicionario>" + partes + "</dicionario>";
}

class DataSets : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path root = test::useFreshDataRoot();
    arquivo = (root / "Conversor" / "ve0007" / "CFeSatDataSets.xml").string();
    fs::create_directories(fs::path(arquivo).parent_path());
    std::ofstream(arquivo) << dicionarioPequeno();
    ds.SetVersaoEsquema(TVersaoEsquema::ve0007);
    ds.SetArquivoConversorXml(arquivo);
  }

  void cupom() {
    ds.Incluir();
    ds.Campo("numeroCaixa_B14").SetAsString("001");
  }

  std::string arquivo;
  TqelCFeSatDataSets ds;
};

TEST_F(DataSets, TheDictionaryPathTakesTheVersionFolder) {
  struct Caso {
    std::string caminho;
    TVersaoEsquema versao;
    std::string esperado;
  };
  const Caso casos[] = {
      {"C:\\App\\Templates\\Conversor\\CFeSatDataSets.xml", TVersaoEsquema::ve0007,
       "C:\\App\\Templates\\Conversor\\ve0007\\CFeSatDataSets.xml"},
      {"/opt/app/Templates/conversor/CFeSatDataSets.xml", TVersaoEsquema::ve0008,
       "/opt/app/Templates/Conversor/ve0008/CFeSatDataSets.xml"},
      {"/opt/Templates/Conversor/VE0006/CFeSatDataSets.xml", TVersaoEsquema::ve0006,
       "/opt/Templates/Conversor/VE0006/CFeSatDataSets.xml"},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(TqelCFeSatDataSets::CaminhoNaVersao(caso.caminho, caso.versao), caso.esperado);
  }
  // Written without the version, the path reaches the file of the version.
  const std::string semVersao = (fs::path(arquivo).parent_path().parent_path() / "CFeSatDataSets.xml").string();
  ds.SetArquivoConversorXml(semVersao);
  EXPECT_EQ(ds.ArquivoConversorXml(), arquivo);
  EXPECT_EQ(ds.ListDataSets().size(), 21u);
}

TEST_F(DataSets, TheRulesOfOneCoupon) {
  // A new version drops the parts until the dictionary is set again.
  ds.SetVersaoEsquema(TVersaoEsquema::ve0007);
  EXPECT_TRUE(ds.ListDataSets().empty());
  EXPECT_EQ(test::falha<EqelCFeSatDataSetCampoNaoEncontradoException>([&] { ds.Campo("x"); }), "Campo x não encontrado");
  ds.SetArquivoConversorXml(arquivo);
  EXPECT_EQ(ds.State(), TDataSetState::dsInactive);

  // Two items open at once.
  cupom();
  ds.IncluirItem();
  EXPECT_EQ(test::falha<EqelCFeSatDataSetException>([&] { ds.IncluirItem(); }), "Item não salvo");

  // A blank required field names itself, its label and its hint.
  ds.SalvarItem();
  ds.Campo("numeroCaixa_B14").SetAsString("   ");
  EXPECT_EQ(test::falha<EqelCFeSatDataSetCampoNaoPreenchidoException>([&] { ds.Salvar(); }),
            "O Campo [numeroCaixa_B14] referente a [Caixa] deve ser preenchido.\r\nDica: Três dígitos");
  EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
  ds.Campo("numeroCaixa_B14").SetAsString("002");
  ds.Salvar();
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  // No item typed, so no det: the empty item opened above was dropped.
  EXPECT_EQ(ds.LoteCFeSat().back().find("<det"), std::string::npos);
}

TEST_F(DataSets, AValueOutsideTheListOfAnOptionalFieldIsRefusedAndCanBeCorrected) {
  cupom();
  ds.IncluirItem();
  ds.Campo("nItem_H02").SetAsString("1");
  ds.Campo("CST_N07").SetAsString("99");
  EXPECT_EQ(test::falha<EqelCFeSatConteudoInvalidoException>([&] { ds.SalvarItem(); }),
            "Conteúdo 99 é inválido para o campo CST_N07 [CST].\r\nDica: 00 ou 40");
  EXPECT_EQ(ds.StateItem(), TDataSetState::dsInsert);
  ds.Campo("CST_N07").SetAsString("40");  // the list ignores case; an empty value passes
  ds.SalvarItem();
  ds.Salvar();
  EXPECT_NE(ds.LoteCFeSat().back().find("<det nItem=\"1\">"), std::string::npos) << ds.LoteCFeSat().back();
}

TEST_F(DataSets, ARefusedPostWhenTheNextItemOpensKeepsThatRecordOpen) {
  cupom();
  ds.IncluirItem();
  ds.Campo("nItem_H02").SetAsString("1");
  ds.SalvarItem();
  // A fiscal note of the item, left open with a bad code in N: the next item
  // must not start while it is wrong.
  ds.IncluirParte("N");
  ds.Campo("CST_N07").SetAsString("x");
  const TDataSetState antes = ds.StateItem();
  EXPECT_THROW(ds.IncluirItem(), EqelCFeSatConteudoInvalidoException);
  EXPECT_EQ(ds.StateItem(), antes);
  nfe::TXmlDataSetNFe& h = ds.Conversor().GetParte("H");
  EXPECT_EQ(h.RecordCount(), 1);
  EXPECT_FALSE(h.EmEdicao());
  ds.Campo("CST_N07").SetAsString("00");
  ds.IncluirItem();
  ds.Campo("nItem_H02").SetAsString("2");
  ds.SalvarItem();
  ds.Salvar();
  const std::string& xml = ds.LoteCFeSat().back();
  EXPECT_NE(xml.find("<det nItem=\"1\"><prod></prod><imposto><ICMS>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<det nItem=\"2\"><prod></prod><imposto></imposto></det>"), std::string::npos) << xml;
}

TEST_F(DataSets, EachSaveAddsItsCouponAndHandlesGoOn) {
  for (const char* caixa : {"001", "002"}) {
    cupom();
    ds.Campo("numeroCaixa_B14").SetAsString(caixa);
    ds.Salvar();
  }
  ASSERT_EQ(ds.LoteCFeSat().size(), 2u);
  EXPECT_NE(ds.LoteCFeSat()[0].find("<numeroCaixa>001</numeroCaixa>"), std::string::npos);
  EXPECT_NE(ds.LoteCFeSat()[1].find("<numeroCaixa>002</numeroCaixa>"), std::string::npos);
  // The second coupon's B record is the part's second one.
  EXPECT_EQ(ds.Conversor().GetParte("B").FindCampo("handle")->AsString(), "2");
  ds.Cancelar();
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(ds.StateItem(), TDataSetState::dsBrowse);
  EXPECT_EQ(ds.Conversor().GetParte("B").RecordCount(), 0);
}

TEST_F(DataSets, DictionaryFailuresAreOfTheCFeFamily) {
  TqelCFeSatDataSets outro;
  EXPECT_EQ(test::falha<EqelCFeSatDataSetConversorXmlNaoEncontradoException>([&] { outro.Salvar(); }),
            "Arquivo Estrutura do XML não configurado.");
  const std::string faltando = (fs::path(arquivo).parent_path() / "nada.xml").string();
  EXPECT_EQ(test::falha<EqelCFeSatDataSetConversorXmlNaoEncontradoException>(
                [&] { outro.SetArquivoConversorXml(faltando); }),
            "Arquivo:  " + TqelCFeSatDataSets::CaminhoNaVersao(faltando, TVersaoEsquema::ve0006) + " não encontrado.");
  const fs::path ruim = fs::path(arquivo).parent_path() / "ve0006.xml";
  std::ofstream(ruim) << "<a><b>";
  EXPECT_EQ(test::falha<EqelCFeSatDataSetErroConversorXmlInvalidoException>(
                [&] { outro.SetArquivoConversorXml(ruim.string()); }),
            "Erro no arquivo " + ruim.string() + " .");
  std::ofstream(ruim, std::ios::trunc) << "<a><B><campos><campo nome=\"handle\" tamanho=\"20\"/></campos></B></a>";
  EXPECT_EQ(test::falha<EqelCFeSatDataSetException>([&] { outro.SetArquivoConversorXml(ruim.string()); }),
            "Erro no arquivo " + ruim.string() + " .");
  std::ofstream(ruim, std::ios::trunc)
      << "<a><B><campos><campo nome=\"handle\" tamanho=\"20\"/></campos><relacao/></B></a>";
  EXPECT_EQ(test::falha<EqelCFeSatDataSetParteNaoEncontradaException>([&] { outro.SetArquivoConversorXml(ruim.string()); }),
            "Parte A não encontrada.");
}

}  // namespace
}  // namespace lumenar::sat
