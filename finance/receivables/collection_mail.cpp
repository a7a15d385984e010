#include "finance/receivables/collection_mail.h"

#include <algorithm>
#include <map>

#include "core/login/login_text.h"
#include "core/routines/text_routines.h"
#include "finance/receivables/row_values.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/receivable_title.h"
#include "platform/base/number_format.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/mail/mail_error.h"

namespace lumenar::finance {
namespace {

using core::login::trimmed;

struct Listed {
  std::int64_t codigo = 0, pedido = 0, codcli = 0, empresa = 0;
  Decimal valor;
  std::optional<Date> vencto;
  bool open = false;
  std::string nome, recipient;
};

void note(CollectionMailReport& r, const std::string& text) {
  if (std::find(r.messages.begin(), r.messages.end(), text) == r.messages.end()) r.messages.push_back(text);
}

std::vector<Listed> readListed(db::Transaction& tr, std::span<const std::int64_t> titles) {
  std::map<std::int64_t, Listed> read;
  // A title a cash desk received is paid: its money waits for the
  // portfolio's compensation, nothing is pending for the client.
  const std::string sql =
      "select contarec.codigo, contarec.pedido, contarec.codcli, contarec.empresa, contarec.valor, contarec.vencto, "
      "contarec.baixa, iif(" + paidAwaitingSql(TitleSide::Receivable) + ", 1, 0) recebido, clientes.nome, "
      "clientes.email, clientes.email2, clientes.email3 from contarec join clientes on contarec.codcli=clientes.codigo "
      "where contarec.codigo in (:keys)";
  db::selectForKeys(tr, sql, titles, [&](db::Query& q) {
    Listed l;
    l.codigo = rows::intOf(q, "CODIGO");
    l.pedido = rows::intOf(q, "PEDIDO");
    l.codcli = rows::intOf(q, "CODCLI");
    l.empresa = rows::intOf(q, "EMPRESA");
    l.valor = rows::decOf(q, "VALOR");
    l.vencto = rows::dateOf(q, "VENCTO");
    l.open = isOpen(rows::dateOf(q, "BAIXA")) && rows::intOf(q, "RECEBIDO") == 0;
    l.nome = rows::textOf(q, "NOME");
    for (const char* column : {"EMAIL3", "EMAIL", "EMAIL2"})
      if (l.recipient.empty()) l.recipient = trimmed(rows::textOf(q, column));
    read[l.codigo] = l;
  });
  std::vector<Listed> ordered;
  for (std::int64_t code : titles)
    if (const auto found = read.find(code); found != read.end()) ordered.push_back(found->second);
  return ordered;
}

}  // namespace

std::string collectionBody(const CollectionNotice& t, const CompanyMail& company, Date today) {
  const std::string value = formatWithMask("###,###,##0.00;-##,###,##0.00;0.00", t.valor);
  const bool due = today >= t.vencto;
  return "Pedido N. " + std::to_string(t.pedido) + (due ? " Com vencimento em " : " Renegociado para ") +
         toBr(t.vencto) + " No valor de R$ " + value + "\r\n" +
         (due ? "Ainda consta pendente, entre em contato pra regularização" : "Entre em contato para dúvidas !!") +
         "\r\n\r\n" + company.nome + "\r\n" + company.fone + "\r\n" + company.email;
}

CollectionMailReport sendCollectionMails(db::Transaction& tr, std::span<const std::int64_t> titles,
                                         const mail::SmtpSettings& base, Date today) {
  CollectionMailReport report;
  std::map<std::int64_t, CompanyMail> companies;
  const std::vector<Listed> listed = readListed(tr, titles);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const Listed& t = listed[i];
    if (!t.open) continue;
    if (report.stopped) {
      if (!t.recipient.empty()) report.notSent.push_back(t.codigo);
      continue;
    }
    if (t.recipient.empty()) {
      report.errorLines.push_back("Cliente sem email " + core::PadLeftZeros(6, std::to_string(t.codcli)) + " " +
                                  t.nome);
      continue;
    }
    auto found = companies.find(t.empresa);
    if (found == companies.end())
      found = companies.emplace(t.empresa, readCompanyMail(tr, t.empresa, MailAccount::FirstFirst)).first;
    const CompanyMail& company = found->second;
    if (!company.hasAccount) {
      note(report, kNoCompanyMail);
      continue;
    }
    mail::Message m;
    m.from = {company.address, company.nome};
    m.to = {{t.recipient, {}}};
    if (!company.email.empty()) {
      m.cc = {{company.email, {}}};
      m.bcc = {{company.email, {}}};
    }
    m.subject = "Pendencias";
    m.textBody = collectionBody({t.pedido, t.vencto.value_or(today), t.valor}, company, today);
    try {
      mail::SmtpClient(company.smtp(base)).send(m);
      ++report.sent;
    } catch (const mail::MailError& e) {
      if (e.isConnectionFailure()) {
        note(report, kCannotConnect);
        report.stopped = true;
        report.notSent.push_back(t.codigo);
      } else {
        note(report, e.what());
      }
    }
  }
  return report;
}

}  // namespace lumenar::finance
