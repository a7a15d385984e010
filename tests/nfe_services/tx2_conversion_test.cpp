// The shop's TX2 lot through the NF-e component: the field dictionary the
// program ships turns it into NF-e of layout 4.00 that sign, pass the official
// schema and go to the state like any other.
#include "issuing_fixture.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/xml_readers.h"
#include "tests/nfe_model/pl009/signed_nfe.h"

namespace lumenar::nfe::test {
namespace {

using ConversaoTx2 = Fluxo;

TEST_F(ConversaoTx2, ATx2LotBecomesASignedNFeTheStateAuthorises) {
  const std::string tx2 = lerDados("nfe_pl009.tx2");
  fs::create_directories(root_ / "c/Nfe");
  std::ofstream(root_ / "c/Nfe/nota.tx2", std::ios::binary) << tx2;
  for (const std::string& origem : {tx2, std::string("C:\\Nfe\\nota.tx2")}) {
    std::string xml;
    nfe_.ConverterLoteParaXml(origem, 1, xml, false, "PL_009");
    EXPECT_EQ(xml, lerDados("infnfe_pl009.xml") + "\r\n");
  }

  std::string xml;
  nfe_.ConverterLoteParaXml(tx2, 1, xml, false, "pl_009");
  while (!xml.empty() && (xml.back() == '\n' || xml.back() == '\r')) xml.pop_back();
  const std::string lote = assinada("<NFe xmlns=\"" + std::string(kNFeNamespace) + "\">" + xml + "</NFe>");
  EXPECT_TRUE(assinaturaConfere(lote));
  EXPECT_EQ(errosEsquema(lote), "");
  std::string ret;
  nfe_.EnviarNFSincrono("1", lote, ret, false);
  EXPECT_EQ(GetValorTagFilha("infProt", "cStat", ret), "100") << ret;
  EXPECT_TRUE(valeNoEsquema(ler(destinatario(std::string(kChaveReal) + "-nfe.xml")), "procNFe_v4.00.xsd"));
}

TEST_F(ConversaoTx2, WhatDoesNotConvertIsRefusedByName) {
  const std::string tx2 = lerDados("nfe_pl009.tx2");
  std::string xml = "anterior";
  const struct {
    const char* nome;
    std::function<void()> chamar;
    std::string mensagem;
  } casos[] = {
      {"package of another manual", [&] { nfe_.ConverterLoteParaXml(tx2, 1, xml, false, "pl_008i2"); },
       "Versão esquema não condiz com a versão manual definida, utilize ( pl_009 )."},
      {"layout 3", [&] { nfe_.ConverterLoteParaXml(tx2, 3, xml, false, "pl_009"); }, "Layout de Conversão Inválido."},
      {"export dictionary not shipped", [&] { nfe_.ConverterLoteParaXml(tx2, 1, xml, true, "pl_009"); },
       "Arquivo de template do conversor não encontrado: " + std::string(NFE_INSTALL_DIR) +
           "/nfe/Templates/vm60/Conversor/NFeDataSets_Exportacao.xml"},
      {"empty lot", [&] { nfe_.ConverterLoteParaXml("\r\n", 1, xml, false, "pl_009"); },
       "Conteúdo a ser convertido é inválido."},
  };
  for (const auto& c : casos) EXPECT_EQ(failure<EqelException>(c.chamar), c.mensagem) << c.nome;
  EXPECT_EQ(xml, "anterior");
}

}  // namespace
}  // namespace lumenar::nfe::test
