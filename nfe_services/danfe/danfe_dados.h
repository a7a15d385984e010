#pragma once
// TqelNFeDanfeDados: the NF-e of an XML (one, an nfeProc or a batch) turned
// into the record sets the DANFE layouts print from. Every value is text
// already formatted for the paper ("1.234,56", "DD/MM/YYYY", line breaks where
// the shop's delimiter stood). The layouts bind to these set and field names.
//
// Sets and links (a detail shows the rows whose key equals its master's):
//   Dados (one row per NF-e)  <- vol, the five reference sets, DadosItens,
//        DadosCobranca, DadosPagamento (6.0), DadosLocalRetirada,
//        DadosLocalEntrega, by nNF
//   DadosItens <- the lots set, DadosVeiculosNovos, DadosDeclaracoesImportacao
//        (6.0), by Item
//   DadosFatura stands alone (one row per fat of every NF-e).
// Manual 6.0 keeps tracking lots (DadosLotesRastreabilidade) where the older
// manuals keep medicine lots (DadosLotesMedicamento).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nfe_model/datasets/record_set.h"
#include "nfe_model/enums.h"

namespace lumenar::nfe {

class TqelNFeDanfeDados {
 public:
  virtual ~TqelNFeDanfeDados();
  TqelNFeDanfeDados(const TqelNFeDanfeDados&) = delete;
  TqelNFeDanfeDados& operator=(const TqelNFeDanfeDados&) = delete;

  // The object of a manual version's class.
  static std::unique_ptr<TqelNFeDanfeDados> Criar(TVersaoManual versao);
  TVersaoManual Versao() const { return versao_; }

  RecordSet Dados, DadosItens, vol, DadosNFeReferenciada, DadosNF1AReferenciada, DadosNFProdutorRuralReferenciada,
      DadosCupomFiscalReferenciado, DadosCTeReferenciado, DadosCobranca, DadosFatura, DadosVeiculosNovos,
      DadosLocalRetirada, DadosLocalEntrega;
  // Present only in the versions that have them (null otherwise).
  std::unique_ptr<RecordSet> DadosLotesMedicamento, DadosLotesRastreabilidade, DadosPagamento,
      DadosDeclaracoesImportacao;

  // The sets in the order the print component hands them over.
  std::vector<RecordSet*> ListaDataSources();
  // The lots set of this version.
  RecordSet& Lotes();

  std::string Xml;
  std::string FraseContingencia;
  std::string FraseHomologacao;
  std::string ProtocoloDPEC, DataHoraDPEC, ProtocoloEPEC, DataHoraEPEC;
  std::string LineDelimiter;
  bool ValidarRegrasNegocio = true;
  int InfCplMaxCol = 68;
  int InfCplMaxRow = 7;
  bool ImprimirVolume = false;
  bool ImprimirDuplicata = false;
  bool ImprimirTarjaCancelada = false;
  bool MensagemPartilhaAutomatica = false;
  bool MensagemFCP = false;
  bool ImprimirUnidadeTributada = false;
  std::string DiretorioLogErro;
  bool ImprimirObsCont = false;
  TImprimirFrenteVersoKind ImprimirFrenteVerso = TImprimirFrenteVersoKind::fvDesabilitado;
  bool ImprimirLocalRetiradaEntrega = false;

  // Empties every set and fills them from Xml (see the failures of the checks
  // in danfe_carga.cpp).
  void CarregarDados();
  void LimparDados();
  // The NF-e of index i (from 0), as nfeProc or infNFe by the emission type.
  std::string ObterXmlNFe(std::size_t indice);

  // --- Text operations the fillers share ---
  // The element's XML (its first occurrence), entities decoded; with quebras
  // every LineDelimiter first becomes a line break.
  std::string ExtrairGrupo(std::string_view tag, std::string_view texto, bool quebras = false) const;
  static std::string RemoverCData(std::string_view texto);
  // XML amount "1234.56" -> "1.234,56"; empty -> "0,00"; a text without a
  // point as it is.
  static std::string FormatarValor(std::string_view valor);
  // The box text (rows of at most colunas characters, at most linhas rows)
  // and the continuation ("" or "CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES\r\n"...).
  struct Quebra {
    std::string caixa;
    std::string continuacao;
  };
  static Quebra QuebrarLinhas(std::string_view texto, int colunas, int linhas);

