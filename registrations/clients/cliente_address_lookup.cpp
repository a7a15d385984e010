/*
 * Fills one of a client's three addresses from a postal code, and builds the links to the web map
 * and the city-code page. installAddressLookups hooks these into the window. A lookup checks the
 * record, the code and the setting first, then asks the service and checks its answer, and only
 * after that touches the client, so a refusal at any step leaves the record as it was. City and
 * state are added to the shared code lists when missing.
 */
#include "registrations/clients/cliente_address_lookup.h"

#include <optional>

#include "core/data/conexao.h"
#include "core/motivo/motivo.h"
#include "core/routines/text_routines.h"
#include "nfe_model/enums.h"
#include "platform/base/ascii.h"
#include "platform/base/codepage.h"
#include "platform/base/control_text.h"
#include "platform/base/settings.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/net/https_client.h"
#include "platform/net/net_error.h"
#include "registrations/clients/formcliente.h"
#include "registrations/record_edit.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kMapService = "https://www.google.com/maps";

// Works on bytes, so a UTF-8 letter becomes one escape per byte: "ã" gives "%C3%A3". A blank
// becomes "%20".
std::string percentEncoded(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned: a negative char would give a negative index into hex. For 0xC3 the
  // high half is 12, "C", and the low half is 3, "3".
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The columns of one of the client's three addresses.
struct AddressColumns {
  const char *cep, *street, *kind, *district, *city, *state;
  // Shown when the street is already filled, since a lookup does not overwrite an address.
  const char* filledRefusal;
};

// Takes "COB" for billing and "ENT" for delivery; any other text gives the main address.
AddressColumns columnsOf(const std::string& address) {
  if (address == "COB")
    return {"CEPCOB", "ENDERECOCOB", "LOGRACOB", "BAIRROCOB", "CIDADECOB", "ESTADOCOB",
            "Exclua o endereço de cobrança e pesquise o cep novamente pra atualizar o endereço"};
  if (address == "ENT")
    return {"CEPENT", "ENDERECOENT", "LOGRAENT", "BAIRROENT", "CIDADEENT", "ESTADOENT",
            "Exclua o endereço de entrega e pesquise o cep novamente pra atualizar o endereço"};
  return {"CEP", "ENDERECO", "LOGRA", "BAIRRO", "CIDADE", "ESTADO",
          "Exclua o endereço e pesquise o cep novamente pra atualizar o endereço"};
}

// The code-list row of that type and name, whatever its letter case; added
// once when missing. True when it was added.
bool ensureCodeRow(core::Tconexao& dm, const char* tipo, const std::string& name) {
  // selectValue gives an empty value when no row matches, and only then is the row inserted.
  const db::Value found = db::selectValue(
      dm.IB_TVKTAB, "select first 1 codigo from cancelamotivo where tipo=:vtipo and upper(nome)=upper(:vnome)",
      {{"vtipo", std::string(tipo)}, {"vnome", name}});
  if (!std::holds_alternative<std::monostate>(found)) return false;
  db::execute(dm.IB_TVKTAB, "insert into cancelamotivo (tipo, nome) values (:vtipo, :vnome)",
              {{"vtipo", std::string(tipo)}, {"vnome", name}});
  return true;
}

// Each early return shows its reason to the clerk. The code that changes the record starts at
// editing(c), so new checks belong above it.
void lookUpCep(TFormcliente& form, const std::string& address) {
  forms::Dialogs& d = form.session.app.dialogs();
  core::Tconexao& dm = form.session.conexao;
  db::DataSet& c = dm.cliente;
  // The record's panels take input only while the client is being edited or inserted.
  if (!c.active() || c.isEmpty() || !form.tab01.enabled()) {
    d.message("O CEP preenche o endereço de um cliente em edição: clique em Alterar ou Novo primeiro.");
    return;
  }
  const AddressColumns a = columnsOf(address);
  const std::string cep = trimmed(c.fieldByName(a.cep).asString());
  if (cep.empty()) {
    d.message("Sem cep");
    return;
  }
  // "01310-100" gives the eight digits "01310100". The length alone would also accept "a01310100",
  // so anything but digits, dashes, dots and blanks is refused too.
  const std::string digits = core::DigitsOnly(cep);
  if (digits.size() != 8 || cep.find_first_not_of("0123456789-. ") != std::string::npos) {
    d.message("CEP inválido");
    return;
  }
  if (!trimmed(c.fieldByName(a.street).asString()).empty()) {
    d.message(a.filledRefusal);
    return;
  }
  std::string service = trimmed(Settings::instance().get(kCepServiceSetting));
  if (service.empty()) {
    d.message("Serviço de consulta de CEP não configurado (cep_service_url).");
    return;
  }
  if (!startsWithNoCase(service, "https://")) {
    d.message("O serviço de consulta de CEP precisa de um endereço https (cep_service_url): " + service);
    return;
  }
  while (!service.empty() && service.back() == '/') service.pop_back();
  std::map<std::string, std::string> reply;
  try {
    net::HttpsSettings settings;
    // 15000 ms is 15 seconds.
    settings.timeout = std::chrono::milliseconds(15000);
    // digits holds eight decimal digits by now, so it can go into the address without being
    // encoded. Trailing slashes of the setting are already gone, so the path is not joined with a
    // double slash.
    reply = readCepReply(net::httpsGet(service + "/web_cep.php?cep=" + digits + "&formato=query_string", settings));
  } catch (const net::NetError& e) {
    d.message(e.what());
    return;
  }
  // The keys are in capitals because readCepReply upper-cases them. Asking the map for a missing
  // key gives an empty text, so an answer without a city ends as not found.
  const std::string city = trimmed(reply["CIDADE"]);
  const std::string state = trimmed(reply["UF"]);
  if (city.empty() || state.empty()) {
    d.message("CEP não encontrado");
    return;
  }
  // An answer whose state is none of the 27 is no address: nothing of it is
  // kept, and no state of that name joins the code list.
  if (!nfe::isBrazilianState(state)) {
    d.message("O serviço de CEP respondeu um estado que não existe: \"" + state + "\". Nada foi preenchido.");
    return;
  }
  editing(c);
  // The city list is read again only when a row was added, so that the window's list has the new
  // city.
  if (ensureCodeRow(dm, "Cid", city)) form.cidades.reopen();
  setAddressState(form, a.state, state);
  c.fieldByName(a.kind).setAsString(streetKind(trimmed(reply["TIPO_LOGRADOURO"])));
  // What the record's columns cannot hold whole is kept as far as it goes,
  // and the clerk is told what was cut.
  std::string cut;
  // Each part keeps the whole text beside its column, to be compared with what the field really
  // took.
  const struct {
    const char* column;
    const char* caption;
    std::string whole;
  } parts[] = {{a.city, "cidade", city},
               {a.district, "bairro", trimmed(reply["BAIRRO"])},
               {a.street, "endereço", trimmed(reply["LOGRADOURO"])}};
  for (const auto& part : parts) {
    db::Field& field = c.fieldByName(part.column);
    // The value is written and read back: if the field returns something shorter or different,
    // both texts go into the message.
    field.setAsString(part.whole);
    if (field.asString() != part.whole)
      cut += std::string(cut.empty() ? "" : "; ") + part.caption + " \"" + part.whole + "\" ficou \"" +
             field.asString() + "\"";
  }
  if (!cut.empty()) d.message("O endereço do CEP não coube inteiro no cadastro e foi encurtado: " + cut + ".");
}

}  // namespace

