// The settings objects the NF-e component stores by property name.
#include <gtest/gtest.h>

#include <utility>

#include "nfe_model/exceptions.h"
#include "nfe_model/nfe_settings.h"
#include "tests/nfe_model/nfe_test.h"

namespace lumenar::nfe {
namespace {

TEST(Settings, ANewDanfeSettingsPublishesItsDefaults) {
  // Compared as an ordered list of pairs, so a missing, added or moved property fails as well as a
  // changed default. Booleans read as "True" or "False", and the enumeration reads as its name.
  const std::vector<std::pair<std::string, std::string>> esperado = {
      {"FraseContingencia", "Danfe em contingência - Impresso em decorrência de problemas técnicos"},
      {"FraseHomologacao", "SEM VALOR FISCAL"},
      {"ModeloRetrato", ""},
      {"ModeloPaisagem", ""},
      {"ModeloDanfeSimplificado", ""},
      {"ModeloRetratoCancelamento", ""},
      {"QtdeCopias", "1"},
      {"LogotipoEmitente", ""},
      {"LineDelimiter", "|"},
      {"InfCplMaxCol", "68"},
      {"InfCplMaxRow", "7"},
      {"ImprimirVolume", "False"},
      {"ImprimirDuplicata", "True"},
      {"MensagemPartilhaAutomatica", "False"},
      {"MensagemFCP", "False"},
      {"ImprimirUnidadeTributada", "False"},
      {"ModeloRTMCCe", ""},
      {"ImprimirObsCont", "False"},
      {"ImprimirFrenteVerso", "DESABILITADO"},
      {"ImprimirLocalRetiradaEntrega", "True"},
  };
  const TDanfeSettings danfe;
  std::vector<std::pair<std::string, std::string>> lido;
  // The names come from the class itself rather than from the expected table, so a newly published
  // property shows up here at once.
  for (const std::string& nome : TDanfeSettings::NomesPublicados()) lido.emplace_back(nome, danfe.LerPropriedade(nome));
  EXPECT_EQ(lido, esperado);
}

TEST(Settings, PropertiesReadBackWhatWasStored) {
  TDanfeSettings danfe;
  // All rows write to the same object. Zero or a negative InfCplMaxCol reads back as the default
  // 68, while 90 is kept; "true", "N" and "vertical" read back in their normal spelling.
  const struct {
    const char* nome;
    const char* gravado;
    const char* lido;
  } cases[] = {
      {"InfCplMaxCol", "0", "68"},   {"InfCplMaxCol", "-5", "68"},     {"InfCplMaxCol", "90", "90"},
      {"InfCplMaxRow", "0", "7"},    {"QtdeCopias", "3", "3"},         {"ImprimirVolume", "true", "True"},
      {"ImprimirDuplicata", "N", "False"}, {"ImprimirFrenteVerso", "vertical", "VERTICAL"},
      {"LogotipoEmitente", "C:\\Nfe\\logo.bmp", "C:\\Nfe\\logo.bmp"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(danfe.GravarPropriedade(c.nome, c.gravado)) << c.nome;
    EXPECT_EQ(danfe.LerPropriedade(c.nome), c.lido) << c.nome << " " << c.gravado;
  }
  // An unknown name is reported by the return value, whereas a known name with an unusable value
  // throws.
  EXPECT_FALSE(danfe.GravarPropriedade("DanfeSimplificado", "True"));  // the component's own
  EXPECT_EQ(test::failure<EqelNFeConfigException>([&] { danfe.GravarPropriedade("QtdeCopias", "dois"); }),
            "Valor inválido para QtdeCopias: dois");
  // The 3 was stored by the table above. The refused "dois" must not have changed it.
  EXPECT_EQ(danfe.QtdeCopias, 3);

  EXPECT_EQ(TqelEmailSettings::NomesPublicados(),
            (std::vector<std::string>{"EmailRemetente", "EmailDestinatario", "ServidorSmtp", "Usuario", "Senha",
                                      "Assunto", "Mensagem", "Porta", "Autenticacao", "CCo", "CC", "TimeOut",
                                      "ConteudoHtml"}));
  TqelEmailSettings email;
  // Read before anything is stored, so this is the default. The writes below go in as text and are
  // checked through the typed fields.
  EXPECT_EQ(email.LerPropriedade("Porta"), "0");
  email.GravarPropriedade("Porta", "587");
  email.GravarPropriedade("Autenticacao", "True");
  EXPECT_EQ(email.Porta, 587);
  EXPECT_TRUE(email.Autenticacao);
  EXPECT_EQ(TAuditorSettings::NomesPublicados(), (std::vector<std::string>{"HeightHtml", "WidthHtml"}));
}

TEST(Settings, TheCertificateListTellsItsListenerOncePerAssignment) {
  TqelCertStringNFe lista;
  // No listener is set yet, so assigning must work without one. Text() then ends the single line
  // with a line feed that the caller did not give.
  lista.SetText("LOJA SEM OUVINTE");
  EXPECT_EQ(lista.Text(), "LOJA SEM OUVINTE\n");
  std::vector<std::string> recebidos;
  lista.SetOnChange([&](const std::string& texto) { recebidos.push_back(texto); });
  lista.SetText("LOJA DE TESTE LTDA:12345678000195");
  lista.SetText("LOJA DE TESTE LTDA:12345678000195");
  lista.SetText("A\r\nB");
  // The same text assigned twice is told twice: there is no comparison with the old value. The
  // listener gets the text as assigned, without the added line end and with "\r\n" intact.
  EXPECT_EQ(recebidos, (std::vector<std::string>{"LOJA DE TESTE LTDA:12345678000195",
                                                 "LOJA DE TESTE LTDA:12345678000195", "A\r\nB"}));
  // "A\r\nB" splits into two lines and neither keeps the carriage return.
  EXPECT_EQ(lista.Linhas(), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
}  // namespace lumenar::nfe
