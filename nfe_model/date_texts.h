#pragma once
// Readers of the date and time texts of the NF-e XML: "2024-03-05" (layout 2.00)
// and "2024-03-05T14:07:09-03:00" (layouts 3.10 and 4.00). Every reader takes
// the year from positions 1-4, the month from 6-7 and the day from 9-10; the
// time readers the hours from 12-13, minutes from 15-16 and seconds from 18-19.
// Failures are EqelNFEConvertDateException / EqelNFEConvertHoraException with
// the part that failed ("Erro na conversão de datas: mês inválido").
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace lumenar::nfe {

// A part not of its length fails with its message; a part that is not a number
// with the conversion error (std::invalid_argument).
int AnoDataNFe(std::string_view data);
int MesDataNFe(std::string_view data);
int DiaDataNFe(std::string_view data);
// As the three above, then "data inválida" for a day the calendar lacks.
Date DataNFeToDate(std::string_view data);

// "dd/mm/yyyy" of a 10-character date; an empty or blank text gives "".
std::string StrToDataNFe(std::string_view data);
// As StrToDataNFe, for the date of a date or date-time: version "2.00" requires
// 10 characters, "3.10" 25, any other version no length.
std::string StrToDataHoraNFe(std::string_view dataHora, std::string_view versao);
// "hh:mm:ss" of a 25-character date-time with offset; an empty text gives "".
std::string StrToHoraNFe(std::string_view dataHora);

}  // namespace lumenar::nfe
