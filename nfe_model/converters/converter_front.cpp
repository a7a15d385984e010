#include "nfe_model/converters/converter_front.h"

#include "nfe_model/converters/block_converter.h"
#include "nfe_model/converters/rec_converter.h"
#include "nfe_model/converters/source_text.h"
#include "nfe_model/converters/tx2_converter.h"
#include "nfe_model/exceptions.h"

namespace lumenar::nfe {
namespace {

// A REC conversion is whole or nothing: values the data sets did not take, or a
// last NF-e cut inside an item, refuse the batch that the records gave.
void recusarRecIncompleto(const TqelNFeRecToDs& rec) {
  if (!rec.ErrorList().empty()) {
    std::string mensagem = "O arquivo REC tem valores que não foram convertidos:";
    for (std::size_t i = 0; i < rec.ErrorList().size(); ++i) {
      mensagem += "\rLinha " + std::to_string(rec.LinhasDosErros()[i]) + ": " + rec.ErrorList()[i];
    }
    throw EqelNFeCheckTXT(mensagem);
  }
  if (rec.LinhaDaNFeComItemAberto() != 0) {
    throw EqelNFeCheckTXT("O arquivo REC terminou sem o registro W da NF-e iniciada na linha " +
                          std::to_string(rec.LinhaDaNFeComItemAberto()) + ".");
  }
}

}  // namespace

void TqelNFeConverter::SetDiretorioTemplates(std::string_view pasta) {
  diretorioTemplates_ = conversor::PastaComBarra(pasta);
}

std::string TqelNFeConverter::CaminhoDicionario(std::string_view nome) const {
  return conversor::CaminhoDicionario(diretorioTemplates_, nome);
}

std::string TqelNFeConverter::Converter(std::string_view texto, std::string_view versao, bool exportacao,
                                        TVersaoEsquema esquema, int layout) {
  const std::string_view dicionario = exportacao ? "NFeDataSets_Exportacao.xml" : "NFeDataSets.xml";
  switch (layout) {
    case 1: {
      TqelNFeConvTXTDataSet tx2;
      tx2.SetVersaoEsquema(esquema);
      tx2.SetXMLDicionario(CaminhoDicionario(dicionario));
      tx2.SetTX2(texto);
      return tx2.ObterXml();
    }
    case 2: {
      TqelNFeRecToDs rec;
      rec.SetVersaoEsquema(esquema);
      rec.SetXMLDicionario(CaminhoDicionario(dicionario));
      rec.SetTXT(texto);
      std::string xml;
      try {
        xml = rec.ObterXml();
      } catch (const EqelException& e) {
        // A record refused by the data sets is named by its line.
        if (rec.LinhaDaFalha() == 0) throw;
        throw EqelNFeCheckTXT("Linha " + std::to_string(rec.LinhaDaFalha()) + ": " + e.what());
      }
      recusarRecIncompleto(rec);
      // A text without any A record holds no NF-e, as an empty TX2 text.
      if (xml.empty()) throw EqelNFeDataSetException("Conteúdo a ser convertido é inválido.");
      return xml;
    }
    case 0: {
      TqelNFeConvDic blocos;
      blocos.SetDiretorioTemplates(diretorioTemplates_);
      blocos.SetArquivo(texto);
      return blocos.ConverterArquivo(versao);
    }
    default:
      throw EqelNFEConvertDateException("Layout de Conversão Inválido.");
  }
}

}  // namespace lumenar::nfe
