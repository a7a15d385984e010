#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "mime_reader.h"
#include "platform/mail/mail_error.h"
#include "platform/mail/message.h"
#include "tests/support/scratch_root.h"

namespace lumenar::mail {
namespace {

using testing::Entity;
using testing::parseEntity;
using testing::parts;

Message basicMessage() {
  Message m;
  m.from = {"loja@exemplo.com.br", "Loja São João"};
  m.to = {{"cliente@exemplo.com.br", ""}};
  m.subject = "Teste";
  m.textBody = "Olá";
  m.date = std::chrono::system_clock::from_time_t(1'700'000'000);
  m.messageId = "fixo@exemplo.com.br";
  return m;
}

std::string binaryBytes(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>((i * 131 + i / 256) & 0xFF);
  return bytes;
}

// Every line ends in CRLF, is at most `limit` characters, and holds 7-bit ASCII only.
void expectWellFormedLines(const std::string& text, std::size_t limit) {
  ASSERT_TRUE(text.ends_with("\r\n"));
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    ASSERT_LT(static_cast<unsigned char>(text[i]), 0x80) << "at byte " << i;
    if (text[i] == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at byte " << i;
    }
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
      ASSERT_LE(i - 1 - start, limit) << "line at byte " << start;
      start = i + 1;
    }
  }
}

TEST(MailMime, HeaderTextRoundTripsThroughEncodedWords) {
  const std::string longAccented =
      "Cobrança da duplicata nº 4711 – vencimento em março; favor não responder, "
      "pois este endereço não recebe mensagens. Atenciosamente, Açougue e Mercearia São João";
  struct Case {
    std::string subject;
    std::string decoded;
  } cases[] = {
      {"Orçamento nº 123 – São João", "Orçamento nº 123 – São João"},
      {longAccented, longAccented},
      {"Plain ASCII subject that is long enough to be folded at least once when it is written out",
       "Plain ASCII subject that is long enough to be folded at least once when it is written out"},
      {"Looks =?encoded?= but is not", "Looks =?encoded?= but is not"},
      {"Linha 1\r\nBcc: intruso@exemplo.com", "Linha 1  Bcc: intruso@exemplo.com"},
      {"", ""},
  };
  for (const auto& c : cases) {
    Message m = basicMessage();
    m.subject = c.subject;
    const std::string mime = m.toMime();
    const Entity e = parseEntity(mime);
    EXPECT_EQ(e.header("subject"), c.decoded) << c.subject;
    EXPECT_EQ(e.headers.count("bcc"), 0u);
    expectWellFormedLines(mime.substr(0, mime.find("\r\n\r\n") + 2), 76);
  }
}

TEST(MailMime, AddressHeadersKeepDisplayNames) {
  Message m = basicMessage();
  m.to = {{"joao@exemplo.com", "Silva, Joao"}, {"ana@exemplo.com", "Ana Conceição"}, {"x@exemplo.com", ""}};
  m.cc = {{"c@exemplo.com", "Dito \"Zé\" Souza"}};
  m.replyTo = {{"financeiro@exemplo.com.br", "Financeiro"}};
  const Entity e = parseEntity(m.toMime());
  EXPECT_EQ(e.header("from"), "Loja São João <loja@exemplo.com.br>");
  EXPECT_EQ(e.header("to"), "\"Silva, Joao\" <joao@exemplo.com>, Ana Conceição <ana@exemplo.com>, x@exemplo.com");
  EXPECT_EQ(e.header("cc"), "Dito \"Zé\" Souza <c@exemplo.com>");
  EXPECT_EQ(e.header("reply-to"), "Financeiro <financeiro@exemplo.com.br>");
  EXPECT_EQ(e.header("message-id"), "<fixo@exemplo.com.br>");
  EXPECT_EQ(e.header("mime-version"), "1.0");
  EXPECT_TRUE(e.headers.count("sender") == 0);
}

TEST(MailMime, BccGoesOnlyToTheEnvelope) {
  Message m = basicMessage();
  m.cc = {{"Cliente@Exemplo.com.br", ""}, {"copia@exemplo.com", ""}};
  m.bcc = {{"oculto@exemplo.com", "Oculto"}, {"loja@exemplo.com.br", ""}};
  const std::string mime = m.toMime();
  EXPECT_EQ(mime.find("oculto"), std::string::npos);
  EXPECT_EQ(parseEntity(mime).headers.count("bcc"), 0u);
  EXPECT_EQ(m.envelopeRecipients(), (std::vector<std::string>{"cliente@exemplo.com.br", "copia@exemplo.com",
                                                              "oculto@exemplo.com", "loja@exemplo.com.br"}));
  EXPECT_EQ(m.envelopeSender(), "loja@exemplo.com.br");
  m.sender = {"envio@exemplo.com.br", ""};
  EXPECT_EQ(m.envelopeSender(), "envio@exemplo.com.br");
  EXPECT_EQ(parseEntity(m.toMime()).header("sender"), "envio@exemplo.com.br");
}

TEST(MailMime, TextBodyRoundTripsAsQuotedPrintable) {
  Message m = basicMessage();
  m.textBody = "Prezado cliente,\nsegue a cobrança = R$ 10,00 \r\n.\rlinha com espaço no fim \n" +
               std::string(300, 'x') + "ção" + std::string(200, '=');
  const std::string mime = m.toMime();
  const Entity e = parseEntity(mime);
  EXPECT_EQ(e.header("content-type"), "text/plain; charset=UTF-8");
  EXPECT_EQ(e.header("content-transfer-encoding"), "quoted-printable");
  EXPECT_EQ(e.content(), "Prezado cliente,\r\nsegue a cobrança = R$ 10,00 \r\n.\r\nlinha com espaço no fim \r\n" +
                             std::string(300, 'x') + "ção" + std::string(200, '=') + "\r\n");
  expectWellFormedLines(e.body, 76);
}

TEST(MailMime, HtmlAndTextBecomeAlternatives) {
  Message m = basicMessage();
  m.htmlBody = "<p>Olá, <b>João</b></p>";
  m.attachments = {Attachment::fromBytes("nota.xml", "<nfe/>")};
  const Entity top = parseEntity(m.toMime());
  ASSERT_EQ(top.param("content-type", "boundary"), "=_lumenar_mixed");
  const auto mixed = parts(top);
  ASSERT_EQ(mixed.size(), 2u);
  const auto alternatives = parts(mixed[0]);
  ASSERT_EQ(alternatives.size(), 2u);
  EXPECT_EQ(alternatives[0].content(), "Olá");
  EXPECT_EQ(alternatives[1].header("content-type"), "text/html; charset=UTF-8");
  EXPECT_EQ(alternatives[1].content(), "<p>Olá, <b>João</b></p>");
  EXPECT_EQ(mixed[1].header("content-type"), "application/xml; name=\"nota.xml\"");

  m.textBody.clear();
  m.attachments.clear();
  EXPECT_EQ(parseEntity(m.toMime()).header("content-type"), "text/html; charset=UTF-8");
}

TEST(MailMime, AttachmentsRoundTripInBase64) {
  const auto dir = lumenar::test::scratchRoot() / ("mail_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string fileBytes = binaryBytes(70'000);
  { std::ofstream(dir / "35240312345678000190550010000012341000012345-NFe.PDF", std::ios::binary) << fileBytes; }
  Message m = basicMessage();
  m.attachments = {
      Attachment::fromFile(dir / "35240312345678000190550010000012341000012345-NFe.PDF"),
      Attachment::fromBytes("Relatório de vendas – março de 2024, loja São João (cópia).csv", "a;b\r\n1;2\r\n"),
      Attachment::fromBytes("vazio.bin", ""),
  };
  const std::string mime = m.toMime();
  std::filesystem::remove_all(dir);
  const auto list = parts(parseEntity(mime));
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].content(), "Olá");

