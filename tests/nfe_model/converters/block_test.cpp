// The block layout: C|/D|/R| text mapped onto NF-e 1.10 tags by the block
// dictionaries of the front's templates folder. A complete file becomes an NF-e
// valid against the layout 1.10 package, with the key of its own values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "nfe_model/access_key.h"
#include "nfe_model/converters/converter_front.h"
#include "nfe_model/exceptions.h"
#include "tests/nfe_model/datasets/dataset_test.h"
#include "tests/nfe_model/nfe_test.h"
#include "tests/nfe_model/pl009/signed_nfe.h"

namespace lumenar::nfe {
namespace {

namespace fs = std::filesystem;
using test::failure;

// Small dictionaries: a header, an item with the nine ICMS lines and its PIS
// line, and a footer whose group the data names.
void dicionariosPequenos(const fs::path& pasta) {
  fs::create_directories(pasta);
  std::ofstream(pasta / "dicCabecalho.txt", std::ios::binary)
      << "C|\r\ninfNFe Id*|ide|cUF|cNF|mod|serie|nNF|dEmi|cDV|/ide|\r\nemit|CNPJ|/emit|dest|CNPJ|/dest|\r\n";
  std::string detalhe = "D|\r\ndet nItem*|xProd|\r\n";
  for (const char* icms : {"ICMS00", "ICMS10", "ICMS20", "ICMS30", "ICMS40", "ICMS51", "ICMS60", "ICMS70", "ICMS90"}) {
    detalhe += std::string(icms) + "|v" + icms + "|/" + icms + "|\r\n";
  }
  std::ofstream(pasta / "dicDetalhe.txt", std::ios::binary) << detalhe << "PIS|CST|/PIS|\r\nCOFINS|/COFINS|/det|\r\n";
  std::ofstream(pasta / "dicRodape.txt", std::ios::binary) << "R|\r\n??|vNF|/??|/infNFe|\r\n";
}

// One NF-e in the small dictionaries; nNF and the item's first lines given.
std::string nfePequena(const std::string& nNF = "123", const std::string& item = "1|Tinta|\r\nICMS60|10.56|/ICMS60|") {
  return "C|\r\ninfNFe|ide|35|000004815|55|1|" + nNF + "|2008-03-15||/ide|\r\nemit|31572604000136|/emit|dest|%CNPJ|/dest|\r\n"
         "D|\r\n" + item + "\r\nPIS|07|/PIS|\r\nCOFINS|/COFINS|/det|\r\nR|\r\ntotal|914.19|/total|/infNFe|\r\n";
}

class Blocos : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::useFreshDataRoot();
    for (const char* nome : {"dicCabecalho.txt", "dicDetalhe.txt", "dicRodape.txt"}) {
      fs::create_directories(root_ / "c/Nfe/Templates/vm60/Conversor");
      fs::copy_file(std::string(NFE_TEMPLATES) + "/" + nome, root_ / "c/Nfe/Templates/vm60/Conversor" / nome);
    }
    dicionariosPequenos(root_ / "c/Nfe/Pequeno/Conversor");
  }
  static std::string converter(const std::string& texto, const std::string& pasta = "C:\\Nfe\\Pequeno") {
    TqelNFeConverter front;
    front.SetDiretorioTemplates(pasta);
    return front.Converter(texto, "1.10", false, TVersaoEsquema::pl_009, 0);
  }
  fs::path root_;
};

TEST_F(Blocos, ACompleteFileIsAValidNFeOfLayout110) {
  fs::copy_file(std::string(NFE_TEST_DATA) + "/nfe_110.txt", root_ / "c/Nfe/nota.txt");
  const std::string xml = converter("C:\\Nfe\\nota.txt", "C:\\Nfe\\Templates\\vm60");
  const std::string chave = MontarChaveNFeManual3("2008-03-15", "35", "31572604000136", "55", "1", "4521", "000004815");
  EXPECT_TRUE(xml.starts_with("<infNFe Id=\"NFe" + chave + "\" versao=\"1.10\" ><ide><cUF>35</cUF>")) << xml;
  EXPECT_NE(xml.find("<cDV>" + chave.substr(43) + "</cDV>"), std::string::npos);
  EXPECT_NE(xml.find("<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCST>96.00</vBCST><vICMSST>10.56</vICMSST></ICMS60>"
                     "</ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS>"),
            std::string::npos);
  EXPECT_NE(xml.find("<xNome>Bela Vista Tintas &amp; Ferragens Ltda</xNome>"), std::string::npos);
  const std::string assinada = test::assinarNFe(xml);
  EXPECT_EQ(test::errosEsquemaEm(assinada, std::string(SHARED_SCHEMAS) + "/PL_005f/nfe_v1.10.xsd"), "");
  EXPECT_TRUE(test::assinaturaConfere(assinada));
}

