// "Enviar Email": the authorised NF-e (and its DANFE when exported) mailed to
// the invoice's client from the account of the company whose CNPJ the key
// names. The company's password is read only to hand it to the SMTP client.
#include <filesystem>

#include "core/data/conexao.h"
#include "core/login/formlogin.h"
#include "core/login/login_text.h"
#include "core/routines/text_routines.h"
#include "finance/receivables/receipt_mail.h"
#include "invoices/frmexemplo.h"
#include "invoices/nfe_pending.h"
#include "nfe_model/xml_readers.h"
#include "platform/base/paths.h"
#include "platform/db/statement.h"
#include "platform/forms/dialogs.h"
#include "platform/mail/mail_error.h"
#include "platform/mail/message.h"
#include "platform/mail/smtp_client.h"
#include "platform/xml/document_limits.h"

namespace lumenar::invoices {
namespace {

namespace fs = std::filesystem;

// 31572604000136 -> 31.572.604/0001-36, as the company register stores it.
std::string formattedCnpj(const std::string& d) {
  // Cuts at fixed positions (2, 3, 3, 4 and 2 digits), so it expects the 14 bare digits; with
  // fewer than 12, substr throws std::out_of_range.
  return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2);
}

std::string fileText(const fs::path& file) { return xml::readXmlFile(file); }

}  // namespace

