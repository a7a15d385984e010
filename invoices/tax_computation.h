#pragma once
// "Calcular" as a computation: from the draft invoice's lines (their
// invoice copies QTDE2 and TOTAL2), the client, the company, the nature of
// operation and the fiscal code texts, every line's situation code, CFOP,
// ICMS, ICMS-ST, IPI, PIS, COFINS, shares of discount, surcharge and freight
// and approximate tax, and the invoice's totals. Nothing here reads or
// writes the database (invoices/tax_run.h does), so a run is checked whole
// before anything is written: a refusal leaves the invoice as it was.
//
// Every line value is rounded to cents (halves to even) before it enters a
// total, and the totals add the stored values, so the header always equals
// the sum of its lines and VALORNOTA equals what the NF-e adds up.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "invoices/code_texts.h"
#include "platform/base/decimal.h"

namespace lumenar::invoices {

enum class OperationType { Normal, Complementar, Ajuste, Devolucao };

struct TaxCompany {
  std::string estado, regimetrib, destacaicms, icmssimples, empipi, obsfixa, obsfixa1;
  Decimal icmsaproveita, pis, cofins, vlapimposto;
};

struct TaxNature {
  std::string cfop, cfopFora, cfopT, cfopForaT;  // OPERACAOFISCAL, ...FORA, ...T, ...FORAT
  std::string nassTributo;
  std::array<std::string, 4> estados;  // ESTADO1..ESTADO4
  std::array<Decimal, 4> icms;         // ICMS1..ICMS4
  std::string oppag02, oppag06;
  std::string csosnOverride;      // OPERACAOFISCALT2
  std::string pisCofinsOverride;  // OPERACAOFISCALFORAT2
};

struct TaxClient {
  std::int64_t codigo = 0;
  std::string nome, estado, estadoent, alterast;
  std::array<std::string, 4> tribde, tribpa;
  std::array<std::string, 4> cfopde;  // CFOPDE1..CFOPDE4
  std::array<std::string, 3> cfoppa;  // CFOPPA1..CFOPPA3
  std::string csosnde, csosnpa, calciva, tipocalciva, icmsaproveitacli;
  std::string rg, somaiva;  // with the invoice's document, what kind of recipient it is
  std::int64_t posiva = 0;
  std::string endereco, enderecoent, lograent, numeroent, bairroent, cidadeent, cepent;
};

struct TaxLine {
  std::int64_t codigo = 0, codcli = 0, produto = 0;
  Decimal qtde, total;  // what the line bills: core::billedQuantity and TOTAL2
  Decimal peso, pesob;
  std::string tributo, cfop, cfopf;
  Decimal icmsnf, icmsnff, valorbasern;
  std::string csosnName, pisName, cofinsName;  // NOME of the code rows CODGENERO, CODSTPIS, CODSTCOFINS
  Decimal vlpis, vlcofins;  // the product's PIS and COFINS in reais per unit (situation 03); zero: none
  std::string calcipi, ipireal;
  Decimal ipi;
  std::int64_t subgrupo = 0;
  std::string controle;
  Decimal precomedio;
};

struct CodeRow {
  std::string nome, obs;
};

struct TaxInput {
  TaxCompany company;
  TaxNature nature;
  TaxClient client;
  std::vector<TaxLine> lines;
  Decimal totdes, totfrete, totdev;  // qsoma, qsomadev
  OperationType type = OperationType::Normal;
  std::string saientr = "S";
  bool oDesp = false, definedIcms = false, definedIcmsSt = false;
  Decimal typedBase, typedIcms, typedBaseSt, typedSt;  // a complementary invoice's typed values
  Decimal seguro, ii;
  Decimal typedQtde;  // the volumes' quantity on "Totais"; zero: the lines' quantities
  std::optional<CodeRow> est;  // the client's state row ("Est"); none: no DIFAL defined
  std::vector<CodeRow> ast;    // the MVA tables in code order
  std::string firstObs;        // OBS of the first selected receivable
  std::string document;        // digits of the CPF or CNPJ on the invoice
  bool o077 = false;
};

struct LineTaxes {
  std::int64_t codigo = 0;
  std::string tributo, cfop, csosn, pisCode, cofinsCode;
  Decimal icmsRate, icmsBase, icmsValue;
  Decimal ipiRate, ipiBase, ipiValue;
  Decimal mva, stBase, stValue;
  // Situation 03: the rate is in reais per unit (four places) and the base the quantity.
  Decimal pisRate, pisBase, pisValue;
  Decimal cofinsRate, cofinsBase, cofinsValue;
  Decimal discount, surcharge, approx;
};

struct InvoiceTotals {
  Decimal base, icms, baseSt, st, pis, cofins, ipi, despesa, desconto, totalpro, valornota;
  std::string cfop;
  Decimal notaimp, frete, pesoliquido, pesobruto, qtde;
  std::string obs;
};

struct TaxRun {
  std::string refusal;               // set: nothing may be written
  std::vector<std::string> notices;  // shown, the run goes on
  std::vector<LineTaxes> lines;
  InvoiceTotals totals;
  DifalParams difal{};
};

TaxRun computeTaxes(const TaxInput& in);

}  // namespace lumenar::invoices
