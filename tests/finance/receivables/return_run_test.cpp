// "Retorno": the listed titles a bank's return file reports paid are settled
// in one unit (a surplus as a settled difference title, a shortfall left
// open), every line that settled nothing is reported with its number, the
// bank's occurrence and its meaning or the reason it could not be used, and
// the banks, files and dates the run cannot use stop it first.
#include <filesystem>
#include <fstream>
#include <functional>

#include "finance/receivables/remittance.h"
#include "finance/receivables/return_settlement.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "tests/finance/receivables/return_run_fixture.h"
#include "tests/finance/slips/return_layout.h"
#include "tests/finance/slips/return_lines.h"
#include "tests/support/read_file.h"
#include "tests/support/unreadable_files.h"

namespace lumenar::finance::test {
namespace {

TEST_F(ReturnRunTest, ABradescoFileSettlesWhatItPaysAndReportsEveryLineItCouldNotUse) {
  chooseBank(1);
  const std::string path = returnFile(returnBytes({
      bradescoHeader(),
      bradescoPaid("00000000057", "100326", "0000000010500"),        // 2: 105,00 for 100,00
      bradescoPaid("00000000058", "150325", "0000000009000", "15"),  // 3: 90,00 at the notary, in 2025
      bradescoPaid("00000000061", "100326", "0000000003000"),        // 4: settled before
      bradescoPaid("00000000060", "100326", "0000000005000", "17"),  // 5: paid after the write-off
      bradescoPaid("00000000060", "110326", "0000000005000"),        // 6: the same title again
      bradescoPaid("00000000059", "310299", "0000000010000"),        // 7
      bradescoPaid("00000000059", "100326", "00000000A0050"),        // 8
      bradescoPaid("00000000005", "100326", "0000000010000"),        // 9: 5 is no listed title
      "1 short",                                                     // 10
      bradescoPaid("00000000059", "010326", "0000000000000", "02"),  // 11: entry confirmed
      trailer(),
  }));
  const std::string reportPath = (mapPath(kRemittanceFolder) / ("Ret-" + dayMonth(today()) + "-01.TXT")).string();
  retorno(path, "99/99/9999", "Títulos baixados: 3. Linhas não usadas: 7; veja " + reportPath + ".");
  EXPECT_EQ(finance.varqretorno, path);
  EXPECT_EQ(baixa(57), "10/03/2026");
  EXPECT_EQ(text("select valor from contarec where codigo=57"), "100");
  EXPECT_EQ(count("select count(*) from contarec where obs='diferença de recebimento boleto' and valor=5 and "
                  "baixa='2026-03-10' and pedido=1203 and codcli=10 and parcela='01/01' and dtboleto='2026-02-01'"),
            1);
  EXPECT_EQ(baixa(58), "15/03/2025");
  EXPECT_EQ(text("select valor from contarec where codigo=58"), "90");
  EXPECT_EQ(count("select count(*) from contarec where valor=10 and baixa is null and pedido=1203 and codigo>1000"), 1);
  EXPECT_EQ(baixa(61), "15/01/2026");
  EXPECT_EQ(baixa(60), "10/03/2026");
  EXPECT_EQ(baixa(59), "");
  const std::string r = report();
  for (const char* line : {
           "Arquivo retorno " , "(CNAB 400)",
           "Linha 2: nosso número 00000000057: ocorrência 06 - Liquidação normal: título 57 baixado em 10/03/2026, "
           "pago 105,00 (diferença de 5,00",
           "Linha 3: nosso número 00000000058: ocorrência 15 - Liquidação em Cartório: título 58 baixado em "
           "15/03/2025, pago 90,00 (falta de 10,00",
           "Linha 4: nosso número 00000000061: ocorrência 06 - Liquidação normal: não usada: título 61 já estava "
           "baixado em 15/01/2026",
           "Linha 5: nosso número 00000000060: ocorrência 17 - Liquidação após baixa ou Título não registrado: "
           "título 60 baixado em 10/03/2026",
           "Linha 6: nosso número 00000000060: ocorrência 06 - Liquidação normal: não usada: título 60 já baixado "
           "pela linha 5",
           "Linha 7: nosso número 00000000059: ocorrência 06 - Liquidação normal: não usada: data \"310299\" inválida",
           "Linha 8: nosso número 00000000059: ocorrência 06 - Liquidação normal: não usada: valor pago "
           "\"00000000A0050\" inválido",
           "Linha 9: nosso número 00000000005: ocorrência 06 - Liquidação normal: não usada: nenhum título listado "
           "tem o nosso número 00000000005",
           "Linha 10: nosso número -: não usada: tamanho 7, esperado 400",
           "Linha 11: nosso número 00000000059: ocorrência 02 - Entrada Confirmada: título 59, sem pagamento",
           "Títulos baixados: 3. Linhas não usadas: 7.",
       })
    EXPECT_NE(r.find(line), std::string::npos) << line << "\n" << r;
}

// The return settles without touching the commission status: a title whose
// commission was paid off stays paid, and so does the open rest of one paid
// short, since the pay-off paid on the whole title; a pending one stays pending.
TEST_F(ReturnRunTest, TheReturnKeepsEachTitlesCommissionStatus) {
  exec("update contarec set quitacomissao='Q' where codigo in (57, 58)");
  exec("update itenspedido set comissaostatus='Q' where pedido=1203");
  conexao.IB_TVKTAB.commitRetaining();
  chooseBank(1);
  const std::string path = returnFile(returnBytes({
      bradescoHeader(),
      bradescoPaid("00000000057", "100326", "0000000010500"),  // more than its 100,00
      bradescoPaid("00000000058", "100326", "0000000009000"),  // less
      bradescoPaid("00000000060", "100326", "0000000005000"),  // all of it
      trailer(),
  }));
  retorno(path, "99/99/9999", "Titulos baixados, confira!");
  const struct {
    const char* title;
    const char* status;
  } cases[] = {
      {"57", "Q"},
      {"58", "Q"},
      {"(select codigo from contarec where pedido=1203 and baixa is null and codigo>1000)", "Q"},
      {"60", "P"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text(std::string("select quitacomissao from contarec where codigo=") + c.title), c.status) << c.title;
  }
  EXPECT_EQ(text("select list(distinct comissaostatus) from itenspedido where pedido=1203"), "Q");
}

// A title the desk received while its slip was out (the money waits for the
// portfolio's clearing) is cleared whole by the bank's line, even one paying
// less: its value never falls below the money it holds, and no open rest of
// it asks for that money again. A title without the desk's money is split.
TEST_F(ReturnRunTest, AShortLineClearsATitleTheDeskReceivedWholeAndSplitsOneItDidNot) {
  exec("insert into caixa (codigo, descricao, credito, debito, registro) values (3101, 'Recebimento', 100, 0, 58)");
  exec("insert into caixatitulo (caixa, lado, titulo, valor) values (3101, 'R', 58, 100)");
  exec("update contarec set codcaixa=1 where codigo=58");
  conexao.IB_TVKTAB.commitRetaining();
  chooseBank(1);
  const std::string path = returnFile(returnBytes({
      bradescoHeader(),
      bradescoPaid("00000000058", "100326", "0000000009000"),  // 90,00 of the desk's 100,00
      bradescoPaid("00000000059", "100326", "0000000009000"),  // 90,00 of 100,00, nothing at the desk
      trailer(),
  }));
  retorno(path, "99/99/9999", "Titulos baixados, confira!");
  EXPECT_EQ(baixa(58), "10/03/2026");
  EXPECT_EQ(text("select valor from contarec where codigo=58"), "100");
  EXPECT_EQ(baixa(59), "10/03/2026");
  EXPECT_EQ(text("select valor from contarec where codigo=59"), "90");
  EXPECT_EQ(text("select list(valor) from contarec where pedido=1203 and baixa is null and codigo>1000"), "10.00");
}

TEST_F(ReturnRunTest, TheReportNamesTheFirstUnusedLinesAndCountsTheRest) {
  chooseBank(1);
  std::string bytes = bradescoHeader() + "\r\n";
  for (int i = 0; i < 205; ++i) bytes += bradescoPaid("00000000005", "100326", "0000000010000") + "\r\n";
  bytes += bradescoPaid("00000000057", "100326", "0000000010000") + "\r\n" + trailer() + "\r\n";
  const std::string reportPath = (mapPath(kRemittanceFolder) / ("Ret-" + dayMonth(today()) + "-01.TXT")).string();
  retorno(returnFile(bytes), "99/99/9999", "Títulos baixados: 1. Linhas não usadas: 205; veja " + reportPath + ".");
  const std::string r = report();
  EXPECT_NE(r.find("Linha 201: nosso número 00000000005: ocorrência 06 - Liquidação normal: não usada"), std::string::npos);
  EXPECT_EQ(r.find("Linha 202: nosso número"), std::string::npos);
  EXPECT_NE(r.find("... e mais 5 linhas não usadas, não listadas.\r\nTítulos baixados: 1. Linhas não usadas: 205."),
            std::string::npos)
      << r;
  EXPECT_EQ(baixa(57), "10/03/2026");
}

TEST_F(ReturnRunTest, ATypedDateSettlesEveryLineOnItAndNoUnusedLineConfirms) {
  chooseBank(1);
  const std::string path = returnFile(returnBytes({bradescoHeader(), bradescoPaid("00000000057", "100326", "0000000010000"),
                                                   bradescoPaid("00000000060", "100326", "0000000005000"), trailer()}));
  dialogs.expectOpenFile(path).expectInput("31/02/2026", "Dt.Baixa").expectMessage("Data de baixa inválida: 31/02/2026");
  frm->BitBtn26.userClick();
  EXPECT_EQ(baixa(57), "");
  retorno(path, "05/03/2026", "Titulos baixados, confira!");
  EXPECT_EQ(baixa(57), "05/03/2026");
  EXPECT_EQ(baixa(60), "05/03/2026");
  EXPECT_EQ(count("select count(*) from contarec where codigo>1000"), 0);
}

// The Banco do Brasil layout's number positions only: a listed number in the
// amount columns names no title (a convênio of 7 digits: the number in 64-80).
TEST_F(ReturnRunTest, BancoDoBrasilLinesSettleByTheLayoutsNumberPositionsOnly) {
  chooseBank(2);
  exec("update contarec set bancocart=2, cartbanco=2");
  conexao.IB_TVKTAB.commitRetaining();
  const std::string path = returnFile(returnBytes({
      header400("001", "BANCO DO BRASIL"),
      detail400('7', 64, "12345670000000060", "06", "090326", "0000000005000"),
      // Paid 57,00 for a title nobody listed: its amount holds title 57's stored number.
      ReturnLine('7').at(64, "12345670000000099").at(109, "06").at(111, "090326").at(254, "0000000005700").str(),
      trailer(),
  }));
  retorno(path, "99/99/9999",
          "Títulos baixados: 1. Linhas não usadas: 1; veja " +
              (mapPath(kRemittanceFolder) / ("Ret-" + dayMonth(today()) + "-01.TXT")).string() + ".");
  EXPECT_EQ(baixa(60), "09/03/2026");
  EXPECT_EQ(baixa(57), "");
  EXPECT_NE(report().find("nenhum título listado tem o nosso número 12345670000000099"), std::string::npos);

  // A Bradesco file read as Banco do Brasil is refused whole.
  const std::string bradesco = returnFile(returnBytes({bradescoHeader(), bradescoPaid("00000000057", "100326", "0000000010000")}));
  retorno(bradesco, "99/99/9999", "O arquivo retorno escolhido é do banco 237: escolha esse banco para lê-lo.");
  EXPECT_EQ(baixa(57), "");
}

// A CNAB 240 return (bank 756): segments T and U, the number as the slip's
// free field gives it from the title's own portfolio.
TEST_F(ReturnRunTest, ACnabTwoFortyReturnSettlesByTheNumberTheSlipCarries) {
  exec("insert into banco (codigo, nome, codantes) values (4, 'Sicoob', '756')");
  exec("insert into carteira (codigo, nome, banco, agencia, conta, carteira, cedente) values (4, 'Sicoob', 4, "
       "'3069', '123456-7', '1/01', '1234567/Casa')");
  exec("update contarec set bancocart=4, cartbanco=4, nossonumero=cast(codigo as varchar(5))");
  conexao.IB_TVKTAB.commitRetaining();
  chooseBank(4);
  const std::string path = returnFile(returnBytes({
      record240("756", '0'), record240("756", '1'),
      segmentT("756", 40, "0000057", "06"), segmentU("756", "10032026", "000000000010000"),
      segmentT("756", 40, "0000060", "02"), segmentU("756", "00000000", "000000000000000"),
      record240("756", '5'), record240("756", '9'),
  }));
  retorno(path, "99/99/9999",
          "Títulos baixados: 1. Linhas não usadas: 1; veja " +
              (mapPath(kRemittanceFolder) / ("Ret-" + dayMonth(today()) + "-01.TXT")).string() + ".");
  EXPECT_EQ(baixa(57), "10/03/2026");
  EXPECT_EQ(baixa(60), "");
  EXPECT_NE(report().find("Linha 5: nosso número 0000060: ocorrência 02 - Entrada Confirmada: título 60, sem pagamento"),
            std::string::npos)
      << report();
}

// A file that settles nothing says what it found and that nothing was
// settled. A file is read only when its first line is a return header of the
// chosen bank in a layout read for it, whatever the header's length after the
// bank's field: otherwise it is refused naming the bank or what the first line
// is, even when its lines would pay a listed title where the chosen bank's
// layout puts its number.
TEST_F(ReturnRunTest, AFileIsReadOnlyAsTheChosenBanksReturn) {
  exec("insert into banco (codigo, nome, codantes) values (4, 'Santander', '033')");
  conexao.IB_TVKTAB.commitRetaining();
  const std::string reportPath = (mapPath(kRemittanceFolder) / ("Ret-" + dayMonth(today()) + "-01.TXT")).string();
  // Title 57 paid where Bradesco's layout (71-81) and Itaú's (63-70) put its number.
  const std::string paid = ReturnLine('1').at(63, "00000057").at(71, "00000000057").at(109, "06").at(111, "100326")
                               .at(254, "0000000010000").str();
  const std::string itau = header400("341", "BANCO ITAU SA");
  std::string itauStripped = itau.substr(0, 394);  // without its sequence number (395-400)
  itauStripped.erase(itauStripped.find_last_not_of(' ') + 1);
  const std::string remittance = ReturnLine('0').at(2, "1REMESSA01COBRANCA").at(77, "237BRADESCO").str();
  const auto named = [](const std::string& path, const std::string& rest) { return "O arquivo " + path + rest; };
  const std::string unread = ": o arquivo não foi lido e nenhum título foi baixado.";
  const std::string itausFile = "O arquivo retorno escolhido é do banco 341: escolha esse banco para lê-lo.";
  std::string noBank = bradescoHeader();
  noBank.replace(76, 3, "BRA");
  std::string noBank240 = record240("756", '0');
  noBank240.replace(0, 3, "SIC");
  const struct {
    const char* what;
    std::string bytes;
    std::function<std::string(const std::string& path)> said;
    std::int64_t bank = 1;
  } cases[] = {
      {"header only", returnBytes({bradescoHeader(), trailer()}),
       [&](const std::string&) {
         return "O arquivo retorno não tem nenhuma linha de título: nenhum título foi baixado; veja " + reportPath + ".";
       }},
      {"nothing paid", returnBytes({bradescoHeader(), bradescoPaid("00000000057", "100326", "0000000010000", "02")}),
       [&](const std::string&) { return "Nenhum título foi baixado. Linhas não usadas: 1; veja " + reportPath + "."; }},
      {"another bank's header cut to 100", returnBytes({itau.substr(0, 100), paid, trailer()}),
       [&](const std::string&) { return itausFile; }},
      {"another bank's header without its sequence, stripped", returnBytes({itauStripped, paid, trailer()}),
       [&](const std::string&) { return itausFile; }},
      {"another bank's header whole", returnBytes({itau, paid, trailer()}), [&](const std::string&) { return itausFile; }},
      {"another bank's CNAB 240", returnBytes({record240("341", '0'), paid}),
       [&](const std::string&) { return itausFile; }},
      {"a layout not read for the bank", returnBytes({header400("033", "SANTANDER"), paid}),
       [&](const std::string&) {
         return std::string("O retorno CNAB 400 do banco 033 não está disponível nesta versão; o banco 033 é lido no "
                            "leiaute CNAB 240.");
       },
       4},
      {"a header cut before the bank", returnBytes({itau.substr(0, 60), paid}),
       [&](const std::string& path) {
         return named(path, " começa pelo cabeçalho de um retorno CNAB 400, mas a linha tem só 60 posições e não chega "
                            "ao código do banco (posições 77 a 79)" + unread);
       }},
      {"a remittance", returnBytes({remittance, paid}),
       [&](const std::string& path) {
         return named(path, " é um arquivo remessa (a primeira linha é o cabeçalho de uma remessa ao banco 237), não "
                            "um retorno" + unread);
       }},
      {"a CNAB 240 remittance", returnBytes({ReturnLine(' ', 240).at(1, record240("237", '0')).at(143, "1").str(), paid}),
       [&](const std::string& path) {
         return named(path, " é um arquivo remessa (a primeira linha é o cabeçalho de uma remessa ao banco 237), não "
                            "um retorno" + unread);
       }},
      {"junk", "Prezado cliente,\r\nsegue o retorno.\r\n" + paid + "\r\n",
       [&](const std::string& path) {
         return named(path, " não é um arquivo retorno CNAB 400 nem CNAB 240: a primeira linha (\"Prezado cliente,\", "
                            "16 posições) não é o cabeçalho de um retorno" + unread);
       }},
      {"no header", returnBytes({paid, trailer()}),
       [&](const std::string& path) {
         return named(path, " não começa pelo cabeçalho do arquivo retorno (registro tipo 0 na posição 1), que diz de "
                            "que banco ele é" + unread);
       }},
      {"no header 240", returnBytes({segmentT("756", 40, "0000057", "06"), segmentU("756", "10032026", "000000000010000")}),
       [&](const std::string& path) {
         return named(path, " não começa pelo cabeçalho do arquivo retorno (registro tipo 0 na posição 8), que diz de "
                            "que banco ele é" + unread);
       }},
      {"bank not digits", returnBytes({noBank, paid}),
       [&](const std::string& path) {
         return "O cabeçalho do arquivo " + path + " traz \"BRA\" no lugar do código do banco (posições 77 a 79)" +
                unread;
       }},
      {"bank not digits 240", returnBytes({noBank240, record240("756", '9')}),
       [&](const std::string& path) {
         return "O cabeçalho do arquivo " + path + " traz \"SIC\" no lugar do código do banco (posições 1 a 3)" +
                unread;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(mapPath(kRemittanceFolder));
    chooseBank(c.bank);
    const std::string path = returnFile(c.bytes);
    retorno(path, "99/99/9999", c.said(path));
    EXPECT_EQ(baixa(57), "");
  }
}

// A device, a pipe or a file of hundreds of megabytes chosen as the return
// file: refused before reading, naming the file, nothing settled.
TEST_F(ReturnRunTest, AFileNoReturnCanBeIsRefusedBeforeReading) {
  chooseBank(1);
  const fs::path path = mapPath("c:\\retornos") / "CB100300.RET";
  for (const lumenar::test::Unreadable kind : lumenar::test::kUnreadableFiles) {
    SCOPED_TRACE(lumenar::test::nameOf(kind));
    lumenar::test::plantUnreadable(kind, path);
    retorno(path.string(), "99/99/9999", lumenar::test::unreadableRefusal(kind, path, 32u << 20));
    EXPECT_EQ(baixa(57), "");
  }
  fs::remove(path);
}

// Each bank's return as its manual lays it out (tests/finance/slips/data/
// retorno), delivered as banks and their portals do (as written, stripped
// with LF endings, lines padded past their width with blanks, after a
// byte-order mark, CR alone ending the lines), settles the same: the title's number as its slip carries it, with the digit the bank's rule
// gives (Santander's 000000000104-0, Caixa's 14/000000000000019-7), settles
// the title through the window; the entry confirmed of another settles
// nothing.
TEST_F(ReturnRunTest, EachBanksReturnSettlesByTheNumberTheSlipCarries) {
  struct Case {
    const char* layout;
    const char* bank;       // codantes
    const char* portfolio;  // agencia, conta, carteira, cedente of the portfolio
    const char* stored[2];  // the nosso número titles 57 and 58 keep
    const char* number[2];  // as the bank's file carries them
    const char* digit;      // title 57's
  } const cases[] = {
      {"CNAB240-033",
       "033",
       "'1234', '12345678-9', '101', '0282033/Casa'",
       {"104", "58"},
       {"000000000104", "000000000058"},
       "0"},
      {"CNAB240-104",
       "104",
       "'1234', '', '14', '005507/Casa'",
       {"19", "58"},
       {"14000000000000019", "14000000000000058"},
       "7"},
      {"CNAB240-001",
       "001",
       "'1234-5', '12345-6', '17', '1234567/Casa'",
       {"57", "58"},
       {"12345670000000057", "12345670000000058"},
       ""},
      {"CNAB240-237", "237", "'1234-5', '12345-6', '09', ''", {"57", "58"}, {"00000000057", "00000000058"}, "7"},
      {"CNAB240-341", "341", "'0057', '12345-7', '110', ''", {"57", "58"}, {"00000057", "00000058"}, "6"},
      {"CNAB400-341", "341", "'0057', '12345-7', '110', ''", {"57", "58"}, {"00000057", "00000058"}, "6"},
      {"CNAB240-748",
       "748",
       "'0165', '', '1', '02.00623/Casa'",
       {"26200057", "26200058"},
       {"26200057", "26200058"},
       "1"},
  };
  std::int64_t code = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    ++code;
    fs::remove_all(mapPath(kRemittanceFolder));
    exec("insert into banco (codigo, nome, codantes) values (:c, 'Banco', :b)",
         {{"c", code}, {"b", std::string(c.bank)}});
    exec("insert into carteira (codigo, nome, banco, agencia, conta, carteira, cedente) values (:c, 'Cobrança', :c, " +
             std::string(c.portfolio) + ")",
         {{"c", code}});
    for (int i = 0; i < 2; ++i)
      exec("update contarec set baixa=null, bancocart=:c, cartbanco=:c, nossonumero=:n where codigo=:t",
           {{"c", code}, {"n", std::string(c.stored[i])}, {"t", std::int64_t{57 + i}}});
    conexao.IB_TVKTAB.commitRetaining();
    listAll();
    chooseBank(code);
    const std::string clean =
        returnFileByManual(c.layout, {{c.number[0], c.digit, "06", 10000}, {c.number[1], "0", "02", 0}}).bytes;
    for (const auto& [delivered, bytes] : deliveredAsBanksDo(clean)) {
      SCOPED_TRACE(delivered);
      exec("update contarec set baixa=null where codigo in (57, 58)");
      conexao.IB_TVKTAB.commitRetaining();
      fs::remove_all(mapPath(kRemittanceFolder));
      retorno(returnFile(bytes), "99/99/9999",
              "Títulos baixados: 1. Linhas não usadas: 1; veja " +
                  (mapPath(kRemittanceFolder) / ("Ret-" + dayMonth(today()) + "-01.TXT")).string() + ".");
      EXPECT_EQ(baixa(57), "10/03/2026");
      EXPECT_EQ(baixa(58), "");
    }
  }
}

// A slip the bank numbered and issued ("Config. 4" = 1): its title has no
// number of the program's, and the return names it by the company's
// identification the remittance filled with the title's code, where each
// bank's return manual gives it back. The number the bank gave is reported.
// A line whose field holds anything else settles nothing, and a title of the
// program's own numbering is never found by its code.
TEST_F(ReturnRunTest, ATitleTheBankNumberedIsFoundByTheCodeItsRemittanceCarried) {
  struct Case {
    const char* layout;
    const char* bank;       // codantes
    const char* portfolio;  // agencia, conta, carteira, cedente
    const char* number;     // the bank's number for title 57, as its file carries it
    const char* digit;
    int from, to;           // the company's identification in the detail (CNAB 240: segment T)
  } const cases[] = {
      // 237-bradesco-cnab400-retorno.txt, registro de transação tipo 1: "038 a 062 Nº
      // Controle do Participante", "A informação que constar do Arquivo Remessa".
      {"CNAB400-237", "237", "'1234-5', '12345-6', '09', ''", "00000001234", "5", 38, 62},
      // 001-bb-cnab400-retorno-convenio7.txt, detalhe tipo 7: "09 039 a 063 X(025)
      // Número de Controle do Participante".
      {"CNAB400-001", "001", "'1234-5', '12345-6', '17', '1234567/Casa'", "12345670000009999", "", 39, 63},
      // Segment T, 21.3T "Identificação do Título na Empresa" 106-130:
      // 001-bb-cnab240.txt, 237-bradesco-cnab240.txt, 756-sicoob-layouts-troca-informacoes.txt.
      {"CNAB240-001", "001", "'1234-5', '12345-6', '17', '1234567/Casa'", "12345670000009999", "", 106, 130},
      {"CNAB240-237", "237", "'1234-5', '12345-6', '09', ''", "00000001234", "5", 106, 130},
      {"CNAB240-756", "756", "'3069', '123456-7', '1/01', '1234567/Casa'", "0001234", "4", 106, 130},
  };
  std::int64_t code = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    ++code;
    exec("insert into banco (codigo, nome, codantes) values (:c, 'Banco', :b)",
         {{"c", code}, {"b", std::string(c.bank)}});
    exec("insert into carteira (codigo, nome, banco, agencia, conta, carteira, cedente, conf04) values (:c, "
         "'Cobrança', :c, " + std::string(c.portfolio) + ", '1')",
         {{"c", code}});
    exec("update contarec set baixa=null, bancocart=:c, cartbanco=:c where codigo in (57, 58)", {{"c", code}});
    exec("update contarec set nossonumero=null where codigo=57");
    sent(57, code);
    listAll();
    chooseBank(code);
    const ReturnFile file = returnFileByManual(c.layout, {{c.number, c.digit, "06", 10000}});
    const int line = file.detailLines.front();
    struct Row {
      const char* field;  // what the company's identification holds
      bool settles;
    } const rows[] = {{"57", true}, {"TITULO 57", false}, {"58", false}, {"", false}};
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string("\"") + r.field + "\"");
      exec("update contarec set baixa=null, nossonumbanco=null where codigo in (57, 58)");
      conexao.IB_TVKTAB.commitRetaining();
      fs::remove_all(mapPath(kRemittanceFolder));
      retorno(returnFile(withField(file.bytes, line, c.from, c.to, r.field)), "99/99/9999",
              r.settles ? std::string("Titulos baixados, confira!")
                        : "Nenhum título foi baixado. Linhas não usadas: 1; veja " +
                              (mapPath(kRemittanceFolder) / ("Ret-" + dayMonth(today()) + "-01.TXT")).string() + ".");
      EXPECT_EQ(baixa(57), r.settles ? "10/03/2026" : "");
      EXPECT_EQ(baixa(58), "");
      if (r.settles) {
        EXPECT_NE(report().find("nosso número " + std::string(c.number)), std::string::npos) << report();
      }
    }
    // A line whose number is a title's of the program's is that title's,
    // whatever code its company's field holds.
    if (std::string(c.layout) != "CNAB400-237") continue;
    exec("update contarec set baixa=null, nossonumero='00000001234' where codigo=58");
    exec("update contarec set nossonumbanco=null where codigo=57");
    conexao.IB_TVKTAB.commitRetaining();
    fs::remove_all(mapPath(kRemittanceFolder));
    retorno(returnFile(withField(file.bytes, line, c.from, c.to, "57")), "99/99/9999", "Titulos baixados, confira!");
    EXPECT_EQ(baixa(58), "10/03/2026");
    EXPECT_EQ(baixa(57), "");
    exec("update contarec set nossonumero='00000058' where codigo=58");
  }
}

