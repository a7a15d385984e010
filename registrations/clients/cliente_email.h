#pragma once
// The clients window's page "Email": one message to the current client
// ("Email Reg."), the same message to every listed client ("Email lista"),
// and a day's NF-e files of one company to each note's client ("Enviar XML");
// "Localizar" and "Anexar" find a client's XML and PDF files. The NF-e files
// lie in the company's stored-XML folder, where the NF-e window keeps them.
//
// Mail goes through the mail layer's TLS rules from the company's account
// (EMAIL2 with SENHA2 and SMTP2 when filled, else EMAIL); the password only
// reaches the SMTP client. Every sender checks its recipients the same way,
// uses the port typed in "porta", and refuses an attachment that is gone.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"

namespace lumenar::registrations {

class TFormcliente;

// A client's three addresses as the window reads them.
struct ClientAddresses {
  std::string email, email2, email3;  // contact, financial, XML
};
enum class Preference { Xml, Contact, Financial };
// The preferred address, else EMAIL; empty when that is empty too.
std::string preferredRecipient(const ClientAddresses& a, Preference p);
// The three joined hold at least one address, an at sign and none of / \ : ;
bool validAddresses(const ClientAddresses& a);
// The NF-e access key built from a note: state code, yymm, CNPJ digits, "55",
// series, number, "1", number, check digit.
std::string noteAccessKey(std::string_view ufCode, Date emissao, std::string_view cnpj, std::string_view serie,
                          std::int64_t nota);
// True for 44 digits whose last is the check digit of the others.
bool validAccessKey(std::string_view key);

class ClienteEmail {
 public:
  explicit ClienteEmail(TFormcliente& form);

  TFormcliente& form;
  db::Query qempresas;
  db::DataSource dqempresas{"dqempresas", &qempresas};
  db::Query qnotas, nfcli;
  forms::Label lassunto, lporta, lvdtemissao, lnfempresa, lpastaxml, lenvio, vinfo, prog1;
  forms::Memo MmMensagem, mmanexos;
  forms::Edit edtassunto, porta, pastaxml;
  forms::ComboBox envio;
  forms::CheckBox autentica, ccopia;
  forms::DateTimePicker vdtemissao;
  forms::DBLookupComboBox nfempresa;
  forms::ListBox dadosnfe;
  forms::Button btemailreg, btemaillista, btenviarxml, btlocalizar, btanexar, btpasta;

  void show();  // the page is shown
  void emailReg();
  void emailLista();
  void enviarXml();
  void localizar();
  void anexar();
  void proposeFolder();

 private:
  struct Outgoing;
  Outgoing prepare(int port, bool authenticate);
  std::vector<std::filesystem::path> attachments() const;
  std::optional<int> port();
  int company() const;
  bool attachmentsPresent();
};

}  // namespace lumenar::registrations
