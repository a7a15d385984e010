// The page "Saídas": the product's outputs and returns by batch, their
// history filtered by date and batch, and the entry of a new output whose
// used quantity is what went out less what came back.
#include <algorithm>
#include <cctype>

#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/products/formproduto.h"

namespace lumenar::registrations {
namespace {

// A box that shows only blanks and the mask's literals ("  /  /    ").
bool blank(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

}  // namespace

void TFormproduto::pgsaidasChange() {
  pfiltroservico.setVisible(pgsaidas.activePage() == &tshistorico);
  btnovolanc.setEnabled(true);
  db::DataSet& outputs = dm().servicos;
  core::postPending(outputs);
  outputs.close();
  outputs.setSql("select * from SERVICOS where codproduto=:vcod");
  outputs.paramByName("vcod").setAsInteger(loadedCode_);
  outputs.open();
}

void TFormproduto::btnovolancClick() {
  if (loadedCode_ == 0) return;
  db::DataSet& outputs = dm().servicos;
  if (!outputs.active()) pgsaidasChange();
  outputs.insert();
  outputs.fieldByName("CODPRODUTO").setAsInteger(loadedCode_);
  outputs.fieldByName("DATA").setAsDate(today());
  outputs.fieldByName("TEMPO").setAsTime(timeNow());
  btnovolanc.setEnabled(false);
}

// The used quantity follows from the output and the return, unless the user
// typed it himself for an output nothing has come back from.
void TFormproduto::btsalvarlancClick() {
  db::DataSet& outputs = dm().servicos;
  if (!outputs.active() || outputs.isEmpty()) return;
  core::postPending(outputs);
  const db::Field& used = outputs.fieldByName("QTDESOBRA");
  const Decimal back = outputs.fieldByName("QTDEENTRA").asDecimal();
  if (used.isNull() || used.asDecimal().isZero() || back > Decimal()) {
    outputs.edit();
    outputs.fieldByName("QTDESOBRA").setAsDecimal(outputs.fieldByName("QTDESAIDA").asDecimal() - back);
    outputs.post();
  }
  dm().IB_TVKTAB.commitRetaining();
  btnovolanc.setEnabled(true);
}

void TFormproduto::btfiltrarClick() {
  std::string sql =
      "select produtos.nome nprod,servicos.* from produtos,servicos where servicos.codproduto=produtos.codigo and "
      "produtos.codigo=:vcod";
  db::NamedValues params{{"vcod", loadedCode_}};
  if (!blank(servdata.text())) {
    try {
      params.emplace_back("vdta", db::toDate(db::Value{servdata.text()}));
    } catch (const db::ConversionError&) {
      session.app.dialogs().message("Data inválida: digite no formato dd/mm/aaaa.");
      return;
    }
    sql += " and servicos.data=:vdta ";
  }
  if (!servlote.text().empty()) {
    sql += " and servicos.lote=:vlote";
    params.emplace_back("vlote", servlote.text());
  }
  servico.close();
  servico.setSql(sql + " order by servicos.data desc,servicos.tempo desc");
  for (const auto& [name, value] : params) servico.paramByName(name).setValue(value);
  servico.open();
}

}  // namespace lumenar::registrations
