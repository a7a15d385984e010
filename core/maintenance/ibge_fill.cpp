#include "core/maintenance/ibge_fill.h"

#include <optional>
#include <string>

#include "core/data/conexao.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {
namespace {

std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// A city's row of the code table: only "Cid" rows, the name compared in upper
// case, so a sector named like a city never gives an empty code. The IBGE
// code of a city is its OBS. Leaves cancelamotivo on the first row found.
void lookUpCity(db::DataSet& cancelamotivo, const std::string& city) {
  cancelamotivo.close();
  cancelamotivo.setSql(
      "select * from cancelamotivo where upper(cancelamotivo.nome)=upper(:vcid) and cancelamotivo.tipo=:vtipo "
      "order by cancelamotivo.codigo");
  cancelamotivo.paramByName("vcid").setAsString(city);
  cancelamotivo.paramByName("vtipo").setAsString("Cid");
  cancelamotivo.open();
}

// Empty when the lookup found nothing.
std::string ibgeCode(db::DataSet& cancelamotivo) { return trimmed(cancelamotivo.fieldByName("OBS").asString()); }

std::int64_t renegotiationReason(db::DataSet& cancelamotivo) {
  cancelamotivo.close();
  cancelamotivo.setSql("select * from cancelamotivo where cancelamotivo.nome=:vnome and cancelamotivo.tipo=:vtipo");
  cancelamotivo.paramByName("vnome").setAsString(kRenegotiationReason);
  cancelamotivo.paramByName("vtipo").setAsString("Ped");
  cancelamotivo.open();
  if (cancelamotivo.isEmpty()) {
    cancelamotivo.insert();
    cancelamotivo.fieldByName("NOME").setAsString(kRenegotiationReason);
    cancelamotivo.fieldByName("TIPO").setAsString("Ped");
    cancelamotivo.post();
  }
  return cancelamotivo.fieldByName("CODIGO").asInt64();
}

// Sets one IBGE column of the current client from the city named in cityColumn;
// with addressColumn, only when that address is filled in.
void fillClientCity(db::DataSet& cliente, db::DataSet& cancelamotivo, const char* cityColumn, const char* ibgeColumn,
                    const char* addressColumn = nullptr) {
  lookUpCity(cancelamotivo, cliente.fieldByName(cityColumn).asString());
  if (addressColumn && cliente.fieldByName(addressColumn).asString().empty()) return;
  cliente.edit();
  cliente.fieldByName(ibgeColumn).setAsString(ibgeCode(cancelamotivo));
  cliente.post();
}

}  // namespace

void fillIbgeCodes(Session& session) {
  Tconexao& dm = session.conexao;

  const std::int64_t reason = renegotiationReason(dm.cancelamotivo);
  dm.sele.close();
  dm.sele.sql().clear();
  dm.sele.sql().add("update caixa set caixa.motivo=:vmot where caixa.descricao like :vped and caixa.motivo is null");
  dm.sele.paramByName("vmot").setAsInteger(reason);
  dm.sele.paramByName("vped").setAsString("Ped Reneg%");
  dm.sele.execQuery();

  db::DataSet& cliente = dm.cliente;
  cliente.close();
  cliente.setSql("select * from clientes order by clientes.cidade");
  for (cliente.open(); !cliente.eof(); cliente.next()) {
    fillClientCity(cliente, dm.cancelamotivo, "CIDADE", "IBGECLIEND");
    fillClientCity(cliente, dm.cancelamotivo, "CIDADECOB", "IBGECLICOB", "ENDERECOCOB");
    fillClientCity(cliente, dm.cancelamotivo, "CIDADEENT", "IBGECLIENT", "ENDERECOENT");
  }

  // In city order one lookup serves every supplier of a city. The first
  // supplier always looks up, so none takes a client's city by mistake.
  db::DataSet& fornecedor = dm.fornecedor;
  fornecedor.close();
  fornecedor.setSql("select * from fornecedor order by fornecedor.cidade");
  std::optional<std::string> lookedUp;
  for (fornecedor.open(); !fornecedor.eof(); fornecedor.next()) {
    const std::string city = fornecedor.fieldByName("CIDADE").asString();
    if (city != lookedUp) {
      lookUpCity(dm.cancelamotivo, city);
      lookedUp = city;
    }
    fornecedor.edit();
    fornecedor.fieldByName("IBGEFOR").setAsString(ibgeCode(dm.cancelamotivo));
    fornecedor.post();
  }

  session.app.dialogs().message("IBGE ok");
}

}  // namespace lumenar::core
