// TX2 text replayed on the NF-e data sets: the realistic NF-e of layout 4.00
// written as TX2 comes out as the reviewed infNFe, and each refusal names its line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "nfe_model/converters/tx2_converter.h"
#include "nfe_model/exceptions.h"
#include "tests/nfe_model/converters/converter_fixture.h"
#include "tests/nfe_model/datasets/nfe_400.h"
#include "tests/nfe_model/datasets/dataset_test.h"
#include "tests/nfe_model/nfe_test.h"
#include "tests/nfe_model/pl009/signed_nfe.h"

namespace lumenar::nfe {
namespace {

namespace fs = std::filesystem;
using test::failure;

// The small NF-e as TX2, with the lines of `trocas` in place of the same field's
// line (or added after INCLUIR), ending with `fim`.
std::string tx2Pequena(const std::vector<std::pair<std::string, std::string>>& trocas = {},
                       const std::string& inicio = "INCLUIR", const std::string& fim = "SALVAR") {
  std::string out = inicio + "\r\n";
  const auto linha = [&](std::string_view campo, std::string_view valor) {
    for (const auto& [c, v] : trocas) {
      if (c == campo) return v + "\r\n";
    }
    return std::string(campo) + "=" + std::string(valor) + "\r\n";
  };
  for (const auto& [c, v] : trocas) {
    bool existe = false;
    for (const auto& [campo, valor] : test::kNFe400) existe = existe || campo == c;
    if (!existe) out += v + "\r\n";
  }
  for (const auto& [campo, valor] : test::kNFe400) out += linha(campo, valor);
  out += "INCLUIRITEM\r\n";
  for (const auto& [campo, valor] : test::kItem400) out += linha(campo, valor);
  out += "SALVARITEM\r\n";
  return out + fim + "\r\n";
}

class Tx2 : public test::ConversorTeste<TqelNFeConvTXTDataSet> {
 protected:
  std::string converter(const std::string& texto) {
    conv_.SetTX2(texto);
    return conv_.ObterXml();
  }
};

TEST_F(Tx2, TheRealisticNFeComesOutAsTheReviewedOne) {
  const std::string revisado = test::readFile(std::string(NFE_TEST_DATA) + "/infnfe_pl009.xml");
  const std::string xml = converter(test::readFile(std::string(NFE_TEST_DATA) + "/nfe_pl009.tx2"));
  EXPECT_EQ(xml, revisado + "\r\n");
  EXPECT_EQ(test::validarInfNFe(xml.substr(0, xml.size() - 2)), "");

  // The same file by its drive path inside the data root, and as the user's pick elsewhere.
  fs::create_directories(root_ / "c/Nfe/Tx2");
  fs::copy_file(std::string(NFE_TEST_DATA) + "/nfe_pl009.tx2", root_ / "c/Nfe/Tx2/nota.tx2");
  EXPECT_EQ(converter("C:\\Nfe\\Tx2\\nota.tx2"), revisado + "\r\n");
  EXPECT_EQ(converter((root_ / "c/Nfe/Tx2/nota.tx2").string()), revisado + "\r\n");
  const fs::path casa = root_.parent_path() / (root_.filename().string() + "-home");
  fs::create_directories(casa);
  fs::copy_file(std::string(NFE_TEST_DATA) + "/nfe_pl009.tx2", casa / "nota.tx2", fs::copy_options::overwrite_existing);
  EXPECT_EQ(failure<EqelNFeCheckTXT>([&] { converter((casa / "nota.tx2").string()); }),
            "O arquivo " + (casa / "nota.tx2").string() + " fica fora da pasta de dados do sistema.");
  EXPECT_EQ(failure<EqelNFeCheckTXT>([&] { converter("C:\\Nfe\\..\\..\\nota.tx2"); }),
            "O arquivo C:\\Nfe\\..\\..\\nota.tx2 fica fora da pasta de dados do sistema.");
  conv_.SetTX2ArquivoEscolhido((casa / "nota.tx2").string());
  EXPECT_EQ(conv_.ObterXml(), revisado + "\r\n");
}

TEST_F(Tx2, LinesAndCommands) {
  for (const char* inicio : {"incluir", "INCLUIR", "INCLUIR=1", "  Incluir  "}) {
    EXPECT_EQ(test::failure<EqelException>([&] { EXPECT_NE(converter(tx2Pequena({}, inicio)), ""); }),
              "(no failure)")
        << inicio;
  }
  const struct {
    std::vector<std::pair<std::string, std::string>> trocas;
    std::string contem;
  } valores[] = {
      {{{"cUF_B02", "cUF_B02=35\t  "}}, "<cUF>35</cUF>"},
      {{{"natOp_B04", "natOp_B04= Venda\tde a & b"}}, "<natOp>Vendade a &amp; b</natOp>"},
      {{{"natOp_B04", "natOp_B04=a &amp; b"}}, "<natOp>a &amp; b</natOp>"},
      {{{"xNome_E04", "xNome_E04=" + std::string(54, 'M') + "&Filhos"}}, "MMMM&amp;Filho</xNome>"},  // 60 characters
      {{{"xNome_E04", "XNOME_E04=" + std::string(55, 'M') + "&Filhos"}}, "MMMM&amp;Filh</xNome>"},
      {{{"xNome_C03", "xNome_C03=" + std::string(58, 'B') + "&C"}}, std::string(58, 'B') + "&amp;C</xNome>"},
  };
  for (const auto& v : valores) {
    const std::string xml = converter(tx2Pequena(v.trocas));
    EXPECT_NE(xml.find(v.contem), std::string::npos) << v.contem << "\n" << xml;
  }
}

TEST_F(Tx2, RefusalsNameTheirLine) {
  const auto falha = [&](const std::string& texto) { return failure<EqelNFeConvTX2>([&] { converter(texto); }); };
  EXPECT_EQ(falha(tx2Pequena({{"cUF_B02", "cUF_B02 =35"}})),
            "Não foi possível converter a Linha: [2] cUF_B02 =35\rErro: Campo cUF_B02  não encontrado");
  const std::string nome56 = "xNome_E04=" + std::string(55, 'M') + "&Filhos";
  EXPECT_EQ(falha(tx2Pequena({{"xNome_E04", nome56}})),
            "Não foi possível converter a Linha: [32] " + nome56 +
                "\rErro: O campo não suporta o caracter & a partir da posição 55 da String");
  EXPECT_EQ(falha("INCLUIR\r\nINCLUIRPARTE= NREF\r\n"),
            "Não foi possível converter a Linha: [1] INCLUIRPARTE= NREF\rErro: Parte  NREF não encontrada.");
  EXPECT_EQ(failure<EqelNFeDataSetException>([&] { converter(tx2Pequena({}, "INCLUIR", "")); }),
            "NFe não foi Salva.");
  EXPECT_EQ(converter(tx2Pequena({}, "INCLUIR", "CANCELAR")), "");
  EXPECT_EQ(failure<EqelNFeDataSetException>([&] { converter("\r\n\r\n"); }), "Conteúdo a ser convertido é inválido.");

  // A one-line text naming a file of the working folder is text, not that file.
  std::ofstream("nota-local.tx2") << tx2Pequena();
  EXPECT_EQ(falha("nota-local.tx2").rfind("Não foi possível converter a Linha: [0] nota-local.tx2\r", 0), 0u);
  fs::remove("nota-local.tx2");
}

// An NF-e carries at most 990 items: the 991st is refused on its own line,
// before a text of thousands of items becomes megabytes of XML.
TEST_F(Tx2, TheItemPastThe990thIsRefusedOnItsLine) {
  const auto comItens = [](int itens) {
    std::string out = "INCLUIR\r\n";
    for (const auto& [campo, valor] : test::kNFe400) out += std::string(campo) + "=" + std::string(valor) + "\r\n";
    for (int i = 1; i <= itens; ++i) {
      out += "INCLUIRITEM\r\n";
      for (const auto& [campo, valor] : test::kItem400)
        out += std::string(campo) + "=" + (campo == "nItem_H02" ? std::to_string(i) : std::string(valor)) + "\r\n";
      out += "SALVARITEM\r\n";
    }
    return out + "SALVAR\r\n";
  };
  const std::string xml = converter(comItens(990));
  EXPECT_NE(xml.find("<det nItem=\"990\">"), std::string::npos);
  const std::size_t linha = 1 + test::kNFe400.size() + 990 * (test::kItem400.size() + 2);
  EXPECT_EQ(failure<EqelNFeConvTX2>([&] { converter(comItens(991)); }),
            "Não foi possível converter a Linha: [" + std::to_string(linha) +
                "] INCLUIRITEM\rErro: A NF-e admite no máximo 990 itens.");
}

TEST_F(Tx2, TwoNFeComeOutInOrder) {
  const std::string xml = converter(tx2Pequena({{"nNF_B08", "nNF_B08=7"}}) + tx2Pequena({{"nNF_B08", "nNF_B08=8"}}));
  const std::size_t sete = xml.find("<nNF>7</nNF>");
  const std::size_t oito = xml.find("<nNF>8</nNF>");
  ASSERT_NE(sete, std::string::npos);
  ASSERT_NE(oito, std::string::npos);
  EXPECT_LT(sete, oito);
  EXPECT_EQ(xml.find("\r\n"), xml.find("</infNFe>") + 9);
}

}  // namespace
}  // namespace lumenar::nfe
