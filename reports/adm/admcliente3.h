#pragma once
// The client listing admcliente3 of the reports window's "Clientes" panel:
// each client with its sales total of a period, the rows printed as the panel
// asks (without sales, with sales, all), and at the end how many clients were
// served and how many not, with their shares of all the clients read.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "reports/adm/requests.h"

namespace lumenar::core {
struct Session;
}

namespace lumenar::reports::adm {

// Which rows print: a client with a total above 0 was served; any other
// (none, or returns only) was not.
enum class ClientRows { WithoutSales, WithSales, All };

// Rows: CODIGO, NOME, FANTASIA, FONE, CADASTRO, VALOR.
struct Admcliente3Request {
  AdmQuery rows;
  std::string title = "Relatório de clientes com a última venda";
  ClientRows print = ClientRows::WithSales;
  // The name cell shows the trade name (the list ordered by it).
  bool tradeName = false;
  // Handed the codes of the printed clients once the report is laid out,
  // before it shows; empty: nothing is done with them.
  std::function<void(const std::vector<std::int64_t>&)> printed;
};

void previewAdmcliente3(core::Session& session, const Admcliente3Request& request);

}  // namespace lumenar::reports::adm
