#pragma once
// The NF-e of the issuing tests and the component that sends it to the mock
// SEFAZ: the realistic NF-e of layout 4.00, the same number under another key,
// the official schemas as the independent check, and the files a run writes.
#include <cstdlib>
#include <fstream>

#include "nfe_model/access_key.h"
#include "nfe_services_test.h"

namespace lumenar::nfe::test {

inline constexpr const char* kChaveReal = "35240331572604000136550010000001231000048154";

using Emissao = ComMockSefaz;

inline std::string lerDados(const std::string& nome) {
  std::ifstream in(std::string(NFE_TEST_DATA) + "/" + nome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The realistic NF-e of layout 4.00, unsigned.
inline std::string nota() {
  std::string infNFe = lerDados("infnfe_pl009.xml");
  while (!infNFe.empty() && (infNFe.back() == '\n' || infNFe.back() == '\r')) infNFe.pop_back();
  return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + infNFe + "</NFe>";
}

// The same NF-e regenerated: same number, another cNF, so another key.
inline std::string regenerada(std::string nfe, std::string& chave) {
  std::string base = std::string(kChaveReal).substr(0, 35) + "00009999";
  chave = base + CalcularDigitoModulo11(base, 9, false);
  for (std::size_t at = nfe.find(kChaveReal); at != std::string::npos; at = nfe.find(kChaveReal)) nfe.replace(at, 44, chave);
  const auto trocar = [&](const std::string& tag, const std::string& valor) {
    const std::size_t i = nfe.find("<" + tag + ">") + tag.size() + 2;
    nfe.replace(i, nfe.find("</" + tag + ">") - i, valor);
  };
  trocar("cNF", "00009999");
  trocar("cDV", chave.substr(43));
  return nfe;
}

inline bool valeNoEsquema(const std::string& xml, const std::string& xsd) {
  const fs::path arquivo = fiscal::testing::scratchFolder("esquema") / "doc.xml";
  std::ofstream(arquivo, std::ios::binary) << xml;
  const std::string cmd = "xmllint --noout --schema '" + std::string(SHARED_SCHEMAS) + "/PL_009_V4/" + xsd + "' '" +
                          arquivo.string() + "' 2>/dev/null";
  return std::system(cmd.c_str()) == 0;
}

class Fluxo : public Emissao {
 protected:
  void SetUp() override {
    Emissao::SetUp();
    fs::remove(log_->string() + ".cenario");
    configurar(nfe_, servidoresSP());
    nfe_.ValidarEsquemaAntesEnvio = true;
    nfe_.OnXmlDestinatario = [this](const std::string& arquivo) { gerados_.push_back(arquivo); };
  }
  void TearDown() override {
    fs::remove(log_->string() + ".cenario");
    Emissao::TearDown();
  }
  static void cenario(const std::string& json) { std::ofstream(log_->string() + ".cenario") << json; }
  std::string assinada(const std::string& nfe) {
    std::string out;
    nfe_.AssinarNota(nfe, out);
    return out;
  }
  std::string destinatario(const std::string& nome) { return nfe_.DiretorioXmlDestinatario() + nome; }
  // The markers of the sends live beside the recipient folder, never in it:
  // "‹folder›-Envios".
  std::string marcador(const std::string& nome) {
    const fs::path pasta = fs::path(nfe_.DiretorioXmlDestinatario()).parent_path();
    return (pasta.parent_path() / (pasta.filename().string() + "-Envios") / nome).string();
  }
  // Log files of the log folder whose name holds the suffix.
  std::size_t logs(const std::string& sufixo) {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root_, ec)) {
      const std::string nome = e.path().filename().string();
      if (e.path().parent_path().filename() == "Log" && nome.find(sufixo) != std::string::npos) ++n;
    }
    return n;
  }
  std::size_t lotesRecebidos() {
    std::size_t n = 0;
    for (const auto& p : pedidos()) n += p["body"].get<std::string>().find("<enviNFe") != std::string::npos;
    return n;
  }

  TqelNFe nfe_;
  std::vector<std::string> gerados_;
};

}  // namespace lumenar::nfe::test
