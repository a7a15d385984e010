#pragma once
// The slip library's objects as plain values: the account the slips are drawn
// on (identity, counter, place of payment, remittance settings, the e-mail and
// print defaults) and one document per slip. The receivables window fills
// them; slip_report.h draws them and slip_mail.h sends them.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "finance/slips/free_field.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::finance::slips {

struct RemittanceSettings {
  std::string layout;     // "CNAB400" or "FEBRABAN240"
  std::string directory;  // the data-root folder of remittance files
  std::string file;
  std::string sequence;   // seven digits
  std::array<bool, 5> skipDetail{};  // detail records 1..5 left out
  bool bankIssues = false;           // "Config. 4" = 1: the bank numbers and issues the slips
};

struct EmailDefaults {
  std::string server;
  int port = 587;
  std::string user;
  std::string password;  // never logged nor shown
  bool copyToSender = true;
  std::string fromAddress, fromName;
  std::string subject, message;
  bool attach = true;  // the slips go as a PDF attachment; otherwise drawn into the message
};

struct PrintDefaults {
  std::string layout = "Normal";  // one of layoutNames()
  std::string personalisedReceipt;  // the receipt's HTML; its placeholders are filled per slip
  std::string logoFile;             // a data-root path, empty for none
  std::string topMargin = "10";     // millimetres
};

struct SlipDefaults {
  std::string beneficiaryIdentification;  // lines separated by " <br> "
  std::string demonstrativo;
  std::string instrucoesCaixa;
  EmailDefaults email;
  PrintDefaults print;
};

struct EmailEntry {
  std::string name;
  std::string address;  // empty: this payer is not sent
};

// One slip: the members the documents routine sets.
struct SlipDocument {
  std::string aceite = "Nao";
  std::string tipoDocumento = "DM";
  std::string instrucao3, valorInstrucao4;
  bool bancoGeraNossoNumero = false, bancoEmiteBoleto = false;
  std::string numeroDocumento, numeroControle;
  std::string nomeSacado, cpfSacado, cnpjSacado;
  std::string enderecoSacado, bairroSacado, cidadeSacado, estadoSacado, cepSacado;
  Date dataDocumento{}, dataVencimento{}, dataProcessamento{};
  Decimal valorDocumento;
  Decimal percentualJurosDia, percentualMulta;  // percentages; zero prints no instruction
  int diasProtesto = 0;
  std::string tipoProtesto;  // the portfolio's "Tipos de Protesto" (collection_terms.h), "" when none
  std::string acaoCobrancaRemessa;
  std::string nossoNumero;  // without its check digit; empty: the bank numbers the slip (remittance only)
  std::string demonstrativo, instrucoesCaixa;
  std::vector<std::pair<std::string, std::string>> meusDados;
  std::vector<EmailEntry> emails;
  std::vector<std::int64_t> titles;  // the receivable titles the slip carries
};

struct SlipAccountSettings {
  SlipAccount account;
  std::string beneficiaryName;
  std::string nextNossoNumero;
  std::string outroDado1, outroDado2;
  std::string localPagamento;
  RemittanceSettings remessa;
  SlipDefaults defaults;
  std::vector<SlipDocument> documents;
};

}  // namespace lumenar::finance::slips