  struct Expected {
    std::string name;
    std::string type;
    std::string bytes;
  } expected[] = {
      {"35240312345678000190550010000012341000012345-NFe.PDF", "application/pdf", fileBytes},
      {"Relatório de vendas – março de 2024, loja São João (cópia).csv", "text/csv", "a;b\r\n1;2\r\n"},
      {"vazio.bin", "application/octet-stream", ""},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const Entity& part = list[i + 1];
    EXPECT_EQ(part.param("content-type", "name"), expected[i].name);
    EXPECT_EQ(part.param("content-disposition", "filename"), expected[i].name);
    EXPECT_TRUE(part.header("content-type").starts_with(expected[i].type + ";")) << part.header("content-type");
    EXPECT_EQ(part.header("content-transfer-encoding"), "base64");
    EXPECT_TRUE(part.content() == expected[i].bytes) << expected[i].name;
    if (!part.body.empty()) expectWellFormedLines(part.body + "\r\n", 76);
  }
}

TEST(MailMime, NoLineIsLongerThan998WhateverTheInput) {
  Message m = basicMessage();
  m.subject = std::string(2000, 'A') + " e " + std::string(1500, 'b');
  m.from.name = std::string(1200, 'N');
  for (int i = 0; i < 200; ++i) m.to.push_back({"destinatario" + std::to_string(i) + "@exemplo.com.br", "Fulano"});
  m.textBody = std::string(5000, 'x') + "\n" + std::string(3000, ' ') + "\n" + std::string(2000, 'y');
  m.htmlBody = "<p>" + std::string(4000, 'z') + "</p>";
  m.attachments = {Attachment::fromBytes(std::string(1000, 'f') + ".txt", std::string(5000, 'x'), "text/plain")};
  const std::string mime = m.toMime();
  expectWellFormedLines(mime, 998);
  const Entity e = parseEntity(mime);
  EXPECT_EQ(e.header("subject"), m.subject);
  EXPECT_EQ(parts(e)[1].param("content-disposition", "filename"), std::string(1000, 'f') + ".txt");
}

