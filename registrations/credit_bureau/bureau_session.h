#pragma once
// What the counter sale's panel and the clients window's page "SPC" share of
// a query: the company's bureau settings and the whole run from the document
// check to the last line shown. The password is read from the company row
// only to fill the request sent; what windows show is the masked request.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/net/tls_line_client.h"
#include "registrations/credit_bureau/bureau_record.h"

namespace lumenar::db {
class DataSet;
class Query;
}

namespace lumenar::registrations {

struct BureauCompany {
  std::string host;        // SPCSERVIDOR
  std::string port;        // SPCPORTA
  std::string memberCode;  // SPCCODIGO
  std::string password;    // SPCSENHA
  std::int64_t defaultKind = 0;  // SPCCONSULTA
};

// The current row of the data module's company list.
BureauCompany readBureauCompany(db::DataSet& empresa);

// The consultation kinds (code list "Spc") opened in kinds, and the user's
// settings row put in edit with SPC := the company's default kind.
void openBureauKinds(db::DataSet& codigos, db::DataSet& empresa, db::Query& kinds);

struct BureauRun {
  // Before connecting: the request as shown, password masked.
  std::function<void(const std::string& maskedRequest)> sending;
  // Each line the reply shows, as it arrives.
  std::function<void(const std::string& line)> show;
  bool allDetailPieces = true;  // the counter shows all twelve pieces of a '2'
  net::TlsLineSettings line;
};

// Checks the document, builds and sends the request, shows the reply. Returns
// the user's message of a failure ("CPF/CNPJ inválido", "Você deve
// conectar-se antes", ...), empty when the query ran to its last line.
std::string queryBureau(const BureauCompany& company, BureauRequest request, const BureauRun& run);

}  // namespace lumenar::registrations
