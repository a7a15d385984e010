#pragma once
// Handlers a layout names by rule rather than by a program's own name, for
// layouts filled from one data source of fields (the fiscal prints):
// - band "seCampo:A;B": the band prints only when one of the fields holds a
//   value, and gets its designed height back when it prints again;
// - element "grupos4:F": the field's text in groups of four characters, as an
//   access key is printed.
// A rule a program has already set a handler for is left to it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report.h"

namespace lumenar::report {

// The text of a field for the record being printed.
using FieldText = std::function<std::string(const PrintEvent&, const std::string& field)>;

void installFieldRules(Report& report, FieldText text);

// "A;B;C" -> {"A", "B", "C"}; an empty text gives one empty name.
std::vector<std::string> ruleFields(std::string_view rule);
// "35260312345678000195" -> "3526 0312 3456 7800 0195".
std::string inGroupsOfFour(std::string_view text);

}  // namespace lumenar::report
