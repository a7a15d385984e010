// The servers files the program ships hold, for every state, the addresses of
// the authoriser that serves it, read here from the two tables they are written from.
#include <map>
#include <sstream>

#include "nfe_services/address_policy.h"
#include "nfe_services_test.h"

namespace lumenar::nfe::test {
namespace {

// Splits at every semicolon, with no handling of quotes. An empty field in the middle is kept but
// one after the last semicolon is not: "a;;b;" gives three fields, so a row can be shorter than
// the header.
std::vector<std::vector<std::string>> csv(const std::string& arquivo) {
  std::vector<std::vector<std::string>> linhas;
  std::ifstream in(arquivo);
  std::string linha;
  std::getline(in, linha);  // header
  while (std::getline(in, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    std::vector<std::string> campos;
    std::stringstream ss(linha);
    for (std::string campo; std::getline(ss, campo, ';');) campos.push_back(campo);
    linhas.push_back(campos);
  }
  return linhas;
}

TEST(ArquivosServidores, EverySectionAndKeyComesFromTheTables) {
  // Service names of the table on the left, ini keys on the right. A service outside this map is
  // left out of the expected file.
  const std::map<std::string, std::string> chaves{
      {"NfeStatusServico", "NfeStatusServico4"}, {"NfeConsultaProtocolo", "NfeConsulta4"},
      {"NfeInutilizacao", "NfeInutilizacao4"},   {"NfeAutorizacao", "NfeRecepcao4"},
      {"NfeRetAutorizacao", "NfeRetRecepcao4"},  {"NfeConsultaCadastro", "CadConsulta4"},
      {"RecepcaoEvento", "nfeRecepcaoEvento4"}};
  std::map<std::string, std::string> autorizador;
  for (const auto& l : csv(std::string(NFE_SERVERS_CSV) + "/nfe55_autorizadores.csv")) autorizador[l[0]] = l[1];
  const auto servicos = csv(std::string(NFE_SERVERS_CSV) + "/nfe55_servicos.csv");
  for (const auto& [ambiente, nome] : {std::pair<std::string, std::string>{"producao", "nfeServidoresProd.ini"},
                                       {"homologacao", "nfeServidoresHom.ini"}}) {
    const IniFile ini(fs::path(NFE_SERVERS_FOLDER) / nome);
    std::map<std::string, std::map<std::string, std::string>> esperado;
    for (const auto& [uf, quem] : autorizador) {
      if (uf.size() != 2 && uf != "SVCAN" && uf != "SVCRS") continue;
      // The section is made even when no service matches, while lido gets a section only with its
      // first key, so an authoriser without addresses fails the comparison.
      auto& secao = esperado[uf];
      for (const auto& s : servicos) {
        // Columns 0 to 2 pick the row by authoriser, environment and service, and column 5 is the
        // address. States with the same authoriser therefore expect the same addresses.
        if (s[0] == quem && s[1] == ambiente && chaves.contains(s[2])) secao[chaves.at(s[2])] = s[5];
      }
    }
    std::map<std::string, std::map<std::string, std::string>> lido;
    for (const std::string& secao : ini.Sections()) {
      for (const std::string& chave : ini.Keys(secao)) {
        lido[secao][chave] = ini.ReadString(secao, chave);
        EXPECT_TRUE(EnderecoPermitido(lido[secao][chave])) << secao << " " << chave;
      }
    }
    // Equality works both ways: an extra key in the shipped file fails just as a missing or
    // different address does.
    EXPECT_EQ(lido, esperado) << nome;
    EXPECT_EQ(lido.size(), 30u);  // 27 states, SVCAN, SVCRS and AN
    // Looking up with [] would add a missing section, so these lines come after the comparison and
    // the count.
    EXPECT_NE(lido["AC"]["NfeStatusServico4"].find("svrs.rs.gov.br"), std::string::npos);
    EXPECT_NE(lido["MA"]["NfeStatusServico4"].find("sefazvirtual"), std::string::npos);
    EXPECT_FALSE(lido["MA"].contains("CadConsulta4"));
    EXPECT_TRUE(lido["SP"].contains("CadConsulta4"));
    EXPECT_EQ(lido["AN"].size(), 1u);
    const std::string portal = ambiente == "producao" ? "https://www.nfe.fazenda.gov.br/portal/webServices.aspx"
                                                      : "https://hom.nfe.fazenda.gov.br/portal/webServices.aspx";
    EXPECT_NE(ini.Text().find("endereco=" + portal), std::string::npos);
  }
}

}  // namespace
}  // namespace lumenar::nfe::test