 protected:
  explicit TqelNFeDanfeDados(TVersaoManual versao);

  bool desde(TVersaoManual v) const { return static_cast<int>(versao_) >= static_cast<int>(v); }
  bool manual60() const { return versao_ == TVersaoManual::vm60; }

  virtual void ValidarImpressao();
  virtual int GetTipoEmissao();

 private:
  void criarCampos();
  void ligar();
  void set(RecordSet& ds, std::string_view campo, std::string_view valor);
  void setDados(std::string_view campo, std::string_view valor) { set(Dados, campo, valor); }
  std::string nNF() const;

  // Document row (danfe_carga.cpp).
  void PreencherEmitente();
  void PreencherDestinatario();
  void PreencherCodigoBarras();
  void PreencherTotaisVolumes();
  void PreencherEntrega();
  void PreencherIdentificacao();
  void PreencherTotais();
  void PreencherTransporte();
  void PreencherVeiculoTransporte();
  void PreencherISSQN();
  void PreencherRetencoes();
  void PreencherTroco();

  // Observations (danfe_obs.cpp).
  void PreencherObservacoes();

  // Details (danfe_itens.cpp, danfe_detalhes.cpp).
  void PreencherVolumes();
  void PreencherItens(std::string_view infNFe);
  void PreencherItem(std::string det, const std::string& item);
  void PreencherMedicamentos(std::string_view prod, const std::string& item);
  void PreencherLoteItem(std::string_view det);
  void PreencherRastreabilidade(std::string_view prod, const std::string& item);
  void PreencherDeclaracoesImportacao(std::string_view prod, const std::string& item);
  void PreencherVeiculoItem(std::string_view det, const std::string& item);
  void PreencherObsItem(std::string_view det);
  void PreencherICMSItem(std::string_view det);
  void PreencherPISCOFINSItem(std::string_view det);
  void PreencherIIItem(std::string_view det);
  void PreencherReferenciadas(std::string_view infNFe);
  void PreencherDuplicatas();
  void PreencherFatura();
  void PreencherPagamentos();
  void PreencherLocal(RecordSet& ds, std::string_view grupo);

  TVersaoManual versao_;
  std::string nfe_;  // the NF-e being filled
  bool versao310_ = false;
};

// The six classes of the manual versions.
class TqelNFeDanfeDados202 : public TqelNFeDanfeDados {
 public:
  TqelNFeDanfeDados202() : TqelNFeDanfeDados(TVersaoManual::vm202a) {}

 protected:
  using TqelNFeDanfeDados::TqelNFeDanfeDados;
};
class TqelNFeDanfeDados30 : public TqelNFeDanfeDados202 {
 public:
  TqelNFeDanfeDados30() : TqelNFeDanfeDados202(TVersaoManual::vm30) {}

 protected:
  using TqelNFeDanfeDados202::TqelNFeDanfeDados202;
};
class TqelNFeDanfeDados40 : public TqelNFeDanfeDados30 {
 public:
  TqelNFeDanfeDados40() : TqelNFeDanfeDados30(TVersaoManual::vm40) {}

 protected:
  using TqelNFeDanfeDados30::TqelNFeDanfeDados30;
};
class TqelNFeDanfeDados50 : public TqelNFeDanfeDados40 {
 public:
  TqelNFeDanfeDados50() : TqelNFeDanfeDados40(TVersaoManual::vm50) {}

 protected:
  using TqelNFeDanfeDados40::TqelNFeDanfeDados40;
};
class TqelNFeDanfeDados50a : public TqelNFeDanfeDados50 {
 public:
  TqelNFeDanfeDados50a() : TqelNFeDanfeDados50(TVersaoManual::vm50a) {}
};
class TqelNFeDanfeDados60 : public TqelNFeDanfeDados50 {
 public:
  TqelNFeDanfeDados60() : TqelNFeDanfeDados50(TVersaoManual::vm60) {}
};

}  // namespace lumenar::nfe
