#pragma once
// REC: a pipe-separated record text of NF-e data, one record of a group of the
// layout per line (A, B, C, E, H, I, N02, W ...), each value known by its
// position. The converter fills NF-e data sets from it: the record identifiers
// decide when an NF-e, an item or a repeated record begins, and each value goes
// to the field whose rec attribute in the dictionary names that identifier and
// position. A value that cannot be stored is collected in ErrorList and the
// conversion goes on; structural failures (a part the dictionary lacks, a
// record refused at its post) leave Executar as raised.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "nfe_model/converters/rec_parser.h"
#include "nfe_model/enums.h"

namespace lumenar::nfe {

class TqelNFeDataSets;

class TqelNFeRecToDs {
 public:
  using TNotifyEvent = std::function<void()>;

  // IgnoreList holds "NOTA FISCAL" and "NOTAFISCAL".
  TqelNFeRecToDs();

  const std::string& XMLDicionario() const { return xmlDicionario_; }
  void SetXMLDicionario(std::string_view caminho) { xmlDicionario_ = caminho; }
  // The REC text, or the file it names inside the data root (see source_text.h).
  const std::string& TXT() const { return txt_; }
  void SetTXT(std::string_view texto) { txt_ = texto; }
  TVersaoEsquema VersaoEsquema() const { return versaoEsquema_; }
  void SetVersaoEsquema(TVersaoEsquema versao) { versaoEsquema_ = versao; }
  // Kept for callers that set them; the conversion never calls them.
  TNotifyEvent BeforeIncluir, AfterIncluir, BeforeSalvar, AfterSalvar;
  // "EXCEPTION, <class>, <message>" per value not stored by the last conversion.
  const std::vector<std::string>& ErrorList() const { return errorList_; }
  // Record identifiers skipped whole (compared in upper case).
  std::vector<std::string>& IgnoreList() { return ignoreList_; }

  // Fills the data sets from TXT; an NF-e still open at the end is saved.
  void Executar(TqelNFeDataSets& dataSets);
  // Executar on data sets of its own (the version, then the dictionary); each
  // infNFe saved followed by CR LF.
  std::string ObterXml();
  // One record: its structural action, then its values. Outside Executar:
  // std::runtime_error "Não foi definido um dataset para executar a conversão.".
  void TratarRegistro(const std::string& identificador, const std::vector<TqelRecValor>& valores);

  // The line (from 1) of each ErrorList entry, in the same order.
  const std::vector<int>& LinhasDosErros() const { return linhasDosErros_; }
  // The line of the A record of the last NF-e when the text ended inside one of
  // its items (no W record after its last H); 0 otherwise.
  int LinhaDaNFeComItemAberto() const { return linhaDaNFeComItemAberto_; }
  // After Executar raised: the line of the record whose structural action
  // failed, or of the A record of the NF-e whose save failed; 0 when the
  // failure came before any record.
  int LinhaDaFalha() const { return linhaDaFalha_; }

 private:
  void acaoEstrutural(const std::string& identificador);
  void fecharParte(std::string_view parte);
  void abrirParte(std::string_view parte);

  TqelRecParser parser_;
  std::string xmlDicionario_;
  std::string txt_;
  TVersaoEsquema versaoEsquema_ = TVersaoEsquema::pl_009;
  std::vector<std::string> errorList_;
  std::vector<std::string> ignoreList_;
  std::vector<int> linhasDosErros_;
  TqelNFeDataSets* dataSets_ = nullptr;
  int linhaDaNFe_ = 0;
  int linhaDaNFeComItemAberto_ = 0;
  int linhaDaFalha_ = 0;
};

}  // namespace lumenar::nfe
