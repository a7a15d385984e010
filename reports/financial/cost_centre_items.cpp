// The cost-centre apportionment: its lines grouped by cost centre, nature and
// date with the sums of both value columns, and, when its panel names a file,
// the same lines written whole to that file once they have printed.
#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "core/routines/text_routines.h"
#include "platform/base/codepage.h"
#include "platform/base/file_write.h"
#include "platform/db/value.h"
#include "reports/financial/forecast_layouts.h"

namespace lumenar::reports::financial {

namespace {

// The system's shortest decimal text: comma, no grouping, no trailing zeros.
std::string plainNumber(const db::Value& v) {
  if (db::isNull(v)) return "0";
  std::string s = money(v).toString();
  if (const auto dot = s.find('.'); dot != std::string::npos) {
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
      s.pop_back();
    else
      s[dot] = ',';
  }
  return s == "-0" ? "0" : s;
}

std::string cell(const report::PrintEvent& ev, int width, std::string_view field) {
  return core::PadRight(width, text(ev, field)) + " ";
}
std::string number(const report::PrintEvent& ev, int width, std::string_view field) {
  return core::PadRight(width, plainNumber(ev.value(field))) + " ";
}

// The export file: its CR LF lines gathered in the program's single-byte code
// page while the lines print, and written whole at the summary, so a failed
// write leaves the file that stood before.
class ExportFile {
 public:
  explicit ExportFile(std::string path) : path_(std::move(path)) {}
  void line(const std::string& utf8) { bytes_ += utf8ToWin1252(utf8) + "\r\n"; }
  // The platform's "Não foi possível gravar ..." when the write fails.
  std::optional<std::string> write() {
    try {
      writeFileAtomically(path_, bytes_);
    } catch (const FileWriteError& e) {
      return e.what();
    }
    return std::nullopt;
  }

 private:
  std::string path_;
  std::string bytes_;
};

}  // namespace

void ccitensHandlers(report::Report& r, FinancialRun& fr) {
  struct Sums {
    std::array<Decimal, 2> date{}, nature{}, centre{}, all{};
    std::string dateText, nature_, centre_;  // the last line's date, nature and cost centre
  };
  auto s = std::make_shared<Sums>();
  const bool items = fr.checked("opcc13");
  const bool cashBasis = fr.checked("opcc3");
  std::shared_ptr<ExportFile> file;
  if (const std::string path = fr.option("edtxt"); !path.empty()) {
    file = std::make_shared<ExportFile>(path);
    file->line(fr.option("edtxtcab"));
  }
  r.setHandler("bditensBeforePrint", [=](report::PrintEvent& ev) {
    const Decimal v1 = money(ev, "VALOR1");
    const Decimal v2 = money(ev, "VALOR2");
    for (auto* sums : {&s->date, &s->nature, &s->centre, &s->all}) {
      (*sums)[0] += v1;
      (*sums)[1] += v2;
    }
    ev["valor"].text = masked(kMoney, cashBasis ? v1 : v2);
    s->dateText = dateText(ev.value("DATA"));
    s->nature_ = text(ev, "NCTA");
    s->centre_ = text(ev, "NGPO");
    if (!file) return;
    std::string line = number(ev, 4, "VL1") + cell(ev, 50, "NGPO") + number(ev, 4, "VL2") + cell(ev, 52, "NCTA") +
                       cell(ev, 52, "CAMPO01");
    if (items)
      line += core::PadRight(10, dateText(ev.value("DATA"))) + " " + number(ev, 7, "VL4") +
              number(ev, 10, "VALOR10") + cell(ev, 52, "CAMPO03") + cell(ev, 52, "CAMPO04") + cell(ev, 52, "CAMPO05");
    line += number(ev, 12, cashBasis ? "VALOR1" : "VALOR2");
    file->line(line);
  });
  // The footers stand on the next group's first line: their captions are the
  // names the last line kept.
  const auto summary = [s](std::array<Decimal, 2> Sums::*level, const char* name, const char* prefix,
                           std::string Sums::*kept) {
    return [s, level, name, prefix, kept](report::PrintEvent& ev) {
      ev[std::string("l") + name].text = prefix + s.get()->*kept;
      ev[std::string(name) + "1"].text = masked(kMoney, (s.get()->*level)[0]);
      ev[std::string(name) + "2"].text = masked(kMoney, (s.get()->*level)[1]);
      s.get()->*level = {};
    };
  };
  r.setHandler("bdtotdataBeforePrint", summary(&Sums::date, "totdata", "Total em ", &Sums::dateText));
  r.setHandler("bdtotnatBeforePrint", summary(&Sums::nature, "totnat", "Total Nat- ", &Sums::nature_));
  r.setHandler("bdtotccBeforePrint", summary(&Sums::centre, "totcc", "Total CC - ", &Sums::centre_));
  r.setHandler("bdtotalBeforePrint", [s, file, &fr](report::PrintEvent& ev) {
    ev["total1"].text = masked(kMoney, s->all[0]);
    ev["total2"].text = masked(kMoney, s->all[1]);
    if (file)
      if (auto failure = file->write()) fr.messages.push_back(*failure);
  });
}

}  // namespace lumenar::reports::financial
