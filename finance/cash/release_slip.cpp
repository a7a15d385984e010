#include "finance/cash/release_slip.h"

#include <array>
#include <cstdio>
#include <stdexcept>

#include "core/routines/text_routines.h"
#include "platform/base/codepage.h"
#include "platform/base/number_format.h"
#include "platform/base/paths.h"
#include "platform/report/spool.h"

namespace lumenar::finance {
namespace {

constexpr const char* kMoney = "#,###,##0.00;-#,###,##0.00;0.00";
const std::string kShort(28, '=');
const std::string kLong(32, '=');

std::string amount(const Decimal& v) { return core::PadLeft(10, formatWithMask(kMoney, v)); }

bool isDrivePath(std::string_view text) {
  return text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
         (text[2] == '\\' || text[2] == '/');
}

}  // namespace

std::vector<std::string> releaseSlipLines(const ReleaseSlip& s) {
  std::vector<std::string> l;
  l.push_back(s.companyName);
  l.push_back(s.companyPhone);
  l.push_back(toBr(s.now.date) + " " + toIso(s.now.time));
  l.push_back(kShort);
  l.push_back(s.clientName);
  l.push_back(s.logra + " " + s.endereco + " " + s.numero);
  l.push_back(s.cep + " " + s.cidade + " " + s.estado);
  l.push_back(kShort);
  for (const ReleaseSlipItem& i : s.items) {
    l.push_back(i.nome);
    l.push_back(std::string(i.returned ? "(-) " : "") + formatWithMask("#,###,##0.##;-#,###,##0.##;0.##", i.qtde) +
                " x R$ " + formatWithMask(kMoney, i.unitario) + " = R$ " + formatWithMask(kMoney, i.total));
  }
  l.push_back(kLong);
  l.push_back("Total..." + amount(s.total));
  Decimal service = Decimal::fromScaled(0, 2);
  if (s.serviceRate) {
    service = s.serviceRate->mulDiv(s.total, Decimal::fromInt(100), 2);
    l.push_back("Tx.Serv." + amount(service));
  }
  if (s.tender) {
    if (s.tender->received > Decimal::fromScaled(0, 2)) l.push_back("Recebido" + amount(s.tender->received));
    if (!s.tender->change.isZero()) l.push_back("Troco..." + amount(s.tender->change));
  }
  l.push_back("T.Geral." + amount(s.total + service));
  l.push_back(kLong);
  for (int i = 0; i < 6; ++i) l.emplace_back();
  l.push_back("   L I B E R A C A O ");
  for (int i = 0; i < 4; ++i) l.emplace_back();
  l.push_back(core::PadLeftZeros(6, std::to_string(s.clientCode)));
  l.push_back(s.searchText);
  for (int i = 0; i < 3; ++i) l.emplace_back();
  l.push_back(kShort);
  l.emplace_back();
  l.emplace_back();
  return l;
}

std::string releaseSlipBytes(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return utf8ToWin1252(text);
}

std::variant<PrintTarget, std::string> releaseSlipTarget(std::string_view obs, std::string_view terminal,
                                                         const std::vector<std::string>& queues) {
  std::string text(obs);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  for (const std::string& q : queues)
    if (!text.empty() && q == text) return PrintTarget{PrintQueue{q}};
  if (isDrivePath(text)) {
    try {
      const std::filesystem::path mapped = mapPath(text);
      if (mapped.has_filename()) return PrintTarget{mapped};
    } catch (const std::invalid_argument&) {
    }
  }
  return "O caminho de impressão do terminal " + std::string(terminal) +
         " não é uma impressora nem um arquivo da pasta de dados: " + std::string(obs);
}

std::vector<std::string> systemPrintQueues() {
  std::vector<std::string> queues;
  FILE* p = ::popen("lpstat -e 2>/dev/null", "r");
  if (!p) return queues;
  std::array<char, 512> buf{};
  while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) {
    std::string line(buf.data());
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) queues.push_back(line);
  }
  ::pclose(p);
  return queues;
}

void sendRawJob(const std::string& queue, std::string_view bytes) {
  report::spoolJob(queue, bytes, report::JobKind::Raw, "A impressora " + queue + " recusou o comprovante de liberação");
}

}  // namespace lumenar::finance
