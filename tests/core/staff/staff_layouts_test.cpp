// The compiled-in occurrences layout printed to plain text with a fixed
// clock, compared with a reviewed reference. A missing or different reference
// fails; the output is left in the test's scratch folder for review.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/staff/staff_layouts.h"
#include "platform/report/export.h"
#include "platform/report/report.h"
#include "tests/support/reference_file.h"

namespace lumenar::core {
namespace {

namespace fs = std::filesystem;

TEST(StaffLayouts, OccurrencesPrintAsReviewed) {
  report::MemoryTable company({"NOME"});
  company.append({std::string("Casa Bela Vista Ltda")});
  company.first();
  report::MemoryTable rows({"DATA", "VALOR", "OBS"});
  rows.append({makeDate(2024, 5, 2), *Decimal::parse("-250.00"), std::string("Vale transporte")});
  rows.append({makeDate(2024, 5, 10), *Decimal::parse("1234.56"), std::string("Comissão de abril")});
  report::Report r(ocorrenciasLayout());
  r.setData("qlocorre", rows);
  r.setData("empresa", company);
  r.element("titocorre").text = "Ocorrências no período de 01/05/2024 a 31/05/2024";
  r.element("titocorre1").text = "Movimentação de: Carlos Vendedor";
  r.element("assvendedor").text = "Carlos Vendedor";
  r.setHandler("linhaBeforePrint", [](report::PrintEvent&) {});
  r.setHandler("resumoBeforePrint", [](report::PrintEvent& ev) { ev["totocorre"].text = "984,56"; });
  report::RunOptions o;
  o.now = Timestamp{makeDate(2024, 6, 3), Time{14, 5, 9}};
  const std::string actual = report::toPlainText(r.run(o));

  lumenar::test::expectMatchesReference(actual, fs::path(STAFF_TEST_DATA) / "ocorrencias.txt",
                                        "staff-ocorrencias.actual.txt");
}

}  // namespace
}  // namespace lumenar::core
