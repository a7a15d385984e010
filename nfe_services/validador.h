#pragma once
// TqelValidadorClientX: checks an NF-e XML on this workstation against the
// official schema of its root element in the shipped 4.00 package and returns
// the findings; ExibirResposta shows them in a modal window. No service is
// contacted: the server, login, password and proxy settings are kept for the
// settings files, never sent and never logged.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::nfe {

enum class TEstagio { esProducao, esTeste };
enum class TResposta { trTexto, trJSON };
enum class TLinguagem { tlHtml, tlJavaScript };
enum class TModoValidador { moLocal, moCliente };

// The findings window: the answer text in a modal window of width × height
// (0: a size of its own). A new validator takes the program's window
// (DefinirJanelaPadrao, set by installNfeServices at start); empty:
// ExibirResposta raises "A janela de erros do validador ainda não está
// disponível nesta versão." and shows nothing.
using TExibirRespostaValidador = std::function<void(const std::string& resposta, int largura, int altura)>;

class TqelValidadorClientX {
 public:
  TqelValidadorClientX();

  std::string Senha, Login;
  // Reading it while empty stores and returns the local default address.
  const std::string& Servidor();
  void SetServidor(std::string_view valor) { servidor_ = valor; }
  bool ExibirRegrasValidacao = false;
  int CodigoProduto = 0;
  TEstagio Estagio = TEstagio::esProducao;
  std::string TemplateHtml;
  int HeigthHtml = 0, WidthHtml = 0;
  std::string HtmlBaseUrl;
  TResposta TipoResposta = TResposta::trTexto;
  std::string TotalRejeicao;
  TLinguagem LinguagemResposta = TLinguagem::tlHtml;
  TModoValidador ModoOperacao = TModoValidador::moLocal;
  // The 4.00 schema folder; empty: the program's shipped "nfe/Esquemas/vm60/".
  std::string DiretorioEsquemas;
  std::string DiretorioTemplates, DiretorioRegras, DiretorioLogErro;
  std::string UsuarioProxy, SenhaProxy, ServidorProxy;
  int PortaProxy = 0;
  bool AtualizarRegrasAutomaticamente = true;
  int Timeout = 30000;

  TExibirRespostaValidador Exibir;
  // The window every validator made from now on shows its findings in.
  static void DefinirJanelaPadrao(TExibirRespostaValidador janela);

  // The findings joined by separador ("" when the XML is valid), or, with
  // trJSON, {"valido":bool,"erros":[...]}. Text that is no XML gives one finding.
  std::string Validar(std::string_view xml, std::string_view separador);
  void ExibirResposta(std::string_view resposta);

  // The schema file of a root element in the package folder; empty when none.
  static std::string EsquemaDaRaiz(std::string_view pasta, std::string_view raiz);

 private:
  void GetControle();
  std::string servidor_;
  bool controleCriado_ = false;
};

}  // namespace lumenar::nfe
