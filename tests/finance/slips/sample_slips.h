#pragma once
// The whole sample slips the banks' manuals print (bar code and digitable
// line), each with the manual and section it comes from, for the slip tests.
#include <vector>

#include "finance/slips/free_field.h"
#include "platform/base/datetime.h"

namespace lumenar::finance::slips::test {

struct SampleSlip {
  const char* where;
  SlipAccount account;
  const char* number;
  Date due;
  const char* value;
  const char* barcode;
  const char* line;
};

inline const std::vector<SampleSlip>& sampleSlips() {
  static const std::vector<SampleSlip> kSamples = {
      {"341-itau-cnab400.txt, Anexo 4 and the line of Anexo 3",
       {"341", "0057", "12345-7", "", "110"},
       "12345678",
       makeDate(2002, 5, 1),
       "123.45",
       "34196166700000123451101234567880057123457000",
       "34191.10121 34567.880058 71234.570001 6 16670000012345"},
      {"104-caixa-sigcb-codigo-barras.txt, 5.1 and 5.5 (beneficiary 005507)",
       {"104", "1234", "", "005507", "14"},
       "222333777777777",
       makeDate(2006, 8, 23),
       "321.12",
       "10494324200000321120055077222133347777777771",
       "10490.05505 77222.133348 77777.777713 4 32420000032112"},
      {"033-santander-boleto-v2.3.txt, bar code and IPTE (PSK 0282033)",
       {"033", "1234", "", "0282033", "102"},
       "566612457800",
       makeDate(2003, 5, 15),
       "273.71",
       "03396204600000273719028203356661245780020102",
       "03399.02827 03356.661243 57800.201022 6 20460000027371"},
      {"001-bb-boleto-especificacao.txt, Anexo V (convênio of 4)",
       {"001", "1606", "06809350", "0500", "31"},
       "9401448",
       makeDate(2007, 12, 31),
       "1.00",
       "00193373700000001000500940144816060680935031",
       "00190.50095 40144.816069 06809.350314 3 37370000000100"},
  };
  return kSamples;
}

}  // namespace lumenar::finance::slips::test