std::string stateOfCityCode(std::string_view ibge) {
  // A shorter code would be compared as a partial state number, so it gives no state.
  if (ibge.size() < 2) return {};
  for (const nfe::CodigoUF& uf : nfe::CarregarCodigosUF())
    if (uf.codigo == ibge.substr(0, 2) && nfe::isBrazilianState(uf.uf)) return std::string(uf.uf);
  return {};
}

// The code list gets the state first, and is reopened when it grew, before the column takes it.
// The client must already be in edit or insert, as lookUpCep sees to with editing.
void setAddressState(TFormcliente& form, const std::string& column, const std::string& state) {
  if (ensureCodeRow(form.session.conexao, "Est", state)) form.dUF.reopen();
  form.session.conexao.cliente.fieldByName(column).setAsString(state);
}

// The names must match exactly, letter case and accent included. Other kinds are cut by
// characters, not bytes: "Alameda" gives "Ala" and "Rua" stays whole.
std::string streetKind(std::string_view kind) {
  static const std::pair<const char*, const char*> kKinds[] = {
      {"Avenida", "Av."}, {"Travessa", "Tr."}, {"Rodovia", "Rod"}, {"Praça", "Pca"}};
  for (const auto& [name, shortName] : kKinds)
    if (kind == name) return shortName;
  return utf8Substr(kind, 0, 3);
}

// Blank parts are skipped, so no double blanks arise. "Santos", "SP", an empty street and "11010"
// give "Santos SP 11010", which goes out as "?q=Santos%20SP%2011010".
std::string mapAddress(std::string_view city, std::string_view state, std::string_view street, std::string_view cep) {
  std::string words;
  for (std::string_view part : {city, state, street})
    if (!trimmed(part).empty()) words += trimmed(part) + " ";
  words = trimmed(words + std::string(cep));
  return std::string(kMapService) + "?q=" + percentEncoded(words);
}

// The handlers hold the form by reference and must not outlive it.
void installAddressLookups(TFormcliente& form) {
  form.later.cep = [&form](const std::string& address) { lookUpCep(form, address); };
  form.later.googleMaps = [&form] {
    db::DataSet& c = form.session.conexao.cliente;
    // Without an open client there is no address to show, so the link does nothing.
    if (!c.active() || c.isEmpty()) return;
    form.session.app.dialogs().openDocument(mapAddress(c.fieldByName("CIDADE").asString(), c.fieldByName("ESTADO").asString(),
                                                       c.fieldByName("ENDERECO").asString(), c.fieldByName("CEP").asString()));
  };
  // The page is the same for all addresses, so the argument is not used.
  form.later.ibge = [&form](const std::string&) {
    form.session.app.dialogs().openDocument(core::TFormmotivo::kIbgeCityCodesPage);
  };
}

}  // namespace lumenar::registrations