// The company's identification where each bank gives it back (Bradesco):
// 237-bradesco-cnab400-retorno.txt, "Registro de Transação - Tipo 1", 038 a
// 062 "Nº Controle do Participante"; 237-bradesco-cnab240.txt, segment T, 106
// a 130 "Identificação do Título na Empresa".
struct CompanyField {
  const char* layout;
  int from, to;
};
constexpr CompanyField kBradescoCompanyFields[] = {{"CNAB400-237", 38, 62}, {"CNAB240-237", 106, 130}};

// Another installation or company on the same account fills the company's
// identification with codes of its own: a line names a title by its code
// only when the title went in a remittance of a portfolio of the return's
// bank where the bank numbers the slips. Every other line settles nothing and
// says why.
TEST_F(ReturnRunTest, ATitlesCodeNamesItOnlyWhenItWentToTheReturnsBankToBeNumbered) {
  exec("insert into carteira (codigo, nome, banco, agencia, conta, carteira, conf04) values (11, 'Bradesco Banco', 1, "
       "'1234-5', '12345-6', '09', '1')");
  exec("insert into carteira (codigo, nome, banco, agencia, conta, carteira, cedente, conf04) values (12, 'BB Banco', "
       "2, '3344-1', '28731-6', '17', '1234567/Casa', '1')");
  struct Portfolio {
    const char* name;
    std::optional<std::int64_t> bank, portfolio;
    const char* whySent;  // nullptr: a title sent in it is found by its code
  } const portfolios[] = {
      {"bank-issued, Bradesco", 1, 11, nullptr},
      {"bank-issued, Banco do Brasil", 2, 12, " da carteira BB Banco, do banco 001"},
      {"shop-issued, Bradesco", 1, 1, " da carteira Cobrança, em que o banco não numera os boletos (\"Config. 4\")"},
      {"no portfolio", std::nullopt, std::nullopt, ""},
  };
  chooseBank(1);
  for (const CompanyField& layout : kBradescoCompanyFields)
    for (const Portfolio& p : portfolios)
      for (const bool wasSent : {false, true}) {
        SCOPED_TRACE(std::string(layout.layout) + ", " + p.name + (wasSent ? ", sent" : ", never sent"));
        exec("update contarec set nossonumero=null, nossonumbanco=null, dtboleto=null, baixa=null, arqrem=null, "
             "numrem=null, bancocart=:b, cartbanco=:c where codigo=60",
             {{"b", p.bank ? db::Value{*p.bank} : db::Value{}}, {"c", p.portfolio ? db::Value{*p.portfolio} : db::Value{}}});
        conexao.IB_TVKTAB.commitRetaining();
        const std::string file = wasSent ? sent(60, p.portfolio) : std::string();
        listAll();
        fs::remove_all(mapPath(kRemittanceFolder));
        const ReturnFile bytes = returnFileByManual(layout.layout, {{"00000009999", "5", "06", 5000}});
        const bool settles = wasSent && !p.whySent;
        retorno(returnFile(withField(bytes.bytes, bytes.detailLines.front(), layout.from, layout.to, "60")),
                "99/99/9999", settles ? std::string("Titulos baixados, confira!") : nothingSettled());
        EXPECT_EQ(baixa(60), settles ? "10/03/2026" : "");
        if (settles) continue;
        const std::string why =
            !wasSent ? "ele não foi em nenhuma remessa"
            : *p.whySent ? "ele foi na remessa " + file + p.whySent
                         : "a remessa " + file + " que o levou não é de uma carteira em que o banco numera os boletos";
        EXPECT_NE(report().find("não usada: nenhum título listado tem o nosso número 00000009999; o controle da "
                                "empresa (posições " + std::to_string(layout.from) + "-" + std::to_string(layout.to) +
                                ") traz o título 60, mas " + why + "\r\n"),
                  std::string::npos)
            << report();
      }
}

