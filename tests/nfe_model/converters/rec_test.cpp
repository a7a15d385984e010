// REC records stored on the NF-e data sets by their positions: the realistic
// NF-e of layout 4.00 written as REC comes out as the reviewed infNFe, values
// that cannot be stored are collected with their lines, and the front refuses
// a batch that lost any of them.
#include <gtest/gtest.h>

#include <filesystem>

#include "nfe_model/converters/converter_front.h"
#include "nfe_model/converters/rec_converter.h"
#include "nfe_model/datasets/nfe_datasets.h"
#include "nfe_model/exceptions.h"
#include "tests/nfe_model/datasets/dataset_test.h"
#include "tests/nfe_model/converters/converter_fixture.h"
#include "tests/nfe_model/datasets/nfe_400.h"
#include "tests/nfe_model/nfe_test.h"
#include "tests/nfe_model/pl009/signed_nfe.h"

namespace lumenar::nfe {
namespace {

namespace fs = std::filesystem;
using test::failure;

std::string recRealista() { return test::readFile(std::string(NFE_TEST_DATA) + "/nfe_pl009.rec"); }
std::string revisado() { return test::readFile(std::string(NFE_TEST_DATA) + "/infnfe_pl009.xml"); }

// The text with its first line starting with `de` replaced by `para` (lines
// separated by CR LF; an empty `para` removes the line).
std::string trocarLinha(std::string texto, const std::string& de, const std::string& para) {
  std::size_t at = texto.starts_with(de) ? 0 : texto.find("\n" + de);
  EXPECT_NE(at, std::string::npos) << de;
  if (at == std::string::npos) return texto;
  if (at != 0) ++at;
  const std::size_t fim = texto.find("\r\n", at) + 2;
  texto.replace(at, fim - at, para.empty() ? "" : para + "\r\n");
  return texto;
}

class Rec : public test::ConversorTeste<TqelNFeRecToDs> {
 protected:
  std::string converter(const std::string& texto) {
    conv_.SetTXT(texto);
    return conv_.ObterXml();
  }
  // Through the front, which refuses what the converter only collects.
  std::string pelaFrente(const std::string& texto) {
    fs::create_directories(root_ / "c/Nfe/Templates/vm60/Conversor");
    fs::copy_file(NFE_DICTIONARY, root_ / "c/Nfe/Templates/vm60/Conversor/NFeDataSets.xml",
                  fs::copy_options::skip_existing);
    TqelNFeConverter front;
    front.SetDiretorioTemplates("C:\\Nfe\\Templates\\vm60");
    return front.Converter(texto, "4.00", false, TVersaoEsquema::pl_009, 2);
  }
};

TEST_F(Rec, TheRealisticNFeComesOutAsTheReviewedOne) {
  const std::string xml = converter(recRealista());
  EXPECT_EQ(xml, revisado() + "\r\n");
  EXPECT_TRUE(conv_.ErrorList().empty()) << conv_.ErrorList().front();
  EXPECT_EQ(test::validarInfNFe(xml.substr(0, xml.size() - 2)), "");

  // Two A records give two NF-e, the second saving the first; a lower-case
  // identifier is the same record; NOTA FISCAL lines in any case are skipped.
  EXPECT_EQ(converter(recRealista() + trocarLinha(recRealista(), "A|", "a|4.00||")),
            revisado() + "\r\n" + revisado() + "\r\n");
  EXPECT_EQ(converter("NOTA FISCAL|9|\r\n" + trocarLinha(recRealista(), "NOTAFISCAL|", "notafiscal|1|")),
            revisado() + "\r\n");
  EXPECT_TRUE(conv_.ErrorList().empty());

  // Each referenced document gets its own record; C closes the last one.
  const std::string chave = "35240331572604000136550010000001221000048150";
  std::string refs = recRealista();
  refs.insert(refs.find("\r\nC|") + 2, "BA02|" + chave + "|\r\nBA02|" + chave.substr(0, 43) + "1|\r\n");
  const std::string comRefs = converter(refs);
  EXPECT_EQ(test::occurrences(comRefs, "<NFref><refNFe>"), 2);
  EXPECT_EQ(test::validarInfNFe(comRefs.substr(0, comRefs.size() - 2)), "");
}

TEST_F(Rec, RecordsSplitIntoPositionedEscapedValues) {
  std::vector<TqelRecValor> vistos;
  std::vector<int> linhas;
  TqelRecParser parser([&](const std::string& id, const std::vector<TqelRecValor>& valores) {
    EXPECT_EQ(id, valores.empty() ? id : valores.front().Grupo);
    vistos.push_back({id, 0, ""});
    vistos.insert(vistos.end(), valores.begin(), valores.end());
  });
  parser.SetConteudo("  i|abc||xyz  \r\n\r\n\ti| a & b |end_of_line|depois|\nA");
  parser.Analisar();
  const std::vector<std::tuple<std::string, int, std::string>> esperado = {
      {"I", 0, ""}, {"I", 2, "abc"}, {"I", 3, ""}, {"I", 4, "xyz"}, {"I", 0, ""}, {"I", 2, "a &amp; b"}, {"A", 0, ""}};
  ASSERT_EQ(vistos.size(), esperado.size());
  for (std::size_t i = 0; i < esperado.size(); ++i) {
    EXPECT_EQ(std::tie(vistos[i].Grupo, vistos[i].Posicao, vistos[i].Valor),
              std::tie(std::get<0>(esperado[i]), std::get<1>(esperado[i]), std::get<2>(esperado[i])))
        << i;
  }

  EXPECT_EQ(failure<std::runtime_error>([&] { conv_.TratarRegistro("A", {}); }),
            "Não foi definido um dataset para executar a conversão.");
}

TEST_F(Rec, ValuesNotStoredAreCollectedAndTheFrontRefusesTheBatch) {
  const struct {
    std::string linha;  // replaces the line starting with its identifier
    std::string erro;   // the ErrorList entry
    int numero;         // its line
  } casos[] = {
      {"B|35|4815|Venda de mercadoria|55|1|123|2024-03-15T10:30:00-03:00|2024-03-15T14:00:00-03:00|1|2|3556206|1|1||2|"
       "1|1|1|0|Lumenar 1.0|||sobra|",
       "EXCEPTION, EqelDataSetFieldNotFoundException, Não foi encontrado campo configurado para o Grupo B na posição 24",
       3},
      {"E05|Rua Gonçalves Dias|1200||Funcionários|3106200|Belo Horizonte|XX|30140091|1058|Brasil|3132221100|",
       "EXCEPTION, EqelDataSetException, Conteúdo XX é inválido para o campo UF_E12 [UF do destinatário].", 7},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.linha);
    const std::string identificador = caso.linha.substr(0, caso.linha.find('|') + 1);
    const std::string texto = trocarLinha(recRealista(), identificador, caso.linha);
    const std::string xml = converter(texto);
    EXPECT_NE(xml, "");  // the converter saves the NF-e without the value
    EXPECT_EQ(conv_.ErrorList(), std::vector<std::string>{caso.erro});
    EXPECT_EQ(conv_.LinhasDosErros(), std::vector<int>{caso.numero});
    EXPECT_EQ(failure<EqelNFeCheckTXT>([&] { pelaFrente(texto); }),
              "O arquivo REC tem valores que não foram convertidos:\rLinha " + std::to_string(caso.numero) + ": " +
                  caso.erro);
  }
  // A value for a part without an open record.
  converter("M|5.00|\r\n" + recRealista());
  EXPECT_EQ(conv_.ErrorList(), std::vector<std::string>{"EXCEPTION, DataSetError, M: Dataset not in edit or insert mode"});
  EXPECT_EQ(conv_.LinhasDosErros(), std::vector<int>{1});
}

TEST_F(Rec, ATextCutInsideAnItemIsRefusedByTheFront) {
  const std::string recortado = trocarLinha(recRealista(), "W|", "");
  // The converter saves what it has, the open item included.
  EXPECT_EQ(converter(recortado), revisado() + "\r\n");
  EXPECT_EQ(conv_.LinhaDaNFeComItemAberto(), 2);
  EXPECT_EQ(failure<EqelNFeCheckTXT>([&] { pelaFrente(recortado); }),
            "O arquivo REC terminou sem o registro W da NF-e iniciada na linha 2.");
  EXPECT_EQ(pelaFrente(recRealista()), revisado() + "\r\n");
  EXPECT_EQ(failure<EqelNFeDataSetException>([&] { pelaFrente("\r\nNOTAFISCAL|1|\r\n"); }),
            "Conteúdo a ser convertido é inválido.");

  // A save refused by the data sets names the A record of its NF-e, at the
  // next A as at the end; a refused structural record names its own line.
  const std::string semFrete = trocarLinha(recRealista(), "X|", "");
  const std::string erroFrete = "O Campo [modFrete_X02] referente a [Modalidade do frete] deve ser preenchido.";
  EXPECT_EQ(failure<EqelNFeCheckTXT>([&] { pelaFrente(semFrete); }), "Linha 2: " + erroFrete);
  EXPECT_EQ(failure<EqelNFeCheckTXT>([&] { pelaFrente(recRealista() + semFrete); }), "Linha 55: " + erroFrete);
  EXPECT_EQ(failure<EqelNFeCheckTXT>([&] { pelaFrente(semFrete + recRealista()); }), "Linha 2: " + erroFrete);
}

TEST_F(Rec, AnItemUnderAManual50aDictionarySavesTheOpenAuthorisedReaderFirst) {
  for (const char* pasta : {"c/Nfe/vm50a", "c/Nfe/vm60"}) {
    SCOPED_TRACE(pasta);
    fs::create_directories(root_ / pasta);
    const fs::path dicionario = root_ / pasta / "NFeDataSets.xml";
    fs::copy_file(NFE_DICTIONARY, dicionario, fs::copy_options::overwrite_existing);
    TqelNFeDataSets ds;
    ds.SetXMLDicionario(dicionario.string());
    TqelNFeRecToDs rec;
    rec.SetXMLDicionario(dicionario.string());
    rec.SetTXT("A|4.00||\r\nGA02|11222333000181|\r\nH|1||\r\n");
    // The final save stops at the item's required fields, before the NF-e parts.
    EXPECT_THROW(rec.Executar(ds), EqelNFeDataSetException);
    EXPECT_EQ(ds.Parte("AUTXML").RecordCount(), std::string(pasta).ends_with("vm50a") ? 1 : 0);
  }
}

TEST_F(Rec, EachOlderLayoutReferenceOpensARecordThatCCloses) {
  TqelNFeDataSets ds;
  ds.SetXMLDicionario(test::shippedDictionary());
  conv_.SetTXT("A|4.00||\r\nB13|\r\nB13|\r\nC|\r\n");
  EXPECT_THROW(conv_.Executar(ds), EqelNFeDataSetException);  // the NF-e itself is far from complete
  EXPECT_EQ(ds.Parte("NREF").RecordCount(), 2);
  EXPECT_NE(ds.Parte("NREF").State(), TDataSetState::dsInsert);
}

}  // namespace
}  // namespace lumenar::nfe
