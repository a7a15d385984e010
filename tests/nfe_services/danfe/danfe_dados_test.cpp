// The DANFE's print data: the JSON hand-off, the number format and the box
// wrapping, the authorisation checks, and the rows filled from an NF-e.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "nfe_model/access_key.h"
#include "nfe_services/danfe/danfe_dados.h"
#include "nfe_services/danfe/dataset_json.h"
#include "tests/nfe_model/nfe_test.h"
#include "tests/nfe_services/danfe/danfe_fixtures.h"

namespace lumenar::nfe::test {
namespace {

// Builds an open record set without rows. The fields are added before Open, and ownership of each
// passes to the set through the move. Obs gets size 8000 and the rest 255, so that the JSON test
// can tell a field's own size from a common one.
std::unique_ptr<RecordSet> conjunto(const std::string& nome, std::vector<std::string> campos) {
  auto ds = std::make_unique<RecordSet>();
  ds->SetName(nome);
  for (const std::string& c : campos) {
    auto f = std::make_unique<RecordField>();
    f->SetFieldName(c);
    f->SetSize(c == "Obs" ? 8000 : 255);
    ds->AddField(std::move(f));
  }
  ds->Open();
  return ds;
}

// Adds one posted row. Posting ends the edit, so the next call can append again.
void linha(RecordSet& ds, std::vector<std::pair<std::string, std::string>> valores) {
  ds.Append();
  for (const auto& [c, v] : valores) ds.FieldByName(c).SetAsString(v);
  ds.Post();
}

// A row is written as an array: the master's own fields come first, here nNF at 0 and Obs at 1,
// followed by one nested entry for each linked detail set. An empty set still yields a row with
// empty values.
TEST(DanfeJson, EmptySetsGiveOneRowAndDetailsComeLastLinkedFirst) {
  auto mestre = conjunto("Dados", {"nNF", "Obs"});
  auto a = conjunto("A", {"nNF", "x"});
  auto b = conjunto("B", {"nNF", "y"});
  a->SetMasterLink(*mestre, "nNF", "nNF");
  b->SetMasterLink(*mestre, "nNF", "nNF");
  std::vector<RecordSet*> lista = {mestre.get(), a.get(), b.get()};
  const auto vazio = nlohmann::json::parse(DataSetListToJson(lista));
  ASSERT_EQ(vazio.size(), 1u);  // details only nested
  const auto& row = vazio[0]["Items"][0];
  EXPECT_EQ(vazio[0]["Items"].size(), 1u);
  EXPECT_EQ(row[1]["Value"], "");
  EXPECT_EQ(row[1]["Size"], 8000);
  EXPECT_EQ(row[1]["Type"], "string");
  EXPECT_EQ(row[2]["Name"], "B");  // linked last, written first
  EXPECT_EQ(row[2]["Type"], "dataset");
  EXPECT_EQ(row[2]["IndexFieldNames"], "nNF");
  EXPECT_EQ(row[3]["Name"], "A");

  // No sets at all give an empty string, not an empty JSON array, so a caller cannot parse this
  // result as JSON.
  EXPECT_EQ(DataSetListToJson({}), "");
}

TEST(DanfeJson, ValuesComeBackEqualThroughAStandardReader) {
  auto mestre = conjunto("Dados", {"nNF", "Obs"});
  auto a = conjunto("A", {"nNF", "x"});
  a->SetMasterLink(*mestre, "nNF", "nNF");
  // The zero byte is appended as a char because a literal converted to std::string would end at
  // it. Together with the quote, backslash, line break, tab and accented letter it covers what a
  // JSON writer must escape or pass through.
  const std::string dificil = std::string("aspas \" barra \\ / nulo ") + '\0' + " fim\r\nlinha\tç";
  linha(*mestre, {{"nNF", "1"}, {"Obs", dificil}});
  linha(*mestre, {{"nNF", "2"}, {"Obs", "b"}});
  linha(*a, {{"nNF", "2"}, {"x", "do dois"}});
  const std::string texto = DataSetListToJson({mestre.get(), a.get()});
  // Line breaks inside values must be escaped, so the whole hand-off stays on one line.
  EXPECT_EQ(texto.find('\n'), std::string::npos);
  const auto j = nlohmann::json::parse(texto);
  EXPECT_EQ(j[0]["Items"][0][1]["Value"].get<std::string>(), dificil);
  EXPECT_EQ(j[0]["Items"][0][2]["Items"][0][1]["Value"], "");  // no row of its own for NF 1
  // The path reads: first set, second master row, its third entry (detail A), that set's first
  // row, second field x. The detail row shows up under NF 2 because the link compares nNF.
  EXPECT_EQ(j[0]["Items"][1][2]["Items"][0][1]["Value"], "do dois");
}

// Formatting keeps the number of decimals it finds, so 1234567.8900 keeps four. Thousands are
// grouped just when there is a decimal part: 15000 stays as it is, 1000.00 becomes 1.000,00. Empty
// input counts as zero.
TEST(DanfeTexto, NumberFormatAndBoxWrapping) {
  const std::pair<const char*, const char*> valores[] = {
      {"1234.56", "1.234,56"}, {"1234567.8900", "1.234.567,8900"}, {"0.00", "0,00"}, {"15", "15"},
      {"15000", "15000"},      {"", "0,00"},                       {"123.45", "123,45"}, {"1000.00", "1.000,00"},
      {"1234.5", "1.234,5"}};
  for (const auto& [xml, texto] : valores) EXPECT_EQ(TqelNFeDanfeDados::FormatarValor(xml), texto) << xml;

  // The arguments are the line width and the number of lines in the box. 150 letters at width 68
  // make lines of 68, 68 and 14, well within 7 lines, so nothing is left for the continuation.
  const auto longa = TqelNFeDanfeDados::QuebrarLinhas(std::string(150, 'x'), 68, 7);
  EXPECT_EQ(longa.caixa, std::string(68, 'x') + "\r\n" + std::string(68, 'x') + "\r\n" + std::string(14, 'x') + "\r\n");
  EXPECT_EQ(longa.continuacao, "");
  std::string oito;
  for (int i = 1; i <= 8; ++i) oito += "L" + std::to_string(i) + "\r\n";
  // Eight lines against a box of seven: the eighth moves to the continuation, which opens with a
  // title line of its own.
  const auto q = TqelNFeDanfeDados::QuebrarLinhas(oito, 68, 7);
  EXPECT_EQ(q.caixa, "L1\r\nL2\r\nL3\r\nL4\r\nL5\r\nL6\r\nL7\r\n");
  EXPECT_EQ(q.continuacao, "CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES\r\nL8\r\n");
  EXPECT_EQ(TqelNFeDanfeDados::QuebrarLinhas("", 68, 7).caixa, "");
  // Accented letters count as one character each.
  EXPECT_EQ(TqelNFeDanfeDados::QuebrarLinhas("çãçã", 2, 7).caixa, "çã\r\nçã\r\n");
  // Words stay whole: a line breaks at its last blank that fits, blanks at
  // the break dropped; only a word longer than the box is cut.
  const std::pair<const char*, const char*> palavras[] = {
      {"Entrega em horario comercial", "Entrega em\r\nhorario\r\ncomercial\r\n"},
      {"Entrega  em", "Entrega\r\nem\r\n"},
      {"Pedido 77    caixa", "Pedido 77\r\ncaixa\r\n"},
      {"Nota fiscal", "Nota\r\nfiscal\r\n"},
      {"Informacoes do ICMS", "Informacoe\r\ns do ICMS\r\n"},
      {"ação é válida", "ação é\r\nválida\r\n"},
  };
  for (const auto& [texto, caixa] : palavras)
    EXPECT_EQ(TqelNFeDanfeDados::QuebrarLinhas(texto, 10, 7).caixa, caixa) << texto;
}

// Gives each test a fresh data root and a loader with common print options. Tests that need other
// options, or expect an error, create the object themselves.
class DanfeDados : public ::testing::Test {
 protected:
  void SetUp() override { useFreshDataRoot(); }
  // The options are assigned before CarregarDados, which fills the rows according to them. The
  // protocol of an EPEC is not set here, so a note with tpEmis 4 would be refused while validar is
  // true.
  std::unique_ptr<TqelNFeDanfeDados> carregar(const std::string& xml, bool validar = true,
                                              TVersaoManual v = TVersaoManual::vm60) {
    auto d = TqelNFeDanfeDados::Criar(v);
    d->Xml = xml;
    d->ValidarRegrasNegocio = validar;
    d->LineDelimiter = "|";
    d->ImprimirDuplicata = true;
    d->ImprimirVolume = true;
    d->FraseContingencia = "DANFE em Contingência";
    d->CarregarDados();
    return d;
  }
  // Reads from the current record, so callers position the set with First or Last beforehand.
  static std::string campo(RecordSet& ds, const char* nome) { return ds.FieldByName(nome).AsString(); }
};

// Each case pairs a document with the exact message expected. tpEmis 6 needs a protocol just like
// normal issue, tpEmis 2 prints without one, and tpEmis 4 depends on the EPEC protocol handed in
// separately. With validar false even an unauthorised note loads.
TEST_F(DanfeDados, OnlyWhatTheStateAuthorisedPrints) {
  NotaTeste normal;
  NotaTeste dpec;
  dpec.tpEmis = "4";
  NotaTeste svc;
  svc.tpEmis = "6";
  NotaTeste fs;
  fs.tpEmis = "2";
  struct Caso {
    const char* nome;
    std::string xml;
    bool validar;
    std::string epec;
    std::string erro;  // empty: prints
  } casos[] = {
      {"sem protNFe", nfeAssinada(normal), true, "", "O Xml não é válido para impressão em modo Normal / SCAN"},
      {"cStat 204", nfeProc(normal, "204"), true, "", "Danfe não autorizada para Impressão."},
      {"cStat 150", nfeProc(normal, "150"), true, "", ""},
      {"sem nProt", nfeProc(normal, "100", ""), true, "", "Número de Protocolo não encontrado."},
      {"tpEmis 6 sem protocolo", nfeAssinada(svc), true, "", "O Xml não é válido para impressão em modo Normal / SCAN"},
      {"tpEmis 2 sem protocolo", nfeAssinada(fs), true, "", ""},
      {"EPEC sem protocolo", nfeAssinada(dpec), true, "",
       "NF-e em contingência EPEC sem o protocolo do EPEC: registre o EPEC antes de imprimir."},
      {"EPEC com protocolo", nfeAssinada(dpec), true, "135260000055555", ""},
      {"previsão", nfeAssinada(normal), false, "", ""},
  };
  for (const Caso& c : casos) {
    auto d = TqelNFeDanfeDados::Criar(TVersaoManual::vm60);
    d->Xml = c.xml;
    d->ValidarRegrasNegocio = c.validar;
    d->ProtocoloEPEC = c.epec;
    // Stays empty unless CarregarDados throws, so one comparison covers both the cases that print
    // and those that fail.
    std::string erro;
    try {
      d->CarregarDados();
    } catch (const std::exception& e) {
      erro = e.what();
    }
    EXPECT_EQ(erro, c.erro) << c.nome;
  }
}

TEST_F(DanfeDados, DocumentRowFromAnAuthorisedNFe) {
  NotaTeste n;
  auto d = carregar(nfeProc(n));
  ASSERT_EQ(d->Dados.RecordCount(), 1);
  d->Dados.First();
  EXPECT_EQ(campo(d->Dados, "CodBarra"), chaveTeste("123", "1"));
  // The number is padded to nine digits for print, although the XML holds 123.
  EXPECT_EQ(campo(d->Dados, "nNF"), "000000123");
  EXPECT_EQ(campo(d->Dados, "ValorTotNota"), "1.234,56");
  EXPECT_EQ(campo(d->Dados, "DtEmissao"), "10/03/2026");
  EXPECT_EQ(campo(d->Dados, "hSaida"), "11:20:30");
  EXPECT_EQ(campo(d->Dados, "nProt"), "135260000012345");
  EXPECT_EQ(campo(d->Dados, "TraDescMod"), "0 - Rem.");
  EXPECT_EQ(campo(d->Dados, "FraseHomologacao"), "");
  // Two volumes summed (a self-closing vol is none) and listed in the box.
  EXPECT_EQ(d->vol.RecordCount(), 2);
  // With two different kinds of volume the box cannot name one, so it points to the additional
  // information. Quantities add up to 2 + 1 = 3 and gross weights to 11.000 + 4.500 = 15,500.
  EXPECT_EQ(campo(d->Dados, "VolEspecie"), "VER INF. COMP.");
  EXPECT_EQ(campo(d->Dados, "VolQuantidade"), "3");
  EXPECT_EQ(campo(d->Dados, "VolPesoBruto"), "15,500");
  // The order is fixed: volumes, instalments, then the note's own text, split into lines at the
  // delimiter set in carregar.
  EXPECT_EQ(campo(d->Dados, "ObsContribuinte"),
            "Esp.: CAIXA Marca: ACME Num.: 1\r\nEsp.: FARDO Marca: ACME Num.: 2\r\n"
            "Parcela Num.: 001, Venc.: 10/04/2026, Valor: 617,28\r\n"
            "Parcela Num.: 002, Venc.: 10/05/2026, Valor: 617,28\r\nPedido 77\r\nEntrega em horario comercial\r\n");
  EXPECT_EQ(campo(d->Dados, "IdentCampo"), "Vendedor");
  EXPECT_EQ(campo(d->Dados, "ContCampo"), "Maria");
  EXPECT_EQ(d->DadosItens.RecordCount(), 3);
  EXPECT_EQ(d->DadosCobranca.RecordCount(), 2);
  EXPECT_EQ(d->DadosFatura.RecordCount(), 1);
  d->DadosItens.First();
  EXPECT_EQ(campo(d->DadosItens, "ItemVUnit"), "10,5000000000");
  EXPECT_EQ(d->DadosVeiculosNovos.RecordCount(), 1);  // one row per item, empty
  EXPECT_EQ(d->Lotes().RecordCount(), 1);
}

// tpEmis 5 prints without a protocol but needs this second key. It is built from the recipient's
// state and CNPJ, not the issuer's, and holds the value in cents: 1234.56 becomes 00000000123456.
TEST_F(DanfeDados, ContingencyDataKeyHas36DigitsAndItsOwnCheckDigit) {
  NotaTeste n;
  n.tpEmis = "5";
  auto d = carregar(nfeAssinada(n));
  d->Dados.First();
  const std::string chave = campo(d->Dados, "CodBarraDadosNFe");
  ASSERT_EQ(chave.size(), 36u);
  // RJ 33, tpEmis 5, CNPJ, vNF, own ICMS yes, ICMS ST no, day 10.
  EXPECT_EQ(chave.substr(0, 35), "335" "44555666000199" "00000000123456" "1" "2" "10");
  // Recomputes the check digit independently: weights run from 2 to 9 from the right and start
  // again at 2. For this key the sum is 483, the remainder of 483 by 11 is 10, and the digit is 11
  // - 10 = 1.
  int soma = 0, peso = 2;
  for (int i = 34; i >= 0; --i) {
    soma += (chave[static_cast<std::size_t>(i)] - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  EXPECT_EQ(chave[35] - '0', resto < 2 ? 0 : 11 - resto);
  EXPECT_EQ(campo(d->Dados, "FraseContingencia"),
            "DANFE em Contingência [Falha de comunicacao com a SEFAZ autorizadora]");
}

TEST_F(DanfeDados, DetailEdgeCases) {
  NotaTeste n;
  // A single item makes the first match of indTot and of the closing ICMS00 tag the right place
  // for the edits below. If a searched text were absent, find would return npos and insert or
  // replace would throw.
  n.itens = 1;
  std::string xml = nfeAssinada(n);
  // A duplicate without a due date, an item with a DI of two additions and
  // its own exemption.
  xml.replace(xml.find("<dVenc>2026-04-10</dVenc>"), 25, "<dVenc></dVenc>");
  const std::string di =
      "<DI><nDI>123</nDI><dDI>2026-01-05</dDI><xLocDesemb>Santos</xLocDesemb><UFDesemb>SP</UFDesemb>"
      "<dDesemb>2026-01-06</dDesemb><tpViaTransp>1</tpViaTransp><tpIntermedio>1</tpIntermedio><cExportador>X</cExportador>"
      "<adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic><cFabricante>F1</cFabricante></adi>"
      "<adi><nAdicao>2</nAdicao><nSeqAdic>2</nSeqAdic><cFabricante>F2</cFabricante></adi></DI>";
  xml.insert(xml.find("<indTot>"), di);
  xml.replace(xml.find("</ICMS00>"), 9, "<vICMSDeson>1.50</vICMSDeson><motDesICMS>9</motDesICMS></ICMS00>");
  auto d = carregar(xml, false);
  d->DadosCobranca.First();
  // The slashes of the date format remain when the date is empty.
  EXPECT_EQ(campo(d->DadosCobranca, "DtVencimento"), "//");
  // One row arises for each addition, not for each DI. The DI's own fields repeat on both, so the
  // last row holds number 123 together with manufacturer F2.
  EXPECT_EQ(d->DadosDeclaracoesImportacao->RecordCount(), 2);
  d->DadosDeclaracoesImportacao->Last();
  EXPECT_EQ(campo(*d->DadosDeclaracoesImportacao, "nDI"), "123");
  EXPECT_EQ(campo(*d->DadosDeclaracoesImportacao, "cFabricante"), "F2");
  EXPECT_EQ(campo(*d->DadosDeclaracoesImportacao, "dDI"), "05/01/2026");
  d->DadosItens.First();
  EXPECT_EQ(campo(d->DadosItens, "ItemVIcmsDesonerado"), "1,50");
  EXPECT_EQ(campo(d->DadosItens, "ItemMotivoDesoneracaoICMS"), "9");
  d->Dados.First();
  // Loading with the business rules off marks the print as a preview without fiscal value.
  EXPECT_EQ(campo(d->Dados, "FraseHomologacao"), "PREVISÃO DE DANFE. SEM VALOR FISCAL");
}

TEST_F(DanfeDados, ObservationOptions) {
  NotaTeste n;
  n.infCpl = "A|B";
  n.doisVolumes = false;
  n.duplicatas = false;
  std::string xml = nfeProc(n);
  // The items carry no vICMSDeson, so the first match is the one in the totals. The value must
  // differ from zero for its message to have something to report.
  xml.replace(xml.find("<vICMSDeson>0.00"), 16, "<vICMSDeson>5.00");
  auto d = TqelNFeDanfeDados::Criar(TVersaoManual::vm60);
  d->Xml = xml;
  d->LineDelimiter = "|";
  d->ImprimirObsCont = true;
  d->MensagemFCP = true;
  d->CarregarDados();
  d->Dados.First();
  // The extras follow the note's text in this order: the obsCont pair on the last line, the FCP
  // total, then the exempted ICMS. Amounts appear in print format, 24.69 as 24,69.
  EXPECT_EQ(campo(d->Dados, "ObsContribuinte"),
            "A\r\nB Vendedor: Maria\r\n\r\nTotal FCP R$:24,69\r\n Valor do ICMS Desonerado: 5,00\r\n");
}

}  // namespace
}  // namespace lumenar::nfe::test