// The entry confirmation of a title the bank numbers gives back the bank's
// nosso número: the title keeps it, a later line naming only that number is
// the title's, and a line with another number under the title's code is not.
TEST_F(ReturnRunTest, TheBanksNumberFromItsFirstReturnNamesTheTitleAfterwards) {
  exec("insert into carteira (codigo, nome, banco, agencia, conta, carteira, conf04) values (11, 'Bradesco Banco', 1, "
       "'1234-5', '12345-6', '09', '1')");
  chooseBank(1);
  for (const CompanyField& layout : kBradescoCompanyFields) {
    SCOPED_TRACE(layout.layout);
    exec("update contarec set nossonumero=null, nossonumbanco=null, baixa=null, cartbanco=11 where codigo=57");
    sent(57, 11);
    listAll();
    const auto run = [&](const ReturnEvent& event, const std::string& code, const std::string& message) {
      fs::remove_all(mapPath(kRemittanceFolder));
      const ReturnFile f = returnFileByManual(layout.layout, {event});
      retorno(returnFile(withField(f.bytes, f.detailLines.front(), layout.from, layout.to, code)), "99/99/9999",
              message);
    };
    run({"00000004567", "5", "02", 0}, "57", nothingSettled());
    EXPECT_EQ(text("select nossonumbanco from contarec where codigo=57"), "00000004567");
    EXPECT_NE(report().find("nosso número 00000004567 (guardado no título 57): ocorrência 02"), std::string::npos)
        << report();
    // Another number under the title's code, as another installation's line would carry it.
    run({"00000009999", "5", "06", 10000}, "57", nothingSettled());
    EXPECT_NE(report().find("traz o título 57, mas o banco deu a ele o nosso número 00000004567"), std::string::npos)
        << report();
    EXPECT_EQ(baixa(57), "");
    run({"00000004567", "5", "06", 10000}, "", "Titulos baixados, confira!");
    EXPECT_EQ(baixa(57), "10/03/2026");
    EXPECT_EQ(text("select nossonumbanco from contarec where codigo=57"), "00000004567");

    // The confirmation and the payment in one file, both under the code: the
    // number is kept once and the payment settles the title.
    exec("update contarec set nossonumbanco=null, baixa=null where codigo=57");
    conexao.IB_TVKTAB.commitRetaining();
    fs::remove_all(mapPath(kRemittanceFolder));
    const ReturnFile both =
        returnFileByManual(layout.layout, {{"00000004567", "5", "02", 0}, {"00000004567", "5", "06", 10000}});
    std::string bytes = both.bytes;
    for (int line : both.detailLines) bytes = withField(bytes, line, layout.from, layout.to, "57");
    retorno(returnFile(bytes), "99/99/9999",
            "Títulos baixados: 1. Linhas não usadas: 1; veja " +
                (mapPath(kRemittanceFolder) / ("Ret-" + dayMonth(today()) + "-01.TXT")).string() + ".");
    EXPECT_EQ(baixa(57), "10/03/2026");
    EXPECT_NE(report().find("nosso número 00000004567 (guardado no título 57): ocorrência 02"), std::string::npos)
        << report();
    EXPECT_NE(report().find("nosso número 00000004567: ocorrência 06"), std::string::npos) << report();
  }
}