TEST(MailMime, RefusesWhatCannotBeWrittenSafely) {
  const auto refuses = [](const Message& m) {
    try {
      m.toMime();
    } catch (const MailError& e) {
      return e.kind() == MailError::Kind::InvalidMessage;
    }
    return false;
  };
  for (const std::string& bad :
       std::vector<std::string>{"", "semarroba", "a b@exemplo.com", "x@y.com\r\nBcc: z@w.com", "@exemplo.com", "nome@",
                                "<a@b.com>", "joão@exemplo.com", std::string(250, 'a') + "@exemplo.com"}) {
    Message to = basicMessage();
    to.to = {{bad, ""}};
    EXPECT_TRUE(refuses(to)) << bad;
    Message bcc = basicMessage();
    bcc.bcc = {{bad, ""}};
    EXPECT_TRUE(refuses(bcc)) << bad;
  }
  Message noFrom = basicMessage();
  noFrom.from = {};
  EXPECT_TRUE(refuses(noFrom));
  Message missingFile = basicMessage();
  missingFile.attachments = {Attachment::fromFile("/nonexistent/lumenar/nota.pdf")};
  EXPECT_TRUE(refuses(missingFile));
  // A device, through a link of the test's own: refused before reading, naming the file.
  const std::filesystem::path zero =
      lumenar::test::scratchRoot() / ("mail-zero-" + std::to_string(::getpid()) + ".pdf");
  std::filesystem::remove(zero);
  std::filesystem::create_symlink("/dev/zero", zero);
  Message device = basicMessage();
  device.attachments = {Attachment::fromFile(zero, "nota.pdf")};
  try {
    device.toMime();
    ADD_FAILURE() << "a device is no attachment";
  } catch (const MailError& e) {
    EXPECT_EQ(std::string(e.what()), "Anexo não enviado. O arquivo " + zero.string() +
                                         " não é um arquivo comum (é uma pasta, um dispositivo ou uma fila) e não "
                                         "foi lido.");
  }
  std::filesystem::remove(zero);
  Message longId = basicMessage();
  longId.messageId = std::string(300, 'i') + "@exemplo.com";
  EXPECT_TRUE(refuses(longId));
}

TEST(MailMime, ClearEmptiesEverything) {
  Message m = basicMessage();
  m.cc = {{"c@exemplo.com", ""}};
  m.bcc = {{"b@exemplo.com", ""}};
  m.attachments = {Attachment::fromBytes("a.txt", "x")};
  m.clear();
  EXPECT_TRUE(m.from.email.empty() && m.to.empty() && m.cc.empty() && m.bcc.empty() && m.attachments.empty());
  EXPECT_TRUE(m.subject.empty() && m.textBody.empty() && !m.date && m.messageId.empty());
}

TEST(MailMime, GeneratedDateAndIdHaveTheirFormats) {
  Message m = basicMessage();
  m.date.reset();
  m.messageId.clear();
  const Entity e = parseEntity(m.toMime());
  EXPECT_TRUE(
      std::regex_match(e.header("date"), std::regex(R"((Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d\d [A-Z][a-z]{2} \d{4} )"
                                                    R"(\d\d:\d\d:\d\d [+-]\d{4})")))
      << e.header("date");
  EXPECT_TRUE(std::regex_match(e.header("message-id"), std::regex(R"(<[0-9a-f]{16}\.\d+@exemplo\.com\.br>)")))
      << e.header("message-id");
}

TEST(MailMime, GuessesTypesFromExtensions) {
  const std::pair<const char*, const char*> cases[] = {
      {"nota.pdf", "application/pdf"},
      {"NFE.XML", "application/xml"},
      {"logo.Jpg", "image/jpeg"},
      {"foto.jpeg", "image/jpeg"},
      {"a.png", "image/png"},
      {"leia.txt", "text/plain"},
      {"x.zip", "application/zip"},
      {"lista.csv", "text/csv"},
      {"semextensao", "application/octet-stream"},
      {"a.exe", "application/octet-stream"},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(mimeTypeFor(name), type) << name;
}

TEST(MailAddress, ParsesListsAsTyped) {
  struct Case {
    std::string text;
    std::vector<Address> list;
  } cases[] = {
      {"", {}},
      {" ; , ", {}},
      {"a@x.com", {{"a@x.com", ""}}},
      {"a@x.com; b@y.com, c@z.com", {{"a@x.com", ""}, {"b@y.com", ""}, {"c@z.com", ""}}},
      {"João <joao@x.com>; \"Silva, Ana\" <ana@y.com>", {{"joao@x.com", "João"}, {"ana@y.com", "Silva, Ana"}}},
      {"\"Dito \\\"Zé\\\"\" <z@x.com>", {{"z@x.com", "Dito \"Zé\""}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseAddressList(c.text), c.list) << c.text;
}

}  // namespace
}  // namespace lumenar::mail
