#pragma once
// The CNAB 400 remittance file in bank 237's layout: one header, one detail
// per title, one trailer; every record exactly 400 ASCII characters ended by
// CR LF, numbered from 1. Texts lose their accents and are cut to their
// fields; a number that does not fit its field is never cut: the title is
// refused with the reason and left out of the file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::finance::slips {

struct Cnab400Header {
  std::string companyCode;  // CVT: the shop's code at the bank
  std::string companyName;
  std::string bankNumber;   // CODANTES
  std::string bankName;
  Date day{};
  std::int64_t remittance = 1;  // 1..9999999
};

struct Cnab400Title {
  std::int64_t codigo = 0;
  std::string portfolio;     // CARTEIRA at the bank
  std::string agency, account;
  std::string nossoNumero;   // the title's own, without its check digit
  bool portfolioCounter = false;  // the portfolio keeps a nosso-número counter
  std::int64_t document = 0;      // NOTA when above 0, else PEDIDO
  Date vencto{}, emissao{};
  Decimal valor;
  Decimal interestPerMonth;  // the client's PROTESTO, a monthly percentage
  std::string cpf;           // as registered; its digits are written
  std::string nome, endereco, cep;
};

// The remittance number after the last one: wraps to 1 after 9999999.
std::int64_t nextRemittance(std::int64_t last);

std::string cnab400Header(const Cnab400Header& h);
// The detail record numbered sequence, or the reason it cannot be written.
struct Cnab400Detail {
  std::string record;
  std::string refusal;
};
Cnab400Detail cnab400Detail(const Cnab400Title& t, int sequence);
std::string cnab400Trailer(int sequence);

struct Cnab400File {
  std::string bytes;                  // the records with their CR LF
  std::vector<std::string> refusals;  // "Título n não foi gravado: reason"
  std::vector<std::int64_t> written;  // the titles in the file, in order
};
Cnab400File cnab400File(const Cnab400Header& h, const std::vector<Cnab400Title>& titles);

}  // namespace lumenar::finance::slips
