// A double click hands the row to the window underneath: an invoice message
// to the open invoice of the documents desk, a material name to the first
// free denomination of the product on the products window.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/data/conexao.h"
#include "core/motivo/motivo.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {

namespace {

constexpr int kDenominations = 13;

bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

}  // namespace

void TFormmotivo::DBGrid1DblClick() {
  if (list().isEmpty()) return;
  const std::string tipo = list().fieldByName("TIPO").asString();
  const std::string nome = list().fieldByName("NOME").asString();

  if (tipo == "Msg" && session.app.isFormVisible("TFormdoc")) {
    db::DataSet& nota = dm().nota;
    if (nota.isEmpty()) return;
    nota.edit();
    db::Field& obs = nota.fieldByName("OBS");
    obs.setAsString(obs.asString() + " " + nome);
    session.app.dialogs().message("Msg adicionada na nota");
  } else if (tipo == "001" && session.app.isFormVisible("TFormproduto")) {
    db::DataSet& produtos = dm().produtos;
    if (produtos.isEmpty()) return;
    produtos.edit();
    for (int i = 1; i <= kDenominations; ++i) {
      char column[16];
      std::snprintf(column, sizeof column, "DENOMINA%02d", i);
      db::Field& denomination = produtos.fieldByName(column);
      if (blank(denomination.asString())) {
        denomination.setAsString(nome);
        break;
      }
    }
  }
}

}  // namespace lumenar::core
