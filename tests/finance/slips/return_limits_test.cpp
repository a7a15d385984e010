// A return file larger than its layout allows, or made of lines of another
// length, is refused whole before its lines are read, naming its first wrong
// lines and how many more; a stray line or two is still read as unusable.
#include <gtest/gtest.h>

#include <string>

#include "finance/slips/bank_return.h"
#include "finance/slips/return_limits.h"
#include "tests/finance/slips/return_lines.h"

namespace lumenar::finance::slips {
namespace {

std::string withWrongLines(std::size_t wrong) {
  std::string bytes = finance::test::bradescoHeader() + "\r\n";
  for (std::size_t i = 0; i < wrong; ++i) bytes += "1\r\n";
  return bytes + finance::test::bradescoPaid("00000000057", "100326", "0000000010000") + "\r\n" + finance::test::trailer() + "\r\n";
}

TEST(ReturnLimits, TheLayoutBoundsTheFile) {
  const struct {
    std::string bytes;
    std::size_t record;
    std::string said;  // empty: the file may be read
  } cases[] = {
      {withWrongLines(kMaxWrongLengthLines), 400, ""},
      {withWrongLines(kMaxWrongLengthLines + 1), 400,
       "O arquivo não é um arquivo retorno de 400 caracteres por linha: 21 linhas têm outro tamanho (linhas 2, 3, 4, "
       "5, 6 e mais 16). Nada foi baixado."},
      {std::string(kMaxReturnRecords, '\n'), 400, ""},  // as many lines as the layout numbers
      {std::string(kMaxReturnRecords + 1, '\n'), 400,
       "O arquivo retorno tem mais de 999999 linhas, o máximo que o leiaute numera. Nada foi baixado."},
      {std::string(2 * (kMaxReturnRecords + 1), '\n'), 400,
       "O arquivo retorno tem mais de 999999 linhas, o máximo que o leiaute numera. Nada foi baixado."},
      {std::string(3 * kMaxReturnRecords + 3, 'x'), 1,
       "O arquivo retorno tem 2 MB: o leiaute admite até 999999 registros de 1 caracteres. Nada foi baixado."},
      {std::string(3 * kMaxReturnRecords, 'x'), 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(returnFileRefusal(c.bytes, c.record), c.said) << c.bytes.substr(0, 60);
}

TEST(ReturnLimits, TheReaderRefusesAHeaderFollowedByMillionsOfOneByteLinesAtOnce) {
  std::string bytes = finance::test::bradescoHeader() + "\r\n";
  for (int i = 0; i < 2'000'000; ++i) bytes += "1\n";
  const ReturnReading r = readReturnFile(bytes, "237", {{57, "57"}});
  EXPECT_EQ(r.refusal, "O arquivo retorno tem mais de 999999 linhas, o máximo que o leiaute numera. Nada foi baixado.");
  EXPECT_TRUE(r.details.empty());
  const ReturnReading few = readReturnFile(withWrongLines(2), "237", {{57, "57"}});
  EXPECT_EQ(few.refusal, "");
  EXPECT_EQ(few.details.size(), 3u) << "two unusable lines and the payment";
}

}  // namespace
}  // namespace lumenar::finance::slips
