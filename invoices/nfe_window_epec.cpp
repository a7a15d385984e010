// The "EPEC" tab of the NF-e window: a homologation bench for the EPEC
// contingency. The user builds a fixed test NF-e (or converts a TX2), signs
// it, builds the EPEC event from it, signs the event and sends it to the
// national environment, then prints the DANFE with the EPEC protocol. Each
// step takes the memo and leaves its result there.
//
// The test NF-e is issued in EPEC contingency (emission type 4): the state
// registers an EPEC only for such a key, and the signature refuses any other
// type once the component is in the EPEC mode. It lives in the company's
// state and municipality, so its fixed intrastate values hold. The prints
// pass only the protocol the state registered for the NF-e's key, with the
// registration's date-time.
#include <chrono>
#include <random>
#include <stdexcept>

#include "core/routines/text_routines.h"
#include "invoices/formdoc.h"
#include "invoices/frmexemplo.h"
#include "invoices/issuer_check.h"
#include "invoices/nfe_fill.h"
#include "invoices/nfe_generation.h"
#include "invoices/nfe_tx2.h"
#include "nfe_model/datasets/nfe_datasets.h"
#include "nfe_services/nfe.h"
#include "platform/base/datetime.h"
#include "platform/base/paths.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/forms/dialogs.h"
#include "platform/xml/document_limits.h"

