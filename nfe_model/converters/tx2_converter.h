#pragma once
// TX2: the line text that types a batch of NF-e, one field ("cUF_B02=35") or
// one command ("INCLUIR", "INCLUIRITEM", "SALVAR", ...) per line. The converter
// replays the lines on NF-e data sets of its own and returns the batch of
// infNFe the replay saved.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nfe_model/enums.h"

namespace lumenar::nfe {

class TqelNFeDataSets;

class TqelNFeConvTXTDataSet {
 public:
  TqelNFeConvTXTDataSet();
  ~TqelNFeConvTXTDataSet();
  TqelNFeConvTXTDataSet(const TqelNFeConvTXTDataSet&) = delete;
  TqelNFeConvTXTDataSet& operator=(const TqelNFeConvTXTDataSet&) = delete;

  void SetXMLDicionario(std::string_view caminho) { xmlDicionario_ = caminho; }
  void SetVersaoEsquema(TVersaoEsquema versao) { versaoEsquema_ = versao; }
  // The TX2 text, or the file it names inside the data root (see source_text.h).
  // Empty: EqelNFeDataSetException "Conteúdo a ser convertido é inválido.".
  void SetTX2(std::string_view textoOuArquivo);
  // A TX2 file the user picked in a file dialog, wherever it lies.
  void SetTX2ArquivoEscolhido(std::string_view caminho);
  // Replays the lines. A line that fails: EqelNFeConvTX2 "Não foi possível
  // converter a Linha: [index] line" CR "Erro: reason" (index from 0); an NF-e
  // left unsaved at the end: EqelNFeDataSetException "NFe não foi Salva.".
  void ConverterLinhas();
  // ConverterLinhas, then each infNFe of the batch followed by CR LF.
  std::string ObterXml();

  const std::vector<std::string>& Linhas() const { return linhas_; }
  const std::string& Fonte() const { return fonte_; }

 private:
  void carregar(std::string_view conteudo);
  void linhaDeCampo(const std::string& linha);

  std::vector<std::string> linhas_;
  std::string fonte_;
  std::string xmlDicionario_;
  TVersaoEsquema versaoEsquema_ = TVersaoEsquema::pl_009;
  std::unique_ptr<TqelNFeDataSets> dataSets_;
};

}  // namespace lumenar::nfe
