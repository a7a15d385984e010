/*
 * Pins down how the date and time texts of the XML become calendar dates, Brazilian date texts and
 * times of day, and which message each malformed text gives. The converters do not fail alike on
 * the same input, so callers that show or catch these errors depend on the differences kept here.
 * Date and time failures have separate exception types.
 */
#include "nfe_model/date_texts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "nfe_model/exceptions.h"
#include "tests/nfe_model/nfe_test.h"

namespace lumenar::nfe {
namespace {

using test::failure;

class DateTexts : public ::testing::Test {
 protected:
  void SetUp() override { test::useFreshDataRoot(); }
};

TEST_F(DateTexts, DateOfTheXmlToCalendarDate) {
  EXPECT_EQ(DataNFeToDate("2024-02-29"), makeDate(2024, 2, 29));
  // The time and offset after the day are ignored, so the date is the one written, with no shift
  // between time zones.
  EXPECT_EQ(DataNFeToDate("2024-03-05T14:07:09-03:00"), makeDate(2024, 3, 5));
  EXPECT_EQ(AnoDataNFe("2024-03-05"), 2024);
  EXPECT_EQ(MesDataNFe("2024-03-05"), 3);
  EXPECT_EQ(DiaDataNFe("2024-03-05"), 5);
  using F = EqelNFEConvertDateException;
  // A piece that is too short is reported by its own name, as with the month in 2024-3. Pieces of
  // the right length that form no real day, such as 30 February, give the general message.
  EXPECT_EQ(failure<F>([] { DataNFeToDate("2024-02-30"); }), "Erro na conversão de datas: data inválida");
  EXPECT_EQ(failure<F>([] { DataNFeToDate("2024-13-01"); }), "Erro na conversão de datas: data inválida");
  EXPECT_EQ(failure<F>([] { DataNFeToDate("2024-3"); }), "Erro na conversão de datas: mês inválido");
  EXPECT_EQ(failure<F>([] { DataNFeToDate("2024-03-5"); }), "Erro na conversão de datas: dia inválido");
  EXPECT_EQ(failure<F>([] { DataNFeToDate("24"); }), "Erro na conversão de datas: ano inválido");
  // Letters in a piece raise the integer conversion's own exception type, so a handler for the
  // date exception alone does not catch it.
  EXPECT_EQ(failure<std::invalid_argument>([] { DataNFeToDate("2024-0a-05"); }), "'0a' não é um número inteiro válido");
}

TEST_F(DateTexts, BrazilianDateText) {
  EXPECT_EQ(StrToDataNFe("2024-03-05"), "05/03/2024");
  EXPECT_EQ(StrToDataNFe(" 2024-03-05 "), "05/03/2024");
  // Surrounding blanks are trimmed first, and a text of blanks alone gives an empty result, not an
  // error.
  EXPECT_EQ(StrToDataNFe("   "), "");
  using F = EqelNFEConvertDateException;
  // Unlike DataNFeToDate, a short day gets the general message here, and letters are reported by
  // piece with the date exception.
  EXPECT_EQ(failure<F>([] { StrToDataNFe("2024-03-5"); }), "Erro na conversão de datas: data inválida");
  EXPECT_EQ(failure<F>([] { StrToDataNFe("2024-0a-05"); }), "Erro na conversão de datas: mês inválido");
  EXPECT_EQ(failure<F>([] { StrToDataNFe("20x4-03-05"); }), "Erro na conversão de datas: ano inválido");
  EXPECT_EQ(failure<F>([] { StrToDataNFe("2024-03-x5"); }), "Erro na conversão de datas: dia inválido");
}

TEST_F(DateTexts, DateOfADateTimeByXmlVersion) {
  const char* dateTime = "2024-03-05T14:07:09-03:00";
  EXPECT_EQ(StrToDataHoraNFe(dateTime, "4.00"), "05/03/2024");
  EXPECT_EQ(StrToDataHoraNFe(dateTime, "3.10"), "05/03/2024");
  EXPECT_EQ(StrToDataHoraNFe("2024-03-05", "2.00"), "05/03/2024");
  // Version 4.00 accepts a date without a time, even with a one-digit day, and pads it to 05.
  // Version 3.10 refuses a plain date, and 2.00 refuses one with a time.
  EXPECT_EQ(StrToDataHoraNFe("2024-03-5", "4.00"), "05/03/2024");
  using F = EqelNFEConvertDateException;
  EXPECT_EQ(failure<F>([&] { StrToDataHoraNFe(dateTime, "2.00"); }), "Erro na conversão de datas: data inválida");
  EXPECT_EQ(failure<F>([] { StrToDataHoraNFe("2024-03-05", "3.10"); }), "Erro na conversão de datas: data inválida");
}

TEST_F(DateTexts, TimeOfADateTime) {
  EXPECT_EQ(StrToHoraNFe("2024-03-05T23:59:59-03:00"), "23:59:59");
  EXPECT_EQ(StrToHoraNFe(""), "");
  using F = EqelNFEConvertHoraException;
  // A missing time and an unreadable hour differ only in the capital letter of the message.
  EXPECT_EQ(failure<F>([] { StrToHoraNFe("2024-03-05"); }), "Erro na conversão de horas: hora inválida");
  EXPECT_EQ(failure<F>([] { StrToHoraNFe("2024-03-05Tx3:59:59-03:00"); }), "Erro na conversão de horas: Hora inválida");
  // Minute and second are both unreadable here, and the minute is the one reported.
  EXPECT_EQ(failure<F>([] { StrToHoraNFe("2024-03-05T23:5x:5x-03:00"); }),
            "Erro na conversão de horas: minuto inválido");
  // The text -9 would pass as a signed number of two characters, so the check has to be on digits.
  EXPECT_EQ(failure<F>([] { StrToHoraNFe("2024-03-05T23:59:-9-03:00"); }),
            "Erro na conversão de horas: segundo inválido");
}

}  // namespace
}  // namespace lumenar::nfe