TEST_F(Blocos, KeyCapturesAndTheIcmsJump) {
  const std::string chave = MontarChaveNFeManual3("2008-03-15", "35", "31572604000136", "55", "1", "123", "000004815");
  EXPECT_EQ(converter(nfePequena()),
            "<infNFe Id=\"NFe" + chave + "\" versao=\"1.10\" ><ide><cUF>35</cUF><cNF>000004815</cNF><mod>55</mod>"
            "<serie>1</serie><nNF>123</nNF><dEmi>2008-03-15</dEmi><cDV>" + chave.substr(43) + "</cDV></ide><emit>"
            "<CNPJ>31572604000136</CNPJ></emit><dest><CNPJ>31572604000136</CNPJ></dest><det nItem=\"1\"><xProd>Tinta"
            "</xProd><ICMS60><vICMS60>10.56</vICMS60></ICMS60><PIS><CST>07</CST></PIS><COFINS></COFINS></det><total>"
            "<vNF>914.19</vNF></total></infNFe>");
  EXPECT_NE(converter(nfePequena("123", "1|Tinta|\r\nICMS00|1.00|/ICMS00|"))
                .find("<ICMS00><vICMS00>1.00</vICMS00></ICMS00><PIS><CST>07</CST></PIS>"),
            std::string::npos);

  // Asterisks in the data are text, and each NF-e of a file gets its own key.
  const std::string duas = converter(nfePequena("123", "1|Tinta *** e *****|\r\nICMS60|10.56|/ICMS60|") + "\r\n" +
                                     nfePequena("124"));
  EXPECT_NE(duas.find("<xProd>Tinta *** e *****</xProd>"), std::string::npos);
  EXPECT_NE(duas.find("Id=\"NFe" + chave + "\""), std::string::npos);
  const std::string segunda =
      MontarChaveNFeManual3("2008-03-15", "35", "31572604000136", "55", "1", "124", "000004815");
  EXPECT_NE(duas.find("Id=\"NFe" + segunda + "\"", duas.find("</infNFe>")), std::string::npos);
}

TEST_F(Blocos, RefusalsNameTheirLine) {
  const std::string base = nfePequena();
  const auto semFim = base.substr(0, base.find("R|"));
  const struct {
    std::string texto;
    std::string mensagem;
  } casos[] = {
      {"D|\r\n1|Tinta|\r\n", "O Arquivo deve ser iniciado com cabecalho - C. (linha 1)"},
      {"\r\nC|\r\n", "Não é permitido iniciar Linha sem Caracter válido. (linha 1)"},
      {"1|Tinta|\r\n", "Arquivo TXT inválido. Não foi possível identificar início de Bloco (C/D/R). (linha 1)"},
      {base.substr(0, base.find("D|")) + "R|\r\n",
       "O Cabecalho deve possuir pelo menos um registro de detalhe - D. (linha 4)"},
      {semFim + "C|\r\n", "A NF: 123 não foi finalizada com o registro de Rodape - R (linha 9)"},
      {semFim, "A NF: 123 não foi finalizada com o registro de Rodape - R (linha 8)"},
      {base + "\r\n\r\n", "Não é permitido iniciar Linha sem Caracter válido. (linha 12)"},
      {nfePequena("123", "1|Tinta|a|"),
       "1|Tinta|a|\rPossui 3.\rQuando deveria ter: 2 (linha 5)"},
      {base.substr(0, base.find("total|")) + "<x/>|914.19|/total|/infNFe|\r\n",
       "Linha 10: o valor <x/> não é um nome de grupo válido."},
      {base + "total|1|/total||\r\n", "Linha 11: o bloco R| tem mais linhas do que o seu dicionário."},
      {base.substr(0, base.find("/infNFe|")) + "|\r\n", ""},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.texto);
    const std::string mensagem = failure<EqelNFeCheckTXT>([&] { converter(caso.texto); });
    if (caso.mensagem.empty()) {
      EXPECT_TRUE(mensagem.starts_with("XML inválido: ")) << mensagem;
    } else {
      EXPECT_EQ(mensagem, caso.mensagem);
    }
  }
  fs::remove(root_ / "c/Nfe/Pequeno/Conversor/dicRodape.txt");
  EXPECT_EQ(failure<EqelNFeCheckTXT>([&] { converter(base); }),
            "Não foi possível carregar o dicionário para o layout R| (linha 9)");
}

}  // namespace
}  // namespace lumenar::nfe
