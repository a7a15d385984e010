// The NF-e data-set component: the life of one NF-e over the schema object,
// saving it into the batch, and the business rules around the save.
#include "nfe_model/datasets/nfe_datasets.h"

#include <algorithm>
#include <filesystem>

#include "nfe_model/datasets/schema_factory.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/rules/controller.h"
#include "nfe_model/rules/rule_registry.h"
#include "nfe_model/velq_utils.h"
#include "platform/base/ascii.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"

namespace lumenar::nfe {

const std::string& CampoNFe::FieldName() const { return campo_->FieldName(); }

const std::string& CampoNFe::AsString() const { return campo_->AsString(); }

// Const here covers the handle alone: the text goes through the pointer into the field itself, so
// every handle on that field sees the change.
void CampoNFe::SetAsString(std::string_view texto) const { campo_->SetAsString(texto); }

void CampoNFe::ValidarConteudo() const { campo_->ValidarConteudo(); }

const std::string& ParteNFe::Name() const { return parte_->Name(); }

TDataSetState ParteNFe::State() const { return parte_->State(); }

int ParteNFe::RecordCount() const { return parte_->RecordCount(); }

const std::string& ParteNFe::AsString(std::string_view campo) const { return parte_->FieldByName(campo).AsString(); }

// The schema object exists from construction on and is later replaced whole, so the forwarding
// methods use esquema_ without a null test.
TqelNFeDataSets::TqelNFeDataSets()
    : esquema_(CriarDataSetEsquema(TVersaoEsquema::pl_009)), ruleRegistry_(&ProgramRuleRegistry()) {}

// Defined here because the header merely forward-declares the schema class, and unique_ptr needs
// the complete type to destroy it.
TqelNFeDataSets::~TqelNFeDataSets() = default;

std::vector<std::string>& TqelNFeDataSets::LoteNFe() { return esquema_->LoteNFe(); }

void TqelNFeDataSets::SetLoteNFe(std::vector<std::string> lote) { esquema_->SetLoteNFe(std::move(lote)); }

void TqelNFeDataSets::SetVersaoEsquema(TVersaoEsquema versao) {
  // Created before anything is touched: if the factory throws, the component keeps its old schema
  // object, parts and batch.
  std::unique_ptr<TqelNFeCustomDataSet> novo = CriarDataSetEsquema(versao);
  novo->SetUsarDatasetExportacao(esquema_->UsarDatasetExportacao());
  // The normalising rules tell layout 4.00 from the older ones by it.
  novo->SetVersaoManual(VersaoEsquemaToVersaoManual(versao));
  esquema_ = std::move(novo);
  // The index holds raw pointers to fields of the schema object just destroyed, so it has to go
  // with it; the next CampoPorPosicao builds a new one.
  porPosicao_.reset();
  versaoEsquema_ = versao;
}

const std::string& TqelNFeDataSets::XMLDicionario() const { return esquema_->XMLDicionario(); }

void TqelNFeDataSets::SetXMLDicionario(std::string_view caminho) {
  // Setting the current version again swaps in an empty schema object, so the dictionary builds
  // its parts without leftovers and the position index is dropped too.
  SetVersaoEsquema(versaoEsquema_);
  esquema_->SetXMLDicionario(caminho);
}

TDataSetState TqelNFeDataSets::State() const { return esquema_->State(); }

TDataSetState TqelNFeDataSets::StateItem() const { return esquema_->StateItem(); }

std::vector<ParteNFe> TqelNFeDataSets::ListDataSets() const {
  std::vector<ParteNFe> partes;
  for (const auto& parte : esquema_->ListDataSets()) partes.push_back(ParteNFe(*parte));
  return partes;
}

void TqelNFeDataSets::SetDiretorioLogErro(std::string_view pasta) {
  if (!pasta.empty()) {
    try {
      // Creation comes before the assignment, so a failure keeps the previous folder. The mapped
      // path serves the creation alone; the folder is stored as the caller gave it.
      createFolders(mapProgramPath(pasta));
    } catch (const std::exception&) {
      throw EqelNFeDirNotFoundException::CreateFmt("Não foi possível criar a pasta de log de erros %s.", "", {pasta});
    }
  }
  diretorioLogErro_ = pasta;
}

bool TqelNFeDataSets::UsarDatasetExportacao() const { return esquema_->UsarDatasetExportacao(); }

void TqelNFeDataSets::SetUsarDatasetExportacao(bool usar) { esquema_->SetUsarDatasetExportacao(usar); }

void TqelNFeDataSets::verificarDicionario() const {
  if (esquema_->XMLDicionario().empty()) {
    throw EqelNfeDataSetConfigException("Arquivo Estrutura do XML não configurado.", diretorioLogErro_);
  }
}

void TqelNFeDataSets::Incluir() {
  // The schema object receives the log folder here and not in SetDiretorioLogErro, so a folder
  // changed while an NF-e is open reaches it at the next Incluir.
  esquema_->SetDiretorioLogErro(diretorioLogErro_);
  esquema_->IniciarNFe();
}

void TqelNFeDataSets::Salvar() {
  verificarDicionario();
  // Saving twice would append the same NF-e again under the same key.
  if (esquema_->State() != TDataSetState::dsInsert) {
    throw EqelNFeDataSetException("Não há NFe em inclusão para salvar.", diretorioLogErro_);
  }
  // Runs while the records are still open, because a field can be set only on an open record and
  // these rules may change texts.
  if (validaRegrasNegocioVusta_) executarRegras(0);
  try {
    salvarEmEdicao();
    // The entry is added after ConverterAuto has returned, so a failed post or conversion leaves
    // LoteNFe as it was. State is still insert then, and Salvar can be called again.
    esquema_->LoteNFe().push_back(esquema_->ConverterAuto());
  } catch (const EqelDataSetException& e) {
    throw EqelNFeDataSetException(e.what());
  }
  esquema_->SetState(TDataSetState::dsBrowse);
  // State is already browse here, so after a refusal by these rules a second Salvar is rejected
  // instead of appending the NF-e twice.
  if (validaRegrasNegocio_) executarRegras(1);
}

// Posts what the caller left open: the item, the records of the repeated
// parts (those holding no data are dropped), then the NF-e parts, each moved
// to its first record.
void TqelNFeDataSets::salvarEmEdicao() {
  SalvarItem();
  const auto& nfe = esquema_->ListaNFe();
  const auto& item = esquema_->ListaItemNFe();
  for (const auto& parte : esquema_->ListDataSets()) {
    // Parts are matched by address; one found in neither list is a repeated part. The item parts
    // were posted by SalvarItem above, and the NF-e parts follow below.
    if (std::find(nfe.begin(), nfe.end(), parte.get()) == nfe.end() &&
        std::find(item.begin(), item.end(), parte.get()) == item.end()) {
      esquema_->FecharRegistro(*parte);
    }
  }
  for (TXmlDataSetNFe* parte : nfe) {
    // Lets a repeated Salvar go on after a refusal: parts posted by the first attempt are no
    // longer open and are passed over.
    if (!parte->EmEdicao()) continue;
    parte->Post();
    parte->First();
  }
}

TqelXMLDataSetNFe& TqelNFeDataSets::DataSetRegras() const { return *esquema_; }

void TqelNFeDataSets::executarRegras(int tipo) {
  // A new controller for each run takes the registry, exceptions and version as they stand now.
  // Salvar passes 0 before posting and 1 after the entry is written; a rule's exception passes
  // through to the caller.
  TqelControllerRulesNFe controlador(*ruleRegistry_);
  controlador.SetDataSet(esquema_.get());
  controlador.SetExcecoesDeRegras(excecoesDeRegras_);
  controlador.SetVersaoEsquema(versaoEsquema_);
  controlador.Executar(tipo);
}

CampoNFe TqelNFeDataSets::Campo(std::string_view nome) const { return CampoNFe(esquema_->GetCampo(nome)); }

void TqelNFeDataSets::IncluirItem() {
  if (esquema_->StateItem() == TDataSetState::dsEdit || esquema_->StateItem() == TDataSetState::dsInsert) {
    SalvarItem();
  }
  const std::vector<TXmlDataSetNFe*>& partes = esquema_->ListaItemNFe();
  // Each item appends one record to every item part, so the first part's count is the number of
  // items. The open item was saved above and is counted: with 989 posted and one open, the count
  // becomes 990 and the new item is refused, while the 990 stay.
  if (!partes.empty() && partes.front()->RecordCount() >= kMaximoItens) {
    throw EqelNFeDataSetException("A NF-e admite no máximo " + std::to_string(kMaximoItens) + " itens.");
  }
  try {
    for (TXmlDataSetNFe* parte : partes) parte->Append();
  } catch (const EqelDataSetException& e) {
    throw EqelNFeDataSetException(e.what());
  }
  esquema_->SetStateItem(TDataSetState::dsInsert);
}

void TqelNFeDataSets::SalvarItem() {
  verificarDicionario();
  esquema_->SalvarRegistrosItem();
  // Reached only when the posts succeeded; after a refused record StateItem keeps its value and
  // the item can be corrected.
  esquema_->SetStateItem(TDataSetState::dsBrowse);
}

void TqelNFeDataSets::IncluirCobranca() { IncluirParte("DUP"); }

void TqelNFeDataSets::SalvarCobranca() { SalvarParte("DUP"); }

void TqelNFeDataSets::IncluirParte(std::string_view nome) { esquema_->IncluirRegistroParte(nome); }

void TqelNFeDataSets::SalvarParte(std::string_view nome) { esquema_->SalvarRegistroParte(nome); }

void TqelNFeDataSets::Cancelar() {
  esquema_->LiberarMemoria();
  esquema_->SetState(TDataSetState::dsBrowse);
  esquema_->SetStateItem(TDataSetState::dsBrowse);
}

ParteNFe TqelNFeDataSets::Parte(std::string_view nome) const { return ParteNFe(esquema_->GetParte(nome)); }

CampoNFe TqelNFeDataSets::CampoPorPosicao(std::string_view grupo, int posicao) const {
  if (grupo.empty()) {
    throw EqelNFeCheckParams("O Grupo deve ser informado para encontrar o campo desejado.", diretorioLogErro_);
  }
  if (esquema_->ListDataSets().empty()) {
    throw EqelNFeCheckParams("Não existem DataSets carregados. Verifique se o XMLDicionário foi informado.",
                             diretorioLogErro_);
  }
  if (!porPosicao_) {
    porPosicao_.emplace();
    for (const auto& parte : esquema_->ListDataSets()) {
      for (std::size_t i = 0; i < parte->FieldCount(); ++i) {
        const auto* campo = dynamic_cast<const TqelNFeXMLField*>(&parte->Campo(i));
        if (campo == nullptr) continue;
        // A rec of "B=2,B=3" gives two entries, both leading to the same field.
        for (const std::string& peca : utils::SplitText(campo->Rec(), ",")) {
          // try_emplace keeps an entry already present, which is what makes the first field in
          // dictionary order win.
          porPosicao_->try_emplace(toUpperAscii(peca), &parte->Campo(i));
        }
      }
    }
  }
  // Group "b" and position 3 give the key "B=3". The comparison is textual, so an entry written
  // "B=03" would not match.
  const auto achado = porPosicao_->find(toUpperAscii(std::string(grupo) + "=" + std::to_string(posicao)));
  if (achado != porPosicao_->end()) return CampoNFe(*achado->second);
  throw EqelDataSetFieldNotFoundException::CreateFmt(
      "Não foi encontrado campo configurado para o Grupo %s na posição %s", diretorioLogErro_,
      {grupo, std::to_string(posicao)});
}

}  // namespace lumenar::nfe
