/*
 * Checks how a TqelNFe object turns its manual version, state and folder settings into template
 * text, log files, schema checks and accepted package names. The tests put files under program_ or
 * under root_/c, which plays the part of drive C:, and then reach them through Windows-style
 * names. Several tests switch the manual on one object, so a result depends on the setters called
 * before it and the order of the lines matters. Failures are compared by exception type and,
 * through failure<>, by their full message.
 */
#include "nfe_model/exceptions.h"
#include "nfe_model/format.h"
#include "nfe_services/eventos.h"
#include "nfe_services_test.h"

namespace lumenar::nfe::test {
namespace {

using Pastas = NFeServicos;

TEST_F(Pastas, TheVersionFolderReplacesTheOneTheSettingNames) {
  fs::create_directories(program_ + "Modelos/vm40");
  TqelNFe nfe;
  // The setting ends in a vm40 folder that exists, yet vm60 is answered because a new object
  // starts in that manual. The last name is dropped, leaving Modelos/ as the base, and the folder
  // of the current manual is appended.
  nfe.SetDiretorioTemplates("Modelos\\vm40\\");
  EXPECT_EQ(nfe.DiretorioTemplates(), program_ + "Modelos/vm60/");
  EXPECT_EQ(nfe.DiretorioTemplatesBase(), program_ + "Modelos/");
  nfe.SetVersaoManual(TVersaoManual::vm30);
  EXPECT_EQ(nfe.DiretorioTemplates(), program_ + "Modelos/vm30/");
  // Manual vm202a shares the vm30 folder, so this switch leaves the path as it was.
  nfe.SetVersaoManual(TVersaoManual::vm202a);
  EXPECT_EQ(nfe.DiretorioTemplates(), program_ + "Modelos/vm30/");
  // The state is appended in capitals whatever the case it was given in: pr gives PR/.
  nfe.SetUF("pr");
  EXPECT_EQ(nfe.GetDiretorioTemplatesUF(), program_ + "Modelos/vm30/PR/");
  // A bare folder name that does not exist loses its last name.
  nfe.SetVersaoManual(TVersaoManual::vm60);
  nfe.SetDiretorioTemplates("NaoExiste");
  EXPECT_EQ(nfe.DiretorioTemplates(), program_ + "vm60/");
  // The drive is mapped to root_/c, and the vm50a at the end gives way to vm60 even though only
  // vm50a is created on disk.
  nfe.SetDiretorioEsquemas("C:\\Nfe\\Esquemas\\vm50a\\");
  fs::create_directories(root_ / "c/Nfe/Esquemas/vm50a");
  EXPECT_EQ(nfe.DiretorioEsquemas(), (root_ / "c/Nfe/Esquemas/vm60").string() + "/");
}

TEST_F(Pastas, TemplatesAreBuiltInFrom50aAndFilesBefore) {
  TqelNFe nfe;
  nfe.SetUF("SP");
  std::string texto;
  nfe.GetTemplate("pedido_status.xml", texto);
  EXPECT_EQ(texto,
            "<consStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>%s</tpAmb><cUF>%s</cUF>"
            "<xServ>STATUS</xServ></consStatServ>");
  // texto still holds the status template here, so the empty result shows that an unknown built-in
  // name clears the string instead of raising an error.
  nfe.GetTemplate("nao_existe.xml", texto);
  EXPECT_EQ(texto, "");
  nfe.SetVersaoManual(TVersaoManual::vm40);
  nfe.SetDiretorioTemplates("Modelos\\");
  escrever("Modelos/vm40/SP/pedido_status.xml", "<consStatServ versao=\"2.00\">%s %s</consStatServ>");
  nfe.GetTemplate("pedido_status.xml", texto);
  EXPECT_EQ(texto, "<consStatServ versao=\"2.00\">%s %s</consStatServ>");
  // With file templates a missing name does raise an error, and the message carries the full path
  // that was tried, state folder included.
  EXPECT_EQ(failure<EqelTemplateNotFoundException>([&] { nfe.GetTemplate("pedido_consultanf.xml", texto); }),
            "Arquivo de template não encontrado: " + program_ + "Modelos/vm40/SP/pedido_consultanf.xml");
  escrever("Modelos/vm40/SP/assinar_nota.xml", "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">%s</NFe>");
  std::string nota = "<infNFe><xNome>Rua 1º de Maio</xNome></infNFe>";
  // The argument is both input and output: the note takes the place of %s in assinar_nota.xml, and
  // on the way the ordinal sign in "1º" becomes a plain "1o".
  nfe.GetTemplateAssinatura(nota);
  EXPECT_EQ(nota, "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe><xNome>Rua 1o de Maio</xNome></infNFe></NFe>");
}

// Before manual 5.0a an event template named with a folder of its own is
// read there when it is a file; any other name from the state's folder; a
// name that climbs out of the allowed folders is refused.
TEST_F(Pastas, AnEventTemplateNamedWithItsFolderIsReadThere) {
  TqelNFe nfe;
  nfe.SetUF("SP");
  nfe.SetVersaoManual(TVersaoManual::vm40);
  nfe.SetDiretorioTemplates("Modelos\\");
  // The same file name is written in four places with different text, so the text read back tells
  // which folder was used.
  escrever("Modelos/vm40/SP/envio.soap", "do estado");
  escrever("Especiais/envio.soap", "da pasta especial");
  escrever("Modelos/vm40/SP/Outra/envio.soap", "da subpasta do estado");
  fs::create_directories(root_ / "c/Nfe/Modelos");
  std::ofstream(root_ / "c/Nfe/Modelos/envio.soap", std::ios::binary) << "da pasta de dados";
  nfe.ConfigurarEventos();
  TqelNFeEventos& eventos = nfe.GetEventos();
  // Outra does not exist directly under program_, so that name falls through to the state's folder
  // and keeps its subfolder: Modelos/vm40/SP/Outra/envio.soap. Either kind of slash finds
  // Especiais.
  const std::pair<const char*, const char*> lidos[] = {
      {"envio.soap", "do estado"},
      {"Especiais\\envio.soap", "da pasta especial"},
      {"Especiais/envio.soap", "da pasta especial"},
      {"Outra\\envio.soap", "da subpasta do estado"},
      {"C:\\Nfe\\Modelos\\envio.soap", "da pasta de dados"},
  };
  for (const auto& [nome, esperado] : lidos) {
    SCOPED_TRACE(nome);
    std::string texto;
    eventos.LerTemplate(nome, texto);
    EXPECT_EQ(texto, esperado);
  }
  std::string texto;
  // The exception type separates the two outcomes: a name that is allowed but found nowhere is a
  // missing template, while a climbing name is a configuration error.
  EXPECT_THROW(eventos.LerTemplate("Ausente\\envio.soap", texto), EqelTemplateNotFoundException);
  EXPECT_THROW(eventos.LerTemplate("..\\..\\envio.soap", texto), EqelNFeConfigException);
  // This name goes down three folders and climbs three again, so starting inside Modelos does not
  // get it accepted.
  EXPECT_THROW(eventos.LerTemplate("Modelos\\vm40\\SP\\..\\..\\..\\envio.soap", texto), EqelNFeConfigException);
}

TEST_F(Pastas, MessageLogsFollowTheSwitch) {
  TqelNFe nfe;
  nfe.SetDiretorioLog("C:\\Nfe\\Log");
  std::vector<std::string> avisos, conteudos;
  nfe.OnLog = [&](const std::string& nome, const std::string& id, const std::string& arquivo) {
    avisos.push_back(nome + "|" + id + "|" + arquivo);
  };
  nfe.OnLogConteudo = [&](const std::string& nome, const std::string& chave, const std::string& conteudo,
                          const std::string&) { conteudos.push_back(nome + "|" + chave + "|" + conteudo); };
  nfe.SetSalvarLogsEmDisco(false);
  // With the switch off only OnLogConteudo is told; OnLog stays silent and the log folder is not
  // even created.
  nfe.GravarLog("<consStatServ/>", "ped-sta", "", "35");
  EXPECT_TRUE(avisos.empty());
  EXPECT_FALSE(fs::exists(root_ / "c/Nfe/Log"));
  EXPECT_EQ(conteudos, (std::vector<std::string>{"ped-sta|35|<consStatServ/>"}));

  nfe.SetSalvarLogsEmDisco(true);
  // Both calls use the same name and key, so the ids must differ for the second log not to
  // overwrite the first. Each id is also the file's name in the log folder.
  const std::string id1 = nfe.GravarLog("<retConsStatServ>Operação</retConsStatServ>", "sta", "", "35");
  const std::string id2 = nfe.GravarLog("<retConsStatServ/>", "sta", "", "35");
  EXPECT_NE(id1, id2);
  ASSERT_EQ(avisos.size(), 2u);
  const std::string arquivo = (root_ / "c/Nfe/Log").string() + "/" + id1;
  EXPECT_EQ(avisos[0], "sta|35|" + arquivo);
  EXPECT_EQ(ler(arquivo), "<retConsStatServ>Operação</retConsStatServ>");
  // One content notice came from the call with the switch off and two from the calls with it on.
  EXPECT_EQ(conteudos.size(), 3u);
  // A given id is a name inside the log folder, never a path.
  nfe.GravarLog("<x/>", "sta", "..\\fora.xml", "35");
  EXPECT_FALSE(fs::exists(root_ / "c/Nfe/fora.xml"));

  // A plain file occupies the name of the parent folder, so ocupado\Log cannot be created. The
  // message quotes the setting as it was given, not the resolved path.
  escrever("ocupado", "um arquivo no lugar da pasta");
  nfe.SetDiretorioLog("ocupado\\Log");
  EXPECT_EQ(failure<EqelLogException>([&] { nfe.GravarLog("<x/>", "sta", "", "35"); }),
            "Diretório de log não pode ser criado ou está vazio: ocupado\\Log");
}

TEST_F(Pastas, SchemaValidationGoesThroughTheMapping) {
  TqelNFe nfe;
  nfe.SetUF("SP");
  std::string status;
  nfe.GetTemplate("pedido_status.xml", status);
  // The values fill the %s marks in order: 2 goes into tpAmb and 35 into cUF.
  status = FormatFmt(status, {"2", "35"});
  EXPECT_NO_THROW(nfe.ValidarXML(status, "STATUS"));  // the shipped package and Mapping.txt
  std::string quebrado = status;
  // Searching with the closing tag finds the element's value, and the new word has the same six
  // letters' length, so the XML stays well formed and only the schema can object.
  quebrado.replace(quebrado.find("STATUS</xServ>"), 6, "ESTADO");
  EXPECT_THROW(nfe.ValidarXML(quebrado, "STATUS"), EqelSchemaValidationException);
  EXPECT_NE(nfe.ErrosValidador().find("xServ"), std::string::npos) << nfe.ErrosValidador();
  EXPECT_EQ(failure<EqelCheckParams>([&] { nfe.ValidarXML(status, "DESCONHECIDO"); }),
            "Não foi encontrado mapeamento de XSD para o comando DESCONHECIDO ");

  // A folder of its own: no Mapping.txt, and a message naming its schema.
  fs::create_directories(program_ + "Esq/vm60");
  // Only schema files are copied, so the status text that passed above now fails for want of
  // Mapping.txt.
  fs::copy_file(std::string(SCHEMA_FOLDER) + "/consStatServ_v4.00.xsd", program_ + "Esq/vm60/consStatServ_v4.00.xsd");
  for (const char* f : {"leiauteConsStatServ_v4.00.xsd", "tiposBasico_v4.00.xsd", "xmldsig-core-schema_v1.01.xsd"}) {
    fs::copy_file(std::string(SCHEMA_FOLDER) + "/" + f, program_ + "Esq/vm60/" + f);
  }
  nfe.SetDiretorioEsquemas("Esq\\");
  EXPECT_EQ(failure<EqelFileNotFoundException>([&] { nfe.ValidarXML(status, "STATUS"); }),
            "Arquivo " + program_ + "Esq/vm60/Mapping.txt utilizado na validação de esquema, não foi encontrado");
  // The attribute pairs the namespace with a file name. That names the schema directly, so the
  // same command passes in a folder without Mapping.txt.
  std::string comLocal = status;
  comLocal.insert(comLocal.find(" xmlns="),
                  " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://www.portalfiscal.inf.br/nfe "
                  "consStatServ_v4.00.xsd\"");
  EXPECT_NO_THROW(nfe.ValidarXML(comLocal, "STATUS"));
}

TEST_F(Pastas, SchemaPackagesBelongToTheirManual) {
  TqelNFe nfe;
  // Case is ignored in package names; the messages list them in lower case.
  EXPECT_EQ(nfe.ValidarVersaoEsquema("PL_009"), 1);
  EXPECT_EQ(failure<EqelNFeVersaoEsquemaException>([&] { nfe.ValidarVersaoEsquema("pl_006e"); }),
            "Versão esquema não condiz com a versão manual definida, utilize ( pl_009 ).");
  nfe.SetVersaoManual(TVersaoManual::vm40);
  EXPECT_EQ(nfe.ValidarVersaoEsquema("pl_006e"), 1);
  nfe.SetVersaoManual(TVersaoManual::vm50);
  // The answer 9 agrees with pl_006v being the last of the nine packages listed in the message
  // below.
  EXPECT_EQ(nfe.ValidarVersaoEsquema("PL_006V"), 9);
  EXPECT_EQ(failure<EqelNFeVersaoEsquemaException>([&] { nfe.ValidarVersaoEsquema("pl_009"); }),
            "Versão esquema não condiz com a versão manual definida, utilize ( pl_006m, pl_006n, pl_006p, pl_006q, "
            "pl_006r, pl_006s, pl_006t, pl_006u, pl_006v ).");
  nfe.SetVersaoManual(TVersaoManual::vm50a);
  EXPECT_EQ(nfe.ValidarVersaoEsquema("pl_008i2"), 11);
  nfe.SetVersaoManual(TVersaoManual::vm202a);
  // Manual vm202a answers 0 for a name that appears in no list, instead of raising the version
  // error.
  EXPECT_EQ(nfe.ValidarVersaoEsquema("qualquer"), 0);
}

}  // namespace
}  // namespace lumenar::nfe::test

namespace lumenar::nfe::test {
namespace {

TEST_F(Pastas, A50aStatusRequestIsCheckedAgainstThePackageOfItsManual) {
  const std::string pasta = program_ + "Esquemas310/vm50a/";
  fs::create_directories(pasta);
  for (const auto& e : fs::directory_iterator(std::string(SHARED_SCHEMAS) + "/PL_008i2")) {
    fs::copy_file(e.path(), pasta + e.path().filename().string());
  }
  // The mapping ties the STATUS command to the 3.10 schema, in a file with Windows line ends.
  escrever("Esquemas310/vm50a/Mapping.txt", "[ValidarXML]\r\nSTATUS=consStatServ_v3.10.xsd\r\n");
  TqelNFe nfe;
  nfe.SetVersaoManual(TVersaoManual::vm50a);
  nfe.SetUF("SP");
  // The setting names a vm60 folder that was never created; the manual in force turns it into the
  // vm50a folder filled above.
  nfe.SetDiretorioEsquemas("Esquemas310\\vm60\\");
  EXPECT_EQ(nfe.DiretorioEsquemas(), pasta);
  std::string status;
  nfe.GetTemplate("pedido_status.xml", status);
  status = FormatFmt(status, {"2", "35"});
  EXPECT_NE(status.find("versao=\"3.10\""), std::string::npos);
  EXPECT_NO_THROW(nfe.ValidarXML(status, "STATUS"));
  // Seven characters are swapped for seven, changing only the state code from 35 to 99, which the
  // schema refuses with an error naming cUF.
  status.replace(status.find("<cUF>35"), 7, "<cUF>99");
  EXPECT_THROW(nfe.ValidarXML(status, "STATUS"), EqelSchemaValidationException);
  EXPECT_NE(nfe.ErrosValidador().find("cUF"), std::string::npos) << nfe.ErrosValidador();
}

}  // namespace
}  // namespace lumenar::nfe::test
