// The CSR10C04 request line field by field, and the reading of reply lines.
#include <gtest/gtest.h>

#include "platform/base/codepage.h"
#include "registrations/credit_bureau/bureau_record.h"

namespace lumenar::registrations {
namespace {

// Checks the text format of a bureau query without any network: the fixed-width request, the
// checks on document, port and birth date, and the lines shown for a reply. This sample person is
// the base that the request tests alter one value at a time or several together. Requests are
// measured by position, so a field of the wrong width would shift everything after it. Replies are
// built by replyLine(), parsed, and then turned into the text a user sees.
BureauRequest person() {
  BureauRequest r;
  r.memberCode = "1234";
  r.password = "s3gr3d0";
  r.kindName = "CCF - cheques";
  r.document = "111.444.777-35";
  r.rg = "12.345.678-9";
  r.rgState = "SP";
  r.name = "jose da silva";
  r.birthDate = "05/03/1980";
  r.bank = "1";
  r.agency = "123";
  r.account = "4567";
  r.cheque = "89";
  r.quantity = "1";
  return r;
}

// Positions count from 1, as in the bureau's layout.
std::string at(const std::string& line, std::size_t from, std::size_t width) { return line.substr(from - 1, width); }

TEST(BureauRequest, FieldsSitAtTheirPositions) {
  const std::string line = buildRequest(person());
  ASSERT_EQ(line.size(), 300u);
  EXPECT_EQ(at(line, 1, 23), "CSR10C04" + std::string(15, ' '));
  EXPECT_EQ(at(line, 24, 8), "00001234");
  EXPECT_EQ(at(line, 32, 8), "s3gr3d0 ");
  // The kind is cut before the dash and padded to eight.
  EXPECT_EQ(at(line, 40, 8), "CCF     ");
  EXPECT_EQ(at(line, 48, 20), "CPF11144477735      ");
  // Nine digits are padded to eleven. The state SP is left blank here, while the cases of the next
  // test show RJ written.
  EXPECT_EQ(at(line, 68, 20), "RG00123456789       ");
  EXPECT_EQ(at(line, 88, 20), std::string(20, ' '));
  EXPECT_EQ(at(line, 108, 50), "JOSE DA SILVA" + std::string(37, ' '));
  EXPECT_EQ(at(line, 158, 8), "05031980");
  // Does not come from the sample person: the request carries this date as a constant.
  EXPECT_EQ(at(line, 166, 8), "31122009");
  // Bank, agency, account and cheque are padded with zeros to 3, 5, 16 and 9, so they end at
  // position 206.
  EXPECT_EQ(at(line, 174, 3 + 5 + 16 + 9), "001" "00123" "0000000000004567" "000000089");
  // substr counts from 0, so this starts at position 207 with the quantity; 14 + 50 + 21 + 9 = 94
  // characters complete the 300.
  EXPECT_EQ(line.substr(206), "1XX00000000199" + std::string(50, ' ') + std::string(21, '0') + std::string(9, ' '));
}

TEST(BureauRequest, DocumentAndRgFieldsByCase) {
  struct Case {
    const char* document;
    const char* rg;
    const char* state;
    std::string documentField, rgField;
  };
  // A CNPJ drops the RG, a missing document does not, and an empty RG leaves blanks instead of
  // zeros.
  const Case cases[] = {
      {"111.444.777-35", "123", "RJ", "CPF11144477735      ", "RG00000000123RJ     "},
      {"111.444.777-35", "123", "", "CPF11144477735      ", "RG00000000123       "},
      {"", "123", "RJ", std::string(20, ' '), "RG00000000123RJ     "},
      {"11.222.333/0001-81", "123", "RJ", "CNPJ11222333000181  ", std::string(20, ' ')},
      {"111.444.777-35", "", "RJ", "CPF11144477735      ", std::string(20, ' ')},
  };
  for (const Case& c : cases) {
    BureauRequest r = person();
    r.document = c.document;
    r.rg = c.rg;
    r.rgState = c.state;
    r.name = "ANA";
    const std::string line = buildRequest(r);
    EXPECT_EQ(line.size(), 300u) << c.document;
    EXPECT_EQ(at(line, 48, 20), c.documentField) << c.document << " " << c.rg;
    EXPECT_EQ(at(line, 68, 20), c.rgField) << c.document << " " << c.rg;
  }
}

TEST(BureauRequest, EmptyValuesFillersAndMaskedPassword) {
  BureauRequest r = person();
  r.name = "ANA";
  // What an untouched date mask holds: it counts as no date and is sent as zeros, unlike the
  // impossible date below.
  r.birthDate = "  /  /    ";
  r.quantity = "";
  r.bank = r.agency = r.account = r.cheque = "";
  const std::string line = buildRequest(r);
  ASSERT_EQ(line.size(), 300u);
  EXPECT_EQ(at(line, 158, 8), "00000000");
  EXPECT_EQ(at(line, 174, 33), std::string(33, '0'));
  EXPECT_EQ(at(line, 207, 1), "0");
  // Positions are characters: an accented or long name still fills 50 of them.
  r.name = "joão " + std::string(60, 'x');
  const std::string accented = buildRequest(r);
  // Counted in characters, because "ã" takes two bytes in UTF-8 and size() would give 301.
  EXPECT_EQ(utf8Length(accented), 300u);
  EXPECT_EQ(utf8Substr(accented, 107, 6), "JOÃO X");
  const std::string masked = buildRequest(r, true);
  EXPECT_EQ(at(masked, 32, 8), "********");
  EXPECT_EQ(masked.find("s3gr3d0"), std::string::npos);
  r.quantity = "12";
  // The quantity is not cut to one place: a second digit makes the line one character longer.
  EXPECT_EQ(utf8Length(buildRequest(r)), 301u);
  r.birthDate = "31/02/1980";
  try {
    buildRequest(r);
    FAIL() << "an impossible date was sent";
  } catch (const BureauError& e) {
    EXPECT_STREQ(e.what(), "Data de nascimento inválida: digite no formato dd/mm/aaaa.");
  }
}

TEST(BureauRequest, DocumentCheckAndPort) {
  EXPECT_TRUE(documentIsValid("111.444.777-35"));
  EXPECT_FALSE(documentIsValid("111.444.777-36"));
  EXPECT_TRUE(documentIsValid("11.222.333/0001-81"));
  EXPECT_FALSE(documentIsValid("11.222.333/0001-82"));
  EXPECT_FALSE(documentIsValid("1234567890"));
  // An empty document passes, which allows a query by RG alone.
  EXPECT_TRUE(documentIsValid(""));
  EXPECT_EQ(bureauPort("7001"), 7001);
  // The leading number is used and the text after it ignored.
  EXPECT_EQ(bureauPort("443 comentario"), 443);
  for (const char* bad : {"", "0", "abcd", "-1"}) {
    try {
      bureauPort(bad);
      ADD_FAILURE() << bad;
    } catch (const BureauError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Porta do serviço de crédito inválida no cadastro da empresa: ") + bad);
    }
  }
}

std::string replyLine(char continuation, char result, const std::string& text) {
  // The first 39 characters are filler that the reader must skip; the text starts at position 49.
  std::string line(39, 'x');
  line += continuation;
  line += result;
  line += std::string(7, ' ');
  return line + text;
}

TEST(BureauReply, WhatEachLineShows) {
  // With result '0' the text of the line is not shown.
  EXPECT_EQ(shownLines(readReplyLine(replyLine('0', '0', "ignorado")), true), std::vector<std::string>{"Nada consta"});
  EXPECT_EQ(shownLines(readReplyLine(replyLine('0', '1', "2 consultas")), true),
            (std::vector<std::string>{"Nada consta com passagens", "2 consultas"}));
  EXPECT_EQ(shownLines(readReplyLine(replyLine('9', '2', "Senha invalida")), true), std::vector<std::string>{"Senha invalida"});
  std::string details;
  // Twelve blocks of 79 characters, the second blank and the others ending in a space, which is
  // trimmed: the last line expected below has 78 letters.
  for (int k = 0; k < 12; ++k) details += k == 1 ? std::string(79, ' ') : std::string(78, char('A' + k)) + ' ';
  const ReplyLine restricted = readReplyLine(replyLine('0', '2', details));
  EXPECT_EQ(shownLines(restricted, true).size(), 12u);
  EXPECT_EQ(shownLines(restricted, true)[11], std::string(78, 'L'));
  EXPECT_EQ(shownLines(restricted, false).size(), 11u);
  // A result with no known meaning shows nothing and raises no error.
  EXPECT_TRUE(shownLines(readReplyLine(replyLine('0', '7', "")), true).empty());

  const ReplyLine shortLine = readReplyLine(std::string(20, 'a'));
  // A line too short to hold a continuation mark ends the reply, so the query does not wait for
  // more.
  EXPECT_TRUE(shortLine.last());
  EXPECT_TRUE(shownLines(shortLine, true).empty());
  EXPECT_TRUE(readReplyLine(replyLine(' ', '0', "")).last());
  EXPECT_FALSE(readReplyLine(replyLine('1', '0', "")).last());
  EXPECT_FALSE(readReplyLine(replyLine('5', '0', "")).last());
  // Blank ends the reply and the digits 1 and 5 continue it, but a letter is refused as an invalid
  // answer.
  EXPECT_THROW(readReplyLine(replyLine('X', '0', "")), BureauError);
}

}  // namespace
}  // namespace lumenar::registrations
