#pragma once
// The slip text the service takes: one block per receivable, from the line
// "INCLUIRBOLETO" to "SALVARBOLETO", each other line "Key=value" or empty.
// Pure: the values come in, the lines go out.
//
// Fine and interest: JUROSDIA and MULTA are percentages (the portfolio window
// labels them so). The daily interest is VALOR x JUROSDIA / 100 and the fine
// text's amount VALOR x MULTA / 100, both at cents, half to even. A title the
// receivables' "Atualizar" already raised (its OBS holds that mark) carries
// its fine in VALOR: it gets no fine lines, so it is never charged twice.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::finance::slipservice {

// The portfolio and bank values every block of a run takes.
struct SlipPortfolio {
  std::string agencia, conta, cedente, especie, conf02, opcao3, opcao4, aceite, msginstrucao;
  Decimal jurosdia, multa;
  int protesto = 0;
  std::string codantes;  // the bank's number
};

// One receivable with its client.
struct SlipTitle {
  std::int64_t codigo = 0, empresa = 0, bancocart = 0, cartbanco = 0;
  std::int64_t nota = 0, pedido = 0;
  std::string parcela, obs, nossonumero;
  Date vencto{};
  Decimal valor, desconto;
  std::string nome, cpf, fone, email, email2, email3, numero, logra, endereco, bairro, cidade, estado, cep;
  std::string logracob, enderecocob, bairrocob, cidadecob, estadocob, cepcob, pais, msgboleto;
};

// The first weekday after the due date (interest and fine start there).
Date chargeStart(Date due);

// "1234-02": the invoice number when above 0, else the order's, "-", the
// digits of the instalment's first two characters.
std::string documentNumber(const SlipTitle& t);

// EMAIL2, else EMAIL, else EMAIL3; empty when the client has none.
std::string payerEmail(const SlipTitle& t);

// The daily interest amount at cents.
Decimal dailyInterest(const SlipTitle& t, const SlipPortfolio& p);

// The block of one receivable, with its nosso número.
std::vector<std::string> slipBlock(const SlipTitle& t, const SlipPortfolio& p, const std::string& nossoNumero,
                                   Date today);

// Before an inclusion or an e-mail request: a TituloNumeroDocumento whose
// trimmed value is an integer is raised by one; anything else (the generated
// values carry "-") leaves the text as it is.
std::string IncrementarNumeroDocumento(const std::string& text);

// The e-mail request of the slips listed in ids, from the company to the payer.
std::string emailRequest(const std::string& ids, const std::string& senderName, const std::string& senderAddress,
                         const std::string& recipient);

}  // namespace lumenar::finance::slipservice