TEST_F(ReturnRunTest, TheRunStopsBeforeReadingForABankItCannotReadOrWithoutFileOrTitles) {
  dialogs.expectMessage("Escolha o banco relacionado ao arquivo retorno");
  frm->BitBtn26.userClick();
  chooseBank(3);
  dialogs.expectMessage(
      "Esta versão lê arquivos retorno CNAB 240 dos bancos 001, 033, 104, 237, 341, 748 e 756 e CNAB 400 dos bancos "
      "001, 237 e 341; o banco Safra não está disponível.");
  frm->BitBtn26.userClick();
  chooseBank(1);
  dialogs.expectOpenFile("");  // cancelled
  frm->BitBtn26.userClick();
  const std::string path = returnFile(returnBytes({bradescoHeader(), bradescoPaid("00000000057", "100326", "0000000010000")}));
  dialogs.expectOpenFile(path).expectInputCancel("Dt.Baixa");
  frm->BitBtn26.userClick();
  EXPECT_EQ(baixa(57), "");
  frm->PeriodoI.setDate(makeDate(2030, 1, 1));
  frm->PeriodoF.setDate(makeDate(2030, 12, 31));
  frm->btnpesqClick();
  dialogs.expectOpenFile(path).expectMessage("Escolha o arquivo retorno ou pesquise títulos pendentes");
  frm->BitBtn26.userClick();
  EXPECT_FALSE(fs::exists(mapPath(kRemittanceFolder)));
  // Settling needs the right to settle titles.
  open(2);
  listAll();
  frm->pgfiltro.setActivePage(&frm->tsboletos);
  retorno(path, "99/99/9999", "Titulos baixados, confira!");
  open(3);
  dialogs.expectMessage("Usuário sem permissão para baixar títulos. Verifique a opção 67 do perfil do usuário");
  frm->BitBtn26.userClick();
}

}  // namespace
}  // namespace lumenar::finance::test