// Works in three stages: settle on one key, find the company, stored XML and invoice that belong
// to it, then build and send the message. Each refusal before the send shows its reason and
// returns, so nothing is mailed halfway.
void TfrmExemplo::btnEnviarEmailClick() {
  const fs::path folder = storedFolder();
  if (road == Road::Menu) {
    const std::string chosen = dialogs().openFile("Arquivos XML|*.xml", folder.string(), "NF-e a enviar");
    if (!chosen.empty()) {
      const std::string name = fs::path(chosen).filename().string();
      // The last 52 characters are the 44 digits of the key plus the 8 of "-nfe.xml", so a prefix
      // added to the file name is dropped. Just the name is kept: the XML mailed is the one in the
      // company's own folder, not the file picked here.
      edtIdNota.setText(name.size() >= 52 ? name.substr(name.size() - 52) : name);
    }
  }
  const std::string key = chave();
  if (key.empty()) {
    dialogs().message("ID da Nota: informe os 44 números da chave de acesso.");
    return;
  }
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  // Characters 6 to 19 of an access key are the issuer's CNPJ, after the state code (2) and the
  // year and month (4). It is punctuated first because the query compares text exactly.
  const std::string cnpj = formattedCnpj(key.substr(6, 14));
  const db::Value found = db::selectValue(tr, "select first 1 codigo from empresa where cnpj=:c", {{"c", cnpj}});
  if (db::isNull(found)) {
    dialogs().message("Nenhuma empresa cadastrada com o CNPJ " + cnpj + "; o e-mail não foi enviado.");
    return;
  }
  const std::int64_t empresa = db::toInt64(found);
  const fs::path xmlFile = storedXmlFolder(static_cast<int>(empresa)) / (key + "-nfe.xml");
  // The existence test comes first so that a missing file is not read. A file on disk is not
  // enough either: the answer it holds for this very key must be an authorisation.
  if (!fs::exists(xmlFile) || answerForKey(fileText(xmlFile), key, false).fate != KeyFate::Authorised) {
    dialogs().message("A NF-e " + key + " não está autorizada; o e-mail não foi enviado.");
    return;
  }
  const finance::CompanyMail company = finance::readCompanyMail(tr, empresa, finance::MailAccount::SecondFirst);
  if (!company.hasAccount) {
    dialogs().message(finance::kNoCompanyMail);
    return;
  }
  // The invoice of the key in the environment its NF-e went to: another
  // environment's invoice of the same number is another client's sale.
  const std::string xmlText = fileText(xmlFile);
  const std::string tpAmb = nfe::AmbienteDoXml(xmlText);
  const std::optional<std::int64_t> invoice = invoiceOfKeyIn(tr, key, tpAmb);
  if (!invoice) {
    dialogs().message(keyNotInDatabase(key, tpAmb) + ": o e-mail não foi enviado.");
    return;
  }
  const db::NamedValues ofInvoice{{"k", *invoice}};
  const db::Value client = db::selectValue(tr, "select cliente from notas where codigo=:k", ofInvoice);
  // The address stays empty when the invoice has no client; the recipient, the Cc and the closing
  // message each take that case into account.
  const std::string to = db::isNull(client) ? std::string() : finance::receiptRecipient(tr, db::toInt64(client));

  mail::Message m;
  // The visible From prefers the company's e-mail and falls back to the account's address, while
  // Sender names the account that really sends.
  m.from = {company.email.empty() ? company.address : company.email, company.nome};
  m.sender = {company.address, {}};
  // Without a client address the message goes to the company itself, so the XML still leaves the
  // window. The Bcc below gives the company its copy in the normal case.
  m.to = {{to.empty() ? company.email : to, {}}};
  if (!company.email.empty()) m.bcc = {{company.email, {}}};
  // The carrier is copied when switch O087 is "S" and the invoice has a client. The inner join
  // yields no row for an invoice without a carrier, and a blank address adds no Cc.
  if (configSwitch("O087") == "S" && !db::isNull(client)) {
    const std::string carrier = core::login::trimmed(db::toText(db::selectValue(
        tr, "select t.email from notas n join transportadora t on t.codigo=n.transporte where n.codigo=:k",
        ofInvoice)));
    if (!carrier.empty()) m.cc = {{carrier, {}}};
  }
  m.subject = "XML NFe";
  const std::string nome = db::toText(db::selectValue(tr, "select nome from empresa where codigo=:e", {{"e", empresa}}));
  const std::string fantasia =
      db::toText(db::selectValue(tr, "select empfantasia from empresa where codigo=:e", {{"e", empresa}}));
  // The first block's line breaks become blanks, as the shop's mail always read.
  std::string first = core::RemoveAccents("Segue XML da NFe \n\r" + nome + "\n\r" + fantasia + "\n\r" + company.fone +
                                          "\n\r\n\rNão precisa responder esse email");
  // Each character is replaced on its own, so a "\n\r" pair becomes two blanks. This must run
  // before the signature is appended below, whose CR LF breaks have to survive.
  for (char& c : first)
    if (c == '\n' || c == '\r') c = ' ';
  m.textBody = core::login::trimmed(first) + "\r\n\r\n" + company.nome + "\r\n" + company.fone + "\r\n" + company.email;
  const fs::path pdf = storedXmlFolder(static_cast<int>(empresa)) / (key + "-nfe.pdf");
  // The PDF is optional and is left out when it was not exported; the XML was checked above and is
  // attached in every case.
  if (fs::exists(pdf)) m.attachments.push_back(mail::Attachment::fromFile(pdf));
  m.attachments.push_back(mail::Attachment::fromFile(xmlFile));

  // The login window's SMTP settings serve as the base from which the company's own are made;
  // without that window, default ones do.
  mail::SmtpSettings base = session.Formlogin ? session.Formlogin->IdSMTP.settings() : mail::SmtpSettings{};
  try {
    mail::SmtpClient(company.smtp(base)).send(m);
  } catch (const mail::MailError& e) {
    // Connection and login failures are told to the user and end here; other mail errors go on to
    // the caller unchanged. Neither path reaches the messages below, which report a mail sent.
    if (e.isConnectionFailure() || e.isAuthenticationFailure()) {
      dialogs().message(std::string(finance::kCannotConnect) + ": " + e.what());
      return;
    }
    throw;
  }
  if (to.empty()) {
    dialogs().message("O cliente não tem e-mail cadastrado: o XML foi enviado só para a empresa, em " + company.email +
                      ".");
    return;
  }
  dialogs().message("Email enviado, confira copia em " + company.email);
}

}  // namespace lumenar::invoices