namespace lumenar::invoices {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIeTeste = "9044016688";
constexpr const char* kCnpjDestinatario = "99999999000191";
constexpr const char* kJustificativa = "Teste de contingencia EPEC em homologacao";
constexpr const char* kEmpresaSemMunicipio = "Confira o estado e o órgão (código IBGE) da empresa no seu cadastro.";

bool digitsOnly(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

bool fusoValido(std::string_view tz) {
  return tz.size() == 6 && (tz[0] == '-' || tz[0] == '+') && digitsOnly(tz.substr(1, 2)) && tz[3] == ':' &&
         digitsOnly(tz.substr(4, 2));
}

// "YYYY-mm-ddThh:mm:ss" of now.
std::string momentNow() { return toIso(today()) + "T" + toIso(timeNow()); }

// What the test NF-e takes of the company it is issued for.
struct EmitenteTeste {
  std::string cnpj, uf, cUF, cMun, xMun, fuso;
  bool paisagem = false;
};

// The seven fills of the test NF-e, in the order they run.
class NotaTesteEpec {
 public:
  NotaTesteEpec(nfe::TqelNFeDataSets& ds, const EmitenteTeste& e, std::string serie, int numero)
      : ds_(ds), e_(e), serie_(std::move(serie)), numero_(numero), agora_(momentNow() + e.fuso) {}

  void preencheIdeEpec() {
    set("versao_A02", "4.00");
    set("cUF_B02", e_.cUF);
    set("cNF_B03", "41640314");
    set("natOp_B04", "VENDA DE MERCADORIA ADQ.DE TERCEIRO - PF E PJ NAO CONTRIBUI");
    set("mod_B06", "55");
    set("serie_B07", serie_);
    set("nNF_B08", std::to_string(numero_));
    set("dhEmi_B09", agora_);
    set("dhSaiEnt_B10", agora_);
    set("tpNF_B11", "1");
    set("idDest_B11a", "1");
    set("cMunFG_B12", e_.cMun);
    set("tpImp_B21", e_.paisagem ? "2" : "1");
    set("tpEmis_B22", "4");
    set("tpAmb_B24", "2");
    set("finNFe_B25", "1");
    set("indFinal_B25a", "1");
    set("indPres_B25b", "1");
    set("procEmi_B26", "0");
    set("verProc_B27", "5");
    set("dhCont_B28", agora_);
    set("xJust_B29", kJustificativa);
  }

  void preencheEmitenteEpec() {
    set("CNPJ_C02", e_.cnpj);
    set("xNome_C03", "ACME LTDA");
    set("xFant_C04", "ACME");
    endereco('C', "RUA TAL", "123", "", "87020230");
    set("IE_C17", kIeTeste);
    set("CRT_C21", "3");
  }

  void preencheDestinatarioEpec() {
    set("CNPJ_E02", kCnpjDestinatario);
    set("xNome_E04", "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
    endereco('E', "RUA DO CENTRO", "897", "TESTE", "87020025");
    set("fone_E16", "445555555");
    set("indIEDest_E16a", "1");
    set("IE_E17", kIeTeste);
  }

  void preencheItensEpec() {
    ds_.IncluirItem();
    set("nItem_H02", "1");
    set("vTotTrib_M02", "1.00");
    set("cProd_I02", "25");
    set("cEAN_I03", "7898106035513");
    set("cEANTrib_I12", "7898106035513");
    // The layout refuses a trailing blank in a text.
    set("xProd_I04", "PRODUTO TESTE");
    set("NCM_I05", "30043929");
    set("CFOP_I08", "5405");
    set("uCom_I09", "CX");
    set("uTrib_I13", "CX");
    for (const char* f : {"qCom_I10", "vUnCom_I10a", "qTrib_I14", "vUnTrib_I14a"}) set(f, "1.0000");
    set("vProd_I11", "1.00");
    set("indTot_I17b", "1");
    set("xPed_I60", "4509916408");
    set("nItemPed_I61", "240690");
    set("nFCI_I70", "B01F70AF-10BF-4B1F-848C-65FF57F616FE");
    set("orig_N11", "0");
    set("CST_N12", "00");
    set("modBC_N13", "0");
    set("vBC_N15", "1.00");
    set("pICMS_N16", "10.00");
    set("vICMS_N17", "0.10");
    set("CST_Q06", "07");
    set("CST_S06", "07");
    set("vBCUFDest_NA03", "100.00");
    set("pFCPUFDest_NA05", "0.00");
    set("pICMSUFDest_NA07", "17.00");
    set("pICMSInter_NA09", "12.00");
    set("pICMSInterPart_NA11", "40.00");
    set("vFCPUFDest_NA13", "0.00");
    set("vICMSUFDest_NA15", "2.00");
    set("vICMSUFRemet_NA17", "3.00");
    ds_.SalvarItem();
  }

  void preencheTotaisEpec() {
    set("vBC_W03", "1.00");
    set("vICMS_W04", "0.10");
    set("vFCPUFDest_W04c", "0.00");
    set("vICMSUFDest_W04e", "2.00");
    set("vICMSUFRemet_W04g", "3.00");
    for (const char* f :
         {"vICMSDeson_W04a", "vFCP_W04h", "vBCST_W05", "vST_W06", "vFCPST_W06a", "vFCPSTRet_W06b", "vFrete_W08",
          "vSeg_W09", "vDesc_W10", "vII_W11", "vIPI_W12", "vIPIDevol_W12a", "vPIS_W13", "vCOFINS_W14", "vOutro_W15"})
      set(f, "0.00");
    for (const char* f : {"vProd_W07", "vNF_W16", "vTotTrib_W16a"}) set(f, "1.00");
    set("modFrete_X02", "0");
  }

  void preencheInfAdicEpec() {
    set("infAdFisco_Z02", "OBSERVACAO TESTE DA DANFE - FISCO  OBSERVACAO TESTE DA DANFE - FISCO");
  }

  // The billing with its three duplicates, and the payment the layout asks
  // for: none ("90").
  void preencheCobrancaEpec() {
    set("nFat_Y03", "2000");
    set("vOrig_Y04", "1000.00");
    set("vDesc_Y05", "100.00");
    set("vLiq_Y06", "900.00");
    for (int k = 1; k <= 3; ++k) {
      ds_.IncluirCobranca();
      set("nDup_Y08", std::to_string(k));
      set("dVenc_Y09", "2013-" + std::to_string(k + 9) + "-25");
      set("vDup_Y10", "900.00");
      ds_.SalvarCobranca();
    }
    ds_.IncluirParte("YA");
    set("tPag_YA02", "90");
    set("vPag_YA03", "0.00");
    ds_.SalvarParte("YA");
  }

 private:
  void set(std::string_view field, std::string_view value) { ds_.Campo(field).SetAsString(value); }
  // The address of the issuer (group C) or the recipient (group E): both
  // groups number their fields alike, in the company's municipality.
  void endereco(char grupo, const char* xLgr, const char* nro, const char* xCpl, const char* cep) {
    const auto campo = [grupo](const char* nome, int id) {
      return nome + std::string("_") + grupo + (id < 10 ? "0" : "") + std::to_string(id);
    };
    set(campo("xLgr", 6), xLgr);
    set(campo("nro", 7), nro);
    if (*xCpl) set(campo("xCpl", 8), xCpl);
    set(campo("xBairro", 9), "CENTRO");
    set(campo("cMun", 10), e_.cMun);
    set(campo("xMun", 11), e_.xMun);
    set(campo("UF", 12), e_.uf);
    set(campo("CEP", 13), cep);
    set(campo("cPais", 14), "1058");
    set(campo("xPais", 15), "BRASIL");
  }

  nfe::TqelNFeDataSets& ds_;
  const EmitenteTeste& e_;
  std::string serie_;
  int numero_;
  std::string agora_;
};

// The EPEC the state registered for the key in a reply or a stored
// procEventoNFe: its retEvento of type 110140 answered 136, with protocol and
// date-time; empty otherwise.
struct EpecNoEstado {
  std::string protocolo, dataHora;
};
EpecNoEstado epecRegistrado(const std::string& xml, const std::string& key) {
  for (std::size_t at = xml.find("<retEvento"); at != std::string::npos; at = xml.find("<retEvento", at + 1)) {
    const std::size_t end = xml.find("</retEvento>", at);
    const std::string ret = xml.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (firstElement(ret, "chNFe") != key || firstElement(ret, "tpEvento") != "110140" ||
        firstElement(ret, "cStat") != "136")
      continue;
    EpecNoEstado r{firstElement(ret, "nProt"), firstElement(ret, "dhRegEvento")};
    if (!r.protocolo.empty() && !r.dataHora.empty()) return r;
  }
  return {};
}

// The stored EPEC of a key, as the component wrote it after the send.
EpecNoEstado epecArmazenado(const fs::path& folder, const std::string& key) {
  const fs::path file = folder / (key + "-epec.xml");
  std::error_code ec;
  return epecRegistrado(fs::exists(file, ec) ? xml::readXmlFile(file) : std::string(), key);
}

// A column of the company the window stands on, trimmed; empty without one.
std::string empresaTexto(db::Query& q, const char* coluna) {
  return q.active() && !q.isEmpty() && q.findField(coluna) ? nfefill::trim(q.fieldByName(coluna).asString())
                                                           : std::string();
}

bool comNFe(const std::string& xml) { return xml.find("<infNFe") != std::string::npos; }

}  // namespace

void TfrmExemplo::btnDataSetDpecClick() {
  edtNumeroRecibo.setText("");
  edtNumeroProtocolo.setText("");
  if (rdAmbiente.itemIndex() != 1) {
    dialogs().message(kEpecSoHomologacao);
    return;
  }
  const auto f = [this](const char* c) { return empresaTexto(desk.docempresa, c); };
  EmitenteTeste e;
  e.cnpj = core::DigitsOnly(edtCNPJ.text());
  e.cMun = core::DigitsOnly(f("ORGAO"));
  e.cUF = e.cMun.substr(0, 2);
  e.uf = f("ESTADO");
  e.xMun = core::RemoveAccents(f("CIDADE"));
  e.fuso = f("FONECONTADOR");
  e.paisagem = f("NNF2") == "2";
  if (e.cnpj.size() != 14) {
    dialogs().message("O CNPJ das configurações é inválido: use \"Carregar Configs.\".");
    return;
  }
  if (const std::optional<std::string> contradiction =
          issuerContradiction(session.conexao.IB_TVKTAB, company_, *nfe)) {
    dialogs().message(*contradiction);
    return;
  }
  if (e.cMun.size() != 7 || e.uf.size() != 2 || e.xMun.empty()) {
    dialogs().message(kEmpresaSemMunicipio);
    return;
  }
  if (!fusoValido(e.fuso)) {
    dialogs().message(kNoTimeZone);
    return;
  }
  std::string lote = "1", serie = "1";
  if (!dialogs().inputQuery("NF-e", "Insira o número do lote:", lote)) lote = "1";
  if (!dialogs().inputQuery("NF-e", "Insira o número da Série:", serie)) serie = "1";
  lote = nfefill::trim(lote);
  serie = nfefill::trim(serie);
  if (!digitsOnly(lote) || lote.size() > 15) {
    dialogs().message("O número do lote deve ter de 1 a 15 dígitos.");
    return;
  }
  if (!digitsOnly(serie) || serie.size() > 3) {
    dialogs().message("A série deve ser um número de 0 a 999.");
    return;
  }
  serie = std::to_string(std::stoi(serie));
  std::mt19937 random(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
  const int numero = std::uniform_int_distribution<int>(1, 99999)(random);

  nfe::TqelNFeDataSets ds;
  ds.SetVersaoEsquema(nfe::TVersaoEsquema::pl_009);
  ds.SetXMLDicionario(nfe->DiretorioTemplates() + "Conversor/NFeDataSets.xml");
  ds.SetValidaRegrasNegocio(false);
  ds.SetValidaRegrasNegocioVusta(false);
  ds.LoteNFe().clear();
  ds.Incluir();
  NotaTesteEpec nota(ds, e, serie, numero);
  nota.preencheIdeEpec();
  nota.preencheEmitenteEpec();
  nota.preencheDestinatarioEpec();
  nota.preencheItensEpec();
  nota.preencheTotaisEpec();
  nota.preencheInfAdicEpec();
  nota.preencheCobrancaEpec();
  ds.Salvar();
  std::string texto;
  for (const std::string& entry : ds.LoteNFe()) texto += entry;
  numeroLote = lote;
  mmXML.setText(texto);
  const std::string id = ds.Campo("Id_A03").AsString();
  const std::string key = id.size() >= 47 ? id.substr(3, 44) : std::string();
  edtIdNota.setText(key);
  edtIdNotaEpec.setText(key);
  labelnnfe.setCaption(std::to_string(numero));
}

void TfrmExemplo::btnTx2DpecClick() {
  Tx2Boxes boxes{numeroLote, mmXML.text(), edtIdNota.text()};
  invoices::btnGerarTx2Click(session.invoiceWindows, dialogs(), boxes,
                             Tx2Dialog{programDir().string(), "Arquivo txt (*.tx2)|*.tx2", false});
  numeroLote = boxes.numeroLote;
  mmXML.setText(boxes.mmXML);
  edtIdNota.setText(boxes.edtIdNota);
  edtIdNotaEpec.setText(boxes.edtIdNota);
}

bool TfrmExemplo::epecOfSelectedEnvironment(const char* refusal) {
  setAmbienteFromRadio();
  if (firstElement(mmXML.text(), "tpAmb") == (nfe->Ambiente == nfe::TAmbienteKind::akProducao ? "1" : "2"))
    return true;
  dialogs().message(refusal);
  return false;
}

void TfrmExemplo::btnMontarEpecClick() {
  if (!epecOfSelectedEnvironment(kEpecAmbiente)) return;
  const std::string nota = mmXML.text();
  const std::string fuso = empresaTexto(desk.docempresa, "FONECONTADOR");
  nfe->ModoOperacao = nfe::TModoOperacao::moEPEC;
  std::string epec;
  nfe->MontarEPEC("1", nota, epec, fuso, momentNow());
  epecNfe_ = nota;
  mmXML.setText(epec);
}

void TfrmExemplo::btnAssinarNotaEpecClick() {
  std::string assinado;
  nfe->AssinarEPEC(mmXML.text(), assinado);
  mmXML.setText(assinado);
}

void TfrmExemplo::btnEnviarEpecClick() {
  // The event goes to the servers of the environment selected: one built
  // for the other would register its number there.
  if (!epecOfSelectedEnvironment(kEpecEnvioAmbiente)) return;
  const std::string key = firstElement(mmXML.text(), "chNFe");
  std::string retorno;
  nfe->EnviarEPEC(mmXML.text(), retorno);
  mmXML.setText(retorno);
  const EpecNoEstado r = validAccessKey(key) ? epecRegistrado(retorno, key) : EpecNoEstado{};
  if (r.protocolo.empty()) return;
  epecRegistro_ = {key, r.protocolo, r.dataHora};
  LabeledEditProtEPEC.setText(r.protocolo);
}

bool TfrmExemplo::epecPrint(std::string& xml, std::string& dataHora) {
  xml = mmXML.text();
  if (!comNFe(xml) && comNFe(epecNfe_)) xml = epecNfe_;
  const std::string protocolo = nfefill::trim(LabeledEditProtEPEC.text());
  // Without a protocol the component says it is missing.
  if (protocolo.empty()) return true;
  if (!comNFe(xml)) throw std::runtime_error("O XML informado de EPEC é inválido");
  const std::string key = keyOfStoredXml(xml);
  EpecNoEstado r;
  if (!key.empty() && key == epecRegistro_.chave) {
    r = {epecRegistro_.protocolo, epecRegistro_.dataHora};
  } else if (!key.empty()) {
    r = epecArmazenado(nfe->DiretorioXmlDestinatario(), key);
  }
  if (r.protocolo.empty() || r.protocolo != protocolo) {
    dialogs().message(kEpecProtocolo);
    return false;
  }
  dataHora = r.dataHora;
  return true;
}

void TfrmExemplo::ButtonImprimirEPECClick() {
  std::string xml, dataHora;
  if (epecPrint(xml, dataHora)) nfe->ImprimirEPEC(xml, nfefill::trim(LabeledEditProtEPEC.text()), "", "", dataHora);
}

void TfrmExemplo::VisualizarEpecClick() {
  std::string xml, dataHora;
  if (epecPrint(xml, dataHora)) nfe->VisualizarEPEC(xml, nfefill::trim(LabeledEditProtEPEC.text()), "", dataHora);
}

void TfrmExemplo::btnEpecPDFClick() {
  std::string xml, dataHora;
  if (epecPrint(xml, dataHora)) nfe->ExportarEPEC(xml, nfefill::trim(LabeledEditProtEPEC.text()), "", 1, "", dataHora);
}

}  // namespace lumenar::invoices
