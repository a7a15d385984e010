/*
 * Chooses the message texts that a state's services expect. GetTemplate has CriarTemplateVersaoUF
 * build the class for the state and manual version, then asks that object for one text by name.
 * The classes with their own texts override virtual methods of TqelNFeTemplateVersaoUF, and some
 * of them go back to the base text when Manual50a() holds.
 */
#include "nfe_model/template_states.h"

#include <string_view>

namespace lumenar::nfe {

std::string TqelNFeTemplateCadastroSemCabecalho::PedidoConsultaCadastroSoap() const {
  // The qualified call bypasses virtual dispatch; a plain call would enter this override again
  // without end.
  if (Manual50a()) return TqelNFeTemplateVersaoUF::PedidoConsultaCadastroSoap();
  return envelopes::Soap12SemCabecalho("CadConsultaCadastro4");
}

std::string TqelNFeTemplateVersaoUF_AN::ConsultaDestSoap() const {
  // Unlike PedidoEnviarNota, this text does not depend on the manual version.
  return envelopes::ComCabecalho("soap", "NfeConsultaDest", "1.01");
}

std::string TqelNFeTemplateVersaoUF_AN::EventoDownloadNFeSoap() const {
  return envelopes::ComCabecalho("soap", "NfeDownloadNF", "1.00");
}

std::string TqelNFeTemplateVersaoUF_AN::PedidoEnviarNota() const {
  if (Manual50a()) return TqelNFeTemplateVersaoUF::PedidoEnviarNota();
  // The placeholders are filled by position, so their number and order must keep matching the
  // values supplied; nothing separates the last two.
  return "<enviNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>%s</idLote>%s%s</enviNFe>";
}

// MG publishes its 4.00 registry query as CadConsultaCadastro4, still with the header.
std::string TqelNFeTemplateVersaoUF_MG::PedidoConsultaCadastroSoap() const {
  if (Manual50a()) return TqelNFeTemplateVersaoUF::PedidoConsultaCadastroSoap();
  return envelopes::ComCabecalho("soap12", "CadConsultaCadastro4", "2.00", "31");
}

namespace {

// Gives every class a creator of one signature, so that they all fit the Fabrica pointer of the
// table. T must be constructible from the manual version alone, which the inherited constructors
// provide.
template <typename T>
std::unique_ptr<TqelNFeTemplateVersaoUF> criar(TVersaoManual versao) {
  return std::make_unique<T>(versao);
}

}  // namespace

std::unique_ptr<TqelNFeTemplateVersaoUF> CriarTemplateVersaoUF(TVersaoManual versao, std::string_view uf) {
  using Fabrica = std::unique_ptr<TqelNFeTemplateVersaoUF> (*)(TVersaoManual);
  struct Classe {
    std::string_view uf;
    Fabrica criar;
  };
  // A state class takes effect only through its row here; without one, its state silently gets the
  // base texts.
  static constexpr Classe kClasses[] = {
      {"AC", &criar<TqelNFeTemplateVersaoUF_AC>}, {"AL", &criar<TqelNFeTemplateVersaoUF_AL>},
      {"AM", &criar<TqelNFeTemplateVersaoUF_AM>}, {"AN", &criar<TqelNFeTemplateVersaoUF_AN>},
      {"AP", &criar<TqelNFeTemplateVersaoUF_AP>}, {"BA", &criar<TqelNFeTemplateVersaoUF_BA>},
      {"CE", &criar<TqelNFeTemplateVersaoUF_CE>}, {"DF", &criar<TqelNFeTemplateVersaoUF_DF>},
      {"ES", &criar<TqelNFeTemplateVersaoUF_ES>}, {"GO", &criar<TqelNFeTemplateVersaoUF_GO>},
      {"MA", &criar<TqelNFeTemplateVersaoUF_MA>}, {"MG", &criar<TqelNFeTemplateVersaoUF_MG>},
      {"MS", &criar<TqelNFeTemplateVersaoUF_MS>}, {"MT", &criar<TqelNFeTemplateVersaoUF_MT>},
      {"PA", &criar<TqelNFeTemplateVersaoUF_PA>}, {"PB", &criar<TqelNFeTemplateVersaoUF_PB>},
      {"PE", &criar<TqelNFeTemplateVersaoUF_PE>}, {"PI", &criar<TqelNFeTemplateVersaoUF_PI>},
      {"PR", &criar<TqelNFeTemplateVersaoUF_PR>}, {"RJ", &criar<TqelNFeTemplateVersaoUF_RJ>},
      {"RN", &criar<TqelNFeTemplateVersaoUF_RN>}, {"RO", &criar<TqelNFeTemplateVersaoUF_RO>},
      {"RR", &criar<TqelNFeTemplateVersaoUF_RR>}, {"RS", &criar<TqelNFeTemplateVersaoUF_RS>},
      {"SC", &criar<TqelNFeTemplateVersaoUF_SC>}, {"SE", &criar<TqelNFeTemplateVersaoUF_SE>},
      {"SP", &criar<TqelNFeTemplateVersaoUF_SP>}, {"TO", &criar<TqelNFeTemplateVersaoUF_TO>},
  };
  for (const Classe& c : kClasses) {
    // The match is exact, letter case included: "SP" finds its class, "sp" does not.
    if (c.uf == uf) return c.criar(versao);
  }
  // An unknown or empty uf is no error; it gets the base texts for the same manual version.
  return std::make_unique<TqelNFeTemplateVersaoUF>(versao);
}

std::string TqelNFeTemplates::GetTemplate(TVersaoManual versao, std::string_view uf, std::string_view nome) {
  // The object lives only for this statement, so the text is returned by value, and each call
  // builds a new object.
  return CriarTemplateVersaoUF(versao, uf)->Template(nome);
}

}  // namespace lumenar::nfe
