// The registration pages' handlers: a new client, deletion, the CPF/CNPJ
// check with its formatting and duplicate check, the name, postal and city
// codes, the clear buttons of the dates and the photo.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/routines/text_routines.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/clients/cpf_cnpj.h"
#include "registrations/clients/cliente_address_lookup.h"
#include "registrations/clients/formcliente.h"
#include "registrations/record_edit.h"

namespace lumenar::registrations {
namespace {

// The start of two messages: the deletion and the code change each append their own ending.
constexpr const char* kHasMovement = "Cliente com movimento (contas a receber, vendas ou orçamentos)";

}  // namespace

// Open purchases keep a supplier's code in ORCAMENTO.CODCLI, so they do not count.
bool TFormcliente::referenced(std::int64_t code) {
  // rdb$database is Firebird's one-row system table, so the query gives a single 1 when one of the
  // exists tests holds and no row otherwise, which reads as null. The coalesce makes a quote with
  // a null VO count as a reference.
  return !db::isNull(
      db::selectValue(dm().IB_TVKTAB,
                      "select 1 from rdb$database where exists(select 1 from contarec where codcli=:vcod) or "
                      "exists(select 1 from itenspedido where codcli=:vcod) or "
                      "exists(select 1 from orcamento where codcli=:vcod and coalesce(vo,'')<>'C')",
                      {{"vcod", code}}));
}

// The row is written and committed at once, so it has its code (and another
// workstation cannot take it) while the user fills it in.
void TFormcliente::btclinovoClick() {
  // Whatever is being edited is posted first, so the insert below does not start on top of unsaved
  // changes.
  postClient();
  vnovocliente.assign(1, 's');
  setPanelsEnabled(true);
  db::DataSet& codes = dm().cancelamotivo;
  codes.close();
  codes.setSql("select * from cancelamotivo where tipo=:vfiltra order by nome");
  codes.paramByName("vfiltra").setAsString("Ric");
  codes.open();
  // The text comes from the first "Ric" row by name, cut to 60 characters and then trimmed; with
  // no such row the client starts with an empty REDUZ.
  const std::string reduz =
      codes.isEmpty() ? std::string() : trimmed(utf8Substr(codes.fieldByName("OBS").asString(), 0, 60));

  db::DataSet& c = client();
  if (!c.active()) c.open();
  c.insert();
  // LIBERADO starts as "N", and lcnpjExit refuses a CPF or CNPJ already held by a client whose
  // LIBERADO is not "S". Sharing a number therefore needs the existing client to be released
  // first.
  const std::pair<const char*, const char*> texts[] = {
      {"LIBERADO", "N"},       {"BLOQUEIO", "A"},      {"INADI", "S"},     {"ETIQ", "S"},
      {"DIASEM", "0"},         {"SOMAIVACTAREC", "N"}, {"DIAMES", "00"},   {"REDUCAO", "S"},
      {"USACODORIGINAL", "1"}, {"FIXAICMS", "N"},      {"FIXAICMS0", "N"}, {"SOMAIVA", "S"},
      {"DESTIVA", "N"},        {"CALCIVA", "N"},       {"SETOR", "Nao"},   {"TIPOCOBRA", "E"}};
  for (const auto& [column, value] : texts) c.fieldByName(column).setAsString(value);
  c.fieldByName("CADASTRO").setAsDate(today());
  c.fieldByName("CREDITO").setAsDecimal(Decimal::fromInt(1000));
  c.fieldByName("FIXAICMSVL").setAsInteger(0);
  c.fieldByName("TABELA").setAsInteger(1);
  c.fieldByName("REDUZ").setAsString(reduz);
  c.post();
  dm().IB_TVKTAB.commitRetaining();

  // The code is read back after the post because nothing here assigns it. dbcodigoExit later
  // compares against this value.
  loadedCode_ = c.fieldByName("CODIGO").asInt64();
  // The list is narrowed to the new client, so the window shows that row and not the earlier
  // search.
  cliente.close();
  cliente.setSql("select * from clientes where codigo=:vcod");
  cliente.paramByName("vcod").setAsInteger(loadedCode_);
  cliente.open();
  lbcnpj.setCaption("CNPJ ou CPF");
  lbie.setCaption("IE ou RG");
  framecliente.setActivePageIndex(kDados);
}

void TFormcliente::BitBtn17Click() {
  const std::int64_t code = listedCode();
  if (code == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  // Checked before the user is asked, so a client with movement gets the explanation and no
  // pointless question.
  if (referenced(code)) {
    dialogs.message(std::string(kHasMovement) + " não pode ser excluído.");
    return;
  }
  if (!dialogs.confirm("Deseja realmente excluir esse item ?")) return;
  // The row number is a place, not a client: after row 5 is deleted and the list reopened, the
  // cursor lands on what used to be row 6.
  const int row = cliente.recNo();
  reloadClient(code);
  client().remove();
  cliente.reopen();
  cliente.setRecNo(row);
}

void TFormcliente::edcliClick(forms::Panel& panel) { panel.setEnabled(true); }

// A code that orders, receivables or quotes refer to stays as it was.
void TFormcliente::dbcodigoExit() {
  db::DataSet& c = client();
  // Does nothing while the record is just being browsed, or when no client's code has been loaded.
  if (c.isEmpty() || loadedCode_ == 0 || c.state() == db::DataSetState::Browse) return;
  db::Field& code = c.fieldByName("CODIGO");
  // The old code is the one looked up, since that is what the other tables hold. A client without
  // movement may take a new code.
  if (code.asInt64() == loadedCode_ || !referenced(loadedCode_)) return;
  session.app.dialogs().message(std::string(kHasMovement) + ": o código não pode ser alterado.");
  code.setAsInteger(loadedCode_);
}

void TFormcliente::lcnpjExit() {
  db::DataSet& c = client();
  if (c.isEmpty() || lcnpj.text().empty()) return;
  postClient();
  const std::string digits = core::DigitsOnly(c.fieldByName("CPF").asString());
  // Drops the two check digits: 11 digits leave 9 and 14 leave 12. The size test keeps the
  // unsigned subtraction from wrapping round when fewer than two digits were typed.
  const std::string base = digits.substr(0, digits.size() < 2 ? 0 : digits.size() - 2);
  // A base of 10 digits or more is taken as CNPJ, and so is an empty one; 9 digits make it a CPF.
  // The result picks both the name in the message and the format.
  const bool cnpj = trimmed(base).empty() || base.size() >= 10;
  forms::Dialogs& dialogs = session.app.dialogs();
  // Focus moves are posted: this runs while the focus is leaving the field.
  if (!digits.empty() &&
      core::CpfCnpjCheckDigits(base, [&](const std::string& text) { dialogs.message(text); }) != digits) {
    if (dialogs.confirm(std::string(cnpj ? "CNPJ" : "CPF") + " inválido !!! Digitar novamente ?")) {
      session.app.post([this] { lcnpj.setFocus(); });
      return;
    }
    // Declining to type again clears the number and commits that, so the focus can move on to the
    // next field.
    c.edit();
    c.fieldByName("CPF").setAsString("");
    c.post();
    dm().IB_TVKTAB.commitRetaining();
    session.app.post([this] { lie.setFocus(); });
    return;
  }
  const std::string formatted = formatCpfCnpj(digits, cnpj);
  c.edit();
  c.fieldByName("CPF").setAsString(formatted);
  c.post();
  // Each write of a field's exit is committed at once: a row written and
  // left uncommitted would hold every other terminal's save of this client.
  dm().IB_TVKTAB.commitRetaining();

  db::Query others(dm().IB_TVKTAB, "achacli");
  // The search uses the formatted text, the same form in which the number was just saved, and
  // leaves out the client itself.
  others.setSql("select liberado from clientes where cpf=:vcpf and codigo<>:vcod");
  others.paramByName("vcpf").setAsString(formatted);
  others.paramByName("vcod").setAsInteger(c.fieldByName("CODIGO").asInt64());
  others.open();
  bool refused = false;
  // One unreleased holder is enough to refuse. If three others share the number and two have
  // LIBERADO "S", the third still blocks it. An empty number skips the loop, since blank entries
  // are not duplicates of each other.
  for (others.first(); !formatted.empty() && !others.eof(); others.next())
    refused = refused || others.fieldByName("LIBERADO").asString() != "S";
  if (refused) {
    dialogs.message("Cliente já existe !");
    dialogs.message("Se deseja ter dois cadastros solicite de liberação ao supervisor!");
    session.app.post([this] { lcnpj.setFocus(); });
  } else {
    session.app.post([this] { lie.setFocus(); });
  }
}

void TFormcliente::dbnomeExit() {
  db::DataSet& c = client();
  if (c.isEmpty()) return;
  const std::string typed = c.fieldByName("NOME").asString();
  const std::string capitalised = core::CapitalizeName(typed);
  // Returns before editing when nothing changes, so merely passing through the field does not put
  // the record into edit. The change itself is left unposted here.
  if (capitalised == typed) return;
  editing(c);
  c.fieldByName("NOME").setAsString(capitalised);
}

void TFormcliente::dbcepExit() {
  if (!client().isEmpty() && client().fieldByName("CEP").asString().empty())
    session.app.dialogs().message("CEP inválido");
}

// Serves several city fields: the box's own column gives the name, and ibgeColumn says where its
// code goes. The column's name must begin with "CIDADE", because the state column is derived from
// it.
void TFormcliente::cityExit(forms::DBLookupComboBox& city, const char* ibgeColumn) {
  db::DataSet& c = client();
  if (c.isEmpty()) return;
  const std::string name = c.fieldByName(city.dataField()).asString();
  std::string code;
  if (!name.empty() && cidades.active() && cidades.locate("NOME", db::Value{name}))
    code = trimmed(cidades.fieldByName("OBS").asString());
  editing(c);
  // Written even when the city was not found, so the code of a previously chosen city does not
  // stay beside the new name.
  c.fieldByName(ibgeColumn).setAsString(code);
  // The city's code names its state, as a CEP's answer does ("CIDADECOB"
  // goes with "ESTADOCOB").
  if (const std::string state = stateOfCityCode(code); !state.empty())
    setAddressState(*this, "ESTADO" + city.dataField().substr(std::string_view("CIDADE").size()), state);
  c.post();
  dm().IB_TVKTAB.commitRetaining();
  if (code.empty()) session.app.dialogs().message("Sem código do IBGE");
}

void TFormcliente::btlimparestClick() {
  if (client().isEmpty()) return;
  editing(client());
  // Sets the date to null and leaves the record in edit, so the change waits for a later post.
  client().fieldByName("DTRESTRICAO").clear();
}

void TFormcliente::btlimpainatClick() {
  if (client().isEmpty()) return;
  editing(client());
  client().fieldByName("DTINATIVO").clear();
}

void TFormcliente::BitBtn34Click() {
  db::DataSet& c = client();
  if (c.isEmpty()) return;
  editing(c);
  const std::string path = session.app.dialogs().openFile("Imagens|*.jpg;*.jpeg;*.png;*.bmp|Todos os arquivos|*.*",
                                                          mapPath(R"(c:\xml)").string());
  if (path.empty()) return;
  // The path is stored as chosen and goes through mapPath just for loading.
  c.fieldByName("PASTAIMAGEM").setAsString(path);
  figuraclie.setVisible(true);
  try {
    figuraclie.loadFromFile(mapPath(imagemclie.text()).string());
  } catch (const std::exception&) {
    // A picture that cannot be read is cleared and hidden instead of stopping the user; the chosen
    // path stays in the record.
    figuraclie.clear();
    figuraclie.setVisible(false);
  }
}

}  // namespace lumenar::registrations
